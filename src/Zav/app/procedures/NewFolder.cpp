#include "app/procedures/NewFolder.h"

#include "middleware/interfaces/IZavRechercheAblage.h"
#include "middleware/interfaces/IZavSuche.h"

HRESULT MakeAblageIfNew(IZavConnection* connection, const QString& name, const QString& costCentre) {
  if (!connection || name.isEmpty()) return E_POINTER;
  LONG notAuthorised = 0;
  CComBSTR note;
  CComPtr<IZavRechercheAblage> made;
  // The connection makes the folder only when its names lack it, then opens it.
  const HRESULT hr = connection->CreateRechercheAblage(CComBSTR(CString(name.toStdU16String())),
                                                       CComBSTR(CString(costCentre.toStdU16String())),
                                                       &notAuthorised, &note, &made);
  if (FAILED(hr)) return hr;
  return made ? S_OK : kZavRefusedTold; // no folder and no failure: the connection told why
}
