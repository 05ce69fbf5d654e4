#pragma once
// Converts XML text or files into trees in a caller's CMemPool and answers
// simple path and attribute queries on them. Holds no state: any thread may
// use it as long as each uses its own pool.
#include <vector>

#include "platform/CString.h"
#include "platform/WinTypes.h"
#include "utility/MemPool.h"
#include "utility/XmlTree.h"

class ZAV_EXPORT CXMLFunctions {
 public:
  // Re-creates the pool, so a tree made earlier from the same pool is gone.
  // On failure `error` gets the parser's text and `root` must not be used.
  bool ConvertXMLToDOM(const CString& xml, SXmlNode*& root, CMemPool& pool, CString& error);
  // Reads UTF-8 (BOM skipped) or, when that is not valid, cp1252. Line breaks
  // are dropped, so every failure text reports line 1.
  bool ConvertXMLFileToDOM(CString path, SXmlNode*& root, CMemPool& pool, CString& error);

  std::vector<SXmlNode*> getChildren(SXmlNode* node);
  // Appends the matches of a slash-separated path below `node` (never clears).
  void ChildrenMatchingXPath(CString path, SXmlNode* node, std::vector<SXmlNode*>& out, bool firstOnly);
  void ChildrenTextMatchingXPath(const char* path, SXmlNode* node, std::vector<CString>& out, bool firstOnly);
  SXmlNode* getFirstElementMatchingXPath(SXmlNode* node, const char16_t* path);
  SXmlNode* getFirstElementWithNameAttr(SXmlNode* node, CString name);
  SXmlNode* getFirstElementWithNameKuerzelAttr(SXmlNode* node, CString name, CString kuerzel);
  // Attribute names are compared over the length of `attrName` (as prefixes).
  bool hasAttr(SXmlNode* node, const char16_t* attrName, CString value);
  bool hasAttrName(SXmlNode* node, CString value);
  CString getAttributeValue(SXmlAttr* attr);
  CString getAttributeValue(SXmlAttr* list, CString name);
  CString getAttributeValue(SXmlNode* node);
  CString getAttributeValue(SXmlNode* node, CString name);
  CString getNodeValue(SXmlNode* node);
};
