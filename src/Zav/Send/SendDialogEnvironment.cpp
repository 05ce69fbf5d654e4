// The send dialog's settings, history and recipient directory over the
// running application.
#include "Send/DlgAblageSend.h"
#include "Send/RecipientSource.h"
#include "Send/RegionalRecipients.h"

#include "Controls/common/ControlServices.h"
#include "app/settings/ParameterStore.h"
#include "app/bridges/AppCore.h"
#include "app/settings/StartupSettings.h"
#include "middleware/interfaces/IZavConnection.h"
#include "utility/Registry.h"

namespace {

constexpr int kOptionLastSendAs = 124; // Prefs\NevoLastUsedRecipientTypeQSend
constexpr int kOptionSendMail = 81;    // Prefs\AblageSendMail

CString ToCString(const QString& text) { return CString(text.toStdU16String()); }
QString ToQString(const CString& text) { return QString::fromStdU16String(text.str()); }

} // namespace

SendDialogEnvironment AppSendDialogEnvironment() {
  SendDialogEnvironment env;
  IAppCore* app = AppCore();
  // These values come from the configuration and are read even without an application core; the
  // members set after the check on app keep their defaults in that case.
  env.editorsNeeded = static_cast<int>(CRegistry::GetPrivateProfileLong(u"USERTYPE", u"RECIPIENTEDITORSNEEDED", 3));
  env.disableExportNote = CRegistry::GetPrivateProfileLong(u"ZORB", u"DISABLE_EXPORT_NOTE", 0) != 0;
  env.maxHistory = static_cast<unsigned>(CRegistry::GetPrivateProfileLong(u"ZAV", u"ABLAGENROFSENDUSERS", 20));
  env.maxSuggestions = static_cast<int>(CRegistry::GetPrivateProfileLong(u"USERTYPE", u"AUTOCOMPLETE_ENTRIES_MAXLEN", 100));
  env.autocompleteEmail = ControlServices().GetNevoOption(kNevoAutocompleteEmail) != 0;
  if (!app) return env; // no source: the dialog reports the missing connection
  env.kiv = app->Edition().kiv;
  env.internalMode = app->Edition().internalMode;
  // The functions from here to writeHistory fetch AppCore anew at each call and use it unchecked,
  // so they may run only while the core exists.
  env.lastSendAs = [] { return static_cast<int>(AppCore()->Parameters().Get_DWORD(kOptionLastSendAs)); };
  env.setLastSendAs = [](int v) { AppCore()->Parameters().Put_DWORD(kOptionLastSendAs, static_cast<DWORD>(v)); };
  env.notifyOption = [] { return AppCore()->Parameters().Get_DWORD(kOptionSendMail) != 0; };
  env.setNotifyOption = [](bool v) { AppCore()->Parameters().Put_DWORD(kOptionSendMail, v ? 1 : 0); };
  env.readHistory = [](const QString& section) {
    std::vector<CString> users;
    AppCore()->Parameters().Get_SendUsers(ToCString(section), users);
    QStringList list;
    for (const CString& user : users) list << ToQString(user);
    return list;
  };
  env.writeHistory = [](const QString& section, const QStringList& history) {
    // The order of the arguments differs between the two store calls: reading takes the section
    // first, writing takes it last.
    std::vector<CString> users;
    for (const QString& entry : history) users.push_back(ToCString(entry));
    AppCore()->Parameters().Put_SendUsers(users, ToCString(section));
  };
  // May be null: storeEmail then drops the address and env.source stays unset. The function
  // captures the plain pointer and takes no reference, so it must not be called after the
  // connection is gone.
  IZavConnection* connection = app->Connection();
  env.storeEmail = [connection](const QString& address) {
    // A failed call throws out of storeEmail, so whoever stores an address has to expect
    // _com_error.
    if (connection) zav::com::Check(connection->AddRecipientUserEMail(CComBSTR(address.toStdU16String().c_str())));
  };
  // The regional recipients are the monitoring station's, offered while it runs.
  RegionalRecipientsFn regional;
  // While monitoring is not active, regional stays an empty function and is handed to the source
  // as such.
  if (app->IsNevoActive()) regional = IniRegionalRecipients;
  if (connection) env.source = MakeConnectionRecipientSource(connection, nullptr, std::move(regional));
  return env;
}
