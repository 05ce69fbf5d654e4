#pragma once
// A browser pane of Qt WebEngine, which lives in a module of its own
// (libzavweb.so, beside the program's libraries) loaded with the first web
// pane: the engine brings Chromium and a second process, which most sessions
// never need. This header names no WebEngine type, so that nothing else of
// the program compiles or links against the engine.
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>

#include <functional>
#include <memory>

class QWidget;

// Which stored profile a pane browses in: each keeps its cookies and storage
// in a folder of its own.
enum class WebProfile { StartPage, Planning };

struct WebPaneOptions {
  WebProfile profile = WebProfile::StartPage;
  // The profile's folder (made 0700 by WebProfileFolder); never empty.
  QString storageFolder;
  // Page scripts run only where a page needs them: the plan page's close
  // button, the browser dialog's calls, and the identity provider's sign-in
  // pages of the start frame under single sign-on; the server's start page
  // works without.
  bool scripts = false;
  // What a right click shows when no host took it.
  enum class Menu { None, CopyAndSelectAll } menu = Menu::None;
};

// What the pane tells its owner; every member may be empty. All run on the
// UI thread, never inside the engine's own call chain for the pane's
// deletion (the owner may delete the pane from any of them except
// `navigation`).
struct WebPaneEvents {
  // Asked for every top-level navigation to an http or https address before
  // it is sent; false refuses it (nothing is sent).
  std::function<bool(const QUrl&)> navigation;
  std::function<void(const QUrl& url, bool ok)> loadFinished;
  std::function<void(const QString& title)> titleChanged;
  // The page called window.close().
  std::function<void()> closeRequested;
  // The page's process ended abnormally (crash or kill).
  std::function<void()> processEnded;
  // A text the page posted (window.chrome.webview.postMessage), only from
  // the site the pane was last sent to.
  std::function<void(const QString& message)> webMessage;
  // A call of the page's window.external.<name>(…) for one of the names the
  // owner declared (SetExternalNames), only from the site the pane was last
  // sent to; the page gets no answer back.
  std::function<void(const QString& name, const QVariantList& arguments)> externalCall;
  // A right click at a global position; true when the owner showed its own menu.
  std::function<bool(const QPoint& global)> contextMenu;
};

class IWebPane {
 public:
  virtual ~IWebPane() = default;
  virtual QWidget* Widget() = 0;
  virtual void SetEvents(WebPaneEvents events) = 0;
  // Only http and https addresses are loaded; anything else is ignored.
  virtual void Navigate(const QUrl& url) = 0;
  // Shows a page of the program's own, made without scripts (a pane with
  // page scripts on would run them).
  virtual void NavigateToString(const QString& html) = 0;
  // Runs script in the page; done (may be empty) gets its value later.
  virtual void RunScript(const QString& script, std::function<void(const QVariant&)> done) = 0;
  virtual QUrl Url() const = 0;
  virtual QString Title() const = 0;
  // The names the page may call as window.external.<name>(…) (page scripts
  // on only); set before the first navigation.
  virtual void SetExternalNames(const QStringList& names) = 0;
  // Drops the session cookies of the pane's profile (a fresh browser session).
  virtual void DeleteSessionCookies() = 0;
};

// The module's one export: a pane as a child of parent; null when the
// engine cannot start.
using CreateWebPaneFunction = IWebPane*(const WebPaneOptions& options, QWidget* parent);
inline constexpr char kCreateWebPaneName[] = "ZavCreateWebPane";
inline constexpr char kWebModuleFileName[] = "libzavweb.so";

// Whether this process shows web pages: the program says so at its start,
// the web tests too. Every other executable (the tests of other windows)
// gets no pane and never starts the engine.
void AllowWebPanes(bool allowed);
// Whether the module is there (loaded at the first call); makes no pane.
bool WebModuleAvailable();
// A pane of the module in the profile's folder, or null when the module or
// the folder cannot be had: then one message tells the user (once a
// session), and the caller shows its pane empty.
std::unique_ptr<IWebPane> MakeWebPane(WebProfile profile, bool scripts, WebPaneOptions::Menu menu, QWidget* parent);
