// The message text of a hit of the list, as the server gives it for the
// hit's index: line feeds become the markup's line marks, and the meta text
// follows after a dashed line when it is asked for.
#include "middleware/results/SessionSuche.h"

#include "middleware/connection/Connection.h"
#include "middleware/connection/RecheAdapter.h"
#include "middleware/connection/ZavExceptions.h"
#include "middleware/search/SearchSessionHost.h"
#include "middleware/services/MessageFormats.h"

namespace {

CString WithLineMarks(const char16_t* text, bool keepLineFeeds) {
  CString marked = text ? CString(text) : CString();
  if (!keepLineFeeds) marked.Replace(u"\n", u"\u00BFBR");
  return marked;
}

} // namespace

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
  try {
    CString message, meta;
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
      const bool html = format == VollFormatHTML;
      message = WithLineMarks(receivedText, html);
      meta = WithLineMarks(receivedMeta, false);
    }
    if (!templates.CheckError(rc, status, 346, None)) return S_OK; // reported; the hit reads an empty text
    text = message;
    if (metaText && !meta.IsEmpty()) {
      text += u"\u00BFBR---------------------------\u00BFBR";
      text += meta;
    }
    return S_OK;
  } catch (const rpc_exception&) {
    return E_FAIL;
  }
}
