/*
 * Passes option reads and writes of the frame and control interfaces on to the parameter store,
 * turning text between QString and CString on the way. Option values are not cached here, so each
 * read asks the store again. Profile numbers come through CRegistry instead.
 */
#include "app/ServiceBridges.h"

#include "app/ParameterStore.h"
#include "app/TraceLog.h"
#include "utility/Registry.h"

namespace {
CString ToCString(const QString& text) { return CString(text.toStdU16String()); }
QString ToQString(const CString& text) { return QString::fromStdU16String(text.str()); }
} // namespace

COLORREF CAppFrameServices::GetColor(int colourId) { return m_store.Get_Color(colourId); }
// Any nonzero stored value reads as true, while PutBool writes exactly 1 or 0: a stored 2, read
// and put back, becomes 1.
bool CAppFrameServices::GetBool(int optionId) { return m_store.Get_BOOL(optionId) != 0; }
void CAppFrameServices::PutBool(int optionId, bool value) { m_store.Put_BOOL(optionId, value ? 1 : 0); }
void CAppFrameServices::WriteTraceLog(const QString& text, int category) {
  ::WriteTraceLog(ToCString(text), category);
}

DWORD CAppControlServices::GetDWORD(int optionId) { return m_store.Get_DWORD(optionId); }
void CAppControlServices::PutDWORD(int optionId, DWORD value) { m_store.Put_DWORD(optionId, value); }
QString CAppControlServices::GetString(int optionId) { return ToQString(m_store.Get_String(optionId)); }
void CAppControlServices::PutString(int optionId, const QString& value) {
  m_store.Put_String(optionId, ToCString(value));
}
long CAppControlServices::GetProfileLong(const QString& section, const QString& key, long defaultValue) {
  return CRegistry::GetPrivateProfileLong(ToCString(section), ToCString(key), defaultValue);
}
