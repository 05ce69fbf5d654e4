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

} // namespace

bool ReadSourceGroup(SXmlNode* node, int level, ThemaRef* topic) {
  if (!topic || !node) return false;
  if (Named(node, u"SrcGroup")) {
    const SXmlAttr* name = Attribute(node, u"name");
    if (!name) return false;
    ThemaRef group = CThema::Make(CString(name->value), false);
    if (!group) return false;
    if (*topic) (*topic)->m_Themen.push_back(group);
    else *topic = group;
    for (SXmlNode* child = node->firstChild; child; child = child->next) {
      if (!child->isElement) continue; // text between the elements
      if (!ReadSourceGroup(child, level, std::addressof(group))) return false;
    }
    group->SortPendingCodes();
    return true;
  }
  if (Named(node, u"Src") && *topic) {
    CString code;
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

bool FindSourceGroupInXml(SXmlNode* root, const CString& name, const CString& kuerzel, ThemaRef* topic) {
  CXMLFunctions xml;
  SXmlNode* group = kuerzel.IsEmpty() ? xml.getFirstElementWithNameAttr(root, name)
                                      : xml.getFirstElementWithNameKuerzelAttr(root, name, kuerzel);
  return group && ReadSourceGroup(group, 0, topic);
}
