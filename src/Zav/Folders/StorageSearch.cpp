/*
 * Opens a folder's session on the connection, starts its search and returns both in one record,
 * with any failure kept in its HRESULT. The message count runs the same opening and then asks the
 * search for its hits.
 */
#include "Folders/StorageSearch.h"

#include "middleware/interfaces/IZavConnection.h"
#include "middleware/interfaces/IZavRechercheAblage.h"
#include "middleware/interfaces/IZavSuche.h"

namespace {
QString Qt16(const CComBSTR& text) {
  return text.m_str ? QString::fromUtf16(reinterpret_cast<const char16_t*>(text.m_str)) : QString();
}
} // namespace

StorageTabResult OpenStorageSearch(IZavConnection* connection, const QString& name, const QString& costCentre) {
  StorageTabResult result;
  if (!connection) return result;
  try {
    CComBSTR note;
    result.hr = connection->CreateRechercheAblage(CComBSTR(CString(name.toStdU16String())),
                                                  CComBSTR(CString(costCentre.toStdU16String())), &result.notAuthorised,
                                                  &note, &result.session);
    if (FAILED(result.hr) || !result.session) return result;
    result.note = Qt16(note);
    // Not the main thread: the session must not pump its messages here.
    result.hr = result.session->DoSuche(0, &result.search);
    // The session's own note replaces the one from its creation only when it can be read and is
    // not null.
    CComBSTR sessionNote;
    if (SUCCEEDED(result.session->get_m_Note(&sessionNote)) && sessionNote.m_str) result.note = Qt16(sessionNote);
  } catch (...) {
    // The record may already hold a session or a search here, so callers must test hr before using
    // either.
    result.hr = E_FAIL;
  }
  return result;
}

int StorageMessageCount(IZavConnection* connection, const QString& name, const QString& costCentre) {
  const StorageTabResult result = OpenStorageSearch(connection, name, costCentre);
  LONG count = 0;
  if (SUCCEEDED(result.hr) && result.search && FAILED(result.search->get_m_NrOfTreffer(&count))) count = 0;
  return static_cast<int>(count);
}
