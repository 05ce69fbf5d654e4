// A user's cost centres, group and shortcut, and what the user sees of the
// others: the recipients (colleagues of the same customer and the users of
// the editorial system), the customer's monitoring stations and the
// editorial system's folder tree.
#include "server/protocol/ProcedureHandlers.h"
#include "server/protocol/SessionAccess.h"
#include "server/store/UserDataStore.h"

#include <algorithm>
#include <map>

namespace zav::server {

using zav::rpc::CProcedureCall;
using zav::rpc::ProcedureId;

namespace {

constexpr std::size_t kMaxShortcut = 32;

bool CostCentreValid(CProcedureCall& call, const std::string& name) {
  bool control = false;
  for (const unsigned char c : name) control = control || c < 0x20 || c == 0x7F;
  if (name.empty() || name.size() > CUserDataStore::kMaxNameLength || control) {
    SetStatus(call, kLevelShowUser, "Der Name der Kostenstelle ist ungültig.");
    return false;
  }
  return true;
}

LONG SaveKostenstelle(CProcedureCall& call, CServerCore& core, Session& session) {
  CUserDataStore* data = UserDataFor(call, core);
  const std::string name = Utf8(call.In(1).text);
  if (!data || !CostCentreValid(call, name)) return 0;
  if (!data->AddCostCentre(session.user.name, name))
    SetStatus(call, kLevelShowUser, "Es können keine weiteren Kostenstellen angelegt werden.");
  return 0;
}

LONG DeleteKostenstelle(CProcedureCall& call, CServerCore& core, Session& session) {
  CUserDataStore* data = UserDataFor(call, core);
  if (data && !data->DeleteCostCentre(session.user.name, Utf8(call.In(1).text)))
    SetStatus(call, kLevelShowUser, "Die Kostenstelle ist nicht bekannt.");
  return 0;
}

// The groups a user may join: those the server offers and the user's own.
std::vector<std::string> AvailableGroups(CUserDataStore& data, const Session& session) {
  std::vector<std::string> groups = data.Groups();
  for (const std::string& own : {session.user.group, data.ChosenGroup(session.user.name).value_or(std::string())})
    if (!own.empty() && std::find(groups.begin(), groups.end(), own) == groups.end()) groups.push_back(own);
  std::sort(groups.begin(), groups.end());
  return groups;
}

LONG GetAvailableGroups(CProcedureCall& call, CServerCore& core, Session& session) {
  CUserDataStore* data = UserDataFor(call, core);
  if (!data) return 0;
  std::lock_guard lock(session.mutex);
  call.SetOut(OutArg(call, 0), CWireBuilder(call.Pool()).TextList(AvailableGroups(*data, session)));
  return 0;
}

LONG SetGroup(CProcedureCall& call, CServerCore& core, Session& session) {
  CUserDataStore* data = UserDataFor(call, core);
  if (!data) return 0;
  const std::string group = Utf8(call.In(1).text);
  std::lock_guard lock(session.mutex);
  const std::vector<std::string> groups = AvailableGroups(*data, session);
  if (std::find(groups.begin(), groups.end(), group) == groups.end()) {
    SetStatus(call, kLevelShowUser, "Diese Gruppe steht Ihnen nicht zur Verfügung.");
    return 0;
  }
  data->ChooseGroup(session.user.name, group);
  session.user.group = group;
  return 0;
}

LONG SetUserShortcut(CProcedureCall& call, CServerCore& core, Session& session) {
  CUserDataStore* data = UserDataFor(call, core);
  if (!data) return 0;
  const std::string user = Utf8(call.In(1).text), shortcut = Utf8(call.In(2).text);
  if (user != session.user.name) {
    SetStatus(call, kLevelShowUser, "Das Kürzel kann nur für den eigenen Benutzer gesetzt werden.");
    return 0;
  }
  if (shortcut.size() > kMaxShortcut) {
    SetStatus(call, kLevelShowUser, "Das Kürzel ist zu lang.");
    return 0;
  }
  data->PutShortcut(user, shortcut);
  return 0;
}

// "First Last" split at its last blank.
std::pair<std::string, std::string> SplitName(const std::string& realName) {
  const std::size_t blank = realName.rfind(' ');
  if (blank == std::string::npos) return {"", realName};
  return {realName.substr(0, blank), realName.substr(blank + 1)};
}

LONG GetUserWerteliste(CProcedureCall& call, CServerCore& core, Session& session) {
  CUserDataStore* data = UserDataFor(call, core);
  if (!data) return 0;
  const auto users = core.Users();
  CWireBuilder b(call.Pool());
  wire::_CUserWerteliste *head = nullptr, *tail = nullptr;
  // Colleagues are the users of the same customer.
  for (const auto& [name, user] : users->users.Users()) {
    if (user.customer != session.user.customer) continue;
    const auto live = core.Sessions().FindByUser(name, core.Now());
    auto* node = b.New<wire::_CUserWerteliste>();
    const auto [first, last] = SplitName(user.realName);
    node->Text1 = b.Text(name);
    node->Text2 = b.Text(first);
    node->Text3 = b.Text(last);
    if (const std::string email = StoredEmail(core, name); email != kNoEmail) node->Text4 = b.Text(email);
    node->Text5 = b.Text(data->Shortcut(name));
    node->Flag = live ? 1 : 0;
    CWireBuilder::Append(head, tail, node);
  }
  // The customer's stations are recipients too: the client ties each one to
  // its station by the station's user name, which is no account of its own
  // here and so is not among the colleagues above. Signed in while its
  // session lives, as a colleague is.
  for (const MonitoringStation& station : data->Stations(session.user.customer)) {
    if (station.user.empty() || users->users.Find(station.user)) continue;
    auto* node = b.New<wire::_CUserWerteliste>();
    node->Text1 = b.Text(station.user);
    node->Flag = core.Sessions().FindByUser(station.user, core.Now()) ? 1 : 0;
    CWireBuilder::Append(head, tail, node);
  }
  call.SetOut(OutArg(call, 0), head);
  return 0;
}

// The editorial users of the caller's own customer.
LONG ZorbGetUser(CProcedureCall& call, CServerCore& core, Session& session) {
  CUserDataStore* data = UserDataFor(call, core);
  if (!data) return 0;
  CWireBuilder b(call.Pool());
  wire::_CZorbUser *head = nullptr, *tail = nullptr;
  for (const EditorialUser& user : data->EditorialUsers(session.user.customer)) {
    auto* node = b.New<wire::_CZorbUser>();
    node->Text1 = b.Text(user.name);
    node->Text2 = b.Text(user.shortcut);
    node->Text3 = b.Text(user.firstName);
    node->Text4 = b.Text(user.lastName);
    node->Text5 = b.Text(user.team);
    node->Flag = user.loggedIn ? 1 : 0;
    CWireBuilder::Append(head, tail, node);
  }
  call.SetOut(OutArg(call, 0), head);
  return 0;
}

// The stations of the caller's own customer; another customer's number is refused.
LONG GetStationen(CProcedureCall& call, CServerCore& core, Session& session) {
  CUserDataStore* data = UserDataFor(call, core);
  if (!data) return 0;
  const DWORD asked = call.In(1).u32;
  if (asked != 0xFFFFFFFFu && std::to_string(asked) != session.user.customer) {
    SetStatus(call, kLevelShowUser, "Die Stationen dieses Kunden stehen Ihnen nicht zur Verfügung.");
    return 0;
  }
  CWireBuilder b(call.Pool());
  wire::_CNevoStationInfo *head = nullptr, *tail = nullptr;
  for (const MonitoringStation& station : data->Stations(session.user.customer)) {
    auto* node = b.New<wire::_CNevoStationInfo>();
    node->Text1 = b.Text(station.code);
    node->Text2 = b.Text(station.description);
    node->Text3 = b.Text(station.user);
    // Online while it is signed in (or marked so in the directory).
    node->Flag = station.online || core.Sessions().FindByUser(station.user, core.Now()) ? 1 : 0;
    std::vector<std::pair<std::string, std::string>> modes;
    for (const char mode : station.modes) modes.emplace_back(std::string(1, mode), "1");
    node->Params = b.ParamList(modes);
    CWireBuilder::Append(head, tail, node);
  }
  call.SetOut(OutArg(call, 0), head);
  return 0;
}

// The editorial folder tree for the caller as main user or as the station's user.
LONG ZorbGetFolders(CProcedureCall& call, CServerCore& core, Session& session) {
  CUserDataStore* data = UserDataFor(call, core);
  if (!data) return 0;
  const std::string mainUser = Utf8(call.In(1).text), stationUser = Utf8(call.In(2).text);
  if (mainUser != session.user.name && stationUser != session.user.name) {
    SetStatus(call, kLevelShowUser, "Die Ordner stehen nur dem angemeldeten Benutzer zur Verfügung.");
    return 0;
  }
  CWireBuilder b(call.Pool());
  struct Level {
    wire::_CZorbFolder *head = nullptr, *tail = nullptr;
  };
  std::map<std::string, Level> levels;   // by parent id
  std::map<std::string, wire::_CZorbFolder*> nodes;
  const std::vector<EditorialFolder> folders = data->EditorialFolders(session.user.customer);
  for (const EditorialFolder& folder : folders) {
    auto* node = b.New<wire::_CZorbFolder>();
    node->Id = b.Text(folder.id);
    node->Name = b.Text(folder.name);
    node->ReadOnly = folder.readOnly ? 1 : 0;
    nodes[folder.id] = node;
    Level& level = levels[folder.parent];
    CWireBuilder::Append(level.head, level.tail, node);
  }
  // Children hang below their parent; a folder whose parent is unknown stays out.
  for (auto& [parent, level] : levels)
    if (!parent.empty())
      if (const auto it = nodes.find(parent); it != nodes.end() && it->second != level.head) it->second->pChild = level.head;
  call.SetOut(OutArg(call, 0), levels[""].head);
  return 0;
}

} // namespace

void AddRecheUserDataHandlers(zav::rpc::CRpcDispatcher& d, CServerCore& core) {
  const std::pair<ProcedureId, SessionHandler> handlers[] = {
      {ProcedureId::Reche_r_SaveKostenstelle, SaveKostenstelle},
      {ProcedureId::Reche_r_DeleteKostenstelle, DeleteKostenstelle},
      {ProcedureId::Reche_r_GetAvailableGroups, GetAvailableGroups},
      {ProcedureId::Reche_r_SetGroup, SetGroup},
      {ProcedureId::Reche_r_SetUserShortcut, SetUserShortcut},
      {ProcedureId::Reche_r_GetUserWerteliste, GetUserWerteliste},
      {ProcedureId::Reche_r_ZorbGetUser, ZorbGetUser},
      {ProcedureId::Reche_r_GetStationen, GetStationen},
      {ProcedureId::Reche_r_ZorbGetFolders, ZorbGetFolders},
  };
  for (const auto& [id, handler] : handlers) Register(d, core, id, WithSession(core, handler));
  AddRecheFolderHandlers(d, core);
}

} // namespace zav::server
