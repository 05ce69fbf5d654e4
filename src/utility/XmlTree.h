#pragma once
// The plain tree an XML document becomes. Every node, attribute and string
// lives in the caller's CMemPool; strings point into the parser's copy of the
// input and stay valid as long as the pool is not freed, reset or reused.

struct SXmlAttr {
  SXmlAttr* next;        // next attribute in the order of the tag
  const char16_t* name;
  const char16_t* value; // entity-decoded
};

struct SXmlNode {
  SXmlNode* next;        // next sibling in document order (pool, natural alignment)
  int isElement;         // 1 element, 0 text
  int line;              // line counter when the node was made
  const char16_t* text;  // element name, or the text of a text node
  SXmlAttr* firstAttr;
  SXmlNode* firstChild;
};
