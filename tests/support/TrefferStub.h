/*
 * Answers calls through IZavTreffer with one failure code, so a test's hit needs code only for the
 * members its test reads. The bodies store nothing, write to no out parameter and call no other
 * member. A getter that a derived class overrides therefore has no effect on its neighbours, and a
 * value handed to a setter is gone. Code under test that checks the HRESULT sees a failed read
 * where there is no override, not an empty value.
 */
#pragma once
// A hit whose every member answers E_NOTIMPL: the base of the tests' own
// hits, which override what their test reads.
#include "middleware/interfaces/IZavRecherche.h"
#include "middleware/interfaces/IZavTreffer.h"

// A derived hit has to repeat a signature exactly and should mark it override; otherwise a
// mistyped parameter declares a new function, and calls through the interface still land here. The
// override marks in this class do the same job towards IZavTreffer: a changed signature there
// stops the build here. QueryInterface, AddRef and Release are not among these members, so the
// stub itself keeps no reference count.
class CTrefferStub : public IZavTreffer {
 public:
  HRESULT get_m_Typ(trefferTyp*) override { return E_NOTIMPL; }
  // E_NOTIMPL is a failing HRESULT, and the BSTR is neither allocated nor set to null. A caller
  // that ignores the result reads whatever its variable held before.
  HRESULT get_m_Vorschau(BSTR*) override { return E_NOTIMPL; }
  HRESULT get_m_Spaltenheader(BSTR*) override { return E_NOTIMPL; }
  HRESULT get_m_Header(BSTR*) override { return E_NOTIMPL; }
  HRESULT get_m_MeldungsFormat(MeldungsFormat*) override { return E_NOTIMPL; }
  // The value is dropped, so a test that writes a format and reads it back must override both this
  // and the getter.
  HRESULT put_m_MeldungsFormat(MeldungsFormat) override { return E_NOTIMPL; }
  HRESULT get_m_Text(BSTR*) override { return E_NOTIMPL; }
  // Not linked to get_m_Text or GetTextInFormat: a hit that overrides just one of the three still
  // fails on the others.
  HRESULT GetText(LONG, BSTR*) override { return E_NOTIMPL; }
  HRESULT GetTextInFormat(MeldungsFormat, LONG, BSTR*) override { return E_NOTIMPL; }
  HRESULT GetAbstract(USHORT, BSTR*) override { return E_NOTIMPL; }
  HRESULT get_m_Gelesen(LONG*) override { return E_NOTIMPL; }
  HRESULT get_m_Kette(BSTR*) override { return E_NOTIMPL; }
  HRESULT get_m_Kettenart(char*) override { return E_NOTIMPL; }
  HRESULT get_m_KettenartChar(char*) override { return E_NOTIMPL; }
  HRESULT get_m_Prio(PrioLevel*) override { return E_NOTIMPL; }
  HRESULT get_m_PrioChar(char*) override { return E_NOTIMPL; }
  // No interface pointer is handed out, so there is no reference for the caller to release.
  HRESULT get_m_Quelle(IZavQuelle**) override { return E_NOTIMPL; }
  HRESULT get_m_QuellenKuerzel(BSTR*) override { return E_NOTIMPL; }
  HRESULT get_m_StammQuellenKuerzel(BSTR*) override { return E_NOTIMPL; }
  HRESULT get_m_Titel(BSTR*) override { return E_NOTIMPL; }
  HRESULT get_m_MeldungsKey(BSTR*) override { return E_NOTIMPL; }
  HRESULT get_m_Meldungsnummer(BSTR*) override { return E_NOTIMPL; }
  HRESULT get_m_Time(IZavSuchzeit**) override { return E_NOTIMPL; }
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
  // Fails rather than reporting 0. A hit without attachments needs an override that stores 0 and
  // returns S_OK; one that reports 2 needs get_m_Attachment as well.
  HRESULT get_m_NrOfAttachments(LONG*) override { return E_NOTIMPL; }
  HRESULT get_m_Attachment(LONG, IZavAnhang**) override { return E_NOTIMPL; }
  HRESULT get_m_SelectedAttachmentIndex(LONG*) override { return E_NOTIMPL; }
  HRESULT put_m_SelectedAttachmentIndex(LONG) override { return E_NOTIMPL; }
  HRESULT get_m_NrOfMutationNames(LONG*) override { return E_NOTIMPL; }
  HRESULT get_m_MutationName(LONG, BSTR*) override { return E_NOTIMPL; }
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
  HRESULT get_m_UniKey(BSTR*) override { return E_NOTIMPL; }
  HRESULT get_m_WordCount(LONG*) override { return E_NOTIMPL; }
  HRESULT get_m_EMailMessageId(BSTR*) override { return E_NOTIMPL; }
  HRESULT get_m_EMailMailBox(BSTR*) override { return E_NOTIMPL; }
  HRESULT get_m_EMailLotusNotesUrl(BSTR*) override { return E_NOTIMPL; }
  HRESULT get_m_GeoUrl(BSTR*) override { return E_NOTIMPL; }
  HRESULT get_m_GeoHtmlString(BSTR*) override { return E_NOTIMPL; }
  HRESULT get_m_URL(BSTR*) override { return E_NOTIMPL; }
  HRESULT get_m_Suchphrase(BSTR*) override { return E_NOTIMPL; }
  HRESULT get_m_Preis(BSTR*) override { return E_NOTIMPL; }
  HRESULT get_m_NevoNoteExist(LONG*) override { return E_NOTIMPL; }
  HRESULT get_m_NevoNote(BSTR*) override { return E_NOTIMPL; }
  // The string passed in is neither kept nor freed here, so it stays the caller's.
  HRESULT put_m_NevoNote(BSTR) override { return E_NOTIMPL; }
  HRESULT get_m_NevoCategory(USHORT*) override { return E_NOTIMPL; }
  // A failure is not a "no": a test that needs either answer has to write it and return S_OK.
  HRESULT IsTaskOwned(LONG*) override { return E_NOTIMPL; }
  HRESULT get_m_NevoCurrStat(BSTR*) override { return E_NOTIMPL; }
  HRESULT get_m_MessageId(BSTR*) override { return E_NOTIMPL; }
  HRESULT get_m_UpdateId(BSTR*) override { return E_NOTIMPL; }
  HRESULT get_m_IndexSuche(LONG*) override { return E_NOTIMPL; }
  HRESULT IsImageSimilarityPossible(LONG*) override { return E_NOTIMPL; }
  HRESULT IsImageChainPossible(LONG*) override { return E_NOTIMPL; }
  HRESULT IsWatchThis(LONG*) override { return E_NOTIMPL; }
  HRESULT get_m_Suchvorlage(IZavSuchvorlage**) override { return E_NOTIMPL; }
  HRESULT IsTrefferInSuche(IZavSuche*, LONG*) override { return E_NOTIMPL; }
  HRESULT get_m_Suche(IZavSuche**) override { return E_NOTIMPL; }
  HRESULT DoSucheBilderKette(LONG, IZavSuche**) override { return E_NOTIMPL; }
  HRESULT get_m_TripHighlighting(LONG*) override { return E_NOTIMPL; }
  HRESULT get_m_KnownByUser(LONG*) override { return E_NOTIMPL; }
  HRESULT get_m_MetaText(LONG*) override { return E_NOTIMPL; }
  HRESULT put_m_MetaText(LONG) override { return E_NOTIMPL; }
  HRESULT get_m_ExtAttachments(LONG*) override { return E_NOTIMPL; }
  HRESULT get_m_AttachmentsPricedSeperatly(LONG*) override { return E_NOTIMPL; }
  // Has no out parameter, so the returned code is all a caller can learn.
  HRESULT CancelExtAttachmentInfo() override { return E_NOTIMPL; }
  // Starts no search and leaves the LONG behind the last parameter as it was.
  HRESULT DoSucheKette(BSTR, KettenTyp, LONG, LONG*) override { return E_NOTIMPL; }
};
