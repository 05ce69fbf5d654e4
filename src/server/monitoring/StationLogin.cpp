// The sign-in of a monitoring station (session type "NVQ"). A station has no
// password of its own: it is admitted for the user signed in on the same
// client whose session the request names, when that user is one of the
// station's users. Failed tries count against the name and the client like
// a user's, and every refusal reads alike, so nothing tells which check failed.
#include "server/monitoring/MonitoringHandlers.h"

#include "server/monitoring/StationService.h"
#include "server/protocol/ProcedureHandlers.h"
#include "server/protocol/WireBuilder.h"
#include "server/store/UserDataStore.h"

#include <cerrno>
#include <cstdlib>

namespace zav::server {

using zav::rpc::CProcedureCall;

namespace {

std::string Without(const std::string& prefix, std::string name) {
  if (!prefix.empty() && name.compare(0, prefix.size(), prefix) == 0) name.erase(0, prefix.size());
  return name;
}

std::uint32_t SessionIdOf(const std::string& text) {
  if (text.empty() || text.size() > 10) return 0;
  char* end = nullptr;
  errno = 0;
  const unsigned long long value = std::strtoull(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || value > 0xFFFFFFFFull) return 0;
  return static_cast<std::uint32_t>(value);
}

void Reply(CProcedureCall& call, const std::vector<std::pair<std::string, std::string>>& params) {
  call.SetOut(1, CWireBuilder(call.Pool()).ParamList(params));
}

} // namespace

LONG StationLogin(CProcedureCall& call, CServerCore& core, const std::map<std::string, std::string>& in) {
  auto value = [&](const char* name) {
    const auto it = in.find(name);
    return it == in.end() ? std::string() : it->second;
  };
  const std::string prefix = value("usernameprefix");
  const std::string name = Without(prefix, value("username"));
  const std::string& peer = PeerOf(call);
  const std::int64_t now = core.Now();
  if (const std::int64_t wait = core.SignIns().Admit(name, peer, now)) {
    LogFor(core, call, "r_DoLogin: station sign-in of " + LogQuoted(name) + " refused for " + std::to_string(wait) +
                           " s after failed tries");
    SetStatus(call, kLevelStopOp,
              "Zu viele fehlgeschlagene Anmeldeversuche. Bitte versuchen Sie es in " + std::to_string(wait) +
                  " Sekunden noch einmal.");
    return 0;
  }
  auto refuse = [&](const std::string& why) {
    LogFor(core, call, "r_DoLogin: station " + LogQuoted(name) + " refused: " + why);
    SetStatus(call, kLevelStopOp, "Die Überwachungsstation steht Ihnen nicht zur Verfügung.");
    return 0;
  };
  CMonitoringStore* store = core.Monitoring();
  CUserDataStore* directory = core.UserData();
  if (!store || !directory) return refuse("no stations here");
  // The user who asks: a live session of the same client, by its id.
  const auto main = core.Sessions().Find(SessionIdOf(value("zavsessionid")), now);
  if (!main || !main->station.empty()) return refuse("no user session named");
  if (main->user.name != Without(prefix, value("zavusername"))) return refuse("another user's session");
  if (core.Security().sessionsKeepAddress && main->peer != peer) return refuse("a session of another client");
  // A station's user name is no account of its own.
  if (core.Users()->users.Find(name)) return refuse("an account, not a station");
  std::optional<MonitoringStation> station;
  for (const MonitoringStation& candidate : directory->Stations(main->user.customer))
    if (candidate.user == name) station = candidate;
  if (!station) return refuse("no station of the user's customer");
  if (!store->IsMember(station->code, main->user.name)) return refuse("not one of the station's users");
  core.SignIns().Succeeded(name, peer, now);

  if (auto old = core.Sessions().FindByUser(name, now)) {
    const std::string oldBinding = core.RechBinding() + "{" + old->bindingToken + "}";
    if (value("killoldrechbinding") != oldBinding) {
      LogFor(core, call, "r_DoLogin: station " + LogQuoted(name) + " still has a session");
      Reply(call, {{"passwordvalid", "1"}, {"oldrechbinding", oldBinding}});
      SetStatus(call, kLevelShowUser,
                "Die Station ist an einer anderen Stelle angemeldet; die andere Sitzung wird beendet.");
      return 0;
    }
    core.Sessions().End(old->id);
    LogFor(core, call, "r_DoLogin: earlier session of station " + LogQuoted(name) + " ended");
  }
  const UserRecord record{name, "", "", station->description, station->customer, main->user.group};
  const auto session = core.Sessions().Create(record, now, peer);
  if (!session) {
    SetStatus(call, kLevelStopOp, "Der Server ist ausgelastet. Bitte versuchen Sie es später noch einmal.");
    return 0;
  }
  session->station = station->code;
  LogFor(core, call, "r_DoLogin: station " + LogQuoted(station->code) + " signed in for " + LogQuoted(main->user.name));
  Reply(call, {{"passwordvalid", std::to_string(CUserDirectory::kNoExpiry)},
               {"oldrechbinding", ""},
               {"sessionid", std::to_string(static_cast<std::int32_t>(session->id))},
               // The station's account: its options are kept under it.
               {"realusername", name},
               {"kundennummer", station->customer},
               {"rechbinding", core.RechBinding()},
               {"recommendedpollinginterval", std::to_string(core.Settings().pollingIntervalSeconds)}});
  return 0;
}

} // namespace zav::server
