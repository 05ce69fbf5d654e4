// The web module: a QWebEngineView behind IWebPane, with the engine's
// outside reach cut to what a browser of pages from the network needs.
#include "Web/WebPane.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMenu>
#include <QPointer>
#include <QRect>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QWebEngineCertificateError>
#include <QWebEngineCookieStore>
#include <QWebEngineDownloadRequest>
#include <QWebEngineFileSystemAccessRequest>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineProfile>
#include <QWebChannel>
#include <QWebEngineRegisterProtocolHandlerRequest>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <stdlib.h>
#include <unistd.h>

#include <memory>
#include <utility>
#include <vector>

namespace {

bool IsWebScheme(const QUrl& url) {
  const QString scheme = url.scheme();
  return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

// Chromium will not start its sandbox for root and then ends the page's
// process: a program run by root (as the build machine's tests are) shows
// its pages without the sandbox instead of none. Asked before the engine's
// first profile, which is when the engine reads it.
void AllowRootWithoutSandbox() {
  static const bool done = [] {
    if (::geteuid() == 0) ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
    // The pages are drawn in software: the program's windows are plain
    // widgets, and a display without a working GL stack (a virtual one, a
    // remote one) would otherwise show the whole window black.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    return true;
  }();
  (void)done;
}

class CWebPane;

QPointer<QWebEngineProfile> g_profiles[2];
std::vector<CWebPane*> g_panes; // every pane alive, UI thread only
void EndWebPages();

// One profile a kind for the whole process (pages die before it): two panes
// of one kind share their cookies.
QWebEngineProfile* ProfileFor(const WebPaneOptions& options) {
  QPointer<QWebEngineProfile>& slot = g_profiles[options.profile == WebProfile::Planning ? 1 : 0];
  if (slot) return slot;
  AllowRootWithoutSandbox();
  const QString name = options.profile == WebProfile::Planning ? QStringLiteral("LyrPlan") : QStringLiteral("StartPage");
  auto* profile = new QWebEngineProfile(name); // deleted by EndWebPages
  static const bool endedAtQuit = [] {
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, &EndWebPages);
    // A process without an event loop of its own (a test) ends them here,
    // before the engine's end (post routines run last-added first).
    qAddPostRoutine(&EndWebPages);
    return true;
  }();
  (void)endedAtQuit;
  // The engine's profile ends its path strings before the browser context it
  // owns, and that context's end can make a network context for it, whose
  // settings read those paths (Qt 6.4): held here as well for the whole
  // process, the strings' data is still the profile's paths then instead of
  // freed memory. The profile shares them (Qt's strings are shared on copy).
  static QString paths[2][2];
  QString(&held)[2] = paths[options.profile == WebProfile::Planning ? 1 : 0];
  held[0] = options.storageFolder;
  held[1] = QDir(options.storageFolder).filePath(QStringLiteral("cache"));
  profile->setPersistentStoragePath(held[0]);
  profile->setCachePath(held[1]);
  // The start page shows the user's own greeting: nothing of it is kept on
  // disk. Its cache lives in memory, not switched off: switching it off also
  // clears the cache in the background (Qt 6.4), and the first page's
  // request made while that clear runs is stranded with the profile's
  // network context (no connection, no error, the pane stays empty). The
  // greeting is sent "no-store" besides.
  if (options.profile == WebProfile::StartPage) profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
  // Nothing a page offers is saved to the user's disk.
  QObject::connect(profile, &QWebEngineProfile::downloadRequested, profile,
                   [](QWebEngineDownloadRequest* download) { download->cancel(); });
  slot = profile;
  return profile;
}

void Restrict(QWebEngineSettings* settings, bool scripts) {
  settings->setAttribute(QWebEngineSettings::JavascriptEnabled, scripts);
  settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
  settings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
  settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
  settings->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
  settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
  settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
  settings->setAttribute(QWebEngineSettings::AllowRunningInsecureContent, false);
  settings->setAttribute(QWebEngineSettings::AllowGeolocationOnInsecureOrigins, false);
  settings->setAttribute(QWebEngineSettings::ScreenCaptureEnabled, false);
  settings->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
  settings->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, false);
}

// What the page's scripts reach through the channel: two calls, both
// answered only for declared names and the site the pane was sent to.
class CExternalBridge final : public QObject {
  Q_OBJECT
 public:
  explicit CExternalBridge(CWebPane& pane) : m_pane(pane) {}
  Q_INVOKABLE void call(const QString& name, const QVariantList& arguments);
  Q_INVOKABLE void message(const QString& text);

 private:
  CWebPane& m_pane;
};

// The page asks its pane before every navigation.
class CGuardedPage final : public QWebEnginePage {
 public:
  CGuardedPage(QWebEngineProfile* profile, QObject* parent, CWebPane& pane) : QWebEnginePage(profile, parent), m_pane(pane) {}
  // A page of our own (setHtml) is loaded as a data address: let exactly
  // the ones the program starts through.
  void ExpectOwnHtml() { ++m_ownHtml; }

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;

 private:
  CWebPane& m_pane;
  int m_ownHtml = 0;
};

class CWebPane final : public IWebPane {
 public:
  CWebPane(const WebPaneOptions& options, QWidget* parent)
      : m_view(std::make_unique<QWebEngineView>(parent)), m_menu(options.menu) {
    QWebEngineProfile* const profile = ProfileFor(options);
    m_page = new CGuardedPage(profile, m_view.get(), *this);
    Restrict(m_page->settings(), options.scripts);
    m_view->setPage(m_page);
    Wire();
    g_panes.push_back(this);
  }
  ~CWebPane() override {
    std::erase(g_panes, this);
    // No plain widget in the view's place here: the owner may be going with
    // its whole window, and a widget made under a window that is being
    // taken apart breaks Qt's focus chain.
    EndPage(false);
  }

  // The page and its view go, the pane's widget stays (a plain one in the
  // view's place): the window that owns the pane may outlive the engine's
  // profiles at the program's end.
  void EndPage(bool keepWidget = true) {
    if (!m_page) return;
    *m_alive = false; // script answers the page hands out while it dies go nowhere
    m_page->setWebChannel(nullptr); // the channel goes before the page
    m_page = nullptr;
    QWidget* const parent = m_view->parentWidget();
    const QRect geometry = m_view->geometry();
    m_view.reset(); // the page, its child, with it
    if (!keepWidget) return;
    m_ended = std::make_unique<QWidget>(parent);
    m_ended->setGeometry(geometry);
  }

  QWidget* Widget() override { return m_view ? static_cast<QWidget*>(m_view.get()) : m_ended.get(); }
  void SetEvents(WebPaneEvents events) override { m_events = std::move(events); }
  void Navigate(const QUrl& url) override {
    if (!m_page || !IsWebScheme(url)) return;
    m_navigatedSite = url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo);
    m_view->load(url);
  }
  void NavigateToString(const QString& html) override {
    if (!m_page) return;
    m_page->ExpectOwnHtml();
    m_page->setHtml(html, QUrl(QStringLiteral("about:blank")));
  }
  void RunScript(const QString& script, std::function<void(const QVariant&)> done) override {
    if (!m_page) return;
    std::shared_ptr<bool> alive = m_alive;
    m_page->runJavaScript(script, [alive, done = std::move(done)](const QVariant& value) {
      if (*alive && done) done(value);
    });
  }
  QUrl Url() const override { return m_page ? m_page->url() : QUrl(); }
  QString Title() const override { return m_page ? m_page->title() : QString(); }
  void DeleteSessionCookies() override {
    if (m_page) m_page->profile()->cookieStore()->deleteSessionCookies();
  }

  bool AllowTopLevel(const QUrl& url) { return !m_events.navigation || m_events.navigation(url); }

  void SetExternalNames(const QStringList& names) override {
    m_externalNames = names;
    if (m_channel || !m_page) return;
    QFile library(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    if (!library.open(QIODevice::ReadOnly)) return; // no channel: the page's calls go nowhere
    m_bridge = std::make_unique<CExternalBridge>(*this);
    m_channel = std::make_unique<QWebChannel>();
    m_channel->registerObject(QStringLiteral("zavBridge"), m_bridge.get());
    m_page->setWebChannel(m_channel.get(), QWebEngineScript::MainWorld);
    QWebEngineScript shim;
    shim.setName(QStringLiteral("zavExternal"));
    shim.setInjectionPoint(QWebEngineScript::DocumentCreation);
    shim.setWorldId(QWebEngineScript::MainWorld);
    shim.setRunsOnSubFrames(false);
    shim.setSourceCode(QString::fromUtf8(library.readAll()) + ShimSource(names));
    m_page->scripts().insert(shim);
  }

  // The page's calls, from the channel.
  void OnExternalCall(const QString& name, const QVariantList& arguments) {
    if (!m_page || !FromNavigatedSite() || !m_externalNames.contains(name) || !m_events.externalCall) return;
    m_events.externalCall(name, arguments);
  }
  void OnWebMessage(const QString& text) {
    if (m_page && FromNavigatedSite() && m_events.webMessage) m_events.webMessage(text);
  }

 private:
  // Events reach the owner from the event loop, never from inside the
  // engine's signal: the owner may delete the pane in them.
  template <typename Call>
  void Later(Call call) {
    QMetaObject::invokeMethod(m_view.get(), std::move(call), Qt::QueuedConnection);
  }

  void Wire() {
    QWebEngineView* const view = m_view.get();
    QObject::connect(m_page, &QWebEnginePage::loadFinished, view, [this](bool ok) {
      Later([this, ok, url = m_page->url()] {
        if (m_events.loadFinished) m_events.loadFinished(url, ok);
      });
    });
    QObject::connect(m_page, &QWebEnginePage::titleChanged, view, [this](const QString& title) {
      Later([this, title] {
        if (m_events.titleChanged) m_events.titleChanged(title);
      });
    });
    QObject::connect(m_page, &QWebEnginePage::windowCloseRequested, view, [this] {
      Later([this] {
        if (m_events.closeRequested) m_events.closeRequested();
      });
    });
    QObject::connect(m_page, &QWebEnginePage::renderProcessTerminated, view,
                     [this](QWebEnginePage::RenderProcessTerminationStatus status, int) {
                       if (status == QWebEnginePage::NormalTerminationStatus) return;
                       Later([this] {
                         if (m_events.processEnded) m_events.processEnded();
                       });
                     });
    // A link that asks for a window of its own opens in the desktop's
    // browser when the user clicked it; windows a script opens are refused.
    QObject::connect(m_page, &QWebEnginePage::newWindowRequested, view, [](QWebEngineNewWindowRequest& request) {
      if (request.isUserInitiated() && IsWebScheme(request.requestedUrl()))
        QDesktopServices::openUrl(request.requestedUrl());
    });
    QObject::connect(m_page, &QWebEnginePage::certificateError, view,
                     [](QWebEngineCertificateError error) { error.rejectCertificate(); });
    QObject::connect(m_page, &QWebEnginePage::featurePermissionRequested, view,
                     [this](const QUrl& origin, QWebEnginePage::Feature feature) {
                       m_page->setFeaturePermission(origin, feature, QWebEnginePage::PermissionDeniedByUser);
                     });
    QObject::connect(m_page, &QWebEnginePage::fileSystemAccessRequested, view,
                     [](QWebEngineFileSystemAccessRequest request) { request.reject(); });
    QObject::connect(m_page, &QWebEnginePage::fullScreenRequested, view,
                     [](QWebEngineFullScreenRequest request) { request.reject(); });
    QObject::connect(m_page, &QWebEnginePage::registerProtocolHandlerRequested, view,
                     [](QWebEngineRegisterProtocolHandlerRequest request) { request.reject(); });
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(view, &QWidget::customContextMenuRequested, view, [this](const QPoint& pos) { ContextMenu(pos); });
  }

  void ContextMenu(const QPoint& pos) {
    const QPoint global = m_view->mapToGlobal(pos);
    if (m_events.contextMenu && m_events.contextMenu(global)) return;
    if (m_menu != WebPaneOptions::Menu::CopyAndSelectAll) return;
    auto* menu = new QMenu(m_view.get());
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(m_page->action(QWebEnginePage::Copy));
    menu->addAction(m_page->action(QWebEnginePage::SelectAll));
    menu->popup(global);
  }

  bool FromNavigatedSite() const {
    const QUrl page = m_page->url();
    return !m_navigatedSite.isEmpty() &&
           page.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo) ==
               m_navigatedSite;
  }
  // window.external with a function per declared name and
  // window.chrome.webview.postMessage, each handing its call to the channel
  // (calls before the channel is up wait for it).
  static QString ShimSource(const QStringList& names) {
    QJsonArray list;
    for (const QString& name : names) list.append(name);
    return QStringLiteral(
               "\n(function(names) { var bridge = null; var waiting = [];"
               " function send(f) { if (bridge) f(bridge); else waiting.push(f); }"
               " var external = {};"
               " names.forEach(function(n) { external[n] = function() {"
               "   var a = Array.prototype.slice.call(arguments); send(function(b) { b.call(n, a); }); }; });"
               " Object.defineProperty(window, 'external', { value: external, writable: false });"
               " window.chrome = window.chrome || {};"
               " window.chrome.webview = { postMessage: function(m) { send(function(b) { b.message(String(m)); }); } };"
               " new QWebChannel(qt.webChannelTransport, function(channel) {"
               "   bridge = channel.objects.zavBridge; waiting.forEach(function(f) { f(bridge); }); waiting = []; });"
               "})(%1);\n")
        .arg(QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact)));
  }

  // Owned here; the pane's owner keeps the pane in a member of the widget
  // that is the view's parent, so the pane (and with it the view) goes first.
  std::unique_ptr<QWebEngineView> m_view;
  CGuardedPage* m_page = nullptr; // a child of the view; null once ended
  std::unique_ptr<QWidget> m_ended; // in the view's place once the page ended
  WebPaneOptions::Menu m_menu;
  WebPaneEvents m_events;
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
  QUrl m_navigatedSite;
  QStringList m_externalNames;
  std::unique_ptr<CExternalBridge> m_bridge;
  std::unique_ptr<QWebChannel> m_channel;
};

// At the program's end, while the engine is whole: every page first, then
// the profiles (a profile that goes with pages still on it leaves them
// broken), the engine's own end after them.
void EndWebPages() {
  if (!g_profiles[0] && !g_profiles[1]) return;
  for (CWebPane* pane : g_panes) pane->EndPage();
  for (QPointer<QWebEngineProfile>& profile : g_profiles) delete profile.data();
}

void CExternalBridge::call(const QString& name, const QVariantList& arguments) { m_pane.OnExternalCall(name, arguments); }
void CExternalBridge::message(const QString& text) { m_pane.OnWebMessage(text); }

bool CGuardedPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
  if (url.scheme() == QLatin1String("data") && isMainFrame && type == NavigationTypeTyped && m_ownHtml > 0) {
    --m_ownHtml;
    return true;
  }
  if (url == QUrl(QStringLiteral("about:blank"))) return true;
  if (!IsWebScheme(url)) return false;
  // The sign-on's loopback address is caught in the top-level frame only: in
  // a frame of a page it would be loaded, its code in the address, by
  // whatever listens there. No frame of a page goes to the loopback name.
  if (!isMainFrame) return url.host() != QLatin1String("localhost");
  return m_pane.AllowTopLevel(url);
}

} // namespace

extern "C" __attribute__((visibility("default"))) IWebPane* ZavCreateWebPane(const WebPaneOptions& options,
                                                                             QWidget* parent);

extern "C" IWebPane* ZavCreateWebPane(const WebPaneOptions& options, QWidget* parent) {
  if (options.storageFolder.isEmpty()) return nullptr;
  return new CWebPane(options, parent);
}

#include "WebEngineModule.moc"
