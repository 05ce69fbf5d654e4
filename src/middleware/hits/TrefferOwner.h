#pragma once
// The result list a hit belongs to, as its hit needs it: the server's chain
// probe, the message text, the external attachment information and the
// picture chain for the hit at its index, and the source check of the
// picture chain.
#include "middleware/interfaces/IZavTreffer.h"
#include "middleware/interfaces/ZavnetTypes.h"
#include "middleware/attachments/Anhang.h"
#include "platform/CString.h"

#include <optional>
#include <vector>

class ITrefferOwner {
 public:
  virtual HRESULT ChainCount(LONG index, const CString& suchbegriff, KettenTyp kettenTyp, LONG& anzahl) = 0;
  // The message text of the hit at index in the markup ("¿BR" for line
  // feeds, the meta text after a dashed line when asked for). A failure the
  // server reports gives S_OK and an empty text; no session or a broken
  // transport gives a failure.
  virtual HRESULT GetMeldung(LONG index, const CString& mutation, MeldungsFormat format, bool metaText,
                             char16_t recordKind, const CString& uniKey, CString& text) = 0;
  // The attachment records of the hit at index by r_GetExtAttachmentInfo
  // (a failed request, reported through the connection, gives none); no
  // answer at all when the list has no session to ask with.
  virtual std::optional<std::vector<AnhangRecord>> ExtAttachmentInfo(LONG index, const CString& mutation) = 0;
  // The list has a session and the source is one of the picture-chain sources.
  virtual bool IsImageChainSource(const CString& kuerzel) = 0;
  virtual HRESULT PictureChain(LONG index, LONG calledByMainThread, IZavSuche** suche) = 0;

 protected:
  ~ITrefferOwner() = default;
};
