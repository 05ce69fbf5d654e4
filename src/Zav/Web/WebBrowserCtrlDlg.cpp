/*
 * Hosts one web pane and puts script calls in step with page loads. Navigate empties the queue and
 * marks the page as not ready, CallScript queues until OnLoaded, and Run sends each call as a
 * script text. The pane's events come back through lambdas set in the constructor. Without a pane
 * the widget stays empty and CallScript returns false.
 */
#include "Web/WebBrowserCtrlDlg.h"

#include "Web/ScriptCall.h"
#include "uikit/MessageBox.h"

#include <QPointer>
#include <QResizeEvent>

CWebBrowserCtrlDlg::CWebBrowserCtrlDlg(QWidget* parent) : QWidget(parent) {
  m_pane = MakeWebPane(WebProfile::StartPage, true, WebPaneOptions::Menu::None, this);
  if (!m_pane) return;
  WebPaneEvents events;
  events.navigation = [this](const QUrl& url) { return Allows(url); };
  // Neither the address nor the success flag is used: any finished load releases the queue.
  events.loadFinished = [this](const QUrl&, bool) { OnLoaded(); };
  events.contextMenu = [this](const QPoint& global) { return OfferMenu(global); };
  events.externalCall = [this](const QString& name, const QVariantList& arguments) {
    if (m_externalCall) m_externalCall(name, arguments);
  };
  m_pane->SetEvents(std::move(events));
  m_pane->Widget()->setGeometry(rect());
}

CWebBrowserCtrlDlg::~CWebBrowserCtrlDlg() = default;

void CWebBrowserCtrlDlg::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (m_pane) m_pane->Widget()->setGeometry(rect());
}

void CWebBrowserCtrlDlg::SetExternal(const QStringList& names,
                                     std::function<void(const QString&, const QVariantList&)> call) {
  m_externalCall = std::move(call);
  if (m_pane) m_pane->SetExternalNames(names);
}

void CWebBrowserCtrlDlg::Navigate(const QUrl& url) {
  m_pending.clear();
  m_ready = false;
  // Set before the pane starts loading, because Allows compares the navigation with it.
  m_current = url;
  if (!m_pane) return;
  m_pane->Navigate(url);
  m_pane->Widget()->setFocus(Qt::OtherFocusReason);
}

bool CWebBrowserCtrlDlg::CallScript(const QString& function, const QStringList& arguments, bool* queued) {
  if (!m_pane) return false;
  // Left untouched when there is no pane, so the caller has to look at the return value first.
  if (queued) *queued = !m_ready;
  if (!m_ready) {
    m_pending.push_back({function, arguments});
    return true;
  }
  Run({function, arguments});
  return true;
}

void CWebBrowserCtrlDlg::OnLoaded() {
  m_ready = true;
  // Calls run in the order they were made, and each leaves the queue before it runs.
  while (!m_pending.empty()) {
    const PendingCall call = std::move(m_pending.front());
    m_pending.pop_front();
    Run(call);
  }
}

void CWebBrowserCtrlDlg::Run(const PendingCall& call) {
  // The script's answer comes later, when this widget may be gone; the guarded pointer is then
  // null and no message is shown.
  QPointer<CWebBrowserCtrlDlg> self(this);
  m_pane->RunScript(ScriptCallText(call.function, call.arguments), [self, function = call.function](const QVariant& found) {
    if (!self || found.toBool()) return;
    zui::messageBox(self->window(),
                    QStringLiteral("Fehler beim Aufruf JavaScript \"%1\" / Fehler in GetIDsOfNames()").arg(function));
  });
}

bool CWebBrowserCtrlDlg::Allows(const QUrl& url) const {
  if (!m_keepToSite) return true;
  const auto site = [](const QUrl& address) {
    return address.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo);
  };
  return !m_current.isEmpty() && url.userInfo().isEmpty() && site(url) == site(m_current);
}

bool CWebBrowserCtrlDlg::OfferMenu(const QPoint& global) {
  OfferToContextMenuHost(m_pane->Widget(), global);
  return true; // without a host no menu, not even the engine's own
}
