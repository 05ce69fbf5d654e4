#pragma once
// The result list a hit belongs to, as its hit needs it: the server's chain
// probe and the message text for the hit at its index.
#include "middleware/interfaces/IZavTreffer.h"
#include "middleware/interfaces/ZavnetTypes.h"
#include "platform/CString.h"

class ITrefferOwner {
 public:
  virtual HRESULT ChainCount(LONG index, const CString& suchbegriff, KettenTyp kettenTyp, LONG& anzahl) = 0;
  // The message text of the hit at index in the markup ("¿BR" for line
  // feeds, the meta text after a dashed line when asked for). A failure the
  // server reports gives S_OK and an empty text; no session or a broken
  // transport gives a failure.
  virtual HRESULT GetMeldung(LONG index, const CString& mutation, MeldungsFormat format, bool metaText,
                             char16_t recordKind, const CString& uniKey, CString& text) = 0;

 protected:
  ~ITrefferOwner() = default;
};
