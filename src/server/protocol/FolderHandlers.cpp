// The users' storage folders: names, creation, deletion, renaming, hits put in
// and taken out, a search over a folder, sending to other users and the
// receivers' approval. A folder is named by its owner's name for it; the
// second text of a call may carry its id instead. Either way only the caller's
// own folders (and those sent to the caller) are found: a name or id of
// another user's folder is answered as unknown.
#include "server/query/SearchPaging.h"
#include "server/protocol/FolderViews.h"
#include "server/protocol/ProcedureHandlers.h"
#include "server/protocol/SessionAccess.h"
#include "server/store/UserDataStore.h"

#include "platform/Utf.h"

#include <algorithm>
#include <charconv>
#include <unordered_set>

namespace zav::server {

using zav::rpc::CProcedureCall;
using zav::rpc::ProcedureId;

namespace {

const char* const kUnknownFolder = "Die Ablage ist nicht bekannt.";
const char* const kNotApproved = "Die Ablage muss zuerst angenommen werden.";

bool HasBidiControl(const std::string& utf8) {
  for (const char16_t c : zav::Utf8ToUtf16(utf8))
    if (zav::IsBidiControl(c)) return true;
  return false;
}

// A folder name as the user gives it: not empty, not too long, no control
// characters, and none that turn the writing direction, which would show a
// receiver a name other than the one stored.
bool FolderNameValid(CProcedureCall& call, const std::string& name) {
  bool control = false;
  for (const unsigned char c : name) control = control || c < 0x20 || c == 0x7F;
  if (name.empty() || name.size() > CUserDataStore::kMaxNameLength || control) {
    SetStatus(call, kLevelShowUser, "Der Name der Ablage ist ungültig.");
    return false;
  }
  if (HasBidiControl(name)) {
    SetStatus(call, kLevelShowUser, "Der Name der Ablage darf keine Steuerzeichen der Schreibrichtung enthalten.");
    return false;
  }
  return true;
}

// The caller's folder that the call names by name or by id; nullopt with the status set.
std::optional<StoredFolder> OwnFolder(CProcedureCall& call, CUserDataStore& data, const Session& session,
                                      const std::string& name, const std::string& idText) {
  std::optional<StoredFolder> folder;
  if (!idText.empty()) {
    std::int64_t id = 0;
    const auto [end, error] = std::from_chars(idText.data(), idText.data() + idText.size(), id);
    if (error == std::errc() && end == idText.data() + idText.size()) folder = data.FolderById(id);
    if (folder && (folder->owner != session.user.name || (!name.empty() && folder->name != name))) folder.reset();
  } else if (!name.empty()) {
    folder = data.Folder(session.user.name, name);
  }
  if (!folder) SetStatus(call, kLevelShowUser, kUnknownFolder);
  return folder;
}

std::string InText(const CProcedureCall& call, std::size_t index) { return Utf8(call.In(index).text); }

LONG GetAblageNamen(CProcedureCall& call, CServerCore& core, Session& session) {
  CUserDataStore* data = UserDataFor(call, core);
  if (!data) return 0;
  CWireBuilder b(call.Pool());
  wire::_CAblageNamen *head = nullptr, *tail = nullptr;
  for (const StoredFolder& folder : data->Folders(session.user.name)) {
    auto* node = b.New<wire::_CAblageNamen>();
    node->Name = b.Text(folder.name);
    node->Text2 = b.Text(std::to_string(folder.id));
    node->Text3 = b.Text(folder.sender);
    node->Number1 = static_cast<DWORD>(folder.hits);
    node->Number2 = folder.received ? 1 : 0;
    CWireBuilder::Append(head, tail, node);
  }
  call.SetOut(OutArg(call, 0), head);
  return 0;
}

LONG CreateAblage(CProcedureCall& call, CServerCore& core, Session& session) {
  CUserDataStore* data = UserDataFor(call, core);
  const std::string name = InText(call, 1);
  if (!data || !FolderNameValid(call, name)) return 0;
  if (!data->CreateFolder(session.user.name, name))
    SetStatus(call, kLevelShowUser, "Die Ablage existiert bereits, oder es können keine weiteren angelegt werden.");
  return 0;
}

LONG DeleteAblage(CProcedureCall& call, CServerCore& core, Session& session) {
  CUserDataStore* data = UserDataFor(call, core);
  if (!data) return 0;
  if (const auto folder = OwnFolder(call, *data, session, InText(call, 1), InText(call, 2))) {
    data->DeleteFolder(folder->id);
    LogFor(core, call, "r_DeleteAblage: " + LogQuoted(session.user.name) + " deleted a folder");
  }
  return 0;
}

LONG RenameAblage(CProcedureCall& call, CServerCore& core, Session& session) {
  CUserDataStore* data = UserDataFor(call, core);
  const std::string newName = InText(call, 3);
  if (!data) return 0;
  const auto folder = OwnFolder(call, *data, session, InText(call, 1), InText(call, 2));
  if (!folder || !FolderNameValid(call, newName)) return 0;
  if (folder->received) SetStatus(call, kLevelShowUser, kNotApproved);
  else if (!data->RenameFolder(folder->id, newName))
    SetStatus(call, kLevelShowUser, "Eine Ablage dieses Namens existiert bereits.");
  return 0;
}

// The message numbers behind hit indexes of one of the session's searches.
std::optional<std::vector<std::int64_t>> HitNumbers(CProcedureCall& call, CServerCore& core, Session& session,
                                                    std::uint16_t searchId, const wire::_CTrefferMutIndexListe* hits) {
  std::vector<PagePlan> plans;
  {
    std::lock_guard lock(session.mutex);
    const auto it = session.searches.find(searchId);
    if (it == session.searches.end()) {
      SetStatus(call, kLevelShowUser, "Die Recherche " + std::to_string(searchId) + " ist auf dem Server nicht bekannt.");
      return std::nullopt;
    }
    const SearchState& state = it->second;
    std::size_t listed = 0;
    for (const auto* hit = hits; hit; hit = hit->pNext) {
      if (++listed > CUserDataStore::kMaxFolderHits || std::int64_t(hit->Number) >= state.count) {
        SetStatus(call, kLevelShowUser, "Die Treffer können nicht in die Ablage übernommen werden.");
        return std::nullopt;
      }
      plans.push_back(PlanPage(state, hit->Number, std::int64_t(hit->Number) + 1));
    }
  }
  std::vector<std::int64_t> numbers;
  for (const PagePlan& plan : plans)
    for (const std::int64_t number : ReadPage(core.Store(), plan, {})) numbers.push_back(number);
  return numbers;
}

LONG ChangeHits(CProcedureCall& call, CServerCore& core, Session& session, bool add) {
  CUserDataStore* data = UserDataFor(call, core);
  if (!data) return 0;
  const auto folder = OwnFolder(call, *data, session, InText(call, 3), InText(call, 4));
  if (!folder) return 0;
  if (folder->received) {
    SetStatus(call, kLevelShowUser, kNotApproved);
    return 0;
  }
  const auto* hits = call.InRecord<wire::_CTrefferMutIndexListe>(2);
  const auto numbers = HitNumbers(call, core, session, call.In(1).u16, hits);
  if (!numbers) return 0;
  if (!add) {
    data->RemoveHits(folder->id, *numbers);
    std::vector<std::int64_t> indexes;
    for (const auto* hit = hits; hit; hit = hit->pNext) indexes.push_back(hit->Number);
    RemoveFromFolderView(session, call.In(1).u16, folder->id, std::move(indexes));
  } else if (data->AddHits(folder->id, *numbers) < numbers->size() &&
             data->Hits(folder->id).size() >= CUserDataStore::kMaxFolderHits) {
    SetStatus(call, kLevelShowUser, "Die Ablage ist voll.");
  } else {
    AppendToFolderViews(session, folder->id, *numbers);
  }
  return 0;
}

LONG AddTrefferToAblage(CProcedureCall& call, CServerCore& core, Session& session) {
  return ChangeHits(call, core, session, true);
}

LONG DeleteTrefferFromAblage(CProcedureCall& call, CServerCore& core, Session& session) {
  return ChangeHits(call, core, session, false);
}

LONG CreateRechercheAblage(CProcedureCall& call, CServerCore& core, Session& session) {
  CUserDataStore* data = UserDataFor(call, core);
  if (!data) return 0;
  const auto folder = OwnFolder(call, *data, session, InText(call, 1), InText(call, 2));
  if (!folder) return 0;
  std::vector<std::int64_t> numbers = data->Hits(folder->id);
  // Messages the store no longer holds are hits the user cannot see.
  const std::size_t held = numbers.size();
  std::unordered_set<std::int64_t> present;
  for (const NewsStory& story : core.Store().GetStories(numbers, 0)) present.insert(story.lead.number);
  std::erase_if(numbers, [&](std::int64_t n) { return !present.count(n); });
  const std::size_t missing = held - numbers.size();
  auto pin = core.Sessions().Pin(numbers.size());
  if (!pin) {
    SetStatus(call, kLevelShowUser, "Der Server ist ausgelastet. Bitte versuchen Sie es später noch einmal.");
    return 0;
  }
  std::uint16_t id = 0;
  CreateSearch(call, core, session, false, &id);
  if (id == 0) return 0;
  const TimePeriod period = core.Store().Period(numbers);
  CWireBuilder b(call.Pool());
  if (!numbers.empty()) {
    auto* range = b.New<wire::_CSuchzeit>();
    PeriodToWire(b, period, range);
    call.SetOut(OutArg(call, 3), range);
  }
  call.Arg(OutArg(call, 0)).u16 = id;
  call.Arg(OutArg(call, 1)).u32 = static_cast<DWORD>(numbers.size());
  call.Arg(OutArg(call, 2)).u32 = static_cast<DWORD>(missing);
  call.Arg(OutArg(call, 4)).text = b.Text(folder->note);
  std::lock_guard lock(session.mutex);
  SearchState& state = session.searches[id];
  state.count = static_cast<std::int64_t>(numbers.size());
  state.period = period;
  state.first = std::move(numbers);
  state.pin = std::move(*pin);
  state.ablage = folder->id;
  return 0;
}

LONG SendAblage(CProcedureCall& call, CServerCore& core, Session& session) {
  CUserDataStore* data = UserDataFor(call, core);
  if (!data) return 0;
  const auto folder = OwnFolder(call, *data, session, InText(call, 1), InText(call, 2));
  if (!folder) return 0;
  if (folder->received) {
    SetStatus(call, kLevelShowUser, kNotApproved);
    return 0;
  }
  const std::vector<std::string> receivers = TextListItems(call.InRecord<wire::_CTextList>(3));
  const std::string note = InText(call, 5);
  const auto users = core.Users();
  if (receivers.empty() || receivers.size() > 50 || note.size() > 4000) {
    SetStatus(call, kLevelShowUser, "Die Ablage kann so nicht gesendet werden.");
    return 0;
  }
  // The receivers the recipient list offers: the colleagues of the sender's customer.
  for (const std::string& receiver : receivers) {
    const auto user = users->users.Find(receiver);
    if (receiver == session.user.name || !user || user->customer != session.user.customer) {
      SetStatus(call, kLevelShowUser, "Der Empfänger " + receiver.substr(0, 64) + " ist nicht bekannt.");
      return 0;
    }
  }
  using Sending = CUserDataStore::Sending;
  const auto sent = data->SendFolder(folder->id, receivers, note);
  switch (sent.outcome) {
    case Sending::Sent: break;
    case Sending::NoFolder:
      SetStatus(call, kLevelShowUser, "Die Ablage konnte nicht gesendet werden.");
      return 0;
    case Sending::ReceiverFull:
    case Sending::TooManyFromSender:
      LogFor(core, call, "r_SendAblage: " + LogQuoted(sent.refusedBy) + " holds too many folders not yet approved" +
                             (sent.outcome == Sending::TooManyFromSender ? " from " + LogQuoted(session.user.name) : ""));
      SetStatus(call, kLevelShowUser,
                "Die Ablage wurde nicht gesendet: " + sent.refusedBy.substr(0, 64) +
                    (sent.outcome == Sending::ReceiverFull
                         ? " hat zu viele noch nicht angenommene Ablagen."
                         : " hat zu viele noch nicht angenommene Ablagen von Ihnen."));
      return 0;
  }
  LogFor(core, call, "r_SendAblage: " + LogQuoted(session.user.name) + " sent a folder to " +
                         std::to_string(receivers.size()) + " users");
  return 0;
}

// The received folders waiting for the user's answer, each named once per
// session: "server name:sender:hits:folder name:note". The client splits the
// text at colons, skipping empty fields, so the note gives up its colons and
// the field it does not read holds the hit count.
LONG PollingEvent(CProcedureCall& call, CServerCore& core, Session& session) {
  CUserDataStore* data = core.UserData();
  if (!data) return 0;
  CWireBuilder b(call.Pool());
  wire::_CPollingEventResult *head = nullptr, *tail = nullptr;
  for (const StoredFolder& folder : data->Folders(session.user.name)) {
    // A name the text cannot carry stays in the folder list, unannounced.
    if (!folder.received || folder.name.find(':') != std::string::npos || folder.sender.find(':') != std::string::npos)
      continue;
    {
      std::lock_guard lock(session.mutex);
      if (!session.announcedFolders.insert(folder.id).second) continue;
    }
    std::string note = folder.note.substr(0, 400);
    std::replace(note.begin(), note.end(), ':', ' ');
    auto* node = b.New<wire::_CPollingEventResult>();
    node->Text1 = b.Text("ABLAGE");
    node->Text2 = b.Text(folder.name + ":" + folder.sender + ":" + std::to_string(folder.hits) + ":" + folder.name + ":" + note);
    CWireBuilder::Append(head, tail, node);
  }
  call.SetOut(OutArg(call, 0), head);
  return 0;
}

LONG ApproveAblage(CProcedureCall& call, CServerCore& core, Session& session) {
  CUserDataStore* data = UserDataFor(call, core);
  if (!data) return 0;
  const auto folder = OwnFolder(call, *data, session, InText(call, 2), "");
  if (!folder) return 0;
  if (!folder->received) {
    SetStatus(call, kLevelShowUser, "Die Ablage wurde Ihnen nicht gesendet.");
    return 0;
  }
  if (call.In(1).flag == 0) {
    data->DeleteFolder(folder->id);
    return 0;
  }
  const std::string newName = InText(call, 3);
  if (!newName.empty() && !FolderNameValid(call, newName)) return 0;
  using Approval = CUserDataStore::Approval;
  switch (data->ApproveFolder(folder->id, newName)) {
    case Approval::Approved: break;
    case Approval::NoFolder: SetStatus(call, kLevelShowUser, "Die Ablage wurde Ihnen nicht gesendet."); break;
    case Approval::NameTaken: SetStatus(call, kLevelShowUser, "Eine Ablage dieses Namens existiert bereits."); break;
    case Approval::TooManyFolders:
      SetStatus(call, kLevelShowUser, "Sie haben bereits die größte Zahl an Ablagen. Bitte löschen Sie zuerst eine.");
      break;
  }
  return 0;
}

} // namespace

CUserDataStore* UserDataFor(CProcedureCall& call, CServerCore& core) {
  CUserDataStore* data = core.UserData();
  if (!data) SetStatus(call, kLevelShowUser, NotSupportedText(call));
  return data;
}

void AddRecheFolderHandlers(zav::rpc::CRpcDispatcher& d, CServerCore& core) {
  const std::pair<ProcedureId, SessionHandler> handlers[] = {
      {ProcedureId::Reche_r_GetAblageNamen, GetAblageNamen},
      {ProcedureId::Reche_r_CreateAblage, CreateAblage},
      {ProcedureId::Reche_r_DeleteAblage, DeleteAblage},
      {ProcedureId::Reche_r_RenameAblage, RenameAblage},
      {ProcedureId::Reche_r_AddTrefferToAblage, AddTrefferToAblage},
      {ProcedureId::Reche_r_DeleteTrefferFromAblage, DeleteTrefferFromAblage},
      {ProcedureId::Reche_r_CreateRechercheAblage, CreateRechercheAblage},
      {ProcedureId::Reche_r_SendAblage, SendAblage},
      {ProcedureId::Reche_r_ApproveAblage, ApproveAblage},
      {ProcedureId::Reche_r_PollingEvent, PollingEvent},
  };
  for (const auto& [id, handler] : handlers) Register(d, core, id, WithSession(core, handler));
}

} // namespace zav::server
