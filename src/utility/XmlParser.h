#pragma once
// A small non-validating XML parser that works in place on a wide copy of the
// input held in a CMemPool: names, texts and values are cut out of that copy by
// overwriting the delimiter after them with a zero character.
#include <cstddef>

#include "platform/WinTypes.h"
#include "utility/ErrorRecord.h"
#include "utility/MemPool.h"
#include "utility/XmlTree.h"

class ZAV_EXPORT CXmlParser : public CErrorRecord {
 public:
  enum TokenKind {
    kEmptyElement = 1,
    kStartTag = 2,
    kEndTag = 3,
    kText = 4,
    kComment = 5,
    kProcessingInstruction = 6,
    kEndOfInput = 7,
  };
  // Option bits of Init.
  static constexpr int kSkipWhitespace = 1;
  static constexpr int kNoEntityDecoding = 2;
  // Deeper documents are refused as not well-formed, so a hostile reply can
  // neither exhaust the stack of a caller nor of a later tree walk.
  static constexpr int kMaxNestingDepth = 1000;

  CXmlParser();

  int Init(CMemPool* pool, const char16_t* text, std::size_t length, int options);
  int ParseDocument(SXmlNode*& root);
  int Done();

  int DecodeEntities(char16_t* text);
  const SXmlAttr* DeclarationAttributes() const { return m_pDeclaration; }

 private:
  int ReadToken();
  int ParseElement(SXmlNode*& node);
  int ParseTag();
  int ParseName(const char16_t*& name);
  int ParseValue(const char16_t*& value);
  int ParseComment();
  int ParseProcessingInstruction();
  // Appends at `tail` (the list's last link) and moves `tail` on, so a tag
  // with many attributes costs linear time.
  int AppendAttribute(SXmlAttr**& tail, const char16_t* name, const char16_t* value);
  SXmlNode* NewNodeFromToken();
  void Advance(bool split);
  void SkipWhitespace();

  BOOL m_bInitialized = FALSE;
  CMemPool* m_pPool = nullptr;
  bool m_bSkipWhitespace = false;
  bool m_bDecodeEntities = false;
  char16_t* m_pStart = nullptr;
  char16_t* m_pEnd = nullptr;
  char16_t* m_pCursor = nullptr;
  int m_nLine = 1;
  bool m_bEndOfInput = true;
  bool m_bWhitespace = false;
  char16_t m_ch = 0;
  char16_t* m_pCh = nullptr;
  int m_nTokenKind = kEndOfInput;
  const char16_t* m_pszToken = nullptr;
  SXmlAttr* m_pTokenAttrs = nullptr;
  SXmlAttr* m_pDeclaration = nullptr;
  bool m_bSeenProcessingInstruction = false;
};
