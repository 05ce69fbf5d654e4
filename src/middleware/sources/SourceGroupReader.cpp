/*
 * Builds a CThema tree by recursion over the XML elements. The topic reference passed down is both
 * input and result: an empty one receives the new group, a filled one gets the group as a child.
 * FindSourceGroupInXml only locates the starting element and then takes the same path. Source
 * codes stay pending here; they become sources once CThema::ResolveQuellen runs on the finished
 * tree.
 */
#include "middleware/sources/SourceGroupReader.h"

#include "utility/XMLFunctions.h"

#include <memory>
#include <string_view>

namespace {

bool Named(const SXmlNode* node, std::u16string_view name) {
  return node->isElement && node->text && std::u16string_view(node->text) == name;
}

const SXmlAttr* Attribute(const SXmlNode* node, std::u16string_view name) {
  for (const SXmlAttr* attr = node->firstAttr; attr; attr = attr->next)
    if (attr->name && std::u16string_view(attr->name) == name) return attr;
  return nullptr;
}

// Groups nest no deeper than a stored topic tree may (with the two levels
// above them in the connection's trees), so every tree read can be cached.
constexpr int kMaxGroupDepth = zavnet::persist::kMaxRecordDepth - 4;

bool ReadGroup(SXmlNode* node, int level, ThemaRef* topic, int depth);

} // namespace

bool ReadSourceGroup(SXmlNode* node, int level, ThemaRef* topic) { return ReadGroup(node, level, topic, 0); }

namespace {

bool ReadGroup(SXmlNode* node, int level, ThemaRef* topic, int depth) {
  // The outermost group has depth 0 and each nested element adds one; going past the limit fails
  // the whole read.
  if (!topic || !node || depth > kMaxGroupDepth) return false;
  if (Named(node, u"SrcGroup")) {
    const SXmlAttr* name = Attribute(node, u"name");
    if (!name) return false;
    ThemaRef group = CThema::Make(CString(name->value), false);
    if (!group) return false;
    // Attached before its children are read, so a failing child leaves the part built so far in
    // the tree.
    if (*topic) (*topic)->m_Themen.push_back(group);
    else *topic = group;
    for (SXmlNode* child = node->firstChild; child; child = child->next) {
      if (!child->isElement) continue; // text between the elements
      // std::addressof yields the address of the smart pointer itself, whatever its operator&
      // does.
      if (!ReadGroup(child, level, std::addressof(group), depth + 1)) return false;
    }
    // Codes arrive in document order, but ResolveQuellen needs them ascending.
    group->SortPendingCodes();
    return true;
  }
  if (Named(node, u"Src") && *topic) {
    CString code;
    // The first text child supplies the code; a "Src" without text adds an empty one.
    for (const SXmlNode* child = node->firstChild; child; child = child->next)
      if (!child->isElement) {
        code = CString(child->text);
        break;
      }
    (*topic)->AddPendingCode(code);
    return true;
  }
  return false;
}

} // namespace

bool FindSourceGroupInXml(SXmlNode* root, const CString& name, const CString& kuerzel, ThemaRef* topic) {
  CXMLFunctions xml;
  SXmlNode* group = kuerzel.IsEmpty() ? xml.getFirstElementWithNameAttr(root, name)
                                      : xml.getFirstElementWithNameKuerzelAttr(root, name, kuerzel);
  return group && ReadSourceGroup(group, 0, topic);
}
