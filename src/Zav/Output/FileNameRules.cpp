/*
 * Makes texts fit for file names and cuts them to configured lengths. Both jobs take their rules
 * from an XML file whose path is read from the settings at each use. TransformFileName parses that
 * file anew on every call, while a CFileNameRules object keeps the parsed tree, so that several
 * ApplyLengthRule calls share one reading.
 */
#include "Output/FileNameRules.h"

#include "uikit/MessageBox.h"
#include "utility/MemPool.h"
#include "utility/Registry.h"
#include "utility/XMLFunctions.h"

#include <QString>

#include <algorithm>
#include <string>
#include <string_view>

// The tree is parsed with this pool, so the two are kept together; moving a CFileNameRules moves
// only the pointer to them.
struct CFileNameRules::Document {
  CMemPool pool;
  SXmlNode* root = nullptr;
};

namespace {

CString RulesFilePath() {
  CString path = CRegistry::GetPrivateProfileStringEx(u"USERTYPE", u"FILENAMETRANSFORM_XMLFILE", u"");
  path.Trim();
  return path;
}

bool IsNamed(const SXmlNode* node, std::u16string_view name) {
  return node && node->isElement && node->text && name == node->text;
}

// The first element named `child` inside an element named LengthRestrictions,
// at any depth below node.
SXmlNode* FindLengthRule(SXmlNode* node, std::u16string_view child) {
  // Depth first, in document order. A LengthRestrictions element without the wanted child does not
  // end the search; it goes on below it and then among its siblings.
  for (SXmlNode* n = node; n; n = n->next) {
    if (!n->isElement) continue;
    if (IsNamed(n, u"LengthRestrictions"))
      for (SXmlNode* c = n->firstChild; c; c = c->next)
        if (IsNamed(c, child)) return c;
    if (SXmlNode* found = FindLengthRule(n->firstChild, child)) return found;
  }
  return nullptr;
}

} // namespace

// These are defined here because unique_ptr needs the complete Document type to delete it, and the
// header only declares it.
CFileNameRules::CFileNameRules() = default;
CFileNameRules::~CFileNameRules() = default;
CFileNameRules::CFileNameRules(CFileNameRules&&) noexcept = default;
CFileNameRules& CFileNameRules::operator=(CFileNameRules&&) noexcept = default;

CFileNameRules CFileNameRules::LoadFile(const CString& path) {
  CFileNameRules rules;
  if (path.IsEmpty()) return rules;
  auto document = std::make_unique<Document>();
  CXMLFunctions xml;
  CString error;
  if (xml.ConvertXMLFileToDOM(path, document->root, document->pool, error) && document->root)
    rules.m_document = std::move(document);
  return rules;
}

CFileNameRules CFileNameRules::Load() { return LoadFile(RulesFilePath()); }

bool CFileNameRules::IsLoaded() const { return m_document != nullptr; }

int CFileNameRules::ApplyLengthRule(CString& text, const char16_t* element) const {
  if (!m_document || text.IsEmpty()) return -1;
  SXmlNode* rule = FindLengthRule(m_document->root, element);
  if (!rule) return -1;
  CXMLFunctions xml;
  const std::u16string value = xml.getAttributeValue(rule, u"maxLength").str();
  if (value.empty() || !std::all_of(value.begin(), value.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; }))
    return -1;
  const long length = std::stol(std::string(value.begin(), value.end()));
  if (length < 1) return -1;
  // With maxLength 40, a text of 55 UTF-16 units is cut to 40 and one of 10 stays as it is. Both
  // return 40, so the result tells that a rule exists, not that it cut.
  if (text.GetLength() > length) text = text.Left(static_cast<int>(length));
  return static_cast<int>(length);
}

CString TransformFileName(const CString& text) {
  std::u16string name;
  for (char16_t c : text.str()) {
    if (c < 32) continue;
    if (std::u16string_view(u"\"*/:<>?\\|").find(c) != std::u16string_view::npos) continue;
    name += c;
  }
  // Inline markup: U+00BF and the two characters after it.
  for (std::size_t at = name.find(u'\u00BF'); at != std::u16string::npos; at = name.find(u'\u00BF'))
    name.erase(at, std::min<std::size_t>(3, name.size() - at));
  // Done after the markup is gone, because these characters can be part of it: "a¿%1b" becomes
  // "ab", whereas removing % first would take the b along.
  std::erase_if(name, [](char16_t c) { return c == u'%' || c == u'/' || c == u'{' || c == u'}'; });

  const CString rules = RulesFilePath();
  if (rules.IsEmpty()) return CString(name);
  CMemPool pool;
  CXMLFunctions xml;
  SXmlNode* root = nullptr;
  CString error;
  if (!xml.ConvertXMLFileToDOM(rules, root, pool, error) || !root) {
    zui::messageBox(nullptr, QString::fromStdU16String(error.str()), {}, MB_OK);
    return CString(name);
  }
  std::vector<SXmlNode*> replacements;
  xml.ChildrenMatchingXPath(u"StringTransforms/StringReplacement", root, replacements, false);
  for (SXmlNode* node : replacements) {
    const std::u16string from = xml.getAttributeValue(node, u"orig").str();
    const std::u16string to = xml.getAttributeValue(node, u"replacement").str();
    // An empty search text matches at every position, so the loop below would not end. That loop
    // goes on behind the inserted text, so replacing "a" by "aa" ends too.
    if (from.empty()) continue;
    for (std::size_t at = name.find(from); at != std::u16string::npos; at = name.find(from, at + to.size()))
      name.replace(at, from.size(), to);
  }
  return CString(name);
}
