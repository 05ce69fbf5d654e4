// The cross search over agencies, newspapers and companies (the whole store),
// the search by a template the user stored, and the analysis of search
// terms: field values, expert terms, concept choices and the concept net of
// related terms and synonyms, answered from the store's synonym table.
// Terms, field names and values are the user's input: read as data, bounded
// in length, never part of SQL text.
#include "server/protocol/ProcedureHandlers.h"
#include "server/protocol/ExpertTerms.h"
#include "server/protocol/StoredSearch.h"
#include "server/protocol/SearchSupport.h"
#include "server/protocol/StoreSearch.h"
#include "server/protocol/WireBuilder.h"
#include "server/query/SimilarityTerms.h"
#include "server/store/RecordBlob.h"
#include "server/store/TemplateStore.h"

#include "server/auth/SessionTable.h"
#include "middleware/rpc/message/RpcProtocol.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

namespace zav::server {

using zav::rpc::CProcedureCall;
using zav::rpc::ProcedureId;

namespace {

using terms::AsciiUpper;
using terms::IsWordByte;
using terms::QuotedValue;
using terms::SimilarityExpression;
using terms::WordsOf;

constexpr std::uint16_t kCrossSortRelevance = 2;
constexpr std::size_t kMaxAnalysedBytes = 16000; // a term, an expert value or a concept item
constexpr std::size_t kMaxPhraseWords = 3;       // words of the longest phrase the synonym table is asked for
constexpr int kSynonymDistance = 50;             // variants closer than this are synonyms, the others related terms
constexpr std::size_t kMaxConceptWords = 256;    // words of a term the concept net looks at
constexpr std::size_t kMaxListed = 64;           // expert values or concept choices of one request
constexpr std::int64_t kNeighbourHits = 100;     // newest hits of a phrase whose titles give its related terms
constexpr std::size_t kNeighbourPhrases = 8;     // phrases of one request that are looked up in the store
constexpr std::size_t kMaxNeighbours = 20;       // related terms a phrase gets from the titles

bool SameLetters(const std::string& a, const std::string& b) { return AsciiUpper(a) == AsciiUpper(b); }

// A research id a call names must be one of the caller's own (0 names none).
bool OwnResearch(CProcedureCall& call, Session& session, std::uint16_t id, char* product = nullptr) {
  if (id == 0) return true;
  std::lock_guard lock(session.mutex);
  const auto found = session.searches.find(id);
  if (found == session.searches.end()) {
    SetStatus(call, kLevelShowUser, "Die Recherche " + std::to_string(id) + " ist auf dem Server nicht bekannt.");
    return false;
  }
  if (product) *product = found->second.product;
  return true;
}

bool WithinBound(CProcedureCall& call, const std::string& text) {
  if (text.size() <= kMaxAnalysedBytes) return true;
  SetStatus(call, kLevelShowUser, "Der Suchbegriff ist zu lang.");
  return false;
}

// --- searching --------------------------------------------------------------------

LONG CreateRechercheCrossRe(CProcedureCall& call, CServerCore& core, Session& session) {
  call.Arg(OutArg(call, 0)).u16 = CreateResearchUnderCostCentre(call, core, session, 'C');
  return 0;
}

LONG DoRechercheCrossRe(CProcedureCall& call, CServerCore& core, Session& session) {
  const auto* body = call.InRecord<wire::_CSuchvorlageCrossRe>(5);
  SearchTemplate search;
  search.expression = Utf8(body->Text1);
  for (const auto* list : {body->TextList1, body->TextList3, body->TextList4})
    for (std::string& code : TextListItems(list)) search.sources.push_back(std::move(code));
  search.from = WireTimeOf(body->SearchTime.From);
  search.to = WireTimeOf(body->SearchTime.To);
  search.byRelevance = call.In(6).u16 == kCrossSortRelevance;
  // A term sent as it stands and ranked by relevance is a document to find the
  // like of. Its words are all read, so its length is bounded; clients cut a
  // longer document at a word within the bound.
  if (body->Flag3 && search.byRelevance) {
    if (search.expression.size() > zav::rpc::kMaxSimilarityTextBytes) {
      SetStatus(call, kLevelShowUser, "Der Suchbegriff ist zu lang.");
      return 0;
    }
    search.expression = SimilarityExpression(search.expression);
  }
  return RunStoreSearch(call, core, session, call.In(1).u16, search, {0, 1, 4, 5, 2});
}

// A search by one of the user's stored templates, named by its name.
LONG DoRechercheExtSV(CProcedureCall& call, CServerCore& core, Session& session) {
  CTemplateStore* store = core.Templates();
  if (!store) {
    SetStatus(call, kLevelShowUser, "Suchvorlagen werden auf diesem Server nicht gespeichert.");
    return 0;
  }
  const std::uint16_t searchId = call.In(1).u16;
  const std::string name = Utf8(call.In(2).text);
  const std::string owner = Utf8(call.In(3).text);
  if (!owner.empty() && owner != session.user.name && owner != session.user.realName) {
    SetStatus(call, kLevelShowUser, "Sie haben keinen Zugriff auf die Suchvorlagen von \"" + owner + "\".");
    return 0;
  }
  char product = 0;
  if (searchId == 0 || !OwnResearch(call, session, searchId, &product)) {
    if (searchId == 0) SetStatus(call, kLevelShowUser, "Die Recherche 0 ist auf dem Server nicht bekannt.");
    return 0;
  }
  // An event-calendar session runs its stored templates over the calendar.
  if (product == 'T') return DoEventExtSV(call, core, session);
  SearchTemplate search;
  bool found = false;
  for (const char kind : {'C', 'A'}) {
    if (found || (product != 0 && product != kind)) continue;
    for (const StoredTemplate& stored : store->List(session.user.name, kind, false)) {
      if (stored.name != name) continue;
      if (auto read = SearchOfStored(stored, call.Pool())) {
        search = std::move(*read);
        found = true;
      }
      break;
    }
  }
  if (!found) {
    SetStatus(call, kLevelShowUser, "Die Suchvorlage \"" + name + "\" ist nicht gespeichert.");
    return 0;
  }
  search.byRelevance = call.In(4).u16 == kCrossSortRelevance;
  return RunStoreSearch(call, core, session, searchId, search, {0, 1, SearchOutArgs::kNone, 2});
}

// --- the terms ------------------------------------------------------------------------

// Splits a term into conditions of the fields sent (their codes or names
// before "=", "<=" …, the words that are a field's values, brackets of one
// field's conditions); the rest stays the term.
LONG GetFieldValues(CProcedureCall& call, CServerCore&, Session& session) {
  if (!OwnResearch(call, session, call.In(1).u16)) return 0;
  const std::string term = Utf8(call.In(3).text);
  if (!WithinBound(call, term)) return 0;
  std::vector<ExpertField> fields;
  for (const auto* f = call.InRecord<wire::_CDatenbankFelder>(2); f; f = f->pNext) {
    if (fields.size() == kMaxListed) break;
    ExpertField field{Utf8(f->Text1), Utf8(f->Text2), f->Texts ? Utf8(f->Texts->Text) : std::string(), {}};
    for (const auto* v = f->Werte; v; v = v->pNext) field.values.emplace_back(Utf8(v->Text1), Utf8(v->Text2));
    fields.push_back(std::move(field));
  }
  const ExpertSplit split = SplitExpertTerm(term, fields, call.In(4).flag != 0);
  CWireBuilder b(call.Pool());
  wire::_CExpertValues* head = nullptr;
  wire::_CExpertValues* tail = nullptr;
  for (const ExpertCondition& c : split.conditions) {
    auto* node = b.New<wire::_CExpertValues>();
    node->Text1 = b.Text(c.field);
    node->Text2 = b.Text(c.op);
    node->Text3 = b.Text(c.value);
    node->Flag = c.fuzzy ? 1 : 0;
    CWireBuilder::Append(head, tail, node);
  }
  call.SetOut(OutArg(call, 0), head);
  call.Arg(OutArg(call, 1)).text = b.Text(split.rest);
  call.Arg(OutArg(call, 2)).flag = split.restFuzzy ? 1 : 0;
  return 0;
}

// The term with the expert values joined in by UND: conditions of the fields
// the store searches, the values of the others as words; a fuzzy value is a
// prefix, and a fuzzy term has its plain words as prefixes (the flag is then
// in the term).
LONG GetExpertenSuchbegriff(CProcedureCall& call, CServerCore&, Session& session) {
  if (!OwnResearch(call, session, call.In(1).u16)) return 0;
  const std::string term = Utf8(call.In(2).text);
  if (!WithinBound(call, term)) return 0;
  std::vector<ExpertCondition> conditions;
  for (const auto* v = call.InRecord<wire::_CExpertValues>(4); v; v = v->pNext) {
    if (conditions.size() == kMaxListed) {
      SetStatus(call, kLevelShowUser, "Es sind zu viele Feldbedingungen angegeben.");
      return 0;
    }
    ExpertCondition condition{Utf8(v->Text1), Utf8(v->Text2), Utf8(v->Text3), v->Flag != 0};
    if (!WithinBound(call, condition.value)) return 0;
    conditions.push_back(std::move(condition));
  }
  const bool fuzzy = call.In(3).flag != 0;
  std::string error;
  const auto expression = ComposeExpertTerm(term, fuzzy, conditions, error);
  if (!expression) {
    SetStatus(call, kLevelShowUser, error);
    return 0;
  }
  if (!WithinBound(call, *expression)) return 0;
  CWireBuilder b(call.Pool());
  call.Arg(OutArg(call, 0)).text = b.Text(*expression);
  call.Arg(OutArg(call, 1)).flag = 0;
  return 0;
}

// Where the phrase stands in the term as a whole word run (exact letters first, then any case).
std::size_t PhraseAt(const std::string& term, const std::string& phrase) {
  auto whole = [&](const std::string& in, const std::string& what) {
    for (std::size_t at = in.find(what); at != std::string::npos; at = in.find(what, at + 1)) {
      const bool before = at == 0 || !IsWordByte(static_cast<unsigned char>(in[at - 1]));
      const std::size_t end = at + what.size();
      const bool after = end >= in.size() || !IsWordByte(static_cast<unsigned char>(in[end]));
      if (before && after) return at;
    }
    return std::string::npos;
  };
  const std::size_t exact = whole(term, phrase);
  return exact != std::string::npos ? exact : whole(AsciiUpper(term), AsciiUpper(phrase));
}

// The user's choices for the phrases of a term: each phrase becomes the
// phrase or any of its chosen items.
LONG GetConceptSuchbegriff(CProcedureCall& call, CServerCore&, Session& session) {
  if (!OwnResearch(call, session, call.In(1).u16)) return 0;
  std::string term = Utf8(call.In(2).text);
  if (!WithinBound(call, term)) return 0;
  std::size_t listed = 0;
  for (const auto* element = call.InRecord<wire::_CConcept>(3); element; element = element->pNext) {
    if (++listed > kMaxListed) {
      SetStatus(call, kLevelShowUser, "Es sind zu viele Begriffe ausgewählt.");
      return 0;
    }
    const std::string phrase = Utf8(element->Text);
    const std::vector<std::string> items = TextListItems(element->Terms);
    if (phrase.empty() || items.empty()) continue;
    const std::size_t at = PhraseAt(term, phrase);
    if (at == std::string::npos) continue;
    std::string choice = "(" + QuotedValue(term.substr(at, phrase.size()));
    for (const std::string& item : items)
      if (!item.empty()) choice += " ODER " + QuotedValue(item);
    choice += ")";
    term.replace(at, phrase.size(), choice);
    if (!WithinBound(call, term)) return 0;
  }
  call.Arg(OutArg(call, 0)).text = CWireBuilder(call.Pool()).Text(term);
  return 0;
}

// The words that stand most often beside a phrase in the titles of its
// newest hits within the period, most frequent first (ties alphabetically):
// names and nouns only (capitalised), the phrase's own words, stop words,
// numbers and short words left out.
std::vector<std::string> TitleNeighbours(CServerCore& core, const std::string& phrase, const wire::_CSuchzeit* period) {
  SearchTemplate search;
  search.expression = QuotedValue(phrase);
  if (period) {
    search.from = WireTimeOf(period->From);
    search.to = WireTimeOf(period->To);
  }
  ScopeMailHits(search, core.Store(), {}); // titles of everyone's messages: no one's mails
  const QueryResult translated = TranslateSearch(search, core.Now());
  const auto* query = std::get_if<StoreQuery>(&translated);
  if (!query) return {};
  StoreQuery newest = *query;
  newest.byRelevance = false;
  newest.limit = kNeighbourHits;
  std::vector<NewsDocument> documents;
  try {
    documents = core.Store().GetMany(core.Store().Search(newest));
  } catch (const std::exception&) {
    return {}; // an expression the index refuses: no neighbours
  }
  std::set<std::string> own;
  for (const std::string& word : WordsOf(phrase)) own.insert(AsciiUpper(word));
  std::map<std::string, int> counts; // by the upper-case form
  std::map<std::string, std::string> shown;
  for (const NewsDocument& document : documents) {
    std::set<std::string> seen;
    for (const std::string& word : WordsOf(document.title)) {
      const std::string key = AsciiUpper(word);
      // Names and nouns, not the verbs and adjectives around them.
      const bool lowerCase = word[0] >= 'a' && word[0] <= 'z';
      if (word.size() < 4 || lowerCase || own.count(key) || !seen.insert(key).second) continue;
      std::string lower = word;
      for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      if (IsStopWord(lower) || std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; }))
        continue;
      ++counts[key];
      shown.emplace(key, word);
    }
  }
  std::vector<std::pair<std::string, int>> ranked;
  for (const auto& [key, count] : counts) ranked.emplace_back(shown[key], count);
  std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  std::vector<std::string> words;
  for (const auto& [word, count] : ranked) {
    if (words.size() == kMaxNeighbours) break;
    words.push_back(word);
  }
  return words;
}

// The concept net of a term, by the context the client names. Synonyms: for
// every phrase of it (up to three words) that the synonym table knows, its
// close variants. Related terms: for such a phrase every variant, then the
// words beside it in the titles of its newest hits within the period; a word
// the table does not know gets those words alone. So the two lists differ
// wherever the store has hits.
LONG GetConceptNet(CProcedureCall& call, CServerCore& core, Session& session) {
  if (!OwnResearch(call, session, call.In(1).u16)) return 0;
  CTemplateStore* store = core.Templates();
  const std::string term = Utf8(call.In(2).text);
  if (!store || term.empty() || !WithinBound(call, term)) return 0;
  const bool synonyms = SameLetters(Utf8(call.In(3).text), "SYN");
  const auto* period = call.InRecord<wire::_CSuchzeit>(4);
  std::vector<std::string> words = WordsOf(term);
  if (words.size() > kMaxConceptWords) words.resize(kMaxConceptWords);
  CWireBuilder b(call.Pool());
  wire::_CConcept* head = nullptr;
  wire::_CConcept* tail = nullptr;
  std::set<std::string> listed;
  std::size_t lookedUp = 0;
  auto add = [&](const std::string& phrase, const std::vector<std::string>& texts) {
    if (texts.empty() || !listed.insert(AsciiUpper(phrase)).second) return;
    auto* node = b.New<wire::_CConcept>();
    node->Text = b.Text(phrase);
    node->Terms = b.TextList(texts);
    CWireBuilder::Append(head, tail, node);
  };
  // The variants first, then the neighbours that are not among them.
  auto withNeighbours = [&](const std::string& phrase, std::vector<std::string> texts) {
    if (synonyms || listed.count(AsciiUpper(phrase)) || lookedUp == kNeighbourPhrases) return texts;
    ++lookedUp;
    for (std::string& word : TitleNeighbours(core, phrase, period))
      if (std::none_of(texts.begin(), texts.end(), [&](const std::string& t) { return SameLetters(t, word); }))
        texts.push_back(std::move(word));
    return texts;
  };
  for (std::size_t i = 0; i < words.size();) {
    std::size_t taken = 0;
    for (std::size_t n = std::min(kMaxPhraseWords, words.size() - i); n >= 1 && !taken; --n) {
      std::string phrase = words[i];
      for (std::size_t k = 1; k < n; ++k) phrase += " " + words[i + k];
      std::vector<std::string> texts;
      for (const auto& [variant, distance] : store->Synonyms(phrase))
        if (!synonyms || distance < kSynonymDistance) texts.push_back(variant);
      if (texts.empty()) continue;
      taken = n;
      add(phrase, withNeighbours(phrase, std::move(texts)));
    }
    if (!taken) {
      taken = 1;
      add(words[i], withNeighbours(words[i], {}));
    }
    i += taken;
  }
  call.SetOut(OutArg(call, 0), head);
  return 0;
}

} // namespace

void AddRecheCrossHandlers(zav::rpc::CRpcDispatcher& d, CServerCore& core) {
  const std::pair<ProcedureId, SessionHandler> handlers[] = {
      {ProcedureId::Reche_r_CreateRechercheCrossRe, CreateRechercheCrossRe},
      {ProcedureId::Reche_r_DoRechercheCrossRe, DoRechercheCrossRe},
      {ProcedureId::Reche_r_DoRechercheExtSV, DoRechercheExtSV},
      {ProcedureId::Reche_r_GetFieldValues, GetFieldValues},
      {ProcedureId::Reche_r_GetExpertenSuchbegriff, GetExpertenSuchbegriff},
      {ProcedureId::Reche_r_GetConceptSuchbegriff, GetConceptSuchbegriff},
      {ProcedureId::Reche_r_GetConceptNet, GetConceptNet},
  };
  for (const auto& [id, handler] : handlers) Register(d, core, id, WithSession(core, handler));
}

} // namespace zav::server
