// r_CallHttpService: the web services the server calls on a client's behalf.
// The agency's own services are not reachable from here, so the server answers
// them itself with fixed demonstration content: the sign-on ticket of the web
// pages (for the signed-in user: that user's password, or a sign-in with an
// access token), the editorial-system export and the asset-management export.
#include "server/auth/PasswordHash.h"
#include "server/monitoring/MonitoringStore.h"
#include "server/store/MailOwner.h"
#include "server/protocol/DamExportService.h"
#include "server/protocol/ProcedureHandlers.h"
#include "server/protocol/ServerLog.h"
#include "server/protocol/SessionAccess.h"
#include "server/protocol/WireBuilder.h"
#include "server/store/UserDataStore.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <set>

namespace zav::server {

using zav::rpc::CProcedureCall;
using zav::rpc::ProcedureId;

namespace {

struct ServiceAnswer {
  LONG code = 200;
  std::string type = "text/xml";
  std::string body;
};

// Parameters by name; a repeated one keeps every value in order.
using ServiceParamMap = std::multimap<std::string, std::string>;

ServiceParamMap ServiceParams(const wire::_CParamList* node) {
  ServiceParamMap params;
  for (; node; node = node->pNext) params.emplace(Utf8(node->Name), Utf8(node->Value));
  return params;
}

std::string ServiceParam(const ServiceParamMap& params, const std::string& name) {
  const auto it = params.find(name);
  return it == params.end() ? std::string() : it->second;
}

std::vector<std::string> ServiceParamAll(const ServiceParamMap& params, const std::string& name) {
  std::vector<std::string> values;
  for (auto [it, end] = params.equal_range(name); it != end; ++it)
    if (!it->second.empty()) values.push_back(it->second);
  return values;
}

ServiceAnswer TicketService(CServerCore& core, const Session& session, const ServiceParamMap& params) {
  const auto users = core.Users();
  const std::optional<UserRecord> user = users->users.Find(session.user.name);
  const std::string named = ServiceParam(params, "username");
  // A session signed in with an access token has no password to show: its
  // sign-in is the proof, and the ticket is its own user's. A password
  // session's user shows that user's current password again.
  const bool proven = session.signedInByToken ? named.empty() || named == session.user.name
                                              : named == session.user.name && user &&
                                                    VerifyPassword(ServiceParam(params, "password"), user->passwordHash);
  if (!user || !proven) return {401, "text/plain", "Anmeldung am Ticketdienst abgelehnt."};
  // Single use and five minutes, for this user only: the portal page redeems it.
  return {200, "text/xml", "<TICKET><STR>" + core.Tickets().Issue(user->name, core.Now()) + "</STR></TICKET>"};
}

OrderedParams ServiceParamsInOrder(const wire::_CParamList* node) {
  OrderedParams params;
  // One more than the service takes is enough for it to refuse the call.
  for (; node && params.size() <= kMaxDamParams; node = node->pNext) params.emplace_back(Utf8(node->Name), Utf8(node->Value));
  return params;
}

// Names and values of a kept export for the log, each cut short.
std::string LoggedParams(const OrderedParams& params) {
  std::string line;
  for (const auto& [name, value] : params) line += " " + LogQuoted(name, 32) + "=" + LogQuoted(value);
  return line;
}

// --- the editorial-system export ------------------------------------------------------------

constexpr std::size_t kMaxExportKeys = 500;
constexpr std::size_t kMaxExportNote = 4000;
constexpr std::size_t kMaxExportFolders = 25;

// The folders of a "destfolder": split at ";", each without the blanks
// around it; nothing is kept of an empty one.
std::vector<std::string> JoinedFolders(const std::string& text) {
  std::vector<std::string> folders;
  std::size_t from = 0;
  while (from <= text.size()) {
    const std::size_t end = std::min(text.find(';', from), text.size());
    std::size_t first = from, last = end;
    while (first < last && (text[first] == ' ' || text[first] == '\t')) ++first;
    while (last > first && (text[last - 1] == ' ' || text[last - 1] == '\t')) --last;
    if (last > first) folders.push_back(text.substr(first, last - first));
    from = end + 1;
  }
  return folders;
}

ServiceAnswer Refused(const std::string& text) {
  return {400, "text/xml", "<RESULT><error>" + MarkupEscaped(text) + "</error></RESULT>"};
}

// What a key names: a message of the store ("SOURCE-NUMBER") the caller's
// searches may find, or an editorial task of the caller's customer.
struct ExportItem {
  std::string key;
  std::int64_t number = 0; // the message, 0 for a task without one
  bool task = false;
};

std::optional<ExportItem> ItemOfKey(CServerCore& core, const Session& session, const std::string& key) {
  if (CMonitoringStore* store = core.Monitoring())
    if (const auto task = store->Task(key); task && task->customer == session.user.customer)
      return ExportItem{key, task->number, true};
  const auto dash = key.rfind('-');
  if (dash == std::string::npos || dash == 0) return std::nullopt;
  std::int64_t number = 0;
  const char* first = key.data() + dash + 1;
  const char* last = key.data() + key.size();
  if (const auto [end, ec] = std::from_chars(first, last, number); ec != std::errc() || end != last || number <= 0)
    return std::nullopt;
  const auto document = core.Store().Get(number);
  if (!document || document->source != key.substr(0, dash)) return std::nullopt;
  if (IsForeignMailHit(document->source, document->section, session.user.name)) return std::nullopt;
  // The external providers' messages are found only by the external search.
  for (const auto& provider : core.Settings().externProviders)
    if (provider.first == document->source) return std::nullopt;
  return ExportItem{key, number, false};
}

// Only the caller's own customer's editorial system is handed anything.
bool EditorialUserKnown(CUserDataStore& directory, const std::string& customer, const std::string& name) {
  for (const EditorialUser& user : directory.EditorialUsers(customer))
    if (user.name == name) return true;
  return false;
}

// The editorial roles are the desks its users work in.
bool EditorialRoleKnown(CUserDataStore& directory, const std::string& customer, const std::string& name) {
  for (const EditorialUser& user : directory.EditorialUsers(customer))
    if (!user.team.empty() && user.team == name) return true;
  return false;
}

// The editorial-system export: the hits by their keys, a task file's text
// back (local), or handed to editorial users and roles, or into a folder.
ServiceAnswer ZorbExportService(CServerCore& core, const Session& session, const ServiceParamMap& params) {
  const std::string type = ServiceParam(params, "exporttype");
  const std::vector<std::string> keys = ServiceParamAll(params, "unikey");
  if (keys.size() > kMaxExportKeys)
    return Refused("Es k\xC3\xB6nnen h\xC3\xB6" "chstens " + std::to_string(kMaxExportKeys) +
                   " Meldungen auf einmal \xC3\xBC" "bergeben werden.");
  const std::string note = ServiceParam(params, "note");
  if (note.size() > kMaxExportNote) return Refused("Die Notiz ist zu lang.");
  std::vector<ExportItem> items;
  std::set<std::string> seen;
  for (const std::string& key : keys) {
    if (!seen.insert(key).second) continue;
    const auto item = ItemOfKey(core, session, key);
    if (!item) return Refused("Die Meldung " + key + " steht Ihnen nicht zur Verf\xC3\xBCgung.");
    items.push_back(*item);
  }
  CUserDataStore* directory = core.UserData();
  CMonitoringStore* store = core.Monitoring();
  if (type == "local") {
    std::string body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<import entity=\"" +
                       MarkupEscaped(ServiceParam(params, "zorbentity")) + "\">";
    for (const ExportItem& item : items)
      body += std::string(item.task ? "<task" : "<message") + " id=\"" + MarkupEscaped(item.key) + "\"/>";
    return {200, "text/xml", body + "</import>"};
  }
  if (type != "user" && type != "folder") return Refused("Die Exportart ist nicht bekannt.");
  if (items.empty()) return Refused("Keine Meldung angegeben.");
  if (!directory || !store) return Refused("Das Redaktionssystem ist nicht erreichbar.");
  const std::int64_t now = core.Now();
  if (type == "folder") {
    // A send record with several folder recipients names them joined by "; ".
    const std::vector<std::string> named = JoinedFolders(ServiceParam(params, "destfolder"));
    if (named.empty()) return Refused("Kein Zielordner angegeben.");
    if (named.size() > kMaxExportFolders)
      return Refused("Es k\xC3\xB6nnen h\xC3\xB6" "chstens " + std::to_string(kMaxExportFolders) +
                     " Ordner auf einmal angegeben werden.");
    const std::vector<EditorialFolder> folders = directory->EditorialFolders(session.user.customer);
    // Every folder is checked before anything is put into one.
    std::vector<std::string> targets;
    for (const std::string& folder : named) {
      const auto known = std::find_if(folders.begin(), folders.end(),
                                      [&](const EditorialFolder& f) { return f.id == folder || f.name == folder; });
      if (known == folders.end()) return Refused("Den Ordner " + folder + " gibt es im Redaktionssystem nicht.");
      if (known->readOnly) return Refused("In den Ordner " + known->name + " darf nichts abgelegt werden.");
      if (std::find(targets.begin(), targets.end(), known->id) == targets.end()) targets.push_back(known->id);
    }
    const std::string destUser = ServiceParam(params, "destuser");
    if (!destUser.empty() && !EditorialUserKnown(*directory, session.user.customer, destUser))
      return Refused("Den Benutzer " + destUser + " gibt es im Redaktionssystem nicht.");
    for (const std::string& target : targets)
      for (const ExportItem& item : items)
        if (item.number > 0) store->AddEditorialItem(target, item.number, session.user.name, now);
    return {200, "text/xml", "<RESULT><STATUS>OK</STATUS></RESULT>"};
  }
  // Every recipient is checked before anything is handed over.
  struct Receiver {
    std::string name;
    bool role, responsible;
  };
  std::vector<Receiver> receivers;
  for (const auto& [param, role, responsible] :
       {std::tuple{"responsibleuser", false, true}, std::tuple{"infouser", false, false},
        std::tuple{"responsiblerole", true, true}, std::tuple{"inforole", true, false}})
    for (const std::string& name : ServiceParamAll(params, param)) {
      if (!(role ? EditorialRoleKnown(*directory, session.user.customer, name)
             : EditorialUserKnown(*directory, session.user.customer, name)))
        return Refused((role ? "Die Rolle " : "Den Benutzer ") + name + " gibt es im Redaktionssystem nicht.");
      receivers.push_back({name, role, responsible});
    }
  if (receivers.empty()) return Refused("Kein Empf\xC3\xA4nger angegeben.");
  // Each receiver gets a task per message, which the editorial lists show.
  const std::string station = session.station.empty() ? ServiceParam(params, "stationskuerzel") : session.station;
  for (const Receiver& receiver : receivers)
    for (const ExportItem& item : items) {
      if (item.task || item.number <= 0) continue;
      EditorialTask task;
      task.key = "EXPORT-" + std::to_string(item.number) + "-" + (receiver.role ? "R-" : "U-") + receiver.name;
      task.customer = session.user.customer;
      task.station = station;
      task.user = receiver.name;
      task.info = !receiver.responsible;
      const auto document = core.Store().Get(item.number);
      task.title = document ? document->title : item.key;
      task.text = note;
      task.number = item.number;
      task.created = now;
      if (!store->PutTask(task)) return Refused("Das Redaktionssystem nimmt keine weiteren Aufgaben an.");
    }
  return {200, "text/xml", "<RESULT><STATUS>OK</STATUS></RESULT>"};
}

LONG CallHttpService(CProcedureCall& call, CServerCore& core, Session& session) {
  const std::string service = Utf8(call.In(1).text);
  const auto params = ServiceParams(call.InRecord<wire::_CParamList>(2));
  ServiceAnswer answer;
  if (service == "GETTICKET") answer = TicketService(core, session, params);
  else if (service == "ZORBEXPORT")
    answer = ZorbExportService(core, session, params);
  else if (service == "damexport") {
    const OrderedParams ordered = ServiceParamsInOrder(call.InRecord<wire::_CParamList>(2));
    std::size_t files = 0, bytes = 0;
    for (auto* file = call.InRecord<wire::_CBinParamList>(3); file; file = file->pNext, ++files) bytes += file->Data.length;
    const DamAnswer dam = DamExportService(core, session, ordered, files, bytes);
    answer = {dam.code, dam.type, dam.body};
    // The receivers and what a drag retrieves are answers, not exports kept.
    const bool kept = std::none_of(ordered.begin(), ordered.end(), [](const auto& p) {
      return p.first == "retrievefile" || p.first == "zav_retrieve_mode";
    });
    if (dam.code == 200 && kept)
      LogFor(core, call, "damexport kept for " + LogQuoted(session.user.name) + ":" + LoggedParams(ordered));
  } else
    answer = {404, "text/plain", "Der Dienst ist nicht bekannt."};
  LogFor(core, call, "r_CallHttpService: " + LogQuoted(service) + " for " + LogQuoted(session.user.name) + ": " +
                         std::to_string(answer.code));
  CWireBuilder b(call.Pool());
  call.Arg(OutArg(call, 0)).i32 = answer.code;
  call.Arg(OutArg(call, 1)).text = b.Text(answer.type);
  call.Arg(OutArg(call, 2)).text = b.Text(answer.body);
  return 0;
}

} // namespace

void AddHttpServiceHandlers(zav::rpc::CRpcDispatcher& d, CServerCore& core) {
  Register(d, core, ProcedureId::Reche_r_CallHttpService, WithSession(core, CallHttpService));
}

} // namespace zav::server
