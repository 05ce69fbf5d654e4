#include "MainFrame/MainFrame.h"
#include "MainFrame/MainFramePex.h"

#include "Dialogs/PexSubmissionLink.h"
#include "FrameManager/AppServices.h"
#include "FrameManager/FrameServices.h"
#include "Output/BackgroundWork.h"
#include "app/startup/ZavApp.h"
#include "uikit/AppMessage.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"

namespace {
constexpr UINT IDS_PEX_PORTAL_FAILED = 31435;

QString BstrToText(const CComBSTR& text) { return QString::fromStdU16String(std::u16string(text.view())); }
} // namespace

void CMainFrame::OpenPexSubmission() {
  CZavApp* zavApp = theAppPtr();
  CComPtr<IZavConnection> connection = zavApp ? zavApp->Connection() : nullptr;
  if (!connection || !AppServices().IsLoggedIn()) {
    // Not signed in: the portal's own page, where the user signs in there;
    // whatever the INI names goes to the desktop only as a web address.
    const QString base = CPexSubmissionLink::ChooseBase(
        FrameServices().GetIniString(QStringLiteral("ZAV"), QStringLiteral("PEXEINSENDEN_URL"), QString()), QString());
    if (!CPexSubmissionLink::IsSafeBase(base) || !AppServices().OpenUrl(base))
      zui::messageBox(this, zui::loadString(IDS_PEX_PORTAL_FAILED), {}, MB_OK | MB_ICONERROR);
    return;
  }
  // The ticket is a round trip to the service: never on this thread. It
  // belongs to this sign-in; the answer names it.
  const HWND target = zui::windowId(this);
  const WPARAM session = zavApp->SessionGeneration();
  StartBackgroundWork([connection, target, session] {
    auto answer = std::make_unique<zui::PayloadOf<PexTicketAnswer>>(PexTicketAnswer{});
    CComBSTR ticket, base;
    if (SUCCEEDED(connection->GetURLTicket(&ticket))) answer->value.ticket = BstrToText(ticket);
    if (SUCCEEDED(connection->get_m_PexEinsendenUrl(&base))) answer->value.connectionBase = BstrToText(base);
    zui::postAppMessage(target, WM_PEX_TICKET, session, 0, std::move(answer));
  });
}

void CMainFrame::OnPexTicket(zui::AppMessage& message) {
  // A sign-out (and perhaps another user's sign-in) came while the ticket was fetched.
  if (!AppServices().IsCurrentSession(message.wParam)) return;
  const auto* answer = message.payloadAs<PexTicketAnswer>();
  QString url;
  if (answer && !answer->ticket.isEmpty())
    url = CPexSubmissionLink().GetUrl(
        answer->ticket, FrameServices().GetIniString(QStringLiteral("ZAV"), QStringLiteral("PEXEINSENDEN_URL"), QString()),
        answer->connectionBase);
  if (url.isEmpty() || !AppServices().OpenUrl(url))
    zui::messageBox(this, zui::loadString(IDS_PEX_PORTAL_FAILED), {}, MB_OK | MB_ICONERROR);
}
