// How many messages hold each term of the full-text index. The index itself
// can only tell by walking a term's whole list of messages (milliseconds for
// a frequent word in a large store), so the store keeps the counts beside it:
// built from the index after a load (and once for a store written before they
// existed), and raised as messages are inserted. Messages are never changed
// or removed, so the counts only grow.
#include "server/store/IndexTokens.h"
#include "server/store/NewsStoreInternals.h"

#include <unordered_set>

namespace zav::server::store_detail {

void CountTerms(CSqliteConnection& db) {
  db.Execute("CREATE VIRTUAL TABLE IF NOT EXISTS temp.docs_terms USING fts5vocab(main, docs_fts, 'row')");
  db.Execute("DELETE FROM term_docs");
  db.Execute("INSERT INTO term_docs(term, docs) SELECT term, doc FROM temp.docs_terms");
  db.Execute("INSERT OR REPLACE INTO meta VALUES('term_docs', 1)");
}

CTermCounter::CTermCounter(CSqliteConnection& db)
    : m_tokenizer(std::make_unique<CIndexTokenizer>(db)),
      m_add(db.Statement("INSERT INTO term_docs(term, docs) VALUES(?1, 1) "
                         "ON CONFLICT(term) DO UPDATE SET docs = docs + 1")) {}

CTermCounter::~CTermCounter() = default;

void CTermCounter::Add(const NewsDocument& d) {
  // A message counts once for a term, whichever of its indexed fields hold it.
  std::unordered_set<std::string> terms;
  for (const std::string* field : {&d.title, &d.text, &d.source, &d.section})
    for (std::string& token : m_tokenizer->Tokens(*field, false)) terms.insert(std::move(token));
  for (const std::string& term : terms) {
    m_add->Reset();
    m_add->Bind(1, term).Step();
  }
}

std::optional<std::int64_t> PlainWordHits(CSqliteConnection& db, const std::string& word) {
  const std::vector<std::string> tokens = CIndexTokenizer(db).Tokens(word, true);
  if (tokens.size() != 1) return std::nullopt;
  auto s = db.Statement("SELECT docs FROM term_docs WHERE term = ?1");
  s->Bind(1, tokens.front());
  return s->Step() ? s->Int(0) : 0;
}

} // namespace zav::server::store_detail
