#pragma once
// The handlers of the procedures this server answers for real, registered on
// the dispatchers of the procedure table. Every other procedure gets the
// "not supported" answer (ProtocolEndpoint).
#include <string>
#include <string_view>

#include "middleware/rpc/procedures/ProcedureDispatcher.h"
#include "server/protocol/ServerCore.h"
#include "server/protocol/WireBuilder.h"

namespace zav::server {

// What the server knows of the request a call arrived with (the call's context).
struct RequestOrigin {
  std::string peer; // the client's address; "" for calls made in process
};
const std::string& PeerOf(const zav::rpc::CProcedureCall& call);
// A log line caused by the call's client (rate-limited per address).
void LogFor(CServerCore& core, const zav::rpc::CProcedureCall& call, const std::string& line);

// Error levels the client knows (its ErrorLevel numbers).
enum ErrorLevel : std::uint16_t { kLevelNone = 0, kLevelShowUser = 1, kLevelAsk = 2, kLevelStopOp = 3, kLevelRestart = 4 };

// Registers a handler behind the fault switch "status" of its procedure and a
// guard that turns exceptions into answers (15 for exhausted memory).
void Register(zav::rpc::CRpcDispatcher& dispatcher, CServerCore& core, zav::rpc::ProcedureId id,
              zav::rpc::ProcedureHandler handler);
zav::rpc::ProcedureHandler Guarded(CServerCore& core, zav::rpc::ProcedureHandler handler);
// The answer of every procedure this server does not offer (yet).
std::string NotSupportedText(const zav::rpc::CProcedureCall& call);
// For Login and Globals: "not supported" without a session check.
zav::rpc::ProcedureHandler NotSupported(CServerCore& core);

// Sets the call's error status (code and first text).
void SetStatus(zav::rpc::CProcedureCall& call, std::uint16_t code, const std::string& text);

// `address` is the listening address the login dispatcher serves (its load).
void AddLoginHandlers(zav::rpc::CRpcDispatcher& dispatcher, CServerCore& core, const std::string& address);
void AddGlobalsHandlers(zav::rpc::CRpcDispatcher& dispatcher, CServerCore& core);
// The users' server-side options; on every login dispatcher.
void AddOptionHandlers(zav::rpc::CRpcDispatcher& dispatcher, CServerCore& core);
// The password change and the account information; on every login dispatcher.
void AddAccountHandlers(zav::rpc::CRpcDispatcher& dispatcher, CServerCore& core);
// The top terms (Globals) and the providers of the external search (Reche).
void AddGlobalsLookupHandlers(zav::rpc::CRpcDispatcher& dispatcher, CServerCore& core);
void AddRecheLookupHandlers(zav::rpc::CRpcDispatcher& dispatcher, CServerCore& core);
void AddRecheChainHandlers(zav::rpc::CRpcDispatcher& dispatcher, CServerCore& core);
// The search in the specialist databases for a term of a message (r_DoRechercheMetaInfo).
void AddRecheMetaInfoHandlers(zav::rpc::CRpcDispatcher& dispatcher, CServerCore& core);
void AddRecheImageHandlers(zav::rpc::CRpcDispatcher& dispatcher, CServerCore& core);
// The search in external sources and the picture filter of a search.
void AddRecheExternHandlers(zav::rpc::CRpcDispatcher& dispatcher, CServerCore& core);
// The hits that joined the session's running searches since they ran (r_PollingRecherchen).
void AddRechePollingHandlers(zav::rpc::CRpcDispatcher& dispatcher, CServerCore& core);
// The alarm search of a session and its polling: the user's active alarms over the messages that arrive.
void AddRecheAlarmHandlers(zav::rpc::CRpcDispatcher& dispatcher, CServerCore& core);
// Topic clusters and entities of a search, and the searches of chosen ones.
void AddRecheClusterHandlers(zav::rpc::CRpcDispatcher& dispatcher, CServerCore& core);
// Source statistics and time distributions of a search, and the searches of a group or a stretch of time.
void AddRecheStatisticHandlers(zav::rpc::CRpcDispatcher& dispatcher, CServerCore& core);
void AddRecheHandlers(zav::rpc::CRpcDispatcher& dispatcher, CServerCore& core);
// The value lists, permissions and fields (the catalogue of the store).
void AddGlobalsValueListHandlers(zav::rpc::CRpcDispatcher& dispatcher, CServerCore& core);
void AddRecheValueListHandlers(zav::rpc::CRpcDispatcher& dispatcher, CServerCore& core);
// The search templates of the users (the template store) and the term check and expansion.
void AddRecheTemplateHandlers(zav::rpc::CRpcDispatcher& dispatcher, CServerCore& core);
// The field-group, event-date and monitoring sessions and their searches.
void AddRecheSessionKindHandlers(zav::rpc::CRpcDispatcher& dispatcher, CServerCore& core);
// The display lists of search terms and the users' watch items.
void AddRecheSessionDataHandlers(zav::rpc::CRpcDispatcher& dispatcher, CServerCore& core);
// The web services called through the server (fixed demonstration answers).
void AddHttpServiceHandlers(zav::rpc::CRpcDispatcher& dispatcher, CServerCore& core);
// The usage-data queries over the usage log; what a session used goes into it
// (a search: no source and no format; a message text: its source and format),
// charged to the cost centre of the search it was made in.
void AddUsageHandlers(zav::rpc::CRpcDispatcher& dispatcher, CServerCore& core);
struct Session;
void RecordUsage(CServerCore& core, const Session& session, const std::string& costCentre, const std::string& source,
                 const std::string& format, const std::string& text);
// The first day of the usage log, today while it is empty (YYYYMMDD).
std::string OldestUsageDay(CServerCore& core);
// Frequent words of the corpus (German and English) that name nothing: no top
// term, no related term.
bool IsStopWord(std::string_view term);
// The cross searches, searches by a stored template, the analysis of search terms and the concept net.
void AddRecheCrossHandlers(zav::rpc::CRpcDispatcher& dispatcher, CServerCore& core);

struct Session;
// A research handler behind the check of the session its call names.
using SessionHandler = LONG (*)(zav::rpc::CProcedureCall&, CServerCore&, Session&);
zav::rpc::ProcedureHandler WithSession(CServerCore& core, SessionHandler handler);
// A new search of the session (its id in `id`, 0 with the status set when the session holds too many).
LONG CreateSearch(zav::rpc::CProcedureCall& call, CServerCore& core, Session& session, bool alarm, std::uint16_t* id);
// A period as the wire's search time (absolute, UTC).
void PeriodToWire(CWireBuilder& b, const TimePeriod& period, wire::_CSuchzeit* range);
// The e-mail address a user gave (kept across sessions), kNoEmail for none;
// giving an empty one (or kNoEmail) removes it.
inline constexpr char kNoEmail[] = "--EMPTY--";
std::string StoredEmail(CServerCore& core, const std::string& user);
void StoreEmail(CServerCore& core, const std::string& user, const std::string& email);
// The users' storage folders; their cost centres, groups, recipients, stations and editorial folders.
void AddRecheFolderHandlers(zav::rpc::CRpcDispatcher& d, CServerCore& core);
void AddRecheUserDataHandlers(zav::rpc::CRpcDispatcher& d, CServerCore& core);
// The store of those, or null with the call's status set when the server keeps none.
class CUserDataStore;
CUserDataStore* UserDataFor(zav::rpc::CProcedureCall& call, CServerCore& core);

} // namespace zav::server

namespace zav::server {
// Index (in the procedure's parameter list) of its n-th out-argument, from 0.
std::size_t OutArg(const zav::rpc::CProcedureCall& call, std::size_t n);
} // namespace zav::server
