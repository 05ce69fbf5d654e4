/*
 * Answers the web start page from the running application: it fetches the page address over the
 * connection, passes token logins and search requests to the application object, and tells the
 * main frame about a sign-on. It keeps no state; each call looks up the application or view again
 * and gives an empty or false answer, or does nothing, when that is absent.
 */
#include "View/AppWebStartPageHost.h"

#include "View/CommandIds.h"
#include "View/ZavView.h"
#include "app/instance/DisplaySearchRequest.h"
#include "app/settings/StartupSettings.h"
#include "app/startup/ZavApp.h"
#include "uikit/AppMessage.h"

namespace {

CString HostText(const QString& text) { return CString(text.toStdU16String()); }

class CAppWebStartPageHost final : public IWebStartPageHost {
 public:
  QString StartPageUrl() override {
    CZavApp* app = theAppPtr();
    if (!app || !app->Connection()) return {};
    CString user = app->LoggedInUserName();
    LONG customer = -1;
    // Without a logged-in user the last user and customer fill in; with one, customer stays -1.
    if (user.IsEmpty()) app->LastUserAndCustomer(user, customer);
    CComBSTR url;
    const HRESULT hr = app->Connection()->GetZavStartUrl(CComBSTR(user), customer, CComBSTR(GetClientVersionString()),
                                                         CComBSTR(u""), &url);
    // A BSTR may be null even after success, so both are tested before the conversion.
    if (FAILED(hr) || !url) return {};
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(static_cast<BSTR>(url)));
  }
  bool LoginWithToken(const QString& user, const QString& token) override {
    CZavApp* app = theAppPtr();
    return app && app->Login(HostText(user), HostText(token));
  }
  void SignedOn(const QString& identityProvider) override {
    CZavView* view = CZavView::GetView();
    IViewFrame* frame = view ? view->Frame() : nullptr;
    if (!frame) return;
    // Set before the command is posted, so the provider is in place when AfterLogin is handled.
    frame->SetIdentityProvider(identityProvider);
    zui::postAppMessage(frame->FrameWindow(), WM_COMMAND, cmd::AfterLogin, 0);
  }
  void DisplaySearch(const CDisplaySearchRequest& request) override {
    if (CZavApp* app = theAppPtr()) app->OnStartPageDisplayRequest(request);
  }
};

} // namespace

IWebStartPageHost& AppWebStartPageHost() {
  static CAppWebStartPageHost host;
  return host;
}
