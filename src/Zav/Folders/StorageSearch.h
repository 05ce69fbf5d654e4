#pragma once
// Opening a storage folder's search on the server, for a worker: the
// session, its search and the number of messages the user may not see. A
// storage tab takes the search; the folder manager counts its messages.
#include "platform/com/Com.h"

#include <QString>

struct IZavConnection;
struct IZavSuche;
struct IZavRechercheAblage;

// What the worker found for one folder.
struct StorageTabResult {
  HRESULT hr = E_FAIL;
  LONG notAuthorised = 0;
  QString note;
  CComPtr<IZavRechercheAblage> session;
  CComPtr<IZavSuche> search;
};

// Runs on the worker: opens the folder's session and takes its search.
StorageTabResult OpenStorageSearch(IZavConnection* connection, const QString& name, const QString& costCentre);

// Runs on the worker: the number of messages of the folder, 0 when it cannot be opened.
int StorageMessageCount(IZavConnection* connection, const QString& name, const QString& costCentre);
