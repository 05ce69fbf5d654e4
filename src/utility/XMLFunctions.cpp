/*
 * Parses XML into a tree of linked nodes and searches it by following the firstChild, next and
 * firstAttr links. A file passes through decoding and line joining before it takes the same way
 * through CXmlParser as text does. The tree and its strings lie in the caller's pool and last only
 * as long as the pool's contents. Node searches hand out pointers into that tree, while texts are
 * returned as CString. A null node is accepted and gives an empty, null or false result.
 */
#include "utility/XMLFunctions.h"

#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "platform/Utf.h"
#include "utility/XmlParser.h"

namespace {

constexpr std::uint32_t kPoolBlockBytes = 1000000;

// Treats a null string as an empty one, so the comparisons that use it need no null checks.
std::u16string_view View(const char16_t* text) { return text ? std::u16string_view(text) : std::u16string_view(); }

bool StartsWith(const char16_t* text, std::u16string_view prefix) {
  return View(text).substr(0, prefix.size()) == prefix;
}

// Returns true when a first-only search is complete and everything stops.
bool MatchPath(std::u16string_view path, SXmlNode* node, std::vector<SXmlNode*>& out, bool firstOnly) {
  // Reached only when the search starts with an empty path, which matches the node itself. A
  // trailing slash is handled further down, where "a/" means the same as "a".
  if (path.empty()) {
    out.push_back(node);
    return false;
  }
  const std::size_t slash = path.find(u'/');
  const std::u16string_view step = path.substr(0, slash);
  const std::u16string_view rest = slash == std::u16string_view::npos ? std::u16string_view() : path.substr(slash + 1);

  if (!step.empty() && step[0] == u'@') {
    const std::u16string_view attrName = step.substr(1);
    for (SXmlAttr* attr = node->firstAttr; attr; attr = attr->next) {
      if (View(attr->name) != attrName) continue;
      // The owning node is appended, not the attribute. A value starting with "0" is no match
      // unless the attribute is VALUE, so "item/@on" passes over an item with on="0".
      if (!StartsWith(attr->value, u"0") || attrName == u"VALUE") out.push_back(node);
    }
    return false;
  }
  if (step == u"text()") {
    for (SXmlNode* child = node->firstChild; child; child = child->next)
      if (!child->isElement) out.push_back(child);
    return false;
  }
  // A leading or doubled slash produces an empty step, which matches nothing.
  if (step.empty()) return false;
  for (SXmlNode* child = node->firstChild; child; child = child->next) {
    if (!child->isElement || (step != u"*" && View(child->text) != step)) continue;
    if (rest.empty()) {
      out.push_back(child);
      if (firstOnly) return true;
      continue;
    }
    // Matches below one child are gathered apart: a first-only search can then keep just one, even
    // where an attribute or text() step gave several, and moves on to the next child when there
    // are none.
    std::vector<SXmlNode*> below;
    MatchPath(rest, child, below, firstOnly);
    for (SXmlNode* match : below) {
      out.push_back(match);
      if (firstOnly) return true;
    }
  }
  return false;
}

// Drops the line breaks the way a line-by-line text reader does.
std::u16string JoinLines(std::u16string_view text) {
  std::u16string joined;
  joined.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'\n') continue;
    // A "\r" on its own is kept: "a\r\nb" becomes "ab", but "a\rb" does not change.
    if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') continue;
    joined += text[i];
  }
  return joined;
}

} // namespace

bool CXMLFunctions::ConvertXMLToDOM(const CString& xml, SXmlNode*& root, CMemPool& pool, CString& error) {
  root = nullptr;
  CXmlParser parser;
  if (!pool.CreateEx(kPoolBlockBytes, kPoolBlockBytes, 1, 4)) {
    // The parser has not been initialised at this point; it only supplies the failure text.
    parser.SetPoolExhausted();
    error = parser.m_szText;
    return false;
  }
  const std::u16string& text = xml.str();
  // Init copies the text into the pool and the tree points into that copy, so `xml` may go away
  // after the call but the pool's contents must stay.
  int ok = parser.Init(&pool, text.data(), text.size(), CXmlParser::kSkipWhitespace);
  if (ok) ok = parser.ParseDocument(root);
  parser.Done();
  if (!ok) error = parser.m_szText;
  return ok != 0;
}

bool CXMLFunctions::ConvertXMLFileToDOM(CString path, SXmlNode*& root, CMemPool& pool, CString& error) {
  root = nullptr;
  std::ifstream file(path.ToUtf8(), std::ios::binary);
  std::string bytes;
  if (file) bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  if (!file || file.bad()) {
    error = CString::Formatted(u"The file %s could not be read.", path.GetString());
    return false;
  }
  return ConvertXMLToDOM(CString(JoinLines(zav::DecodeTextFile(bytes))), root, pool, error);
}

std::vector<SXmlNode*> CXMLFunctions::getChildren(SXmlNode* node) {
  std::vector<SXmlNode*> children;
  if (node == nullptr) return children;
  for (SXmlNode* child = node->firstChild; child; child = child->next) children.push_back(child);
  return children;
}

void CXMLFunctions::ChildrenMatchingXPath(CString path, SXmlNode* node, std::vector<SXmlNode*>& out, bool firstOnly) {
  if (node == nullptr) return;
  MatchPath(path.str(), node, out, firstOnly);
}

void CXMLFunctions::ChildrenTextMatchingXPath(const char* path, SXmlNode* node, std::vector<CString>& out,
                                              bool firstOnly) {
  std::vector<SXmlNode*> matches;
  ChildrenMatchingXPath(CString::FromUtf8(path ? path : ""), node, matches, firstOnly);
  // The text of an element node is its tag name; to get the content, the path has to end in
  // "text()".
  for (SXmlNode* match : matches) out.emplace_back(match->text);
}

SXmlNode* CXMLFunctions::getFirstElementMatchingXPath(SXmlNode* node, const char16_t* path) {
  std::vector<SXmlNode*> matches;
  ChildrenMatchingXPath(CString(path), node, matches, true);
  return matches.empty() ? nullptr : matches.front();
}

SXmlNode* CXMLFunctions::getFirstElementWithNameAttr(SXmlNode* node, CString name) {
  // The whole level from `node` onwards is checked before any child, so a match in a later sibling
  // wins over a deeper one in an earlier sibling.
  for (SXmlNode* sibling = node; sibling; sibling = sibling->next)
    if (hasAttrName(sibling, name)) return sibling;
  for (SXmlNode* sibling = node; sibling; sibling = sibling->next)
    if (SXmlNode* found = getFirstElementWithNameAttr(sibling->firstChild, name)) return found;
  return nullptr;
}

SXmlNode* CXMLFunctions::getFirstElementWithNameKuerzelAttr(SXmlNode* node, CString name, CString kuerzel) {
  auto accepts = [&](SXmlNode* candidate) {
    return candidate->firstAttr != nullptr && hasAttr(candidate, u"name", name) &&
           hasAttr(candidate, u"kuerzel", kuerzel);
  };
  for (SXmlNode* sibling = node; sibling; sibling = sibling->next)
    if (accepts(sibling)) return sibling;
  for (SXmlNode* sibling = node; sibling; sibling = sibling->next)
    if (SXmlNode* found = getFirstElementWithNameKuerzelAttr(sibling->firstChild, name, kuerzel)) return found;
  return nullptr;
}

bool CXMLFunctions::hasAttr(SXmlNode* node, const char16_t* attrName, CString value) {
  if (node == nullptr) return false;
  for (SXmlAttr* attr = node->firstAttr; attr; attr = attr->next)
    if (StartsWith(attr->name, View(attrName)) && View(attr->value) == value.str()) return true;
  return false;
}

bool CXMLFunctions::hasAttrName(SXmlNode* node, CString value) { return hasAttr(node, u"name", value); }

CString CXMLFunctions::getAttributeValue(SXmlAttr* attr) { return attr ? CString(attr->value) : CString(); }

CString CXMLFunctions::getAttributeValue(SXmlAttr* list, CString name) {
  // Names must be equal here, unlike the prefix match in hasAttr. A missing attribute and an empty
  // value give the same empty string.
  for (SXmlAttr* attr = list; attr; attr = attr->next)
    if (View(attr->name) == name.str()) return CString(attr->value);
  return CString();
}

CString CXMLFunctions::getAttributeValue(SXmlNode* node) {
  return node ? getAttributeValue(node->firstAttr) : CString();
}

CString CXMLFunctions::getAttributeValue(SXmlNode* node, CString name) {
  return node ? getAttributeValue(node->firstAttr, name) : CString();
}

CString CXMLFunctions::getNodeValue(SXmlNode* node) {
  return node && !node->isElement ? CString(node->text) : CString();
}
