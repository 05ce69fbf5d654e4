#include "StartPage/DlgWebFrameBase.h"

#include "Web/SignOnProtocol.h"
#include "Web/TokenRequest.h"
#include "Web/WebContextMenuHost.h"
#include "Web/WebStrings.h"
#include "app/trace/TraceLog.h"
#include "uikit/AppMessage.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"

#include <QPaintEvent>
#include <QResizeEvent>
#include <QTimer>

namespace {

constexpr int kTraceWeb = 6;
constexpr unsigned kInvalidAddress = 0x80070057u; // an address the browser cannot take

const char kSignInPage[] =
    "<html><head><title>LoginPage</title><style>div {margin: 0;padding : 0;text-align: center;position: "
    "absolute;top: 48%;left:45%;}</style></head><body><div>Anmeldung wird durchgeführt</div></body></html>";

CString WebText(const QString& text) { return CString(text.toStdU16String()); }

} // namespace

CDlgWebFrameBase::CDlgWebFrameBase(IWebStartPageHost* host) : m_host(host) {}

CDlgWebFrameBase::~CDlgWebFrameBase() = default;

bool CDlgWebFrameBase::OnInitDialog() { return true; }

void CDlgWebFrameBase::paintEvent(QPaintEvent* event) {
  CZavDialogBase::paintEvent(event);
  if (m_paneAsked) return;
  // The engine starts (its profile and first view, on this thread) once the
  // window's first paint is out: the login fields beside the page come first.
  m_paneAsked = true;
  QTimer::singleShot(0, this, [this] { MakePane(); });
}

void CDlgWebFrameBase::MakePane() {
  // Under single sign-on the pane shows the identity provider's pages, whose
  // sign-in may go on by script: scripts run then. The pane has no channel
  // into the program, and the loopback redirect is caught in the navigation
  // filter whoever starts it. The server's own start page runs none.
  const bool providerPages = SignOnSettings::Read().Configured();
  m_pane = MakeWebPane(WebProfile::StartPage, providerPages, WebPaneOptions::Menu::CopyAndSelectAll, this);
  if (m_pane) {
    WebPaneEvents events;
    events.navigation = [this](const QUrl& url) { return OnNavigation(url); };
    events.loadFinished = [this](const QUrl& url, bool ok) {
      LogDocumentComplete(url);
      OnPageLoaded(url, ok);
    };
    // Without a host around the frame: Copy and Select all only.
    events.contextMenu = [this](const QPoint& global) { return OfferToContextMenuHost(m_pane->Widget(), global); };
    m_pane->SetEvents(std::move(events));
    m_pane->Widget()->setGeometry(rect());
    m_pane->Widget()->show();
  }
  DisplayStartPage();
}

void CDlgWebFrameBase::resizeEvent(QResizeEvent* event) {
  CZavDialogBase::resizeEvent(event);
  if (m_pane) m_pane->Widget()->setGeometry(rect());
}

void CDlgWebFrameBase::DisplayStartPage() {
  const SignOnSettings settings = SignOnSettings::Read();
  QString address;
  if (settings.Configured()) {
    if (!settings.tokenUrl.isEmpty()) PrepareTokenRequest();
    BeforeSignOnPage();
    m_userName.clear();
    address = m_signOn.Begin(settings.authUrl, settings.clientId, HintForNextSignOn(settings));
  } else {
    m_signOn.Cancel();
    address = m_host ? m_host->StartPageUrl() : QString();
  }
  LogNavigation(LogPrefix(), u"DisplayStartPage", address);
  NavigateTo(address);
}

void CDlgWebFrameBase::ShowServerStartPage() {
  if (m_pane && !SignOnSettings::Read().Configured()) DisplayStartPage();
}

void CDlgWebFrameBase::LogNavigation(const char16_t* prefix, const char16_t* what, const QString& address) {
  WriteTraceLog(CString(prefix) + u" navigate to (" + what + u"): " + WebText(signon::MaskedForLog(address)), kTraceWeb);
}

void CDlgWebFrameBase::NavigateTo(const QString& address) {
  if (!m_pane || address.isEmpty()) return;
  const QUrl url(address);
  // Only web addresses are shown; a page that does not load shows the
  // engine's own error page.
  if (!url.isValid() || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http"))) {
    const QString text = QStringLiteral("WebView2: Failed to navigate (0x%1).").arg(kInvalidAddress, 0, 16);
    WriteTraceLog(WebText(text), kTraceWeb);
    zui::messageBox(window(), text);
    return;
  }
  m_pane->Navigate(url);
}

void CDlgWebFrameBase::ShowInline(const QString& html) {
  if (!m_pane) return;
  // The program's own pages (the notices) hold nothing secret.
  WriteTraceLog(CString(LogPrefix()) + u"::NavigateToString(" + WebText(html) + u").", kTraceWeb);
  m_pane->NavigateToString(html);
}

void CDlgWebFrameBase::LogDocumentComplete(const QUrl& url) {
  // An inline page's address is its whole text, logged when it was shown.
  const QString address = url.scheme() == QLatin1String("data") ? QStringLiteral("data:")
                                                                 : signon::MaskedForLog(url.toString(QUrl::FullyEncoded));
  WriteTraceLog(CString(LogPrefix()) + u"::WebViewDocumentComplete(" + WebText(address) + u").", kTraceWeb);
}

bool CDlgWebFrameBase::OnNavigation(const QUrl& url) {
  const signon::Redirect redirect = signon::ClassifyRedirect(url);
  if (redirect == signon::Redirect::None) return OnOtherNavigation(url);
  // Nothing listens at the loopback address: whatever happens, nothing is sent there.
  const SignOnSettings settings = SignOnSettings::Read();
  if (!settings.Configured()) return false;
  WriteTraceLog(u"Received URL: " + WebText(signon::MaskedForLog(url.toString(QUrl::FullyEncoded))), kTraceWeb);
  if (redirect == signon::Redirect::Logout) {
    if (OnLogoutReturn()) DisplayStartPage();
    return false;
  }
  TakeRedirect(url, settings);
  return false;
}

void CDlgWebFrameBase::TakeRedirect(const QUrl& url, const SignOnSettings& settings) {
  const std::optional<CSignOnState::Redirected> taken = m_signOn.Take(url);
  if (!taken) return; // not the answer to this frame's sign-on: the provider's page stays
  ShowInline(QString::fromUtf8(kSignInPage));
  if (settings.tokenUrl.isEmpty()) return;
  StartTokenRequest(zui::windowId(this), WM_SIGNON_TOKEN, taken->generation, QUrl(settings.tokenUrl),
                    signon::TokenRequestBody(settings.clientId, taken->verifier, taken->code));
}

LRESULT CDlgWebFrameBase::onAppMessage(zui::AppMessage& message) {
  if (message.message != WM_SIGNON_TOKEN) return CZavDialogBase::onAppMessage(message);
  const QString* token = message.payloadAs<QString>();
  OnToken(message.wParam, token ? *token : QString());
  return 1;
}

void CDlgWebFrameBase::OnToken(WPARAM generation, const QString& token) {
  // A newer sign-on started meanwhile: this answer belongs to a page the user left.
  if (generation != m_signOn.Generation()) return;
  m_accessToken = token;
  if (token.isEmpty()) return;
  m_identityProvider.clear();
  const signon::Claims claims = signon::ClaimsOf(token);
  m_userName = claims.userName;
  m_identityProvider = claims.identityProvider;
  BeforeLoginHandOver();
  if (m_host && m_host->LoginWithToken(m_userName, token)) m_host->SignedOn(m_identityProvider);
  AfterLoginHandOver();
}
