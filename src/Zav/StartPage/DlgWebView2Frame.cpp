#include "StartPage/DlgWebView2Frame.h"

#include "Web/SignOnProtocol.h"
#include "app/trace/TraceLog.h"

#include <QShowEvent>

#include <utility>

namespace {

const char kLogoutPage[] =
    "<html><head><title>LogoutPage</title><style>div {margin: 0;padding : 0;text-align: center;position: "
    "absolute;top: 48%;left:45%;}</style></head><body><div>Abmeldung wird durchgeführt</div></body></html>";

} // namespace

CDlgWebView2Frame::CDlgWebView2Frame(IWebStartPageHost* host) : CDlgWebFrameBase(host) {
  setObjectName(QStringLiteral("CDlgWebView2Frame"));
}

void CDlgWebView2Frame::ShowPage(int kind) {
  switch (kind) {
    case StartPage: DisplayStartPage(); break;
    case PasswordChange: SSOPasswordChangePage(); break;
    case Logout: SSOLogoutPage(); break;
    default: break;
  }
}

QString CDlgWebView2Frame::HintForNextSignOn(const SignOnSettings& settings) {
  // After a logout the user may pick another provider: the next page comes
  // without the hint, the one after with it again.
  const QString hint = m_afterLogout ? QString() : settings.idpHint;
  m_afterLogout = false;
  return hint;
}

void CDlgWebView2Frame::ShowLogoutNotice() {
  if (SignOnSettings::Read().logoutUrl.isEmpty()) return;
  // Asked while the frame set is still hidden (the view may show it after
  // asking): the notice comes when the frame is shown. Before the first
  // showing there is no page and nothing to sign out of.
  if (!isVisible()) {
    m_noticeWhenShown = Pane() != nullptr;
    return;
  }
  ShowInline(QString::fromUtf8(kLogoutPage));
  m_noticeLoading = Pane() != nullptr;
}

void CDlgWebView2Frame::SSOLogoutPage() {
  const SignOnSettings settings = SignOnSettings::Read();
  if (settings.logoutUrl.isEmpty()) return;
  // Hidden, the provider's logout waits for the frame as well: skipped, the
  // provider's session would outlive the program's.
  if (!isVisible()) {
    m_logoutWhenShown = Pane() != nullptr;
    return;
  }
  m_afterLogout = true;
  if (m_noticeLoading) {
    m_logoutWaiting = true;
    return;
  }
  NavigateToLogout(settings);
}

void CDlgWebView2Frame::showEvent(QShowEvent* event) {
  CDlgWebFrameBase::showEvent(event);
  if (std::exchange(m_noticeWhenShown, false)) ShowLogoutNotice();
  if (std::exchange(m_logoutWhenShown, false)) SSOLogoutPage();
}

void CDlgWebView2Frame::NavigateToLogout(const SignOnSettings& settings) {
  LogNavigation(u"WebView2", u"SSOLogoutPage", settings.logoutUrl);
  NavigateTo(signon::EndSessionUrl(settings.logoutUrl, settings.clientId));
}

void CDlgWebView2Frame::OnPageLoaded(const QUrl& url, bool ok) {
  (void)url, (void)ok;
  if (!std::exchange(m_noticeLoading, false)) return;
  if (!std::exchange(m_logoutWaiting, false)) return;
  const SignOnSettings settings = SignOnSettings::Read();
  if (!settings.logoutUrl.isEmpty()) NavigateToLogout(settings);
}

void CDlgWebView2Frame::SSOPasswordChangePage() {
  m_afterLogout = false;
  const SignOnSettings settings = SignOnSettings::Read();
  if (settings.passwordChange.isEmpty()) return;
  LogNavigation(u"WebView2", u"SSOPasswordChangePage", settings.passwordChange);
  NavigateTo(settings.passwordChange);
}
