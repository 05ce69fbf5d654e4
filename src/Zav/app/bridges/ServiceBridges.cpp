/*
 * Answers the frame framework and the control library from the local parameter store, the
 * server-side user settings and the values behind CRegistry, converting text between QString and
 * CString at the crossing. Frame options held as DWORD or string are first looked up in the
 * store's tables; an id not found there goes to the default services of the base class. The
 * frame's monitoring reads ask the user settings and fall back when that fails, while the controls
 * read held values only.
 */
#include "app/bridges/ServiceBridges.h"

#include "FrameManager/AppServices.h"
#include "app/settings/ParameterStore.h"
#include "app/settings/ParameterTables.h"
#include "app/settings/StartupSettings.h"
#include "app/trace/TraceLog.h"
#include "app/settings/UserSettingsStore.h"
#include "platform/com/ComError.h"
#include "utility/Registry.h"

namespace {
CString ToCString(const QString& text) { return CString(text.toStdU16String()); }
QString ToQString(const CString& text) { return QString::fromStdU16String(text.str()); }
} // namespace

COLORREF CAppFrameServices::GetColor(int colourId) { return m_store.Get_Color(colourId); }
bool CAppFrameServices::GetBool(int optionId) { return m_store.Get_BOOL(optionId) != 0; }
void CAppFrameServices::PutBool(int optionId, bool value) { m_store.Put_BOOL(optionId, value ? 1 : 0); }
// PutDWORD makes the same table test, so an id is read from where it was written. Changing the
// test in one of them alone would separate the two; the string pair below follows the same rule.
DWORD CAppFrameServices::GetDWORD(int optionId) {
  return FindDwordOption(optionId) ? m_store.Get_DWORD(optionId) : CDefaultFrameServices::GetDWORD(optionId);
}

void CAppFrameServices::PutDWORD(int optionId, DWORD value) {
  if (FindDwordOption(optionId)) m_store.Put_DWORD(optionId, value);
  else CDefaultFrameServices::PutDWORD(optionId, value);
}

QString CAppFrameServices::GetString(int stringId) {
  return FindStringOption(stringId) ? ToQString(m_store.Get_String(stringId)) : CDefaultFrameServices::GetString(stringId);
}

void CAppFrameServices::PutString(int stringId, const QString& text) {
  if (FindStringOption(stringId)) m_store.Put_String(stringId, ToCString(text));
  else CDefaultFrameServices::PutString(stringId, text);
}

LOGFONT CAppFrameServices::GetDisplayFont(int fontId, bool printer) { return *m_store.Get_Font(fontId, printer); }

// Windows ask while they paint: a monitoring connection that is missing or
// refuses gives the defaults rather than an error.
LOGFONT CAppFrameServices::GetNevoFont(int fontId) {
  // The local store answers when there are no server-side settings and also for ids that are not
  // monitoring fonts. By the ranges in the header, font 10 comes from the server's settings, while
  // font 13 stays local even with them.
  if (!m_nevoSettings || !CUserSettingsStore::IsNevoFontId(fontId)) return *m_store.Get_Font(fontId);
  try {
    return *m_nevoSettings->Get_NevoFont(fontId);
  } catch (const _com_error&) {
    // Asks the same store again with the last argument true, which is the way to the defaults.
    // Only a _com_error leads here; other exceptions pass to the caller.
    return *m_nevoSettings->Get_NevoFont(fontId, false, true);
  }
}

DWORD CAppFrameServices::GetNevoOption(int optionId) {
  if (!m_nevoSettings) return CDefaultFrameServices::GetNevoOption(optionId);
  try {
    // The cast keeps the bits of a negative answer, so -1 comes out as 4294967295. The controls'
    // GetNevoOption turns negative values into 0 instead.
    return static_cast<DWORD>(m_nevoSettings->Get_NevoOption(optionId));
  } catch (const _com_error&) {
    return static_cast<DWORD>(m_nevoSettings->Get_NevoOption(optionId, true));
  }
}

QString CAppFrameServices::GetIniString(const QString& section, const QString& key, const QString& fallback) {
  return ToQString(CRegistry::GetPrivateProfileStringEx(ToCString(section), ToCString(key), ToCString(fallback)));
}

namespace {
// Puts the user's name before the value's name: "Layout" for user "user1" becomes "user1\Layout".
// While the store has no user name, a per-user text falls back to plain "Layout", the shared name,
// and is no longer found there once a user name is set. Reading and writing both build the name
// here, so they agree.
CString StoredName(const CParameterStore& store, const QString& name, bool perUser) {
  const CString own = ToCString(name);
  return perUser && !store.UserName().IsEmpty() ? store.UserName() + u"\\" + own : own;
}
} // namespace

DWORD CAppFrameServices::GetDlgPlacementValue(int rechercheType, const QString& pane, const QString& name) {
  return m_store.Get_DlgPlacementValue(rechercheType, ToCString(pane), ToCString(name));
}

void CAppFrameServices::PutDlgPlacementValue(int rechercheType, const QString& pane, const QString& name, DWORD value) {
  m_store.Put_DlgPlacementValue(rechercheType, ToCString(pane), ToCString(name), value);
}

QString CAppFrameServices::GetStoredText(const QString& name, bool perUser) {
  CRegistry settings(SettingsRootPath());
  // Starts empty, so a read that fills in nothing gives an empty text, which the caller can't tell
  // from a stored empty one.
  CString value;
  settings.ReadString(StoredName(m_store, name, perUser).c_str(), value);
  return ToQString(value);
}

void CAppFrameServices::PutStoredText(const QString& name, bool perUser, const QString& value) {
  CRegistry settings(SettingsRootPath());
  settings.WriteString(StoredName(m_store, name, perUser).c_str(), ToCString(value));
}

int CAppFrameServices::GetFramesetProfile() { return static_cast<int>(m_store.Get_FramesetProfile()); }
// A negative profile survives the round trip: -1 is stored as 4294967295 and the cast in
// GetFramesetProfile brings it back as -1.
void CAppFrameServices::PutFramesetProfile(int profile) { m_store.Put_FramesetProfile(static_cast<DWORD>(profile)); }
DWORD CAppFrameServices::GetTimeout() { return m_store.Get_Timeout(); }
void CAppFrameServices::PutTimeout(DWORD seconds) { m_store.Put_Timeout(seconds); }

void CAppFrameServices::GetFindOptions(QString& text, DWORD& flags) {
  CString stored;
  // Cleared first, so the caller gets 0 rather than its own old flags if the store writes none.
  // The text is likewise replaced in any case.
  flags = 0;
  m_store.Get_FindOptions(stored, flags);
  text = ToQString(stored);
}

void CAppFrameServices::PutFindOptions(const QString& text, DWORD flags) { m_store.Put_FindOptions(ToCString(text), flags); }

QString CAppFrameServices::GetEdition() {
  // The comparison ignores case, so "KIV" and "kiv" both give "Kiv"; any other edition keeps its
  // own spelling.
  return m_edition.compare(QLatin1String("KIV"), Qt::CaseInsensitive) == 0 ? QStringLiteral("Kiv") : m_edition;
}

// The leading :: in the body reaches the global trace function; without it the name would find
// this method itself.
void CAppFrameServices::WriteTraceLog(const QString& text, int category) {
  ::WriteTraceLog(ToCString(text), category);
}

DWORD CAppControlServices::GetDWORD(int optionId) { return m_store.Get_DWORD(optionId); }
int CAppControlServices::GetNevoOption(int optionId) {
  if (!m_userSettings) return 0;
  const LONG value = m_userSettings->Held_NevoOption(optionId);
  // A negative held value reads as 0: 5 stays 5, -1 becomes 0. The caller therefore can't tell a
  // missing store or a negative value from an option that is really 0.
  return value < 0 ? 0 : static_cast<int>(value);
}
void CAppControlServices::PutDWORD(int optionId, DWORD value) { m_store.Put_DWORD(optionId, value); }
QString CAppControlServices::GetString(int optionId) { return ToQString(m_store.Get_String(optionId)); }
void CAppControlServices::PutString(int optionId, const QString& value) {
  m_store.Put_String(optionId, ToCString(value));
}
long CAppControlServices::GetProfileLong(const QString& section, const QString& key, long defaultValue) {
  return CRegistry::GetPrivateProfileLong(ToCString(section), ToCString(key), defaultValue);
}

// Help and log lines leave both stores aside and go to whatever AppServices() returns at the time
// of the call.
void CAppControlServices::OpenHelp(DWORD contextId) { AppServices().ShowHelpContext(static_cast<int>(contextId)); }
void CAppControlServices::WriteLog(const QString& line) { AppServices().TimestampLog(line); }
