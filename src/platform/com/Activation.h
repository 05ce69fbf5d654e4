#pragma once
// Finding and creating components: class registrations are read from the
// registry's HKEY_CLASSES_ROOT, the library named under InprocServer32 is
// loaded once and asked for its class object. Free-threaded: there are no
// apartments, every call runs on the calling thread.
#include "platform/com/Unknown.h"

#include <cstddef>

HRESULT CoInitialize(void* reserved);
HRESULT CoInitializeEx(void* reserved, DWORD coInit);
void CoUninitialize();
HRESULT OleInitialize(void* reserved);
void OleUninitialize();
// Puts a running object into its running state; in-process objects already are.
HRESULT OleRun(IUnknown* unknown);

void* CoTaskMemAlloc(std::size_t bytes);
void CoTaskMemFree(void* block);

// "{…}" text to CLSID; CO_E_CLASSSTRING for anything malformed.
HRESULT CLSIDFromString(LPCOLESTR text, CLSID* clsid);
HRESULT IIDFromString(LPCOLESTR text, IID* iid);
// Writes "{…}" with its terminator; returns the characters written, 0 when cchMax is too small.
int StringFromGUID2(REFGUID guid, LPOLESTR buffer, int cchMax);
// A task-allocated "{…}" text.
HRESULT StringFromCLSID(REFCLSID clsid, LPOLESTR* text);
// Follows CurVer of a version-independent ProgID, then reads its CLSID.
HRESULT CLSIDFromProgID(LPCOLESTR progId, CLSID* clsid);
HRESULT ProgIDFromCLSID(REFCLSID clsid, LPOLESTR* progId);

HRESULT CoGetClassObject(REFCLSID rclsid, DWORD clsContext, void* serverInfo, REFIID riid, void** ppv);
HRESULT CoCreateInstance(REFCLSID rclsid, IUnknown* outer, DWORD clsContext, REFIID riid, void** ppv);
