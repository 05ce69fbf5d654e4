#pragma once
// The seam between a result list and its hits, so that hits/ never includes
// results/: what a hit asks of the list that made it (ITrefferOwner), what
// the list does with its hits (IListTreffer), and the record of one hit that
// the list copies out of a server reply before the client is let go.
#include "middleware/attachments/Anhang.h"
#include "middleware/interfaces/IZavSuche.h"
#include "middleware/interfaces/IZavTreffer.h"
#include "middleware/interfaces/ZavnetTypes.h"
#include "platform/CString.h"

#include <optional>
#include <vector>

// One hit record (one variant) of a reply, in owned memory.
struct TrefferRecord {
  CString title;                    // the record's three texts
  CString preview;
  CString context;
  std::vector<CString> fields;      // "NAME=value", in record order
  char16_t kind = 0;                // the record's kind letter; 0: none
  USHORT affinity = 0;
  std::vector<AnhangRecord> anhaenge;
  bool read = false;
  std::vector<CString> mutationNames;
};

class ITrefferOwner {
 public:
  // Loads the block of hits around index from the server (the hit is filled
  // by it); negative when nothing could be loaded.
  virtual HRESULT GetTreffer(ULONG index, bool load) = 0;
  // The index under which the hit at index is shown (the index itself in a plain list).
  virtual LONG MapTrefferIndex(LONG index) = 0;
  // The variant slot that holds the hit at index; -1 when none does.
  virtual LONG GetMutationIndex(LONG index, IZavTreffer* treffer) = 0;
  virtual VorschauType WantVorschau() = 0;
  // The source of that short code among the session's (or, for a list
  // without a session, the alarm definition's); null: none. Not counted.
  virtual IZavQuelle* FindQuelle(const CString& kuerzel) = 0;
  // The list's template (null: none) and its COM face.
  virtual CComPtr<IZavSuchvorlage> SucheVorlage() = 0;
  virtual IZavSuche* Suche() = 0;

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

// A hit as its list drives it. The list calls it without holding a lock of
// its own, except for IsLoaded, which takes no lock.
class IListTreffer {
 public:
  // The COM face; the hit's references are counted through it.
  virtual IZavTreffer* Treffer() = 0;
  // Binds the hit to its list once, right after it was made (title: a
  // preset, empty for none).
  virtual void Init(LONG index, ITrefferOwner* list, bool loaded, const CString& title) = 0;
  // Fills the hit from its record (null: the hit only counts as loaded).
  virtual void Fill(const TrefferRecord* record) = 0;
  // The hit's position in its list after hits before it went.
  virtual void SetIndex(LONG index) = 0;
  virtual bool IsLoaded() = 0;
  virtual ITrefferOwner* Owner() = 0;
  // The field "UNIKEY" (empty when missing).
  virtual CString GetUniKey() = 0;
  virtual bool HasMutationName(const CString& name) = 0;
  // The read mark, 0 or 1.
  virtual LONG Gelesen() = 0;
  virtual void SetWantVorschau(VorschauType vorschau) = 0;
  // The alarm filter that found the hit (the alarm list stamps its new hits).
  virtual void SetAlarmFilter(const CString& name, AlarmFilterTyp typ) = 0;
  virtual CString AlarmFiltername() = 0;
  virtual AlarmFilterTyp AlarmFilterKind() = 0;
  // The list lets the hit go for good: the hit no longer reaches it.
  virtual void Detach() = 0;

 protected:
  ~IListTreffer() = default;
};

// A new hit object with one reference for the caller; null when none could be made.
IListTreffer* NewListTreffer();
// The list side of a hit object of this middleware; null for any other object.
IListTreffer* ListTrefferOf(IZavTreffer* treffer);
