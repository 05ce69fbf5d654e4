#pragma once
// CTreffer (IZavTreffer): one message of a result list, one object per hit
// index and variant. The list binds it to itself (Init) and fills it from its
// server record (Fill), at once or when the hit is first read (EnsureLoaded
// asks the list for the block around it). The hit keeps the record's texts
// and field map, the typed values derived from them by the record's kind,
// its source, attachments and variant names, and caches its message text and
// column header once fetched or built.
//
// One class serves every kind of list: what differs by list reaches the hit
// through its list (TrefferOwner.h). The members are guarded by one lock of
// the hit, never held while the hit calls its list, a connection or the server.
#include "middleware/attachments/AnhangHost.h"
#include "middleware/hits/HitLock.h"
#include "middleware/common/LiveObjects.h"
#include "middleware/hits/SparseText.h"
#include "middleware/hits/TrefferHost.h"
#include "middleware/hits/TrefferOwner.h"
#include "middleware/hits/TrefferRecord.h"
#include "middleware/interfaces/IZavTreffer.h"
#include "middleware/query/Suchzeit.h"
#include "middleware/search/RechercheCross.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string_view>
#include <optional>
#include <vector>

// The result of a load that could not get the poll-event list lock in time:
// the hit stays unloaded and its next read tries again.
inline constexpr HRESULT kTrefferLoadLockTimeout = static_cast<HRESULT>(0x800705B4); // ERROR_TIMEOUT

class CTreffer : public IZavTreffer,
                 public ITrefferIdentity,
                 public IListTreffer,
                 public IAnhangHost,
                 public CComObjectRootEx<CComMultiThreadModelNoCS> {
 public:
  using ComInterfaces = zav::com::ComMap<zav::com::ComEntry<IZavTreffer>, zav::com::ComEntry<ITrefferIdentity>>;

  CTreffer() = default;
  virtual ~CTreffer();
  CTreffer(const CTreffer&) = delete;
  CTreffer& operator=(const CTreffer&) = delete;

  // --- lifecycle (Treffer.cpp) ----------------------------------------------------------
  // --- IListTreffer: what the list does with the hit -------------------------------
  IZavTreffer* Treffer() override { return this; }
  // Binds the new hit to its list at index; with loaded it counts as loaded
  // without a record (and a non-empty title stands for its title).
  void Init(LONG index, ITrefferOwner* list, bool loaded, const CString& title) override;
  // Fills the hit from its record (null: from the fields it holds). The
  // rvalue form takes the record's texts over.
  void Fill(const TrefferRecord* record) override;
  void Fill(const TrefferRecord* record, const TrefferFillSettings& settings);
  void Fill(TrefferRecord&& record, const TrefferFillSettings& settings) override;
  // Makes sure the hit is filled: S_OK at once when it is; otherwise the list
  // loads the block around the hit, under the poll-event list lock of its
  // connection with lockList (kTrefferLoadLockTimeout when that lock is not
  // had in time). S_OK without loading for a hit without a list.
  HRESULT EnsureLoaded(bool lockList);
  // Takes over the record-derived state of another hit (its own time
  // objects, the same attachment objects); its index becomes 0.
  bool CopyFrom(const CTreffer& source);
  bool IsLoaded() override { return m_Loaded.load(std::memory_order_acquire); }
  ITrefferOwner* Owner() override;
  bool MadeBy(const std::shared_ptr<const void>& token) override;
  LONG OwnIndex() override { return GetTrefferIndex(); }
  CString GetUniKey() override;
  bool HasMutationName(const CString& name) override;
  LONG Gelesen() override;
  // The list's new preview kind (also called SetViewMode): for a hit bound
  // without one, its next read loads it again.
  void SetWantVorschau(VorschauType vorschau) override;
  void SetAlarmFilter(const CString& name, AlarmFilterTyp typ) override;
  // Waits for the hit's calls into its list in flight; none reaches it after.
  void Detach() override;

  // --- values the lists set (TrefferListValues.cpp) --------------------------------
  // The attachments from their records, built at most once; an empty list
  // builds nothing. The value of m_AttachmentsLoaded afterwards.
  bool InitAnhaenge(const std::vector<AnhangRecord>& records);
  BOOL SetMutationNames(const std::vector<CString>* names);
  void SetIndex(LONG index) override;
  AlarmFilterTyp SetFilterTyp(AlarmFilterTyp typ);
  CString SetFiltername(CString name);
  void SetNevoCategory(USHORT category) override;
  void SetField(std::u16string_view name, const CString& value) override;

  // --- quick access for the lists (TrefferTextAccess.cpp) --------------------------
  CString GetKette() const;
  LONG GetTrefferIndex() const;
  // The value of a field as the hit holds it (empty when it has none); no load.
  CString Field(std::u16string_view name) const;
  // The bytes the hit takes beside the object itself (for the benchmark).
  std::size_t HeapBytes() const;
  // The number of live hit objects (for tests).
  static long Live() { return CLiveObjects<CTreffer>::Live(); }

  // --- IZavTreffer ---------------------------------------------------------------------
  HRESULT get_m_Typ(trefferTyp* val) override;
  HRESULT get_m_Vorschau(BSTR* val) override;
  HRESULT get_m_Spaltenheader(BSTR* val) override;
  HRESULT get_m_Header(BSTR* val) override;
  HRESULT get_m_MeldungsFormat(MeldungsFormat* val) override;
  HRESULT put_m_MeldungsFormat(MeldungsFormat val) override;
  HRESULT get_m_Text(BSTR* val) override;
  HRESULT GetText(LONG bMetaText, BSTR* val) override;
  HRESULT GetTextInFormat(MeldungsFormat format, LONG bMetaText, BSTR* val) override;
  HRESULT GetAbstract(USHORT lineCount, BSTR* val) override;
  HRESULT get_m_Gelesen(LONG* val) override;
  HRESULT get_m_Kette(BSTR* val) override;
  HRESULT get_m_Kettenart(char* val) override;
  HRESULT get_m_KettenartChar(char* val) override;
  HRESULT get_m_Prio(PrioLevel* val) override;
  HRESULT get_m_PrioChar(char* val) override;
  HRESULT get_m_Quelle(IZavQuelle** val) override;
  HRESULT get_m_QuellenKuerzel(BSTR* val) override;
  HRESULT get_m_StammQuellenKuerzel(BSTR* val) override;
  HRESULT get_m_Titel(BSTR* val) override;
  HRESULT get_m_MeldungsKey(BSTR* val) override;
  HRESULT get_m_Meldungsnummer(BSTR* val) override;
  HRESULT get_m_Time(IZavSuchzeit** val) override;
  HRESULT get_m_LastModifiedTime(IZavSuchzeit** val) override;
  HRESULT get_m_Ressort(BSTR* val) override;
  HRESULT get_m_ZweitRessort(BSTR* val) override;
  HRESULT get_m_Mutation(BSTR* val) override;
  HRESULT get_m_Kostenpflichtig(KostenpflichtigTyp* val) override;
  HRESULT get_m_Seite(BSTR* val) override;
  HRESULT get_m_Publikation(BSTR* val) override;
  HRESULT get_m_Uhrzeit(BSTR* val) override;
  HRESULT get_m_Ort(BSTR* val) override;
  HRESULT get_m_Stichwort(BSTR* val) override;
  HRESULT get_m_NrOfAttachments(LONG* val) override;
  HRESULT get_m_Attachment(LONG index, IZavAnhang** val) override;
  HRESULT get_m_SelectedAttachmentIndex(LONG* val) override;
  HRESULT put_m_SelectedAttachmentIndex(LONG val) override;
  HRESULT get_m_NrOfMutationNames(LONG* val) override;
  HRESULT get_m_MutationName(LONG index, BSTR* val) override;
  HRESULT get_m_NrOfMutations(LONG* anzahl) override;
  HRESULT get_m_GetMutationAt(LONG index, IZavTreffer** mutationTreffer) override;
  HRESULT get_m_GetMutationIndex(LONG* index) override;
  HRESULT get_m_Laenge(LONG* val) override;
  HRESULT get_m_Wochentag(BSTR* val) override;
  HRESULT get_m_Veranstaltungsart(BSTR* val) override;
  HRESULT get_m_UvoBericht(LONG* val) override;
  HRESULT get_m_BildBericht(BSTR* val) override;
  HRESULT get_m_GrafikBericht(BSTR* val) override;
  HRESULT get_m_VideoBericht(BSTR* val) override;
  HRESULT get_m_Author(BSTR* val) override;
  HRESULT get_m_TopChannel(BSTR* val) override;
  HRESULT get_m_Service(BSTR* val) override;
  HRESULT get_m_CatchWord(BSTR* val) override;
  HRESULT get_m_Embargo(BSTR* val) override;
  HRESULT get_m_Storytype(BSTR* val) override;
  HRESULT get_m_MailSubject(BSTR* val) override;
  HRESULT get_m_Affinity(BSTR* val) override;
  HRESULT get_m_Filtername(BSTR* val) override;
  HRESULT get_m_FilterTyp(AlarmFilterTyp* val) override;
  HRESULT get_m_KettenTyp(KettenTyp* val) override;
  HRESULT get_m_Zusatztext(LONG* val) override;
  HRESULT get_m_UniKey(BSTR* val) override;
  HRESULT get_m_WordCount(LONG* val) override;
  HRESULT get_m_EMailMessageId(BSTR* val) override;
  HRESULT get_m_EMailMailBox(BSTR* val) override;
  HRESULT get_m_EMailLotusNotesUrl(BSTR* val) override;
  HRESULT get_m_GeoUrl(BSTR* val) override;
  HRESULT get_m_GeoHtmlString(BSTR* val) override;
  HRESULT get_m_URL(BSTR* val) override;
  HRESULT get_m_Suchphrase(BSTR* val) override;
  HRESULT get_m_Preis(BSTR* val) override;
  HRESULT get_m_NevoNoteExist(LONG* val) override;
  // The note: the hit's own, else asked of the server at every read; a
  // store (empty: a deletion) goes to the server through the list
  // (TrefferNevoNote.cpp).
  HRESULT get_m_NevoNote(BSTR* pVal) override;
  HRESULT put_m_NevoNote(BSTR newVal) override;
  HRESULT get_m_NevoCategory(USHORT* val) override;
  HRESULT IsTaskOwned(LONG* success) override;
  HRESULT get_m_NevoCurrStat(BSTR* val) override;
  HRESULT get_m_MessageId(BSTR* val) override;
  HRESULT get_m_UpdateId(BSTR* val) override;
  HRESULT get_m_IndexSuche(LONG* val) override;
  HRESULT IsImageSimilarityPossible(LONG* success) override;
  HRESULT IsImageChainPossible(LONG* success) override;
  HRESULT IsWatchThis(LONG* success) override;
  HRESULT get_m_Suchvorlage(IZavSuchvorlage** val) override;
  HRESULT IsTrefferInSuche(IZavSuche* searchSuche, LONG* val) override;
  HRESULT get_m_Suche(IZavSuche** val) override;
  HRESULT DoSucheBilderKette(LONG calledByMainThread, IZavSuche** suche) override;
  HRESULT get_m_TripHighlighting(LONG* val) override;
  HRESULT get_m_KnownByUser(LONG* val) override;
  HRESULT get_m_MetaText(LONG* pVal) override;
  HRESULT put_m_MetaText(LONG newVal) override;
  HRESULT get_m_ExtAttachments(LONG* val) override;
  HRESULT get_m_AttachmentsPricedSeperatly(LONG* val) override;
  HRESULT CancelExtAttachmentInfo() override;
  HRESULT DoSucheKette(BSTR suchbegriff, KettenTyp kettenTyp, LONG calledByMainThread, LONG* voll) override;

  // --- IAnhangHost: what the hit's attachments ask of it (TrefferAnhangHost.cpp)
  bool HasConnection() override;
  AnhangHit HitData() override;
  CString PdfQuality(const CString& format) override;
  std::optional<std::vector<AnhangImage>> GetImage(const std::vector<AnhangId>& ids,
                                                   const AnhangRequest& request) override;
  std::optional<std::vector<BYTE>> CachedPicture(const CString& meldungsKey, const CString& format, LONG number,
                                                 const CString& stamp) override;
  void FilePicture(const CString& meldungsKey, const CString& format, LONG number, const CString& stamp,
                   const BYTE* bytes, UINT count) override;
  void Log(const CString& line, bool always) override;

  // --- ITrefferIdentity: what a similarity search tells of its source hit
  CString Meldungsnummer() override;
  CComPtr<IZavSuchzeit> Time() override;

 private:
  // One of the hit's two times: the record's text, made into a search-time
  // object at its first read (a refill with another text makes a new one, so
  // an object a client holds is never rewritten under it).
  // The text is kept in place: a date is fourteen digits at most, and
  // what follows them is never read.
  struct TimeMember {
    std::array<char16_t, 16> chars{};
    std::uint8_t length = 0;
    bool allDay = false;
    CComPtr<CComObject<CSuchzeit>> object;
    std::u16string_view Text() const { return {chars.data(), length}; }
    bool Empty() const { return length == 0; }
    void Set(std::u16string_view newText, bool newAllDay);
    CComPtr<IZavSuchzeit> Object();
  };

  // --- getter frames (TrefferGetters.cpp) -------------------------------------------
  // Loads first when load; S_OK without writing when that fails.
  template <class F>
  HRESULT TextGetter(BSTR* val, bool load, F&& read);
  template <class T, class F>
  HRESULT ValueGetter(T* val, bool load, F&& read);
  HRESULT FieldGetter(BSTR* val, std::u16string_view name, bool load);
  HRESULT TimeGetter(IZavSuchzeit** val, TimeMember CTreffer::*member);
  // Runs call(list) while the hit has its list; false when it has none.
  template <class F>
  bool WithList(F&& call) const;
  // The hits whose calls into their lists this thread is inside, innermost
  // last: a list cut on this thread from inside such a call (it resizes
  // itself while the hit asks it something) must not wait for that call.
  static std::vector<const CTreffer*>& ListCallsOfThisThread();
  // Runs call(host) with the sign-in's connection while the list is
  // attached and has one; false otherwise.
  template <class F>
  bool WithHost(F&& call) const;

  // The short code of the hit's source; none when it has no source.
  std::optional<CString> SourceKuerzel() const;

  // --- the fill's steps ------------------------------------------------------------------
  template <class Record>
  void FillFrom(Record&& record, const TrefferFillSettings& settings);
  // Under m_Lock (TrefferTypedFields.cpp).
  // The message id (update false) or the update id: the halves of the
  // field "ORIGINALBILDID" around its last ':' (the whole field is the
  // message id when it has none). Read from the field map when asked: no
  // list changes that field of a hit.
  static std::u16string_view MessageIdPart(std::u16string_view originalBildId, bool update);
  void InitTypedFields(const TrefferFillSettings& settings);
  // Under m_Lock: the fields the hit hands out as they came. The page and
  // the edition are the newspaper kinds' only.
  std::u16string_view MeldungsKey() const { return m_FieldMap.Lookup(u"MELDUNGSKEY"); }
  std::u16string_view Seite() const { return IsNewspaperKind() ? m_FieldMap.Lookup(u"SEITE") : std::u16string_view(); }
  std::u16string_view Mutation() const {
    return IsNewspaperKind() ? m_FieldMap.Lookup(u"MUTATION") : std::u16string_view();
  }
  bool IsNewspaperKind() const { return m_TrefferArt == u'R' || m_TrefferArt == u'Z'; }
  std::u16string_view Titel() const { return m_FieldMap.Text(CTrefferFields::kTitle); }
  void InitZweitRessort(const TrefferFillSettings& settings);
  bool BuildAnhaenge(const std::vector<AnhangRecord>& records);
  // The list name the message's text is kept under in the caches: the list's
  // search term, "Alarmmessage<index>" without a template.
  CString TextCacheContext() const;
  // m_Text in the given meta mode.
  // format: the one asked for this call; none, the hit's own.
  HRESULT FetchText(bool meta, BSTR* val, std::optional<MeldungsFormat> format = std::nullopt);
  // Under m_Lock: whether the kept text carries the highlighting mark.
  void UpdateTripHighlighting();

  // The hit's values, small ones side by side so that a hit in a list of a
  // hundred thousand takes no room for padding.
  mutable CHitLock m_Lock;
  trefferTyp m_Typ = text;
  PrioLevel m_Prio = Normal;
  LONG m_Laenge = 0;
  LONG m_WordCount = 0;
  BOOL m_Zusatztext = 0;
  AlarmFilterTyp m_FilterTyp = AFTNotValid;
  BOOL m_TripHighlighting = 0;
  MeldungsFormat m_MeldungsFormat = VollFormat;
  LONG m_VorschauTyp = TitleOnly;
  LONG m_TrefferIndex = 0;
  LONG m_IndexSuche = 0;
  LONG m_SelectedAttachmentIndex = -1;
  USHORT m_Affinity = 0;
  char16_t m_TrefferArt = u'T';
  char m_Kettenart = 0;
  bool m_Gelesen = false;
  std::atomic<bool> m_Loaded{false};
  bool m_AttachmentsLoaded = false;
  bool m_MetaText = true;
  bool m_TextMetaText = true;
  // The edition of the sign-in of the hit's list ([USERTYPE] SESSIONTYPE and
  // the prefix), taken when the hit is bound: it does not change while the
  // sign-in lasts, and the title line of every row reads it.
  enum EditionFlag : std::uint8_t { kEditionKiv = 1, kEditionPrefixed = 2, kEditionOxa = 4 };
  std::uint8_t m_Edition = 0;
  // The hit's calls into its list in flight (see m_Suche).
  std::atomic<int> m_ListCalls{0};
  CComPtr<IZavQuelle> m_Quelle;
  TimeMember m_Time;
  TimeMember m_LastModifiedTime;
  // The record's title, preview and context and its fields, in one block;
  // the message key, page and edition are read from its fields.
  CTrefferFields m_FieldMap;
  CSparseText m_Text;
  CSparseText m_ZweitRessort;
  CSparseText m_Spaltenheader;
  CSparseText m_Filtername;
  std::vector<CComPtr<IZavAnhang>> m_Attachments;
  std::vector<CString> m_MutationNames;
  // The list (not counted; null for a hit never bound or let go), and the
  // hit's calls into it in flight, which Detach waits for (counted up under
  // m_Lock while m_Suche is there).
  ITrefferOwner* m_Suche = nullptr;
  // The list that bound the hit, kept when it lets the hit go.
  std::weak_ptr<const void> m_MadeBy;
  [[no_unique_address]] CLiveObjects<CTreffer> m_Live;
};
