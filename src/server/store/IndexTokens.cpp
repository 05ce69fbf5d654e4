/*
 * Runs the index's tokenizer outside any table, so a caller can see which terms a text yields. The
 * constructor fetches the FTS5 interface from the connection, looks up the tokenizer named in
 * kIndexTokenizer and creates an instance, which Tokens then uses and the destructor deletes.
 */
#include "server/store/IndexTokens.h"

#include <sstream>

namespace zav::server {

CIndexTokenizer::CIndexTokenizer(CSqliteConnection& db) {
  // The FTS5 interface comes out of SQL as a pointer value.
  fts5_api* fts5 = nullptr;
  {
    CSqliteStatement s(db, "SELECT fts5(?1)");
    // FTS5 writes its interface's address into fts5 when the statement is stepped; it stays null
    // if that fails.
    if (sqlite3_bind_pointer(s.Handle(), 1, &fts5, "fts5_api_ptr", nullptr) != SQLITE_OK) db.Fail("bind");
    s.Step();
  }
  if (!fts5) throw StoreError("the full-text engine offers no interface");
  std::istringstream words(kIndexTokenizer);
  std::vector<std::string> parts;
  for (std::string word; words >> word;) parts.push_back(word);
  void* context = nullptr;
  if (fts5->xFindTokenizer(fts5, parts[0].c_str(), &context, &m_functions) != SQLITE_OK)
    throw StoreError("the full-text engine has no tokenizer " + parts[0]);
  // The first word is the name, the others its arguments: "remove_diacritics" and "2". These
  // pointers borrow from parts, which must stay unchanged until xCreate returns.
  std::vector<const char*> arguments;
  for (std::size_t i = 1; i < parts.size(); ++i) arguments.push_back(parts[i].c_str());
  if (m_functions.xCreate(context, arguments.data(), static_cast<int>(arguments.size()), &m_tokenizer) !=
      SQLITE_OK)
    throw StoreError("cannot create the tokenizer " + std::string(kIndexTokenizer));
}

CIndexTokenizer::~CIndexTokenizer() {
  if (m_tokenizer) m_functions.xDelete(m_tokenizer);
}

std::vector<std::string> CIndexTokenizer::Tokens(std::string_view text, bool query) const {
  std::vector<std::string> tokens;
  // Called once per token; the bytes come with a length and no terminator, so they are copied by
  // length.
  auto collect = [](void* out, int, const char* token, int length, int, int) {
    static_cast<std::vector<std::string>*>(out)->emplace_back(token, static_cast<std::size_t>(length));
    return SQLITE_OK;
  };
  m_functions.xTokenize(m_tokenizer, &tokens, query ? FTS5_TOKENIZE_QUERY : FTS5_TOKENIZE_DOCUMENT, text.data(),
                   static_cast<int>(text.size()), collect);
  return tokens;
}

} // namespace zav::server
