#pragma once
// CTreffer (IZavTreffer): one hit of a result list, made from the fields the
// server sent with its block ("NAME=value" texts); filled once, then only read.
// It keeps its source and its search's template, both found when it is made,
// and its attachments: from its record, or fetched once from the server.
#include "middleware/interfaces/IZavRecherche.h"
#include "middleware/interfaces/IZavTreffer.h"
#include "middleware/search/RechercheCross.h"
#include "middleware/common/LiveObjects.h"
#include "middleware/hits/TrefferOwner.h"
#include "platform/CString.h"

#include <atomic>
#include <mutex>
#include <vector>

class CTreffer : public IZavTreffer,
                 public ITrefferIdentity,
                 public IListTreffer,
                 public CComObjectRootEx<CComMultiThreadModel> {
 public:
  using ComInterfaces = zav::com::ComMap<zav::com::ComEntry<IZavTreffer>, zav::com::ComEntry<ITrefferIdentity>>;

  void Init(std::vector<CString> fields, IZavQuelle* quelle, IZavSuchvorlage* vorlage) {
    m_Fields = std::move(fields);
    m_Quelle = quelle;
    m_Suchvorlage = vorlage;
  }
  // The list and index the hit belongs to (not counted: the list detaches
  // its hits before it goes).
  void Bind(ITrefferOwner* owner, LONG index);

  // --- IListTreffer: what the list does with the hit
  IZavTreffer* Treffer() override { return this; }
  void Init(LONG index, ITrefferOwner* list, bool loaded, const CString& title) override;
  // Fills the hit once: a later record of the same hit changes nothing.
  void Fill(const TrefferRecord* record) override;
  void SetIndex(LONG index) override { Bind(Owner(), index); }
  bool IsLoaded() override { return m_Loaded.load(); }
  ITrefferOwner* Owner() override { return m_OwnerLink.load(); }
  CString GetUniKey() override { return Field(u"UNIKEY"); }
  bool HasMutationName(const CString& name) override;
  LONG Gelesen() override { return m_Read ? 1 : 0; }
  void SetWantVorschau(VorschauType) override {}
  void SetAlarmFilter(const CString& name, AlarmFilterTyp typ) override;
  CString AlarmFiltername() override;
  AlarmFilterTyp AlarmFilterKind() override;
  void Detach() override { Bind(nullptr, -1); }
  // The number of live hit objects (for tests).
  static long Live() { return CLiveObjects<CTreffer>::Live(); }
  // The value of the first field of that name; empty when there is none.
  CString Field(const CString& name) const;

  HRESULT get_m_Titel(BSTR* titel) override;
  HRESULT get_m_MeldungsKey(BSTR* key) override;
  HRESULT get_m_Suchvorlage(IZavSuchvorlage** vorlage) override;
  HRESULT get_m_Time(IZavSuchzeit** time) override;
  HRESULT get_m_Quelle(IZavQuelle** quelle) override;
  HRESULT DoSucheKette(BSTR suchbegriff, KettenTyp kettenTyp, LONG calledByMainThread, LONG* anzahl) override;
  HRESULT get_m_UniKey(BSTR* key) override;
  HRESULT get_m_NrOfMutationNames(LONG* anzahl) override;
  HRESULT get_m_MutationName(LONG index, BSTR* name) override;
  HRESULT get_m_EMailLotusNotesUrl(BSTR* url) override;
  HRESULT get_m_Text(BSTR* text) override;
  // The variant names and kind letter of the hit's record.
  void InitRecord(std::vector<CString> mutationNames, char16_t recordKind);
  HRESULT get_m_ExtAttachments(LONG* ext) override;
  HRESULT get_m_NrOfAttachments(LONG* anzahl) override;
  HRESULT get_m_Attachment(LONG index, IZavAnhang** anhang) override;
  HRESULT IsImageChainPossible(LONG* success) override;
  HRESULT DoSucheBilderKette(LONG calledByMainThread, IZavSuche** suche) override;
  // Builds the attachments from records once; an empty list builds nothing
  // and leaves the list open for the external fetch.
  bool InitAnhaenge(const std::vector<AnhangRecord>& records);

  // --- ITrefferIdentity: what a similarity search tells of its source hit
  CString Meldungsnummer() override { return Field(u"MELDUNGSKEY"); }
  // The hit's date ("YYYYMMDDhhmmss"); null when it has none.
  CComPtr<IZavSuchzeit> Time() override;

 private:
  HRESULT FieldOut(const char16_t* name, BSTR* out) const;

  std::vector<CString> m_Fields;
  CComPtr<IZavQuelle> m_Quelle;
  CComPtr<IZavSuchvorlage> m_Suchvorlage;
  // Held while the owner is called, so the list cannot detach meanwhile.
  std::mutex m_OwnerMutex;
  ITrefferOwner* m_Owner = nullptr;
  std::atomic<ITrefferOwner*> m_OwnerLink{nullptr}; // the same, read without the lock
  std::atomic<bool> m_Loaded{false};
  // The alarm filter that found the hit; set by the alarm list on the poller
  // thread while the program may read it.
  std::mutex m_FilterMutex;
  CString m_Filtername;
  AlarmFilterTyp m_FilterTyp = AFTNotValid;
  bool m_Read = false;
  CLiveObjects<CTreffer> m_Live;
  LONG m_Index = -1;
  std::vector<CString> m_MutationNames;
  char16_t m_RecordKind = u'T';
  // The message text as fetched, and the meta mode it was fetched with.
  std::mutex m_TextMutex;
  CString m_Text;
  MeldungsFormat m_MeldungsFormat = VollFormat;
  bool m_MetaText = true;
  bool m_CachedMetaText = true;
  // The attachments, built at most once (m_AttachmentsLoaded never goes back).
  std::mutex m_AnhangMutex;
  std::vector<CComPtr<IZavAnhang>> m_Anhaenge;
  bool m_AttachmentsLoaded = false;
};
