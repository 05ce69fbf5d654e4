#pragma once
// The middleware's COM interfaces as the program calls them: the one place
// in the application core that names middleware headers.
#include "middleware/interfaces/IZavClientDisplay.h"
#include "middleware/interfaces/IZavConnection.h"
#include "middleware/interfaces/IZavConnectionEvents.h"
#include "middleware/interfaces/IZavRechercheVD.h"
#include "middleware/interfaces/IZavRecipientUser.h"
#include "middleware/interfaces/IZavResources.h"
#include "middleware/interfaces/IZavUser.h"
#include "middleware/interfaces/ZavnetClasses.h"
#include "middleware/interfaces/ZavnetTypes.h"

// The text of a BSTR the middleware handed out.
inline CString BstrText(const CComBSTR& text) { return CString(text.view()); }

// A number property of the connection; 0 without a connection or when the getter fails.
inline LONG ConnectionLong(IZavConnection* connection, HRESULT (IZavConnection::*getter)(LONG*)) {
  LONG value = 0;
  if (connection && FAILED((connection->*getter)(&value))) value = 0;
  return value;
}
