/*
 * Answers the template dialogs' questions by forwarding them to AppCore(), its connection and
 * user, and FrameServices(). Callers go through TemplateServices(), which hands out the installed
 * services or, with none installed, one application object created on first use. Without an
 * AppCore that object answers with null, false or empty values and shows the check box message
 * itself. The free functions at the end read the connection through the same accessor, so they
 * follow installed services too.
 */
#include "Templates/TemplateServices.h"

#include "FrameManager/FrameServices.h"
#include "Templates/TemplateAccess.h"
#include "app/helpers/DateTimeTexts.h"
#include "app/bridges/SearchThreadWork.h"
#include "app/bridges/AppCore.h"
#include "app/helpers/MiddlewareInterfaces.h"
#include "app/settings/StartupSettings.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"

namespace {

class CAppTemplateServices : public ITemplateServices {
 public:
  IZavConnection* Connection() override { return AppCore() ? AppCore()->Connection() : nullptr; }
  bool HasUser() override { return AppCore() && AppCore()->User(); }
  QString UserName() override {
    return AppCore() ? QString::fromStdU16String(AppCore()->LoggedInUserName().str()) : QString();
  }
  QString OwnerPrefix() override {
    if (!AppCore() || !AppCore()->Edition().kiv) return {};
    return QString::fromStdU16String(AppCore()->Edition().sessionPrefix.str());
  }
  bool IsProductHidden(int product) override { return AppCore() && AppCore()->IsRechercheTypeHidden(product); }
  bool SuperUser() override { return UserFlag(&IZavUser::get_m_SuperUser); }
  bool GroupTemplates() override { return UserFlag(&IZavUser::get_m_GroupSV); }
  QString CostCentre() override {
    return AppCore() ? QString::fromStdU16String(AppCore()->GetKostenstelle().str()) : QString();
  }
  DWORD GetOption(int id) override { return FrameServices().GetDWORD(id); }
  void PutOption(int id, DWORD value) override { FrameServices().PutDWORD(id, value); }
  QString GetStringOption(int id) override { return FrameServices().GetString(id); }
  void PutStringOption(int id, const QString& value) override { FrameServices().PutString(id, value); }
  HRESULT NewSuchzeit(IZavSuchzeit** out) override { return DefaultSuchzeitSource().create(out); }
  int MessageBoxCheck(QWidget* parent, const QString& text, UINT type, bool& checked) override {
    if (AppCore()) return AppCore()->MessageBoxCheck(CString(text.toStdU16String()), checked, type, parent);
    return zui::messageBoxCheck(parent, text, zui::loadString(21050), type, checked);
  }
  // Does nothing until SetTemplatesChangedHandler has supplied a handler.
  void TemplatesChanged() override {
    if (m_changed) m_changed();
  }
  bool RunWorker(std::function<void()> work) override { return RunOnSearchThread(std::move(work), u"TemplateWork"); }
  std::function<void()> m_changed;

 private:
  // Takes the getter as a member pointer so that the flags share one rule: a missing user, a
  // failed call and a zero value all count as no right, any other value as the right.
  bool UserFlag(HRESULT (IZavUser::*getter)(LONG*)) {
    IZavUser* user = AppCore() ? AppCore()->User() : nullptr;
    LONG value = 0;
    return user && SUCCEEDED((user->*getter)(&value)) && value != 0;
  }
};

// Borrowed: whoever installs services must reset this with null before destroying them, or
// TemplateServices() would return a dangling reference.
ITemplateServices* g_installed = nullptr;

CAppTemplateServices& Application() {
  static CAppTemplateServices application;
  return application;
}

} // namespace

ITemplateServices& TemplateServices() {
  return g_installed ? *g_installed : Application();
}

void SetTemplateServices(ITemplateServices* services) { g_installed = services; }

// The handler goes to the application's object even while other services are installed; those get
// no notice of it.
void SetTemplatesChangedHandler(std::function<void()> handler) { Application().m_changed = std::move(handler); }

LONG ConnectionFlag(HRESULT (IZavConnection::*getter)(LONG*)) {
  return ConnectionLong(TemplateServices().Connection(), getter);
}

QString ConnectionEmail() {
  IZavConnection* connection = TemplateServices().Connection();
  CComBSTR address;
  if (!connection || FAILED(connection->get_m_Emailaddress(&address))) return {};
  return QText(address);
}

QStringList UserGroups() {
  QStringList groups;
  IZavConnection* connection = TemplateServices().Connection();
  LONG count = 0;
  if (!connection || FAILED(connection->get_m_NrOfGroups(&count))) return groups;
  for (LONG i = 0; i < count; ++i) {
    CComBSTR group;
    // A group whose read fails is left out, so a position in the result can differ from the
    // connection's index: with the second of three failing, the third lands at 1.
    if (SUCCEEDED(connection->get_m_Group(i, &group))) groups << QText(group);
  }
  return groups;
}
