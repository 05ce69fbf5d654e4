#pragma once
// The result list a hit belongs to, as its hit needs it: the server's chain
// probe for the hit at its index.
#include "middleware/interfaces/IZavTreffer.h"
#include "platform/CString.h"

class ITrefferOwner {
 public:
  virtual HRESULT ChainCount(LONG index, const CString& suchbegriff, KettenTyp kettenTyp, LONG& anzahl) = 0;

 protected:
  ~ITrefferOwner() = default;
};
