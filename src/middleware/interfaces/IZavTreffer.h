#pragma once
// IZavTreffer: one hit of a result list, as far as the program reads it yet:
// its title line, its unique message key, the template of its search, its
// date and its source, the size of the chain it belongs to, its attachments
// and its picture chain, its variant names, unique key, e-mail link and
// message text.
#include "middleware/interfaces/IZavAnhang.h"
#include "middleware/interfaces/ZavnetForward.h"
#include "middleware/interfaces/ZavnetTypes.h"
#include "platform/com/Com.h"

// The kind of alarm filter that found an alarm hit.
enum AlarmFilterTyp : LONG { AFTAgentur = 0, AFTCrossRe = 1, AFTWatchThis = 2, AFTNotValid = 3 };

struct IZavTreffer : IUnknown {
  virtual HRESULT get_m_Titel(BSTR* titel) = 0;
  virtual HRESULT get_m_MeldungsKey(BSTR* key) = 0;
  // The search template of the hit's search; S_OK and none when it has none.
  virtual HRESULT get_m_Suchvorlage(IZavSuchvorlage** vorlage) = 0;
  // The hit's date and time; S_OK and none when it has none.
  virtual HRESULT get_m_Time(IZavSuchzeit** time) = 0;
  // The source the hit comes from; S_OK and none when it is not known.
  virtual HRESULT get_m_Quelle(IZavQuelle** quelle) = 0;
  // The number of hits of the hit's chain of that kind, narrowed by the term
  // (null or empty: none); the chain's search is not kept.
  virtual HRESULT DoSucheKette(BSTR suchbegriff, KettenTyp kettenTyp, LONG calledByMainThread, LONG* anzahl) = 0;
  // The hit's unique key (field "UNIKEY").
  virtual HRESULT get_m_UniKey(BSTR* key) = 0;
  // The names of the hit's variants as its record listed them.
  virtual HRESULT get_m_NrOfMutationNames(LONG* anzahl) = 0;
  // E_INVALIDARG for an index outside the names.
  virtual HRESULT get_m_MutationName(LONG index, BSTR* name) = 0;
  // The link that opens an e-mail hit in a Notes client (field "LOTUSNOTESURL").
  virtual HRESULT get_m_EMailLotusNotesUrl(BSTR* url) = 0;
  // The message text in the message-text markup, fetched from the server
  // once and kept; S_OK and an empty text when it cannot be fetched.
  virtual HRESULT get_m_Text(BSTR* text) = 0;
  // TRUE when the hit's attachments come by a request of their own
  // (field "GETEXTATTACHMENTINFO" above 0) rather than with its record.
  virtual HRESULT get_m_ExtAttachments(LONG* ext) = 0;
  // The number of attachments; the first call on a hit with external
  // attachments fetches them from the server (once, whatever the outcome).
  virtual HRESULT get_m_NrOfAttachments(LONG* anzahl) = 0;
  // The attachment at index (the same object each time); E_FAIL outside the list.
  virtual HRESULT get_m_Attachment(LONG index, IZavAnhang** anhang) = 0;
  // TRUE when the hit's source may start a picture chain and its list has a session.
  virtual HRESULT IsImageChainPossible(LONG* success) = 0;
  // The picture chain of the hit as a result list of its own; S_OK and none
  // when the hit has no list.
  virtual HRESULT DoSucheBilderKette(LONG calledByMainThread, IZavSuche** suche) = 0;
};
ZAV_DECLARE_INTERFACE_ID(IZavTreffer, u"{5E9C0B42-7A13-4D86-B2F1-C84D6A0E3F95}");
