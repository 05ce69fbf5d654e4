// The message text of a hit of the list, as the server gives it for the
// hit's index, composed in the message markup (hits/MeldungText.h).
#include "middleware/results/SessionSuche.h"

#include "middleware/connection/Connection.h"
#include "middleware/connection/RecheAdapter.h"
#include "middleware/connection/ZavExceptions.h"
#include "middleware/search/SearchSessionHost.h"
#include "middleware/hits/MeldungText.h"
#include "middleware/services/MessageFormats.h"

HRESULT CSucheAgentur::GetMeldung(LONG index, const CString& mutation, MeldungsFormat format, bool metaText,
                                  char16_t recordKind, const CString& uniKey, CString& text) {
  (void)mutation; // the lists of a session name a hit by its index and unique key
  text.Empty();
  const HostRef current = CurrentHost(); // lambdas below take plain variables
  ISearchSessionHost* const host = current.host;
  const USHORT rechercheId = current.rechercheId;
  if (!host || index < 0) return E_FAIL;
  ITemplateHost& templates = host->Templates();
  const TemplateSession session = templates.Session();
  const CString formatName = MeldungsFormatToText(format, recordKind == u'F', false);
  // The Kiv edition asks nothing for a hit without a unique key, and shows
  // what the server says of a message as its text.
  const bool kiv = host->Connection().m_SessionType == u"KIV";
  if (kiv && uniKey.IsEmpty()) return S_OK;
  try {
    std::optional<CString> composed;
    int rc = 0;
    RpcErrorStatus status;
    {
      const std::unique_lock hold = templates.HoldRecheClient();
      char16_t* receivedText = nullptr;
      char16_t* receivedMeta = nullptr;
      zav::wire::_CErrorStatus* error = nullptr;
      rc = zav::trace::Traced_r_GetMeldung(templates.Trace(), templates.RecheClient(), session.sessionId, rechercheId,
                                           static_cast<DWORD>(index), nullptr, uniKey.c_str(), formatName.c_str(), 0,
                                           1, &receivedText, &receivedMeta, &error);
      status = PlainErrorStatus(error);
      if (kiv && rc == 0 && !status.missing && status.code != 0)
        composed = ConvertToBRText(status.text.c_str(), nullptr, format);
      else
        composed = ConvertToBRText(receivedText, metaText ? receivedMeta : nullptr, format);
    }
    if (!(kiv && rc == 0) && !templates.CheckError(rc, status, 346, None))
      return S_OK; // reported; the hit reads an empty text
    if (std::optional<CString> file = MeldungsFileText()) text = *file;
    else if (composed) text = *composed;
    return S_OK;
  } catch (const rpc_exception&) {
    return E_FAIL;
  }
}
