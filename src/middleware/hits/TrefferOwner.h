#pragma once
// The seam between a result list and its hits, so that hits/ never includes
// results/: what a hit asks of the list that made it (ITrefferOwner), what
// the list does with its hits (IListTreffer), and the record of one hit that
// the list copies out of a server reply before the client is let go
// (TrefferRecord, TrefferRecord.h).
//
// A hit never counts its list. The list binds each hit it makes (Init) and
// lets it go (Detach: first thing when it goes, and when it lets its hits go
// otherwise); Detach waits for the hit's calls into the list in flight, after
// which the hit answers from what it holds, as a hit without a list.
#include "middleware/attachments/Anhang.h"
#include "middleware/hits/TrefferRecord.h"
#include "middleware/interfaces/IZavRecherche.h"
#include "middleware/interfaces/IZavSuche.h"
#include "middleware/interfaces/IZavTreffer.h"
#include "middleware/interfaces/ZavnetTypes.h"
#include "platform/CString.h"

#include <memory>
#include <optional>
#include <vector>

class CConnection;
class ITrefferHost;

// What a fill reads of the settings; a list reads it once for a block.
struct TrefferFillSettings {
  // [NEVO] ZWEITRESSORTFILTER: section codes taken out of the second section.
  CString zweitRessortFilter;
  static TrefferFillSettings Read();
};

// What a hit asks of the list that made it. Every call comes from a hit
// thread holding no lock of the hit; the list may fill the hit (and others)
// from inside GetTreffer and GetMeldung.
class ITrefferOwner {
 public:
  // Loads the block of hits around index from the server (the hit is filled
  // by it); negative when nothing could be loaded, also when the list changed
  // while the block was on its way (the hit's index may have moved since).
  virtual HRESULT GetTreffer(ULONG index, bool load) = 0;
  // The index under which the hit at index is shown (the index itself in a plain list).
  virtual LONG MapTrefferIndex(LONG index) = 0;
  // The variant slot that holds the hit at index; -1 when none does.
  virtual LONG GetMutationIndex(LONG index, IZavTreffer* treffer) = 0;
  virtual VorschauType WantVorschau() = 0;
  // The source of that short code among the session's (or, for a list
  // without a session, the alarm definition's); null: none. Counted.
  virtual CComPtr<IZavQuelle> FindQuelle(const CString& kuerzel) = 0;
  // Whether FindQuelle can look at all: false for a list with neither a
  // session nor an alarm definition, whose hits then keep their source.
  virtual bool CanFindQuelle() { return true; }
  // The list's template (null: none) and its COM face.
  virtual CComPtr<IZavSuchvorlage> SucheVorlage() = 0;
  virtual IZavSuche* Suche() = 0;

  virtual HRESULT ChainCount(LONG index, const CString& suchbegriff, KettenTyp kettenTyp, LONG& anzahl) = 0;
  // The message text of the hit at index in the markup ("¿BR" for line
  // feeds, the meta text after a dashed line when asked for; MeldungText.h
  // composes it). A failure the server reports gives S_FALSE and an empty
  // text; no session, a sign-in that ended or a broken transport gives a
  // failure. Only S_OK is a text the user has read.
  virtual HRESULT GetMeldung(LONG index, const CString& mutation, MeldungsFormat format, bool metaText,
                             char16_t recordKind, const CString& uniKey, CString& text) = 0;
  // The attachment records of the hit at index by r_GetExtAttachmentInfo
  // (a failed request, reported through the connection, gives none); no
  // answer at all when the list has no session to ask with, or when another
  // hit's request called this one off (the hit asks again later).
  virtual std::optional<std::vector<AnhangRecord>> ExtAttachmentInfo(LONG index, const CString& mutation) = 0;
  // Whether a request of external attachment information of one of the
  // list's hits is under way, and asking the server to stop it (over a
  // client of its own; nothing when none is under way).
  virtual bool ExtAttachmentInfoRunning() { return false; }
  virtual void CancelExtAttachmentInfo() {}
  // The list has a session and the source is one of the picture-chain sources.
  virtual bool IsImageChainSource(const CString& kuerzel) = 0;
  virtual HRESULT PictureChain(LONG index, LONG calledByMainThread, IZavSuche** suche) = 0;

  // --- what the hit's other properties read (none of it: the defaults) ------------
  // The connection that serves the list: its poll-event list lock guards a load.
  virtual CConnection* Connection() { return nullptr; }
  // The sign-in's connection object as hits use it (read marks, caches,
  // sources, the map-link template, the edition).
  virtual ITrefferHost* MainConnection() { return nullptr; }
  // IZavSuche::m_SortCriteria and m_Suchtyp (SuchType values).
  virtual SortCriteria GetSortCriteria() { return Time; }
  virtual LONG GetSuchtyp() { return 1; }
  // What a hit's m_Suche hands out: the list itself, for the monitoring
  // station's lists their merged list (null when they have none).
  virtual IZavSuche* ReportedSuche() { return Suche(); }
  // The list's session; null when it has none.
  virtual CComPtr<IZavRecherche> Recherche() { return nullptr; }
  // What names the list for as long as any hit it made lives, also after
  // the list went (a hit keeps it weakly); null: the list is not named.
  virtual std::shared_ptr<const void> MakerToken() { return nullptr; }
  // The variant hit objects under index: their number (false when the list
  // refuses the index) and the one at a variant index (null outside them).
  virtual bool NrOfMutations(LONG, LONG&) { return false; }
  virtual CComPtr<IZavTreffer> MutationAt(LONG, LONG) { return nullptr; }
  // The monitoring station a list is served for (empty on the main
  // connection) and the stations whose tasks it owns.
  virtual CString StationKuerzel() { return {}; }
  virtual std::vector<CString> OwnedStations() { return {}; }
  // The monitoring note of the hit at index on the server, outside any
  // operation of the connection. Fetch: S_OK with the server's text, S_FALSE
  // when the server refused (reported through the connection). Store (an
  // empty note deletes it): S_OK when the server took it, S_FALSE when it
  // refused. Both give E_FAIL when the list has no session to ask with.
  virtual HRESULT FetchNevoNote(LONG, CString&) { return E_FAIL; }
  virtual HRESULT StoreNevoNote(LONG, const CString&) { return E_FAIL; }
  // r_GetImage for the attachment ids, outside any operation of the
  // connection, with every address of the answer loaded (when the request
  // asks for it): nullopt when it failed (reported through the connection).
  virtual std::optional<std::vector<AnhangImage>> GetAnhangImage(const std::vector<AnhangId>&, const AnhangRequest&) {
    return std::nullopt;
  }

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
  // Fills the hit from its record (null: from the fields it holds), with the
  // settings read now.
  virtual void Fill(const TrefferRecord* record) = 0;
  // Fills the hit from a record handed over (its texts are taken, not
  // copied), with settings the list read once for the block.
  virtual void Fill(TrefferRecord&& record, const TrefferFillSettings& settings) = 0;
  // The hit's position in its list after hits before it went.
  virtual void SetIndex(LONG index) = 0;
  virtual bool IsLoaded() = 0;
  virtual ITrefferOwner* Owner() = 0;
  // Whether the list of that token made the hit: true also after the list
  // took it out or let it go, false for a null token.
  virtual bool MadeBy(const std::shared_ptr<const void>& token) = 0;
  // The hit's index in the list that made it (a list that took the hit over
  // from another holds it at an index of its own).
  virtual LONG OwnIndex() = 0;
  // The field "UNIKEY" (empty when missing).
  virtual CString GetUniKey() = 0;
  virtual bool HasMutationName(const CString& name) = 0;
  // The read mark, 0 or 1.
  virtual LONG Gelesen() = 0;
  // The list's preview kind changed: a hit bound without one loads again.
  virtual void SetWantVorschau(VorschauType vorschau) = 0;
  // The alarm filter that raised the hit, name and kind together (the alarm
  // list stamps its new hits on the poller's thread; m_Filtername and
  // m_FilterTyp read them).
  virtual void SetAlarmFilter(const CString& name, AlarmFilterTyp typ) = 0;
  // The list lets the hit go for good: the hit no longer reaches it.
  virtual void Detach() = 0;
  // A field the list changed on the server (a note flag), so that the hit
  // shows it without a new load; and the category as decimal text.
  virtual void SetField(std::u16string_view name, const CString& value) = 0;
  virtual void SetNevoCategory(USHORT category) = 0;

 protected:
  ~IListTreffer() = default;
};

// A new hit object with one reference for the caller; null when none could be made.
IListTreffer* NewListTreffer();
// The list side of a hit object of this middleware; null for any other object.
IListTreffer* ListTrefferOf(IZavTreffer* treffer);
