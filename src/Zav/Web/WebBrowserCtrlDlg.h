#pragma once
// A child window with one web pane that navigates to a page and calls the
// page's script functions, queued until the page has loaded and dropped
// when it navigates elsewhere. A right click goes to the first parent that
// offers a menu (IWebContextMenuHost); otherwise there is none.
#include "Web/WebContextMenuHost.h"
#include "Web/WebPane.h"

#include <QStringList>
#include <QUrl>
#include <QWidget>

#include <deque>
#include <functional>
#include <memory>

class CWebBrowserCtrlDlg : public QWidget {
  Q_OBJECT
 public:
  explicit CWebBrowserCtrlDlg(QWidget* parent = nullptr);
  ~CWebBrowserCtrlDlg() override;

  // Calls still waiting for the old page are dropped.
  void Navigate(const QUrl& url);
  // Runs the page's function with the arguments now when the page has
  // loaded, else queues it (queued says which). A function the page lacks
  // gives the user a message. False when there is no browser.
  bool CallScript(const QString& function, const QStringList& arguments, bool* queued = nullptr);
  // From now on only pages of the site (scheme, host and port) last given
  // to Navigate are shown: a link, redirect or script of the page that
  // leads elsewhere is refused before anything is sent. For owners whose
  // page runs its scripts with the owner's calls: a page of another site
  // never runs in their dialog.
  void KeepToNavigatedSite() { m_keepToSite = true; }
  // The page's window.external calls the owner answers (before Navigate).
  void SetExternal(const QStringList& names, std::function<void(const QString&, const QVariantList&)> call);
  bool IsReady() const { return m_ready; }
  IWebPane* Pane() const { return m_pane.get(); }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  struct PendingCall {
    QString function;
    QStringList arguments;
  };
  void OnLoaded();
  void Run(const PendingCall& call);
  bool OfferMenu(const QPoint& global);
  bool Allows(const QUrl& url) const;

  std::unique_ptr<IWebPane> m_pane;
  QUrl m_current;
  bool m_ready = false;
  bool m_keepToSite = false;
  std::deque<PendingCall> m_pending;
  std::function<void(const QString&, const QVariantList&)> m_externalCall;
};
