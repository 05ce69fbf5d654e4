/*
 * Puts the inbox hit count into a window title. The count is read through the middleware and
 * handed to the overload without a connection, which picks the strings.
 */
#include "app/helpers/RechercheTitle.h"

#include "app/helpers/RechercheTypes.h"
#include "app/helpers/SearchHelpers.h"
#include "middleware/interfaces/IZavRechercheNevo.h"
#include "platform/com/ComError.h"

std::optional<LONG> InboxHitCount(IZavConnection* connection) {
  if (!connection) return {};
  // A title must not fail: a call that fails leaves the plain inbox title.
  try {
    LONG allowed = 0;
    zav::com::Check(connection->get_m_ReceiveNevoAblagenErlaubt(&allowed));
    // Without the right to receive, the inbox itself is not requested.
    if (!allowed) return {};
    CComPtr<IZavRechercheNevo> inbox;
    zav::com::Check(connection->get_m_RechercheNevo(0, &inbox));
    if (!inbox) return {};
    CComPtr<IZavSuche> list;
    zav::com::Check(inbox->get_m_Suche(&list));
    if (!list) return {};
    LONG hits = 0;
    zav::com::Check(list->get_m_NrOfTreffer(&hits));
    return hits;
  } catch (const _com_error&) {
    return {};
  }
}

CString GetRechercheTypeTitle(IZavConnection* connection, int type, bool newWindow, bool noCount) {
  std::optional<LONG> hits;
  // Other types and noCount skip the middleware calls; an empty count later selects the plain
  // inbox title.
  if (type == kRechercheZavNevo && !noCount) hits = InboxHitCount(connection);
  return GetRechercheTypeTitle(type, newWindow, noCount, hits);
}
