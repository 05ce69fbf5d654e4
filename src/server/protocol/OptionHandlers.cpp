// The options a user keeps on the server (r_GetOptions, r_SetOptions,
// r_DeleteOptions of the login interface). The calls carry a user name but
// no session id, so the name only counts while that user has a live session
// signed in from the caller: the same address and, on this machine, the same
// local account (the kernel's word, PeerIdentity.h). Other names count as
// misses of the caller.
#include "server/protocol/ProcedureHandlers.h"
#include "server/protocol/SessionAccess.h"
#include "server/protocol/WireBuilder.h"

namespace zav::server {

using zav::rpc::CProcedureCall;
using zav::rpc::ProcedureId;

namespace {

// Arguments: application name, key, user, section, then key or list, language.
constexpr std::size_t kUserArg = 2, kSectionArg = 3, kKeyArg = 4;
// In bytes of UTF-8, for one value; a value of exactly 65536 bytes is still accepted.
constexpr std::size_t kMaxOptionText = 64 * 1024;

// Shared check of the three handlers. On false the status for the user is already set, so the
// caller only has to return.
bool OptionsArgumentsValid(CProcedureCall& call, const std::string& section, const std::string& key, bool keyNeeded) {
  // Reading passes keyNeeded as false and may leave the key empty; deleting and each entry of a
  // stored list need one.
  if (section.empty() || (keyNeeded && key.empty())) {
    SetStatus(call, kLevelShowUser, "Bereich und Schlüssel der Einstellung dürfen nicht leer sein.");
    return false;
  }
  // The limit counts bytes, not characters: an umlaut takes two of the 256.
  if (section.size() > 256 || key.size() > 256) {
    SetStatus(call, kLevelShowUser, "Der Name der Einstellung ist zu lang.");
    return false;
  }
  return true;
}

// Looks up the options of one section, by key if one is given, and returns them as a parameter
// list in the call's first out argument.
LONG GetOptions(CProcedureCall& call, CServerCore& core) {
  const std::string user = Utf8(call.In(kUserArg).text);
  const auto session = OpenUserSession(call, core, user);
  // Without a matching session the handler ends before it reads the other arguments or touches the
  // store.
  if (!session) return 0;
  const std::string section = Utf8(call.In(kSectionArg).text), key = Utf8(call.In(kKeyArg).text);
  if (!OptionsArgumentsValid(call, section, key, false)) return 0;
  // The store is asked with the name held in the session, not with the text of the call. An empty
  // key is handed on as it is. The list is built from the call's pool.
  call.SetOut(OutArg(call, 0), CWireBuilder(call.Pool()).ParamList(core.Store().UserOptions(session->user.name, section, key)));
  return 0;
}

// Checks and collects the whole list first and then hands it to the store in one call, so one bad
// entry means that none of the list is stored.
LONG SetOptions(CProcedureCall& call, CServerCore& core) {
  const std::string user = Utf8(call.In(kUserArg).text);
  const auto session = OpenUserSession(call, core, user);
  if (!session) return 0;
  const std::string section = Utf8(call.In(kSectionArg).text);
  // The section is checked here with no key, so that a call with an empty list is refused for a
  // bad section too.
  if (!OptionsArgumentsValid(call, section, "", false)) return 0;
  std::vector<std::pair<std::string, std::string>> options;
  // Entries keep the order of the list, and a name that occurs twice is passed on twice. A null
  // list skips the loop and leaves the options empty.
  for (const wire::_CParamList* node = call.InRecord<wire::_CParamList>(kKeyArg); node; node = node->pNext) {
    std::string name = Utf8(node->Name), value = Utf8(node->Value);
    if (!OptionsArgumentsValid(call, section, name, true)) return 0;
    if (value.size() > kMaxOptionText) {
      SetStatus(call, kLevelShowUser, "Der Wert der Einstellung ist zu lang.");
      return 0;
    }
    options.emplace_back(std::move(name), std::move(value));
  }
  using Write = CNewsStore::OptionWrite;
  // Each refusal by the store gets its own message, since the user can act on some but not on
  // others. The handler returns 0 in every case; the outcome travels in the status.
  switch (core.Store().SetUserOptions(session->user.name, section, options)) {
    case Write::Stored: break;
    case Write::TooMany:
      LogFor(core, call, "r_SetOptions: " + LogQuoted(session->user.name) + " holds too many options");
      SetStatus(call, kLevelShowUser, "Es können keine weiteren Einstellungen gespeichert werden.");
      break;
    // This user's own budget is used up, so the message asks them to delete options.
    case Write::UserFull:
      LogFor(core, call, "r_SetOptions: the options of " + LogQuoted(session->user.name) + " would exceed their budget");
      SetStatus(call, kLevelShowUser,
                "Ihre Einstellungen belegen auf dem Server schon den ganzen Platz, der Ihnen zusteht. Bitte "
                "löschen Sie nicht mehr benötigte Einstellungen.");
      break;
    // Here the budget shared by all users is used up; deleting a few of one's own options may not
    // help, so the message points to those who run the server.
    case Write::StoreFull:
      LogFor(core, call, "r_SetOptions: the options of all users would exceed the store's budget");
      SetStatus(call, kLevelShowUser,
                "Der Platz für Einstellungen auf dem Server ist erschöpft. Bitte wenden Sie sich an die "
                "Betreuung des Servers.");
      break;
  }
  return 0;
}

// Removes one option, named by section and key.
LONG DeleteOptions(CProcedureCall& call, CServerCore& core) {
  const std::string user = Utf8(call.In(kUserArg).text);
  const auto session = OpenUserSession(call, core, user);
  if (!session) return 0;
  const std::string section = Utf8(call.In(kSectionArg).text), key = Utf8(call.In(kKeyArg).text);
  // The key is required here, so an empty one never reaches the store as a delete.
  if (!OptionsArgumentsValid(call, section, key, true)) return 0;
  core.Store().DeleteUserOption(session->user.name, section, key);
  return 0;
}

} // namespace

// The handlers hold the core by reference, so it must outlive the dispatcher. They are registered
// without WithSession because each one finds its session from the user name itself.
void AddOptionHandlers(zav::rpc::CRpcDispatcher& dispatcher, CServerCore& core) {
  Register(dispatcher, core, ProcedureId::Login_r_GetOptions, [&core](CProcedureCall& call) { return GetOptions(call, core); });
  Register(dispatcher, core, ProcedureId::Login_r_SetOptions, [&core](CProcedureCall& call) { return SetOptions(call, core); });
  Register(dispatcher, core, ProcedureId::Login_r_DeleteOptions,
           [&core](CProcedureCall& call) { return DeleteOptions(call, core); });
}

} // namespace zav::server
