// What a research session keeps beside its searches: the display lists of
// search terms (which terms a template's words find, each with its hits) and
// the user's watch items.
#include "server/query/SearchPaging.h"
#include "server/protocol/ProcedureHandlers.h"
#include "server/protocol/SearchSupport.h"
#include "server/protocol/StoreSearch.h"
#include "server/protocol/WireBuilder.h"
#include "server/query/SearchQuery.h"
#include "server/store/TemplateStore.h"

#include <algorithm>
#include <cctype>
#include <limits>

namespace zav::server {

using zav::rpc::CProcedureCall;
using zav::rpc::ProcedureId;

namespace {

// A display list holds at most this many terms (the client addresses them by
// 16-bit positions); a wildcard word adds at most the terms left.
constexpr std::size_t kMaxDisplayTerms = 5000;
// Passed to Summarize for each word or term counted there; counts taken straight from
// TermsWithPrefix do not go through it.
constexpr std::int64_t kMaxDisplayHits = 100000;
// Bounds of a watch item's scope.
constexpr std::size_t kMaxWatchCodes = 1000;
constexpr std::size_t kMaxWatchText = 256;

// The caller must hold session.mutex, and keep it for as long as it uses the result: the pointer
// leads into session.searches. On null the call's status is already set, so the caller just
// returns.
SearchState* SessionSearch(CProcedureCall& call, Session& session, std::uint16_t id) {
  const auto it = session.searches.find(id);
  if (it != session.searches.end()) return &it->second;
  SetStatus(call, kLevelShowUser, "Die Recherche " + std::to_string(id) + " ist auf dem Server nicht bekannt.");
  return nullptr;
}

// Compares an upper-case copy, so "und" and "Und" count as operators too. DisplayWords asks only
// about unquoted tokens; a quoted "UND" stays a phrase to look for.
bool IsOperatorWord(const std::string& word) {
  std::string upper = word;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper == "UND" || upper == "AND" || upper == "ODER" || upper == "OR" || upper == "NICHT" || upper == "NOT";
}

// The words and phrases of an expression whose hits a display list shows, in
// their order: operators, brackets and date conditions left out, a field
// condition's value kept (TITEL=Bahn shows Bahn).
struct DisplayWord {
  std::string text;
  // Set for quoted text, also when it is the value of a field condition. ComputeDisplay then puts
  // the quotes back and does not expand a trailing wildcard.
  bool phrase = false;
};

// Example: TITEL="Neue Bahn" UND (Zug* ODER DATUM>5) gives the phrase Neue Bahn and the word Zug*.
// Only the operator itself is dropped, so in Bahn NICHT Zug both words are listed. Repeated words
// are kept here; ComputeDisplay sorts them out.
std::vector<DisplayWord> DisplayWords(const std::string& expression) {
  std::vector<DisplayWord> words;
  std::size_t i = 0;
  const std::size_t n = expression.size();
  auto separator = [](char c) { return std::isspace(static_cast<unsigned char>(c)) || c == '(' || c == ')'; };
  while (i < n) {
    if (separator(expression[i])) {
      ++i;
      continue;
    }
    std::string token;
    bool phrase = false;
    if (expression[i] == '"') {
      // Without a closing quote, the rest of the expression is the phrase: find gives npos, which
      // min turns into n. The loop then ends because i is n + 1.
      const std::size_t end = std::min(expression.find('"', i + 1), n);
      token = expression.substr(i + 1, end - i - 1);
      phrase = true;
      i = end + 1;
    } else {
      const std::size_t start = i;
      while (i < n && !separator(expression[i])) {
        if (expression[i] == '"') {
          // Jumps over a quoted part inside the token, so that blanks and brackets in it do not
          // end the token: TITEL="Neue Bahn" stays in one piece.
          const std::size_t end = expression.find('"', i + 1);
          i = end == std::string::npos ? n : end + 1;
        } else {
          ++i;
        }
      }
      token = expression.substr(start, i - start);
    }
    if (!phrase) {
      // The index already stands behind the token, so continue goes on with the next one.
      if (IsOperatorWord(token)) continue;
      const std::size_t op = token.find_first_of("=<>");
      if (op != std::string::npos) {
        std::string field = token.substr(0, op);
        for (char& c : field) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (field == "DATUM") continue;
        // Skips the whole run of operator characters, so that >= counts as one operator. With
        // nothing behind it, as in TITEL=, the token becomes empty and is dropped below.
        token = token.substr(token.find_first_not_of("=<>", op) == std::string::npos ? token.size()
                                                                                       : token.find_first_not_of("=<>", op));
        if (token.size() >= 2 && token.front() == '"' && token.back() == '"') {
          token = token.substr(1, token.size() - 2);
          phrase = true;
        }
      }
    }
    if (!token.empty()) words.push_back({token, phrase});
  }
  return words;
}

// The display list of a template: each word with its hits under the
// template's sources, sections and times; a word with a trailing wildcard
// stands for the index's terms it finds, each with its messages in the store.
LONG ComputeDisplay(CProcedureCall& call, CServerCore& core, Session& session, SearchTemplate search) {
  const std::uint16_t searchId = call.In(1).u16;
  {
    // Checks the search before any work in the store. The lock is released again while the words
    // are counted, so that other calls of the session need not wait; therefore the search is
    // looked up a second time at the end.
    std::lock_guard lock(session.mutex);
    if (!SessionSearch(call, session, searchId)) return 0;
  }
  // Must come before the loop: each word is counted with a copy of this template, which carries
  // over what is set here for the signed-in user.
  ScopeMailHits(search, core.Store(), session.user.name);
  // The whole expression is translated only to find errors; its query is never run. A refusal
  // still returns 0, as everywhere in these handlers: the outcome is in the call's status, here
  // with the error's position in the second output.
  const QueryResult whole = TranslateSearch(search, core.Now());
  if (const auto* error = std::get_if<QueryError>(&whole)) {
    SetStatus(call, kLevelShowUser, "Der Suchbegriff kann nicht ausgewertet werden: " + error->text);
    call.Arg(OutArg(call, 1)).u16 = error->position;
    return 0;
  }
  std::vector<std::pair<std::string, std::int64_t>> display;
  // An exact comparison, so that a term found by two words is listed once, at its first place. It
  // runs through the whole list each time, which kMaxDisplayTerms keeps bounded.
  auto listed = [&](const std::string& term) {
    return std::any_of(display.begin(), display.end(), [&](const auto& entry) { return entry.first == term; });
  };
  // One deadline for all words together, not one for each.
  StoreDeadline deadline = SearchBudgetDeadline(core);
  try {
    for (const DisplayWord& word : DisplayWords(search.expression)) {
      if (display.size() >= kMaxDisplayTerms) break;
      // TermsWithPrefix takes no deadline, so for an expression of many wildcard words this check
      // is what ends the loop.
      if (deadline->Passed()) throw StoreTimeout("display");
      if (!word.phrase && word.text.size() > 1 && word.text.back() == '*') {
        // Removes all trailing stars: Bahn** looks for the prefix Bahn.
        const std::string prefix = word.text.substr(0, word.text.find_last_not_of('*') + 1);
        // Asks only for as many terms as still fit: with 4990 listed, at most 10. Terms skipped
        // below are not replaced by others.
        for (auto& [term, hits] : core.Store().TermsWithPrefix(prefix, kMaxDisplayTerms - display.size())) {
          if (listed(term)) continue;
          if (search.mailHits) {
            // The index's count holds the others' mails: the viewer's own search counts.
            SearchTemplate single = search;
            // The quotes keep an index term such as "und" from being read as an operator.
            single.expression = "\"" + term + "\"";
            const QueryResult translated = TranslateSearch(single, core.Now());
            const auto* query = std::get_if<StoreQuery>(&translated);
            hits = query ? core.Store().Summarize(*query, 0, kMaxDisplayHits, deadline).count : 0;
            // A term without a hit for this viewer is left out entirely; listing it with 0 would
            // show that it occurs in someone else's mail.
            if (hits == 0) continue;
          }
          display.emplace_back(std::move(term), hits);
        }
        continue;
      }
      SearchTemplate single = search;
      // The copy keeps the template's sources, sections and times but replaces its expression. So
      // Bahn UND Zug lists Bahn and Zug with the hits of each alone, not those of both together.
      single.expression = word.phrase ? "\"" + word.text + "\"" : word.text;
      const QueryResult translated = TranslateSearch(single, core.Now());
      const auto* query = std::get_if<StoreQuery>(&translated);
      // A word that cannot be translated on its own is passed over without an error. Unlike the
      // mail terms above, a word with 0 hits stays in the list.
      if (!query || listed(word.text)) continue;
      display.emplace_back(word.text, core.Store().Summarize(*query, 0, kMaxDisplayHits, deadline).count);
    }
  } catch (const StoreTimeout&) {
    SetStatus(call, kLevelShowUser,
              "Die Anzeige der Suchbegriffe wurde abgebrochen, weil sie zu aufwendig ist. Bitte schränken Sie "
              "den Suchbegriff ein.");
    return 0;
  } catch (const StoreError&) {
    SetStatus(call, kLevelShowUser, "Der Suchbegriff kann nicht ausgewertet werden.");
    return 0;
  }
  // Must be read before the list is moved into the search state below. The client needs this size
  // to ask GetDisplay for positions.
  call.Arg(OutArg(call, 0)).u32 = static_cast<DWORD>(display.size());
  std::lock_guard lock(session.mutex);
  // Replaces the search's earlier list. If the search has gone in the meantime, the new list is
  // dropped and SessionSearch has set the status.
  if (SearchState* state = SessionSearch(call, session, searchId)) state->display = std::move(display);
  return 0;
}

// The term and the time range of a kind's template record.
template <class Record>
SearchTemplate TermAndTimes(const Record* body) {
  SearchTemplate search;
  search.expression = Utf8(body->Text1);
  search.from = WireTimeOf(body->SearchTime.From);
  search.to = WireTimeOf(body->SearchTime.To);
  return search;
}

// The only one of the three display handlers that narrows the search by sources and sections; the
// others leave both lists empty.
LONG DoDisplayAgentur(CProcedureCall& call, CServerCore& core, Session& session) {
  const auto* body = call.InRecord<wire::_CSuchvorlageAgentur>(2);
  SearchTemplate search = TermAndTimes(body);
  search.sources = TextListItems(body->TextList1);
  search.sections = TextListItems(body->TextList2);
  return ComputeDisplay(call, core, session, std::move(search));
}

// Cross and event-date templates: the term and the time range (their sources
// name other products than the store's messages).
LONG DoDisplayCrossRe(CProcedureCall& call, CServerCore& core, Session& session) {
  return ComputeDisplay(call, core, session, TermAndTimes(call.InRecord<wire::_CSuchvorlageCrossRe>(2)));
}

LONG DoDisplayTermin(CProcedureCall& call, CServerCore& core, Session& session) {
  return ComputeDisplay(call, core, session, TermAndTimes(call.InRecord<wire::_CSuchvorlageTermin>(2)));
}

// Positions first..last (from 1, inclusive) of the search's display list.
LONG GetDisplay(CProcedureCall& call, CServerCore&, Session& session) {
  const std::uint16_t first = call.In(2).u16;
  const std::uint16_t last = call.In(3).u16;
  // Position 0 must be refused, because position - 1 is the index into the list below.
  if (first == 0 || last < first) {
    SetStatus(call, kLevelShowUser, "Die Positionen der Anzeige sind ungültig.");
    return 0;
  }
  std::lock_guard lock(session.mutex);
  const SearchState* state = SessionSearch(call, session, call.In(1).u16);
  if (!state) return 0;
  CWireBuilder b(call.Pool());
  wire::_CDisplay* head = nullptr;
  wire::_CDisplay* tail = nullptr;
  // A range beyond the end is shortened: with 30 terms, 21 to 40 returns 21 to 30. If first is
  // already past the end, the answer is an empty list, not an error.
  const std::size_t end = std::min<std::size_t>(last, state->display.size());
  for (std::size_t position = first; position <= end; ++position) {
    const auto& [term, hits] = state->display[position - 1];
    auto* node = b.New<wire::_CDisplay>();
    node->Text = b.TextOrEmpty(term);
    // Limits the count to what a DWORD holds before the cast, which would otherwise wrap around.
    node->Number1 = static_cast<DWORD>(std::clamp<std::int64_t>(hits, 0, std::numeric_limits<DWORD>::max()));
    node->Number2 = static_cast<DWORD>(position);
    CWireBuilder::Append(head, tail, node);
  }
  call.SetOut(OutArg(call, 0), head);
  return 0;
}

// --- watch items ----------------------------------------------------------------------

CTemplateStore* WatchStore(CProcedureCall& call, CServerCore& core) {
  // Watch items are kept in the template store, which may not be attached. On null the status is
  // set and the caller only has to return.
  CTemplateStore* store = core.Templates();
  if (!store) SetStatus(call, kLevelShowUser, "Beobachtungen werden auf diesem Server nicht gespeichert.");
  return store;
}

LONG GetWatchThisInfo(CProcedureCall& call, CServerCore& core, Session& session) {
  CTemplateStore* store = WatchStore(call, core);
  if (!store) return 0;
  CWireBuilder b(call.Pool());
  wire::_CWatchThisInfo* head = nullptr;
  wire::_CWatchThisInfo* tail = nullptr;
  for (const StoredWatchItem& item : store->WatchItems(session.user.name)) {
    auto* node = b.New<wire::_CWatchThisInfo>();
    node->Text1 = b.Text(item.key);
    node->Text2 = b.Text(item.title);
    node->Number = static_cast<DWORD>(std::clamp<std::int64_t>(item.created, 0, std::numeric_limits<DWORD>::max()));
    node->Text3 = b.Text(item.source);
    CWireBuilder::Append(head, tail, node);
  }
  call.SetOut(OutArg(call, 0), head);
  return 0;
}

LONG DeleteWatchThis(CProcedureCall& call, CServerCore& core, Session& session) {
  CTemplateStore* store = WatchStore(call, core);
  if (!store) return 0;
  const std::string key = Utf8(call.In(1).text);
  // Sent whether or not an item is deleted. The output has 16 bits, so the setting arrives
  // unchanged only up to 65535.
  call.Arg(OutArg(call, 0)).u16 = static_cast<WORD>(core.Settings().alarmPollingSeconds);
  if (store->DeleteWatchItem(session.user.name, key) == 0)
    SetStatus(call, kLevelShowUser, "Zur Meldung " + LogQuoted(key) + " gibt es keine Beobachtung.");
  return 0;
}

// Fills codes before checking them, so after false the caller must discard its item. The limits
// hold for each list by itself, and an empty list passes.
bool WatchCodes(CProcedureCall& call, const wire::_CTextList* list, std::vector<std::string>& codes) {
  codes = TextListItems(list);
  const bool fits = codes.size() <= kMaxWatchCodes && std::all_of(codes.begin(), codes.end(), [](const std::string& c) {
                      return c.size() <= kMaxWatchText && c.find('\n') == std::string::npos;
                    });
  if (!fits) SetStatus(call, kLevelShowUser, "Die Quellen oder Ressorts der Beobachtung sind ungültig.");
  return fits;
}

// The watched message must be the hit at the index of one of the session's searches.
LONG SaveWatchThis(CProcedureCall& call, CServerCore& core, Session& session) {
  CTemplateStore* store = WatchStore(call, core);
  if (!store) return 0;
  const std::uint16_t searchId = call.In(1).u16;
  const DWORD index = call.In(2).u32;
  const std::string key = Utf8(call.In(3).text);
  call.Arg(OutArg(call, 0)).u16 = static_cast<WORD>(core.Settings().alarmPollingSeconds);
  StoredWatchItem item;
  item.key = key;
  item.metaSections = Utf8(call.In(5).text);
  if (!WatchCodes(call, call.InRecord<wire::_CTextList>(4), item.agencySources) ||
      !WatchCodes(call, call.InRecord<wire::_CTextList>(6), item.sections) ||
      !WatchCodes(call, call.InRecord<wire::_CTextList>(7), item.newspaperSources))
    return 0;
  // This value is one text rather than a list, so it has its own bound of 8000 bytes.
  if (item.metaSections.size() > kMaxWatchCodes * 8) {
    SetStatus(call, kLevelShowUser, "Die Quellen oder Ressorts der Beobachtung sind ungültig.");
    return 0;
  }
  std::optional<std::vector<std::int64_t>> kept;
  PagePlan plan;
  {
    std::lock_guard lock(session.mutex);
    SearchState* state = SessionSearch(call, session, searchId);
    if (!state) return 0;
    // The index counts from 0: with 10 hits, 0 to 9 are valid. The comparison is done in 64 bits,
    // as is the index + 1 below, which could wrap to 0 in a DWORD.
    if (std::int64_t(index) >= state->count) {
      SetStatus(call, kLevelShowUser, "Der Treffer " + std::to_string(index) + " gehört nicht zu dieser Recherche.");
      return 0;
    }
    plan = PlanPage(*state, index, std::int64_t(index) + 1);
  }
  try {
    // Only the plan is made under the session's lock; the page is read after its release, so that
    // a slow store does not hold up other calls of the session.
    kept = ReadPage(core.Store(), plan, SearchBudgetDeadline(core));
  } catch (const StoreError&) {
    SetStatus(call, kLevelShowUser, "Der Treffer kann nicht gelesen werden.");
    return 0;
  }
  const auto message = kept->empty() ? std::nullopt : core.Store().Get(kept->front());
  // Index and key must name the same message. The key is compared as text with the decimal number,
  // so 007 does not match message 7. An empty page or a message no longer in the store ends here
  // too.
  if (!message || std::to_string(message->number) != key) {
    SetStatus(call, kLevelShowUser, "Die Meldung " + LogQuoted(key) + " ist nicht der Treffer " +
                                        std::to_string(index) + " dieser Recherche.");
    return 0;
  }
  // Title and source come from the stored message, not from the client, which sends only the key
  // and the scope lists.
  item.title = message->title;
  item.source = message->source;
  item.created = core.Now();
  if (!store->PutWatchItem(session.user.name, item))
    SetStatus(call, kLevelShowUser, "Es sind schon " + std::to_string(CTemplateStore::kMaxWatchItems) +
                                        " Meldungen in Beobachtung. Bitte löschen Sie einige.");
  return 0;
}

} // namespace

// A new handler of this kind needs its line in this table. The handlers expect a session that is
// already open, which WithSession supplies, so none of them checks the session id itself.
void AddRecheSessionDataHandlers(zav::rpc::CRpcDispatcher& d, CServerCore& core) {
  const std::pair<ProcedureId, SessionHandler> handlers[] = {
      {ProcedureId::Reche_r_DoDisplayAgentur, DoDisplayAgentur},
      {ProcedureId::Reche_r_DoDisplayCrossRe, DoDisplayCrossRe},
      {ProcedureId::Reche_r_DoDisplayTermin, DoDisplayTermin},
      {ProcedureId::Reche_r_GetDisplay, GetDisplay},
      {ProcedureId::Reche_r_GetWatchThisInfo, GetWatchThisInfo},
      {ProcedureId::Reche_r_DeleteWatchThis, DeleteWatchThis},
      {ProcedureId::Reche_r_SaveWatchThis, SaveWatchThis},
  };
  for (const auto& [id, handler] : handlers) Register(d, core, id, WithSession(core, handler));
}

} // namespace zav::server
