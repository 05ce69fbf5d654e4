/*
 * Turns XML text into a linked tree whose nodes, attributes and strings all lie in the caller's
 * pool. Init copies the text, and the tokenizer cuts that copy into strings in place by writing
 * zeros over delimiters, so names and values need no memory of their own. Advance delivers
 * characters, ReadToken makes tokens of them, and ParseElement links the tokens into the tree,
 * always holding one token that is not yet used. Init must succeed before ParseDocument is called,
 * and a failing step is passed up at once as 0.
 */
#include "utility/XmlParser.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace {

constexpr std::array<bool, 256> MakeNameTable() {
  std::array<bool, 256> table{};
  for (int c = '0'; c <= '9'; ++c) table[c] = true;
  for (int c = 'A'; c <= 'Z'; ++c) table[c] = true;
  for (int c = 'a'; c <= 'z'; ++c) table[c] = true;
  for (int c : std::initializer_list<int>{'-', '.', ':', '_', 196, 214, 220, 223, 228, 246, 252}) table[c] = true;
  return table;
}
constexpr std::array<bool, 256> kNameChars = MakeNameTable();

// Codes from 256 up never belong to a name; testing that first also keeps the index inside the
// table.
bool IsNameChar(char16_t ch) { return ch < 256 && kNameChars[ch]; }
bool IsWhite(char16_t ch) { return ch <= u' '; }

bool SameText(const char16_t* a, const char16_t* b) {
  // A string view must not be built from null, so nulls are settled first: two of them count as
  // equal.
  if (a == nullptr || b == nullptr) return a == b;
  return std::u16string_view(a) == std::u16string_view(b);
}

// The character an entity body ("lt", "#65", "#x42", ...) stands for.
char16_t EntityCharacter(const char16_t* body, std::size_t length) {
  const std::u16string_view name(body, length);
  if (name[0] == u'#') {
    std::size_t pos = 1;
    unsigned base = 10;
    if (pos < length && (name[pos] == u'x' || name[pos] == u'X')) {
      base = 16;
      ++pos;
    }
    std::uint32_t value = 0; // modulo 2^16 all along: the result is cut to 16 bits
    for (; pos < length; ++pos) {
      const char16_t c = name[pos];
      unsigned digit = 0;
      if (c >= u'0' && c <= u'9') digit = c - u'0';
      else if (base == 16 && c >= u'a' && c <= u'f') digit = c - u'a' + 10;
      else if (base == 16 && c >= u'A' && c <= u'F') digit = c - u'A' + 10;
      else break;
      // "#x42" gives 4, then 4 * 16 + 2 = 66, which is "B". For "#65601" the last step is cut to
      // 65601 - 65536 = 65, which is "A". The first character that is not a digit of the base ends
      // the number.
      value = (value * base + digit) & 0xFFFFu;
    }
    return static_cast<char16_t>(value);
  }
  if (name == u"lt") return u'<';
  if (name == u"gt") return u'>';
  if (name == u"amp") return u'&';
  if (name == u"quot") return u'"';
  if (name == u"apos") return u'\'';
  // An unknown name becomes an inverted question mark instead of an error.
  return u'\u00BF';
}

} // namespace

CXmlParser::CXmlParser() { SetClassName(u"CXmlParser"); }

int CXmlParser::Init(CMemPool* pool, const char16_t* text, std::size_t length, int options) {
  // Cleared first, so that a failed Init leaves a parser that refuses to read.
  m_bInitialized = FALSE;
  if (pool == nullptr) return SetIllegalParameter(u"POOL");
  if (text == nullptr) return SetIllegalParameter(u"XMLBUFF");
  m_pPool = pool;
  m_bSkipWhitespace = (options & kSkipWhitespace) != 0;
  m_bDecodeEntities = (options & kNoEntityDecoding) == 0;
  m_nLine = 1;
  m_pDeclaration = nullptr;
  m_bSeenProcessingInstruction = false;
  // The tokenizer writes into the text, hence the copy. Text that runs to the end of the input is
  // read up to a terminator at m_pEnd, so the block has to hold one character beyond `length`.
  m_pStart = pool->AllocWStr(length);
  if (m_pStart == nullptr) return SetPoolExhausted();
  std::copy_n(text, length, m_pStart);
  m_pCursor = m_pStart;
  m_pEnd = m_pStart + length;
  m_bEndOfInput = false;
  m_bInitialized = TRUE;
  Advance(false);
  return 1;
}

int CXmlParser::Done() {
  m_bInitialized = FALSE;
  return 1;
}

// Makes the next character current: m_pCh points at it, m_ch holds its value and m_pCursor stands
// one further. A delimiter is zeroed in the buffer, which ends the string before it, while m_ch
// still shows what it was. `split` adds "/" and "=" to the delimiters and is meant for the inside
// of tags; in text and quoted values it must be false, or "a/b" would be cut after "a".
void CXmlParser::Advance(bool split) {
  m_bWhitespace = false;
  m_pCh = m_pCursor;
  if (m_pCursor >= m_pEnd) {
    m_bEndOfInput = true;
    m_ch = 0;
    return;
  }
  m_ch = *m_pCursor;
  if (!IsNameChar(m_ch)) {
    if (m_ch == u'\n') {
      ++m_nLine;
      m_bWhitespace = true;
    } else if (IsWhite(m_ch)) {
      m_bWhitespace = true;
    } else if (m_ch == u'<' || m_ch == u'>') {
      *m_pCursor = 0;
    } else if (split && (m_ch == u'/' || m_ch == u'=')) {
      *m_pCursor = 0;
    }
  }
  ++m_pCursor;
}

void CXmlParser::SkipWhitespace() {
  while (m_bWhitespace && !m_bEndOfInput) {
    *m_pCh = 0;
    Advance(true);
  }
}

// Comments and processing instructions are checked and passed over, so callers see only tags, text
// and the end of input, which counts as success. Text on both sides of a comment arrives as two
// tokens.
int CXmlParser::ReadToken() {
  do {
    m_nTokenKind = kEndOfInput;
    m_pszToken = nullptr;
    m_pTokenAttrs = nullptr;
    if (!m_bInitialized) return SetNotInitialized();
    if (m_bEndOfInput) return 1;

    if (m_ch != u'<') {
      // Text runs up to the next "<" (zeroed by Advance) or the end.
      m_nTokenKind = kText;
      char16_t* text = m_pCh;
      while (!m_bEndOfInput && m_ch != u'<') Advance(false);
      m_pszToken = text;
      if (m_bDecodeEntities && !DecodeEntities(text)) return 0;
      return 1;
    }

    Advance(true);
    if (m_ch == u'!') {
      Advance(true);
      if (!ParseComment()) return 0;
    } else if (m_ch == u'?') {
      Advance(true);
      if (!ParseProcessingInstruction()) return 0;
    } else if (!ParseTag()) {
      return 0;
    }
    // White space right after markup is dropped, so blanks between tags make no text node. Blanks
    // at the end of a text remain: "<a> x </a>" yields "x ".
    if (m_bSkipWhitespace) {
      while (m_bWhitespace && !m_bEndOfInput) Advance(false);
    }
  } while (m_nTokenKind == kComment || m_nTokenKind == kProcessingInstruction);
  return 1;
}

int CXmlParser::ParseProcessingInstruction() {
  m_nTokenKind = kProcessingInstruction;
  const char16_t* target = nullptr;
  if (!ParseName(target)) return 0;
  SXmlAttr* attrs = nullptr;
  SXmlAttr** tail = &attrs;
  while (m_ch != u'?') {
    const char16_t* name = nullptr;
    const char16_t* value = nullptr;
    if (!ParseName(name)) return 0;
    if (m_ch != u'=') return SetError(u"Invalid Attr/Value-List");
    Advance(true);
    if (!ParseValue(value)) return 0;
    if (!AppendAttribute(tail, name, value)) return 0;
  }
  Advance(true);
  if (m_ch != u'>') return SetError(u"<? ?> Tag is not finished");
  Advance(false);
  // Only the first instruction's attributes are kept as the declaration.
  if (!m_bSeenProcessingInstruction) {
    m_bSeenProcessingInstruction = true;
    m_pDeclaration = attrs;
  }
  return 1;
}

int CXmlParser::ParseTag() {
  SkipWhitespace();
  if (m_bEndOfInput) return SetError(u"Incomplete tag");
  if (m_ch == u'/') {
    Advance(true);
    if (!ParseName(m_pszToken)) return 0;
    if (m_ch != u'>') return SetError(u"Invalid End tag");
    m_nTokenKind = kEndTag;
  } else {
    if (!ParseName(m_pszToken)) return 0;
    SXmlAttr** tail = &m_pTokenAttrs;
    // Each round ends the tag, adds one attribute or fails. ParseName fails at the end of input,
    // so the loop cannot run on. Repeated attribute names are all kept.
    for (;;) {
      if (m_ch == u'>') {
        m_nTokenKind = kStartTag;
        break;
      }
      if (m_ch == u'/') {
        Advance(true);
        m_nTokenKind = kEmptyElement;
        break;
      }
      const char16_t* name = nullptr;
      const char16_t* value = nullptr;
      if (!ParseName(name)) return 0;
      if (m_ch != u'=') return SetError(u"Invalid Attr/Value-List [Line %d]", m_nLine);
      Advance(true);
      if (!ParseValue(value)) return 0;
      if (!AppendAttribute(tail, name, value)) return 0;
    }
    if (m_ch != u'>') return SetError(u"Tag is not finished");
  }
  Advance(false);
  return 1;
}

int CXmlParser::ParseName(const char16_t*& name) {
  SkipWhitespace();
  if (m_bEndOfInput || !IsNameChar(m_ch)) return SetError(u"Name is missing [Line %d]", m_nLine);
  name = m_pCh;
  while (!m_bEndOfInput && IsNameChar(m_ch)) Advance(true);
  // Terminate the name right here; the character itself stays in m_ch.
  *m_pCh = 0;
  SkipWhitespace();
  return 1;
}

int CXmlParser::ParseValue(const char16_t*& value) {
  SkipWhitespace();
  if (m_bEndOfInput || (m_ch != u'"' && m_ch != u'\'')) return SetError(u"Value is missing or invalid");
  const char16_t quote = m_ch;
  char16_t* start = m_pCursor;
  for (;;) {
    Advance(false);
    if (m_bEndOfInput) return SetError(u"Incomplete value");
    if (m_ch != quote) continue;
    if (m_pCursor >= m_pEnd) return SetError(u"Incomplete value");
    const char16_t next = *m_pCursor;
    // A quote closes the value only before white space, ">", "/" or "?", so the input "a"b"
    // followed by ">" gives the value a"b.
    if (IsWhite(next) || next == u'>' || next == u'/' || next == u'?') break;
  }
  *m_pCh = 0;
  Advance(true);
  SkipWhitespace();
  if (m_bDecodeEntities && !DecodeEntities(start)) return 0;
  value = start;
  return 1;
}

int CXmlParser::ParseComment() {
  m_nTokenKind = kComment;
  // A comment is the only markup accepted after "<!"; a DOCTYPE or CDATA section fails here.
  if (m_ch != u'-') return SetError(u"Invalid comment start [Line %d]", m_nLine);
  Advance(true);
  if (m_ch != u'-') return SetError(u"Invalid comment start [Line %d]", m_nLine);
  int dashes = 0;
  for (;;) {
    Advance(false);
    if (m_bEndOfInput) return SetError(u"Comment does not end");
    if (m_ch == u'-') {
      // Counting starts after the opening dashes, so "<!-->" does not end the comment. More than
      // two dashes before ">" do end it.
      ++dashes;
    } else if (m_ch == u'>' && dashes >= 2) {
      break;
    } else {
      dashes = 0;
    }
  }
  Advance(false);
  return 1;
}

int CXmlParser::DecodeEntities(char16_t* text) {
  if (!m_bInitialized) return SetNotInitialized();
  if (text == nullptr) return SetIllegalParameter(u"TEXT");
  const std::size_t length = std::char_traits<char16_t>::length(text);
  constexpr std::size_t kNone = std::u16string_view::npos;
  // The first ";" after the current "&". Writing never overtakes reading, so
  // the text ahead of the read position is unchanged and one forward search
  // serves every "&" before that ";" (many "&" cost linear time).
  std::size_t semicolon = 0;
  std::size_t read = 0;
  std::size_t write = 0;
  while (read < length) {
    const char16_t ch = text[read];
    if (ch == u'&') {
      if (semicolon != kNone && semicolon <= read) {
        const char16_t* found = std::char_traits<char16_t>::find(text + read + 1, length - read - 1, u';');
        semicolon = found ? static_cast<std::size_t>(found - text) : kNone;
      }
      // In "a&lt;b" the "&" is at 1 and the ";" at 4: the body length is 2, "<" is written and
      // reading goes on at 5. Without a ";", or with a body of 0 or more than 7 characters, the
      // "&" is copied unchanged. Output is not decoded again, so "&amp;lt;" ends as "&lt;".
      const std::size_t bodyLength = semicolon != kNone ? semicolon - read - 1 : 0;
      if (semicolon != kNone && bodyLength >= 1 && bodyLength <= 7) {
        const char16_t decoded = EntityCharacter(text + read + 1, bodyLength);
        text[write++] = decoded;
        if (decoded == 0) return 1; // a reference to 0 ends the text
        read += bodyLength + 2;
        continue;
      }
    }
    text[write++] = ch;
    ++read;
  }
  text[write] = 0;
  return 1;
}

// `tail` refers to the link to fill next, which keeps the attributes in source order without
// walking the list.
int CXmlParser::AppendAttribute(SXmlAttr**& tail, const char16_t* name, const char16_t* value) {
  auto* attr = static_cast<SXmlAttr*>(m_pPool->Alloc(sizeof(SXmlAttr), alignof(SXmlAttr)));
  if (attr == nullptr) return SetPoolExhausted();
  *attr = SXmlAttr{nullptr, name, value};
  *tail = attr;
  tail = &attr->next;
  return 1;
}

SXmlNode* CXmlParser::NewNodeFromToken() {
  auto* node = static_cast<SXmlNode*>(m_pPool->Alloc(sizeof(SXmlNode), alignof(SXmlNode)));
  if (node == nullptr) return nullptr;
  const bool element = m_nTokenKind == kEmptyElement || m_nTokenKind == kStartTag;
  *node = SXmlNode{nullptr, element ? 1 : 0, m_nLine, m_pszToken, m_pTokenAttrs, nullptr};
  return node;
}

// Builds the element at the current token with an explicit stack of open
// elements, so the depth of a document costs heap, not call stack.
int CXmlParser::ParseElement(SXmlNode*& node) {
  struct OpenElement {
    SXmlNode* node;
    SXmlNode* lastChild;
  };
  node = nullptr;
  std::vector<OpenElement> open;

  for (;;) {
    if (open.empty() && node != nullptr) break; // the top element is complete
    if (!open.empty()) {
      OpenElement& top = open.back();
      if (m_nTokenKind == kEndOfInput) return SetError(u"Closing tag </%s> is missing", top.node->text);
      if (m_nTokenKind == kEndTag && SameText(m_pszToken, top.node->text)) {
        open.pop_back();
        if (!ReadToken()) return 0;
        continue;
      }
    }
    // An end tag must close the innermost open element: "<a><b></a>" fails at the end tag of a
    // because b is still open.
    if (m_nTokenKind == kEndTag) return SetError(u"Unexpected </%s>", m_pszToken);
    // The node has to be made before the next ReadToken, which overwrites the token fields it
    // takes its name, line and attributes from.
    SXmlNode* made = NewNodeFromToken();
    if (made == nullptr) return SetPoolExhausted();
    if (open.empty()) {
      node = made;
    } else {
      OpenElement& parent = open.back();
      (parent.lastChild ? parent.lastChild->next : parent.node->firstChild) = made;
      parent.lastChild = made;
    }
    if (m_nTokenKind == kStartTag) {
      // Limits how many elements can be open at once, which also bounds the depth of recursive
      // searches over the finished tree.
      if (open.size() >= static_cast<std::size_t>(kMaxNestingDepth))
        return SetError(u"Xml input is not well-formed [Line %d / Type %d]", m_nLine, m_nTokenKind);
      open.push_back({made, nullptr});
    }
    if (!ReadToken()) return 0;
  }
  return 1;
}

int CXmlParser::ParseDocument(SXmlNode*& root) {
  root = nullptr;
  if (!m_bInitialized) return SetNotInitialized();
  // Text ahead of the top element is dropped.
  do {
    if (!ReadToken()) return 0;
  } while (m_nTokenKind == kText);
  if (!ParseElement(root)) return 0;
  // ParseElement has already read the token after the top element. One text there is tolerated; a
  // second element or other further content fails.
  if (m_nTokenKind == kText && !ReadToken()) return 0;
  if (m_nTokenKind != kEndOfInput)
    return SetError(u"Xml input is not well-formed [Line %d / Type %d]", m_nLine, m_nTokenKind);
  return 1;
}
