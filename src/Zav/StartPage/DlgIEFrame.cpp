#include "StartPage/DlgIEFrame.h"

#include "FrameManager/AppServices.h"
#include "FrameManager/MainView.h"
#include "Web/SignOnProtocol.h"
#include "app/trace/TraceLog.h"

#include <QResizeEvent>

namespace {

bool SameOrigin(const QUrl& a, const QUrl& b) {
  return a.scheme() == b.scheme() && a.host() == b.host() && a.port() == b.port() && !a.host().isEmpty();
}

} // namespace

CDlgIEFrame::CDlgIEFrame(IWebStartPageHost* host) : CDlgWebFrameBase(host) {
  setObjectName(QStringLiteral("CDlgIEFrame"));
}

void CDlgIEFrame::DisplayStartPage() {
  m_startPage = SignOnSettings::Read().Configured() || !Host() ? QUrl() : QUrl(Host()->StartPageUrl());
  CDlgWebFrameBase::DisplayStartPage();
}

void CDlgIEFrame::BeforeSignOnPage() {
  if (Pane()) {
    Pane()->DeleteSessionCookies();
    Pane()->Widget()->setGeometry(rect());
  }
}

void CDlgIEFrame::OnPageLoaded(const QUrl&, bool) { m_documentSeen = true; }

bool CDlgIEFrame::OnOtherNavigation(const QUrl& url) {
  const SignOnSettings settings = SignOnSettings::Read();
  if (settings.Configured()) {
    // The provider's logout return of this frame is its configured address.
    if (!settings.logoutUrl.isEmpty() && url == QUrl(settings.logoutUrl)) {
      DisplayStartPage();
      return false;
    }
    return true;
  }
  // Only the start page asks for actions, with links to itself: a page of
  // another site, or a link there, is an ordinary page.
  if (!m_documentSeen || !Pane() || !SameOrigin(Pane()->Url(), m_startPage) || !SameOrigin(url, m_startPage))
    return true;
  WriteTraceLog(CString(reinterpret_cast<const char16_t*>(signon::MaskedForLog(url.toString()).utf16())), 6);
  const StartPageLink link = ReadStartPageLink(url.toString(QUrl::FullyEncoded));
  if (link.kind == StartPageLink::Kind::None) return true;
  RunLink(link);
  return false;
}

void CDlgIEFrame::RunLink(const StartPageLink& link) {
  IAppServices& app = AppServices();
  const bool loggedIn = app.IsLoggedIn();
  IMainView* view = GetMainView() ? GetMainView() : CurrentMainView();
  if (link.kind == StartPageLink::Kind::DisplaySearch) {
    if (Host()) Host()->DisplaySearch(link.request);
    return;
  }
  if (view) view->SetStartPageMode(!loggedIn);
  if (!loggedIn) {
    app.SetPendingStart(0, link.tabType, QString()); // opened by the step after the login
    return;
  }
  if (!view) return;
  if (link.tabType == 2) view->ChooseSearchTabFirst(2, false);
  else view->ChooseSearchTab(link.tabType, 1);
}

void CDlgIEFrame::BeforeLoginHandOver() {
  m_resizeAllowed = false;
  if (Pane()) Pane()->Widget()->setGeometry(0, 0, 0, 0);
}

void CDlgIEFrame::AfterLoginHandOver() { m_resizeAllowed = true; }

void CDlgIEFrame::resizeEvent(QResizeEvent* event) {
  CZavDialogBase::resizeEvent(event);
  if (m_resizeAllowed && Pane()) Pane()->Widget()->setGeometry(rect());
}
