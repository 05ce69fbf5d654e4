#pragma once
// CTreffer (IZavTreffer): one hit of a result list, made from the fields the
// server sent with its block ("NAME=value" texts); filled once, then only read.
// It keeps its source and its search's template, both found when it is made,
// and its attachments: from its record, or fetched once from the server.
#include "middleware/interfaces/IZavRecherche.h"
#include "middleware/interfaces/IZavTreffer.h"
#include "middleware/search/RechercheCross.h"
#include "middleware/hits/TrefferOwner.h"
#include "platform/CString.h"

#include <mutex>
#include <vector>

class CTreffer : public IZavTreffer, public ITrefferIdentity, public CComObjectRootEx<CComMultiThreadModel> {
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
  void Detach() { Bind(nullptr, -1); }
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

  // Not built in this stand-in.
  HRESULT get_m_Typ(trefferTyp*) override { return E_NOTIMPL; }
  HRESULT get_m_Vorschau(BSTR*) override { return E_NOTIMPL; }
  HRESULT get_m_Spaltenheader(BSTR*) override { return E_NOTIMPL; }
  HRESULT get_m_Header(BSTR*) override { return E_NOTIMPL; }
  HRESULT get_m_MeldungsFormat(MeldungsFormat*) override { return E_NOTIMPL; }
  HRESULT put_m_MeldungsFormat(MeldungsFormat) override { return E_NOTIMPL; }
  HRESULT GetText(LONG, BSTR*) override { return E_NOTIMPL; }
  HRESULT GetAbstract(USHORT, BSTR*) override { return E_NOTIMPL; }
  HRESULT get_m_Gelesen(LONG*) override { return E_NOTIMPL; }
  HRESULT get_m_Kette(BSTR*) override { return E_NOTIMPL; }
  HRESULT get_m_Kettenart(char*) override { return E_NOTIMPL; }
  HRESULT get_m_KettenartChar(char*) override { return E_NOTIMPL; }
  HRESULT get_m_Prio(PrioLevel*) override { return E_NOTIMPL; }
  HRESULT get_m_PrioChar(char*) override { return E_NOTIMPL; }
  HRESULT get_m_QuellenKuerzel(BSTR*) override { return E_NOTIMPL; }
  HRESULT get_m_StammQuellenKuerzel(BSTR*) override { return E_NOTIMPL; }
  HRESULT get_m_Meldungsnummer(BSTR*) override { return E_NOTIMPL; }
  HRESULT get_m_LastModifiedTime(IZavSuchzeit**) override { return E_NOTIMPL; }
  HRESULT get_m_Ressort(BSTR*) override { return E_NOTIMPL; }
  HRESULT get_m_ZweitRessort(BSTR*) override { return E_NOTIMPL; }
  HRESULT get_m_Mutation(BSTR*) override { return E_NOTIMPL; }
  HRESULT get_m_Kostenpflichtig(KostenpflichtigTyp*) override { return E_NOTIMPL; }
  HRESULT get_m_Seite(BSTR*) override { return E_NOTIMPL; }
  HRESULT get_m_Publikation(BSTR*) override { return E_NOTIMPL; }
  HRESULT get_m_Uhrzeit(BSTR*) override { return E_NOTIMPL; }
  HRESULT get_m_Ort(BSTR*) override { return E_NOTIMPL; }
  HRESULT get_m_Stichwort(BSTR*) override { return E_NOTIMPL; }
  HRESULT get_m_SelectedAttachmentIndex(LONG*) override { return E_NOTIMPL; }
  HRESULT put_m_SelectedAttachmentIndex(LONG) override { return E_NOTIMPL; }
  HRESULT get_m_NrOfMutations(LONG*) override { return E_NOTIMPL; }
  HRESULT get_m_GetMutationAt(LONG, IZavTreffer**) override { return E_NOTIMPL; }
  HRESULT get_m_GetMutationIndex(LONG*) override { return E_NOTIMPL; }
  HRESULT get_m_Laenge(LONG*) override { return E_NOTIMPL; }
  HRESULT get_m_Wochentag(BSTR*) override { return E_NOTIMPL; }
  HRESULT get_m_Veranstaltungsart(BSTR*) override { return E_NOTIMPL; }
  HRESULT get_m_UvoBericht(LONG*) override { return E_NOTIMPL; }
  HRESULT get_m_BildBericht(BSTR*) override { return E_NOTIMPL; }
  HRESULT get_m_GrafikBericht(BSTR*) override { return E_NOTIMPL; }
  HRESULT get_m_VideoBericht(BSTR*) override { return E_NOTIMPL; }
  HRESULT get_m_Author(BSTR*) override { return E_NOTIMPL; }
  HRESULT get_m_TopChannel(BSTR*) override { return E_NOTIMPL; }
  HRESULT get_m_Service(BSTR*) override { return E_NOTIMPL; }
  HRESULT get_m_CatchWord(BSTR*) override { return E_NOTIMPL; }
  HRESULT get_m_Embargo(BSTR*) override { return E_NOTIMPL; }
  HRESULT get_m_Storytype(BSTR*) override { return E_NOTIMPL; }
  HRESULT get_m_MailSubject(BSTR*) override { return E_NOTIMPL; }
  HRESULT get_m_Affinity(BSTR*) override { return E_NOTIMPL; }
  HRESULT get_m_Filtername(BSTR*) override { return E_NOTIMPL; }
  HRESULT get_m_FilterTyp(AlarmFilterTyp*) override { return E_NOTIMPL; }
  HRESULT get_m_KettenTyp(KettenTyp*) override { return E_NOTIMPL; }
  HRESULT get_m_Zusatztext(LONG*) override { return E_NOTIMPL; }
  HRESULT get_m_WordCount(LONG*) override { return E_NOTIMPL; }
  HRESULT get_m_EMailMessageId(BSTR*) override { return E_NOTIMPL; }
  HRESULT get_m_EMailMailBox(BSTR*) override { return E_NOTIMPL; }
  HRESULT get_m_GeoUrl(BSTR*) override { return E_NOTIMPL; }
  HRESULT get_m_GeoHtmlString(BSTR*) override { return E_NOTIMPL; }
  HRESULT get_m_URL(BSTR*) override { return E_NOTIMPL; }
  HRESULT get_m_Suchphrase(BSTR*) override { return E_NOTIMPL; }
  HRESULT get_m_Preis(BSTR*) override { return E_NOTIMPL; }
  HRESULT get_m_NevoNoteExist(LONG*) override { return E_NOTIMPL; }
  HRESULT get_m_NevoNote(BSTR*) override { return E_NOTIMPL; }
  HRESULT put_m_NevoNote(BSTR) override { return E_NOTIMPL; }
  HRESULT get_m_NevoCategory(USHORT*) override { return E_NOTIMPL; }
  HRESULT IsTaskOwned(LONG*) override { return E_NOTIMPL; }
  HRESULT get_m_NevoCurrStat(BSTR*) override { return E_NOTIMPL; }
  HRESULT get_m_MessageId(BSTR*) override { return E_NOTIMPL; }
  HRESULT get_m_UpdateId(BSTR*) override { return E_NOTIMPL; }
  HRESULT get_m_IndexSuche(LONG*) override { return E_NOTIMPL; }
  HRESULT IsImageSimilarityPossible(LONG*) override { return E_NOTIMPL; }
  HRESULT IsWatchThis(LONG*) override { return E_NOTIMPL; }
  HRESULT IsTrefferInSuche(IZavSuche*, LONG*) override { return E_NOTIMPL; }
  HRESULT get_m_Suche(IZavSuche**) override { return E_NOTIMPL; }
  HRESULT get_m_TripHighlighting(LONG*) override { return E_NOTIMPL; }
  HRESULT get_m_KnownByUser(LONG*) override { return E_NOTIMPL; }
  HRESULT get_m_MetaText(LONG*) override { return E_NOTIMPL; }
  HRESULT put_m_MetaText(LONG) override { return E_NOTIMPL; }
  HRESULT get_m_AttachmentsPricedSeperatly(LONG*) override { return E_NOTIMPL; }
  HRESULT CancelExtAttachmentInfo() override { return E_NOTIMPL; }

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
