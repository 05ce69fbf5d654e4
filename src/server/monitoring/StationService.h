#pragma once
// What the monitoring handlers share: the station a call's session serves,
// the routing of arrived messages through the station's profiles and
// automatic filters, the session's searches that stand for the station's
// storages, the monitoring fields of a storage's hit records, and the
// storages' new messages as the station's polls report them.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "middleware/rpc/procedures/ProcedureDispatcher.h"
#include "server/monitoring/MonitoringStore.h"

namespace zav::wire {
struct _CTrefferListe;
struct _CPollingRecherchenResult;
} // namespace zav::wire

namespace zav::server {

class CServerCore;
struct Session;
struct SearchState;

// The store of the stations, or null with the call's status set when the server keeps none.
CMonitoringStore* MonitoringFor(zav::rpc::CProcedureCall& call, CServerCore& core);
// A text argument of the call in UTF-8 ("" for a null text).
std::string TextArgument(const zav::rpc::CProcedureCall& call, std::size_t index);
// The hit indexes of a list argument.
std::vector<std::int64_t> IndexArgument(zav::rpc::CProcedureCall& call, std::size_t index);
// A station of the session's own customer.
bool CustomerStation(CServerCore& core, const Session& session, const std::string& code);
// The station store and the station of the call's session: null with the
// status set for a user's session (the station procedures are a station's own).
CMonitoringStore* StationCall(zav::rpc::CProcedureCall& call, CServerCore& core, const Session& session);

// The station whose storages the session's user works in: a station's own,
// or for a user the first station of the customer that admits the user ("" none).
std::string UserStation(CServerCore& core, const Session& session);
// The first station of the customer that admits the user ("" none).
std::string StationAdmitting(CServerCore& core, const std::string& customer, const std::string& user);
// Where the store keeps the storages of a user no station admits: what a
// colleague sends the user lands in their inbox, which the program shows as
// the user's inbox; Delete moves into their completed storage.
std::string PersonalStorages(const std::string& user);
// The station a status or history entry of a storage names: none for a
// user's own storages.
std::string EntryStation(const std::string& storagesOwner);
// Whether the session may reach the storage: a station its own, a user those
// of a station that admits the user and its own (else the status is set).
bool ReachesFolder(zav::rpc::CProcedureCall& call, CMonitoringStore& store, const Session& session,
                   std::int64_t folder);
// Whether the session's search stands for a station's storage.
bool IsStationStorage(Session& session, std::uint16_t id);
// r_GetUserAblagen: the fixed storages of the station that admits the user,
// else the user's own, as searches of the user's session. False only without
// a monitoring store.
bool ListUserStationStorages(zav::rpc::CProcedureCall& call, CServerCore& core, Session& session);
// r_InitNevoAblage and r_InitUserAblage of a station storage's search: filled
// again with what the storage holds now, its count the answer.
LONG InitStationStorage(zav::rpc::CProcedureCall& call, CServerCore& core, Session& session, std::uint16_t id);

// Routes the messages that arrived since the last routing (the first one
// starts from the newest message): those a profile of the station finds go
// into its inbox, those an active filter finds are copied into its storage,
// or moved there out of the inbox. Each arrival writes the station's entry
// into the message's history in the customer's log book.
void RouteArrivals(CServerCore& core, CMonitoringStore& store, const std::string& station,
                   const std::string& customer);

// The session's search standing for the storage, made when missing and filled
// with the storage's messages; 0 with the status set when it cannot be.
std::uint16_t StorageSearch(zav::rpc::CProcedureCall& call, CServerCore& core, Session& session,
                            std::int64_t folder);
// Fills a search with the messages of its storage, kept whole; false when the
// hit budget has no room for them (the search then keeps what it held).
bool FillStorageSearch(CServerCore& core, SearchState& state, std::int64_t folder,
                       const std::vector<std::int64_t>& numbers);
// The storage a search of the session stands for (also a search within it),
// with the search's numbers; nullopt with the status set.
struct StorageView {
  std::int64_t folder = 0;
  bool search = false;
  std::vector<std::int64_t> numbers;
};
std::optional<StorageView> StorageOfSearch(zav::rpc::CProcedureCall& call, Session& session, std::uint16_t id);
// The numbers at those hit indexes of a view, ascending by index, each once;
// false with the status set for an index outside it.
bool NumbersAt(zav::rpc::CProcedureCall& call, const StorageView& view, const std::vector<std::int64_t>& indexes,
               std::vector<std::int64_t>& numbers);

// The monitoring fields of a station storage's hits (note, note flag,
// category, current status), appended to the records of the leads in the
// order of their numbers. Nothing for another search.
void AppendStationFields(CServerCore& core, Session& session, std::uint16_t searchId,
                         const std::vector<std::int64_t>& leads, wire::_CTrefferListe* records, CMemPool& pool);
// The messages that joined the session's storages since the last poll (the
// stations they belong to routing first), as the ranges of hit indexes they take at the end of each list.
void AppendStationArrivals(CServerCore& core, Session& session, CMemPool& pool,
                           wire::_CPollingRecherchenResult*& head, wire::_CPollingRecherchenResult*& tail);

// The station a first run makes for the demo user (with a profile over
// "Bahn" and two tasks) unless one of that code exists, with the rights of
// the monitoring station and its profiles.
void AddDemoStation(CServerCore& core, const std::string& demoUser);
// What a demonstration shows beside it: the station's folders "Politik" and
// "Sport", a second station "Sportredaktion" (NEVO2, station user nevo2) and
// a station in night mode whose messages NEVO1 takes then ("Nachtdienst",
// NEVO3, station user nevo3), all of the demo user's customer and open to the
// demo user. Nothing is made twice.
void AddDemoStationExtras(CServerCore& core, const std::string& demoUser);
// The editorial system of the demo: two editorial users ("redakteur" signed
// in, "chef") in the desks "Politik" and "Chefredaktion", which are its
// roles; a folder tree of three levels with a read-only branch "Archiv";
// a task of the demo station assigned to "redakteur".
void AddDemoEditorial(CServerCore& core, const std::string& demoUser);
// The demo customer's colleagues a first run adds to a new user file: real
// names, two with e-mail addresses. They have no password (nobody can sign
// in as one) until it is set with --set-password.
struct DemoColleague {
  const char* name;
  const char* realName;
  const char* email; // empty: none
};
inline constexpr DemoColleague kDemoColleagues[] = {{"palbers", "Petra Albers", "p.albers@example.org"},
                                                    {"jbrandt", "Jonas Brandt", "j.brandt@example.org"},
                                                    {"mcelik", "Miriam Celik", ""}};
// Adds them to the directory with the demo user's customer and group; one
// of that name is left as it is.
void AddDemoColleagues(class CUserDirectory& users, const std::string& demoUser);
// The send buttons the demo station keeps (under its station user nevo1):
// NEVO2, the colleague Petra Albers, an address and a group of the other two.
inline constexpr char kDemoButtonCount[] = "4";
std::string DemoStationButtonsText();
// Stores them through the options store the options procedures write, unless
// the station user has buttons already.
void StoreDemoStationButtons(CServerCore& core);
// The demo station's source groups: their sources and the text colours
// (decimal COLORREF) its lists show them in; stored with the buttons, group
// by group, unless the station user has a group of that number already.
struct DemoSourceGroup {
  int number;
  const char* sources;
  const char* colour;
};
inline constexpr DemoSourceGroup kDemoSourceGroups[] = {{1, "dpa", "10485760"}, {2, "afp|rtr", "32768"}};
// The demo user receives the station's folders in the main program (EMO_ZAVINB).
void GrantDemoInbox(CServerCore& core, const std::string& demoUser);

} // namespace zav::server
