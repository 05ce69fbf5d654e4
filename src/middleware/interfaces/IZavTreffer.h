#pragma once
// IZavTreffer: one hit of a result list, one message as the hit list shows it
// in its rows and the message display in full: its texts and typed values,
// display texts, message text, attachments, story variants, references and
// monitoring states. Members in the order of the type library.
//
// Every getter answers E_POINTER for a null out pointer (m_Suche:
// E_INVALIDARG). A getter that reads record data first loads the hit with
// its block; when that fails it answers S_OK and writes nothing.
#include "middleware/interfaces/IZavAnhang.h"
#include "middleware/interfaces/ValueListTypes.h"
#include "middleware/interfaces/ZavnetForward.h"
#include "middleware/interfaces/ZavnetTypes.h"
#include "platform/com/Com.h"

// The kind of alarm filter that raised an alarm hit.
enum AlarmFilterTyp : LONG { AFTAgentur = 0, AFTCrossRe = 1, AFTWatchThis = 2, AFTNotValid = 3 };

struct IZavTreffer : IUnknown {
  // The media type of the hit (trefferTyp, the letter's code).
  virtual HRESULT get_m_Typ(trefferTyp* val) = 0;
  // The preview text of the list's preview kind (empty for titles only).
  virtual HRESULT get_m_Vorschau(BSTR* val) = 0;
  // The tab-separated column texts ("HEADER"); under relevance order the
  // first column carries the hit's number of places or its similarity.
  virtual HRESULT get_m_Spaltenheader(BSTR* val) = 0;
  // The header line of the classic hit list ("HEADERCLASSIC").
  virtual HRESULT get_m_Header(BSTR* val) = 0;
  // The format the message text is asked for in; a change empties the kept text.
  virtual HRESULT get_m_MeldungsFormat(MeldungsFormat* val) = 0;
  virtual HRESULT put_m_MeldungsFormat(MeldungsFormat val) = 0;
  // The message text in the message markup, fetched once per format and meta
  // mode and kept; fetching marks the message read. S_OK and an empty text
  // when it cannot be had.
  virtual HRESULT get_m_Text(BSTR* val) = 0;
  // m_Text with (non-zero) or without the meta text, for this call only.
  virtual HRESULT GetText(LONG bMetaText, BSTR* val) = 0;
  // The text in that format and meta mode, for this call only: the hit's own
  // format and the text it keeps stay as they are, so panes and threads that
  // read the hit meanwhile get their own format.
  virtual HRESULT GetTextInFormat(MeldungsFormat format, LONG bMetaText, BSTR* val) = 0;
  // Always an empty text: the system defines no abstract.
  virtual HRESULT GetAbstract(USHORT lineCount, BSTR* val) = 0;
  // 1 when the message is read (here or in any list of the sign-in).
  virtual HRESULT get_m_Gelesen(LONG* val) = 0;
  virtual HRESULT get_m_Kette(BSTR* val) = 0;
  // The chain kind letter ('F' belongs to, 'K' correction, 176 event reference).
  virtual HRESULT get_m_Kettenart(char* val) = 0;
  // The chain mark shown: '+' for 'F', 'S', 'X'; a blank for 176.
  virtual HRESULT get_m_KettenartChar(char* val) = 0;
  virtual HRESULT get_m_Prio(PrioLevel* val) = 0;
  // The priority mark shown, by the edition ('B', 'V', 'E', 'A' or a digit).
  virtual HRESULT get_m_PrioChar(char* val) = 0;
  // The source the hit comes from; S_OK and none when it is not known.
  virtual HRESULT get_m_Quelle(IZavQuelle** val) = 0;
  virtual HRESULT get_m_QuellenKuerzel(BSTR* val) = 0;
  virtual HRESULT get_m_StammQuellenKuerzel(BSTR* val) = 0;
  // The title line (in the Kiv edition with update method and catchword before it).
  virtual HRESULT get_m_Titel(BSTR* val) = 0;
  virtual HRESULT get_m_MeldungsKey(BSTR* val) = 0;
  virtual HRESULT get_m_Meldungsnummer(BSTR* val) = 0;
  // The hit's own time objects; S_OK and none when it has none.
  virtual HRESULT get_m_Time(IZavSuchzeit** val) = 0;
  virtual HRESULT get_m_LastModifiedTime(IZavSuchzeit** val) = 0;
  virtual HRESULT get_m_Ressort(BSTR* val) = 0;
  virtual HRESULT get_m_ZweitRessort(BSTR* val) = 0;
  virtual HRESULT get_m_Mutation(BSTR* val) = 0;
  virtual HRESULT get_m_Kostenpflichtig(KostenpflichtigTyp* val) = 0;
  virtual HRESULT get_m_Seite(BSTR* val) = 0;
  virtual HRESULT get_m_Publikation(BSTR* val) = 0;
  virtual HRESULT get_m_Uhrzeit(BSTR* val) = 0;
  virtual HRESULT get_m_Ort(BSTR* val) = 0;
  virtual HRESULT get_m_Stichwort(BSTR* val) = 0;
  // The number of attachments; the first call on a hit with external
  // attachments fetches them from the server (once, whatever the outcome).
  virtual HRESULT get_m_NrOfAttachments(LONG* val) = 0;
  // The attachment at index (the same object each time); E_FAIL outside the list.
  virtual HRESULT get_m_Attachment(LONG index, IZavAnhang** val) = 0;
  // An attachment index the caller keeps on the hit (-1 at first).
  virtual HRESULT get_m_SelectedAttachmentIndex(LONG* val) = 0;
  virtual HRESULT put_m_SelectedAttachmentIndex(LONG val) = 0;
  // The names of the hit's variants as its record listed them; E_INVALIDARG
  // for an index outside the names.
  virtual HRESULT get_m_NrOfMutationNames(LONG* val) = 0;
  virtual HRESULT get_m_MutationName(LONG index, BSTR* val) = 0;
  // The variant hit objects of the hit's index in its list, and this hit's
  // place among them (-1 when it is none of them); E_FAIL without a list.
  virtual HRESULT get_m_NrOfMutations(LONG* anzahl) = 0;
  virtual HRESULT get_m_GetMutationAt(LONG index, IZavTreffer** mutationTreffer) = 0;
  virtual HRESULT get_m_GetMutationIndex(LONG* index) = 0;
  virtual HRESULT get_m_Laenge(LONG* val) = 0;
  virtual HRESULT get_m_Wochentag(BSTR* val) = 0;
  virtual HRESULT get_m_Veranstaltungsart(BSTR* val) = 0;
  virtual HRESULT get_m_UvoBericht(LONG* val) = 0;
  virtual HRESULT get_m_BildBericht(BSTR* val) = 0;
  virtual HRESULT get_m_GrafikBericht(BSTR* val) = 0;
  virtual HRESULT get_m_VideoBericht(BSTR* val) = 0;
  virtual HRESULT get_m_Author(BSTR* val) = 0;
  virtual HRESULT get_m_TopChannel(BSTR* val) = 0;
  virtual HRESULT get_m_Service(BSTR* val) = 0;
  virtual HRESULT get_m_CatchWord(BSTR* val) = 0;
  virtual HRESULT get_m_Embargo(BSTR* val) = 0;
  virtual HRESULT get_m_Storytype(BSTR* val) = 0;
  virtual HRESULT get_m_MailSubject(BSTR* val) = 0;
  // The similarity ("12%") or the number of places found ("12 Fundstellen").
  virtual HRESULT get_m_Affinity(BSTR* val) = 0;
  virtual HRESULT get_m_Filtername(BSTR* val) = 0;
  virtual HRESULT get_m_FilterTyp(AlarmFilterTyp* val) = 0;
  // The chain kind a chain search from the hit takes ([ZAV] CHAINSEARCHTYP; KTPDF for a PDF page).
  virtual HRESULT get_m_KettenTyp(KettenTyp* val) = 0;
  virtual HRESULT get_m_Zusatztext(LONG* val) = 0;
  // The hit's unique key (field "UNIKEY").
  virtual HRESULT get_m_UniKey(BSTR* val) = 0;
  virtual HRESULT get_m_WordCount(LONG* val) = 0;
  virtual HRESULT get_m_EMailMessageId(BSTR* val) = 0;
  virtual HRESULT get_m_EMailMailBox(BSTR* val) = 0;
  // The link that opens an e-mail hit in a Notes client (field "LOTUSNOTESURL").
  virtual HRESULT get_m_EMailLotusNotesUrl(BSTR* val) = 0;
  virtual HRESULT get_m_GeoUrl(BSTR* val) = 0;
  // The HTML text of the hit's map link; empty without a map address.
  virtual HRESULT get_m_GeoHtmlString(BSTR* val) = 0;
  virtual HRESULT get_m_URL(BSTR* val) = 0;
  virtual HRESULT get_m_Suchphrase(BSTR* val) = 0;
  virtual HRESULT get_m_Preis(BSTR* val) = 0;
  // The monitoring station's note, category and status of the message.
  virtual HRESULT get_m_NevoNoteExist(LONG* val) = 0;
  virtual HRESULT get_m_NevoNote(BSTR* pVal) = 0;
  virtual HRESULT put_m_NevoNote(BSTR newVal) = 0;
  virtual HRESULT get_m_NevoCategory(USHORT* val) = 0;
  // A task this station owns: directly, or through a station it stands in for.
  virtual HRESULT IsTaskOwned(LONG* success) = 0;
  virtual HRESULT get_m_NevoCurrStat(BSTR* val) = 0;
  // The two halves of "ORIGINALBILDID" around its last ':'.
  virtual HRESULT get_m_MessageId(BSTR* val) = 0;
  virtual HRESULT get_m_UpdateId(BSTR* val) = 0;
  // The index under which the list reports the hit.
  virtual HRESULT get_m_IndexSuche(LONG* val) = 0;
  // Whether the hit's source may start a picture similarity search or a
  // picture chain (the latter also needs the list's session).
  virtual HRESULT IsImageSimilarityPossible(LONG* success) = 0;
  virtual HRESULT IsImageChainPossible(LONG* success) = 0;
  // Whether the list's session holds a watch item for the hit's message.
  virtual HRESULT IsWatchThis(LONG* success) = 0;
  // The search template of the hit's list; E_FAIL without a list.
  virtual HRESULT get_m_Suchvorlage(IZavSuchvorlage** val) = 0;
  // Whether searchSuche is the very list that holds the hit.
  virtual HRESULT IsTrefferInSuche(IZavSuche* searchSuche, LONG* val) = 0;
  // The list the hit belongs to as the program holds it (for the
  // monitoring station's lists their merged list); S_OK and none without one.
  virtual HRESULT get_m_Suche(IZavSuche** val) = 0;
  // The picture chain of the hit as a result list of its own; S_OK and none
  // when the hit has no list.
  virtual HRESULT DoSucheBilderKette(LONG calledByMainThread, IZavSuche** suche) = 0;
  // 1 once a fetched message text carries the highlighting mark.
  virtual HRESULT get_m_TripHighlighting(LONG* val) = 0;
  // 1 for a message a user moved or copied on the monitoring station.
  virtual HRESULT get_m_KnownByUser(LONG* val) = 0;
  // Whether m_Text asks for the meta text (1 at first).
  virtual HRESULT get_m_MetaText(LONG* pVal) = 0;
  virtual HRESULT put_m_MetaText(LONG newVal) = 0;
  // TRUE when the hit's attachments come by a request of their own
  // (field "GETEXTATTACHMENTINFO" above 0) rather than with its record.
  virtual HRESULT get_m_ExtAttachments(LONG* val) = 0;
  virtual HRESULT get_m_AttachmentsPricedSeperatly(LONG* val) = 0;
  // Asks the server to stop a pending external attachment request of the list.
  virtual HRESULT CancelExtAttachmentInfo() = 0;
  // The number of hits of the hit's chain of that kind, narrowed by the term
  // (null or empty: none); the chain's search is not kept.
  virtual HRESULT DoSucheKette(BSTR suchbegriff, KettenTyp kettenTyp, LONG calledByMainThread, LONG* voll) = 0;
};
ZAV_DECLARE_INTERFACE_ID(IZavTreffer, u"{691C07F0-35D7-4C3B-9D4F-3717F83A8F67}");
