// The usage-data queries: what the users of the caller's customer have used
// (per day and per document kind) and the press-release senders' messages
// they fetched, from the usage log the server records. A query's rows wait in
// the session for the procedure that fetches them. Only the caller and users
// of the caller's own customer can be asked about.
#include "server/protocol/ProcedureHandlers.h"
#include "server/protocol/SessionAccess.h"
#include "server/protocol/WireBuilder.h"
#include "server/store/UsageLog.h"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace zav::server {

using zav::rpc::CProcedureCall;
using zav::rpc::ProcedureId;

// The rows of a session's last usage query.
struct UsageAnswer {
  // A query by DoAusfuehrenFreiVD fills days and documents, one by DoAusfuehrenPEXVD only
  // pressReleases. The vectors of the other kind stay empty, so fetching rows of the wrong kind
  // gives an empty list and no error.
  std::vector<DayUsage> days;
  std::vector<DocumentUsage> documents;
  std::vector<PressReleaseUsage> pressReleases;
};

namespace {

// The demonstration tariff, in cent.
constexpr std::int32_t kCentsPerSearch = 5;
constexpr std::int32_t kCentsPerDocument = 25;
constexpr std::int32_t kCentsPerLine = 2;
// Weighs a search against a document, which counts as one unit: 3 searches and 4 documents make 34
// units in FillDay.
constexpr std::int32_t kUnitsPerSearch = 10;
constexpr std::size_t kMaxNamesPerQuery = 1000;

// Multiplies in 64 bits and caps the product before narrowing it, since a plain cast could turn a
// large sum negative. 100,000,000 documents at 25 cent would be 2,500,000,000 and come out as
// 2,147,483,647. Only the upper end is bounded.
std::int32_t Times(std::int64_t count, std::int32_t factor) {
  return static_cast<std::int32_t>(std::min<std::int64_t>(count * factor, std::numeric_limits<std::int32_t>::max()));
}

// The users the caller may see: itself, and users of its own customer.
std::vector<std::string> PermittedUsers(CServerCore& core, const Session& session,
                                        const std::vector<std::string>& requested) {
  // Naming nobody means the caller alone, not all users of the customer.
  if (requested.empty()) return {session.user.name};
  const auto users = core.Users();
  std::vector<std::string> permitted;
  for (const std::string& name : requested) {
    // The caller's own name needs no directory entry and no customer, so it is accepted before the
    // lookup.
    if (name == session.user.name) {
      permitted.push_back(name);
      continue;
    }
    const std::optional<UserRecord> user = users->users.Find(name);
    // An empty customer must not match: two accounts without one would otherwise compare equal and
    // see each other's usage. Unknown names and users of other customers are dropped without a
    // status, so the result can be shorter than the request or empty.
    if (user && !session.user.customer.empty() && user->customer == session.user.customer)
      permitted.push_back(name);
  }
  return permitted;
}

// On true the status is already set and the handler must return at once. Exactly 1000 names still
// pass.
bool TooMany(CProcedureCall& call, const std::vector<std::string>& names) {
  if (names.size() <= kMaxNamesPerQuery) return false;
  SetStatus(call, kLevelShowUser,
            "Bitte wählen Sie höchstens " + std::to_string(kMaxNamesPerQuery) + " Einträge für die Auswertung.");
  return true;
}

// Only an empty text takes the fallback; any other text is passed on unchanged.
std::string Day(const char16_t* text, const std::string& fallback) {
  const std::string day = Utf8(text);
  return day.empty() ? fallback : day;
}

// "hh:mm:ss" of a connect time (hours beyond a day keep counting).
std::string ConnectTimeText(std::int64_t seconds) {
  char text[32];
  // Two digits are the minimum width, so hours may grow: 90061 seconds give "25:01:01". The casts
  // are there because %lld needs long long, which std::int64_t is not on every platform.
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
  return text;
}

// Fills both the rows of single days and the total row, which passes an empty day, so that both
// are reckoned by the same rules.
void FillDay(CWireBuilder& b, wire::_CTrefferTagVD& row, const std::string& day, std::int64_t searches,
             std::int64_t documents, std::int64_t connectSeconds) {
  row.Text1 = b.Text(day);
  // The units are already weighted and summed here; the factor 1 uses Times only for its cap.
  row.Number1 = Times(searches * kUnitsPerSearch + documents, 1);
  row.Number2 = Times(searches, kCentsPerSearch);
  row.Text2 = b.Text(ConnectTimeText(connectSeconds));
  row.Number4 = Times(searches, 1);
}

void FillDocument(CWireBuilder& b, wire::_CTrefferDokVD& row, const std::string& article, const std::string& format,
                  std::int64_t count) {
  row.Text1 = b.Text("");
  row.Text2 = b.Text(article);
  // The count has the wider range of the two numbers: from 85,899,346 documents on, the price in
  // Number2 stays at its cap while the count is still exact.
  row.Number1 = static_cast<std::uint32_t>(std::min<std::int64_t>(count, std::numeric_limits<std::uint32_t>::max()));
  row.Text3 = b.Text(format);
  row.Number2 = Times(count, kCentsPerDocument);
}

void FillPressRelease(CWireBuilder& b, wire::_CTrefferDokPEXVD& row, const std::string& day, std::int64_t documents,
                      std::int64_t lines) {
  row.Text = b.Text(day);
  // The field has only 16 bits, so 70,000 documents are shown as 65,535 instead of wrapping to
  // 4,464.
  row.Number1 = static_cast<std::uint16_t>(std::min<std::int64_t>(documents, 0xFFFF));
  row.Number2 = static_cast<std::uint32_t>(std::min<std::int64_t>(lines, std::numeric_limits<std::uint32_t>::max()));
  // Press releases are priced by line, not by document: 120 lines cost 240 cent, however many
  // releases they belong to.
  row.Number3 = Times(lines, kCentsPerLine);
}

// The period of a query: from the first day on record (or any) to today unless named.
std::pair<std::string, std::string> Period(CProcedureCall& call, CServerCore& core) {
  // Days are compared as yyyymmdd text, in which "00000000" sorts before any real date.
  // RecordUsage takes its day from the same clock and format, so a period ending today includes
  // what was just recorded.
  const std::string today = UtcText(core.Now(), "%Y%m%d");
  return {Day(call.In(2).text, "00000000"), Day(call.In(3).text, today)};
}

// Each query replaces the answer of the one before, of either kind. The answer is const from here
// on, so the lock has to guard only the pointer, not the rows.
void KeepAnswer(Session& session, std::shared_ptr<const UsageAnswer> answer) {
  std::lock_guard lock(session.mutex);
  session.lastUsage = std::move(answer);
}

// The last query's answer, or null with the status set.
std::shared_ptr<const UsageAnswer> LastAnswer(CProcedureCall& call, Session& session) {
  std::shared_ptr<const UsageAnswer> answer;
  {
    // Copying the pointer under the lock is enough: the copy keeps the rows alive while the caller
    // reads them, even if another call of the session replaces the answer meanwhile.
    std::lock_guard lock(session.mutex);
    answer = session.lastUsage;
  }
  // A query that found nothing still leaves an answer with empty vectors and does not end here.
  if (!answer) SetStatus(call, kLevelShowUser, "Es wurde noch keine Verbrauchsauswertung ausgeführt.");
  return answer;
}

// One wire row per item, in order.
template <class W, class Items, class Fill>
W* Rows(CWireBuilder& b, const Items& items, Fill fill) {
  // Without items the head stays null, which is how an empty list goes out.
  W *head = nullptr, *tail = nullptr;
  for (const auto& item : items) {
    auto* row = b.New<W>();
    fill(*row, item);
    CWireBuilder::Append(head, tail, row);
  }
  return head;
}

LONG DoAusfuehrenFreiVD(CProcedureCall& call, CServerCore& core, Session& session) {
  CUsageLog* log = core.Usage();
  const std::vector<std::string> requested = TextListItems(call.InRecord<wire::_CTextList>(1));
  // Refused before anything is stored, so the previous query's answer can still be fetched.
  if (TooMany(call, requested)) return 0;
  const auto [from, until] = Period(call, core);
  // Flag 1 counts every cost centre; otherwise only the named one ("" the usage without one).
  const CostCentreFilter costCentres{call.In(4).flag != 0, Utf8(call.In(5).text)};
  auto answer = std::make_shared<UsageAnswer>();
  // Without a usage log the answer stays empty, but it is still kept and the totals go out as
  // zero.
  if (log) {
    const std::vector<std::string> users = PermittedUsers(core, session, requested);
    answer->days = log->Days(users, from, until, costCentres);
    answer->documents = log->Documents(users, from, until, costCentres);
  }
  std::int64_t searches = 0, documents = 0, connect = 0;
  // The totals are summed from the very rows that are kept, so they agree with the day rows
  // GetTrefferVD sends later.
  for (const DayUsage& day : answer->days) {
    searches += day.searches;
    documents += day.documents;
    connect += day.connectSeconds;
  }
  CWireBuilder b(call.Pool());
  auto* dayTotal = b.New<wire::_CTrefferTagVD>();
  FillDay(b, *dayTotal, "", searches, documents, connect);
  auto* docTotal = b.New<wire::_CTrefferDokVD>();
  FillDocument(b, *docTotal, "", "", documents);
  call.SetOut(OutArg(call, 0), dayTotal);
  call.SetOut(OutArg(call, 1), docTotal);
  // Moving comes last because the sums above still read the answer; the pointer is null
  // afterwards.
  KeepAnswer(session, std::move(answer));
  return 0;
}

// Reads the answer without using it up, so the rows can be fetched repeatedly until the next query
// replaces them.
LONG GetTrefferVD(CProcedureCall& call, CServerCore&, Session& session) {
  const auto answer = LastAnswer(call, session);
  if (!answer) return 0;
  CWireBuilder b(call.Pool());
  call.SetOut(OutArg(call, 0), Rows<wire::_CTrefferTagVD>(b, answer->days, [&](auto& row, const DayUsage& day) {
    FillDay(b, row, day.day, day.searches, day.documents, day.connectSeconds);
  }));
  call.SetOut(OutArg(call, 1), Rows<wire::_CTrefferDokVD>(b, answer->documents, [&](auto& row, const auto& doc) {
    FillDocument(b, row, doc.article, doc.format, doc.count);
  }));
  return 0;
}

LONG DoAusfuehrenPEXVD(CProcedureCall& call, CServerCore& core, Session& session) {
  CUsageLog* log = core.Usage();
  // The names are senders here, not users, so they do not pass through PermittedUsers; whose usage
  // is counted follows from the session alone.
  const std::vector<std::string> senders = TextListItems(call.InRecord<wire::_CTextList>(1));
  if (TooMany(call, senders)) return 0;
  const auto [from, until] = Period(call, core);
  auto answer = std::make_shared<UsageAnswer>();
  // Every user of the caller's customer (or the caller alone) fetched the releases.
  std::vector<std::string> users{session.user.name};
  if (!session.user.customer.empty()) {
    // The caller is found again in the directory as a user of the customer and would otherwise be
    // in the list twice.
    users.clear();
    for (const auto& [name, user] : core.Users()->users.Users())
      if (user.customer == session.user.customer) users.push_back(name);
  }
  if (log) answer->pressReleases = log->PressReleases(users, senders, from, until);
  std::int64_t documents = 0, lines = 0;
  for (const PressReleaseUsage& day : answer->pressReleases) {
    documents += day.documents;
    lines += day.lines;
  }
  CWireBuilder b(call.Pool());
  auto* total = b.New<wire::_CTrefferDokPEXVD>();
  FillPressRelease(b, *total, "", documents, lines);
  call.SetOut(OutArg(call, 0), total);
  KeepAnswer(session, std::move(answer));
  return 0;
}

LONG GetTrefferDokPEXVD(CProcedureCall& call, CServerCore&, Session& session) {
  const auto answer = LastAnswer(call, session);
  if (!answer) return 0;
  CWireBuilder b(call.Pool());
  call.SetOut(OutArg(call, 0),
              Rows<wire::_CTrefferDokPEXVD>(b, answer->pressReleases, [&](auto& row, const PressReleaseUsage& day) {
                FillPressRelease(b, row, day.day, day.documents, day.lines);
              }));
  return 0;
}

} // namespace

void AddUsageHandlers(zav::rpc::CRpcDispatcher& d, CServerCore& core) {
  const std::pair<ProcedureId, SessionHandler> handlers[] = {
      {ProcedureId::Reche_r_DoAusfuehrenFreiVD, DoAusfuehrenFreiVD},
      {ProcedureId::Reche_r_GetTrefferVD, GetTrefferVD},
      {ProcedureId::Reche_r_DoAusfuehrenPEXVD, DoAusfuehrenPEXVD},
      {ProcedureId::Reche_r_GetTrefferDokPEXVD, GetTrefferDokPEXVD},
  };
  for (const auto& [id, handler] : handlers) Register(d, core, id, WithSession(core, handler));
}

// Source and format both empty mean a search; if either is given, a document is recorded. Without
// a usage log nothing happens.
void RecordUsage(CServerCore& core, const Session& session, const std::string& costCentre, const std::string& source,
                 const std::string& format, const std::string& text) {
  CUsageLog* log = core.Usage();
  if (!log) return;
  const std::string today = UtcText(core.Now(), "%Y%m%d");
  if (source.empty() && format.empty()) {
    log->RecordSearch(session.user.name, today, costCentre);
    return;
  }
  // Counts line breaks plus one: an empty text is 1 line, a text with two breaks is 3, and a final
  // break adds a line. This number is what the press-release price is based on.
  const int lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
  log->RecordDocument(session.user.name, today, source, format.empty() ? "ZAV_MELDUNGSTEXT" : format, lines,
                      costCentre);
}

// Gives today when there is no log or nothing in it, so the caller gets a usable first day in
// every case.
std::string OldestUsageDay(CServerCore& core) {
  CUsageLog* log = core.Usage();
  const std::string oldest = log ? log->OldestDay() : std::string();
  return oldest.empty() ? UtcText(core.Now(), "%Y%m%d") : oldest;
}

} // namespace zav::server
