// The settings store's fonts, find options and the alarm and export modes.
#include "FrameSupport/DisplayFonts.h"
#include "app/settings/LogFontFields.h"
#include "app/settings/ParameterStore.h"
#include "utility/Registry.h"

namespace {

// The ids have a gap between 8 and 13, so a record is found by its id and not by its position. The
// key text is part of the path of the stored values, and changing one cuts the link to what users
// have already stored.
constexpr FontDefault kFonts[] = {
    {0, u"FontTitleText", u"Arial", 11, 700},
    {1, u"FontProportionalDisplay", u"Arial", 10, 400},
    {2, u"FontFixedDisplay", u"Courier New", 10, 400},
    {3, u"FontZavlistTitle", u"Arial", 12, 700},
    {4, u"FontZavlistPreview", u"Arial", 8, 400},
    {5, u"FontZavlistHeader", u"Verdana", 9, 400},
    {6, u"FontZavlistZavlistInfo", u"Arial", 10, 400},
    {7, u"FontZavlistZavlistTitle", u"Arial", 10, 700},
    {8, u"FontVisualisationLabel", u"Tahoma", 9, 400},
    {13, u"FontAlarmNotificationTitle", u"Arial", 10, 700},
};

const FontDefault* FindFont(int id) { return FindFontDefault(kFonts, id); }

// For an id that is missing from the table the record is null, and size 10 with Arial is passed on
// as the fallback.
LOGFONT DefaultFont(const FontDefault* record) { return DefaultLogFont(record, 10, u"Arial"); }

CString FontKey(const FontDefault& record, bool printer) {
  CString key = CString(u"Prefs\\") + record.key + u"\\";
  if (printer) key += u"print\\";
  return key;
}

} // namespace

// The result points to the member m_font, which the next Get_Font or Put_Font overwrites, so a
// caller that needs two fonts at once must copy the first.
LOGFONT* CParameterStore::Get_Font(int fontId, bool printer, bool defaultOnly) {
  const FontDefault* record = FindFont(fontId);
  m_font = DefaultFont(record);
  if (m_settings && !defaultOnly && record) {
    const CString key = FontKey(*record, printer);
    for (const LogFontField& field : kLogFontFields) {
      // The default is the starting value of the read. The casts to DWORD and back carry negative
      // LONG fields through the unsigned store.
      auto value = static_cast<DWORD>(FieldValue(m_font, field));
      m_settings->ReadDWORD((key + field.name).c_str(), value);
      SetField(m_font, field, static_cast<LONG>(value));
    }
    CString face = record->face;
    m_settings->ReadString((key + u"lfFaceName").c_str(), face);
    m_font.SetFaceName(face.str());
  }
  // Up to here a positive height is in points, as Put_Font stores it. Zero or negative heights are
  // passed on unconverted.
  if (m_font.lfHeight > 0) m_font.lfHeight = PointsToFontHeight(m_font.lfHeight);
  return &m_font;
}

void CParameterStore::Put_Font(const LOGFONT& font, int fontId, bool printer) {
  const FontDefault* record = FindFont(fontId);
  if (!record || !m_settings) return;
  // The copy and the height conversion must come before m_font is set below: the caller may pass
  // the very font that Get_Font returned, and it would be overwritten by the default.
  LOGFONT stored = font;
  stored.lfHeight = FontHeightToPoints(font.lfHeight);
  // m_font serves here as the default to compare with, its height in points like the one in
  // stored.
  m_font = DefaultFont(record);
  const CString key = FontKey(*record, printer);
  for (const LogFontField& field : kLogFontFields)
    WriteOrDelete((key + field.name).c_str(), static_cast<DWORD>(FieldValue(stored, field)),
                  static_cast<DWORD>(FieldValue(m_font, field)));
  const CString faceName = key + u"lfFaceName";
  // A face equal to the default is removed, not written, so a later change of the default in the
  // table reaches users who kept it.
  if (stored.FaceName() == CString(record->face)) m_settings->DeleteValue(faceName.c_str());
  else m_settings->WriteString(faceName.c_str(), stored.FaceName());
}

// With settings, the caller's text and flags go into the reads as starting values. Without them
// the text is emptied and the flags stay as passed.
void CParameterStore::Get_FindOptions(CString& text, DWORD& flags) {
  if (m_settings) {
    m_settings->ReadString(u"FindOptions\\FindString", text);
    m_settings->ReadDWORD(u"FindOptions\\FindFlags", flags);
  } else {
    text.Empty();
  }
  // Flags of 0 are never handed out; they become 1, whether they came from the store or from the
  // caller.
  if (flags == 0) flags = 1;
}

void CParameterStore::Put_FindOptions(const CString& text, DWORD flags) {
  if (!m_settings) return;
  m_settings->WriteString(u"FindOptions\\FindString", text);
  m_settings->WriteDWORD(u"FindOptions\\FindFlags", flags);
}

// Writes the value without comparing it with a default, so a chosen value stays stored even where
// it equals the default.
void CParameterStore::WriteAlways(const char16_t* name, DWORD value) {
  if (m_settings) m_settings->WriteDWORD(name, value);
}

DWORD CParameterStore::Get_AlarmModus(bool defaultOnly) { return ReadAlways(u"Alarm\\AlarmModus", 4, defaultOnly); }
void CParameterStore::Put_AlarmModus(DWORD value) { WriteAlways(u"Alarm\\AlarmModus", value); }
DWORD CParameterStore::Get_AlarmModusEingang(bool defaultOnly) {
  return ReadAlways(u"Alarm\\AlarmModus_Eingang", 4, defaultOnly);
}
void CParameterStore::Put_AlarmModusEingang(DWORD value) { WriteAlways(u"Alarm\\AlarmModus_Eingang", value); }
DWORD CParameterStore::Get_ExportModus(bool defaultOnly) {
  // The default comes from the profile entry USERTYPE/EXPORTMODUS and is read again on each call;
  // 0 applies if there is no such entry.
  const auto def = static_cast<DWORD>(CRegistry::GetPrivateProfileLong(u"USERTYPE", u"EXPORTMODUS", 0));
  return ReadAlways(u"DAM\\ExportModus", def, defaultOnly);
}
void CParameterStore::Put_ExportModus(DWORD value) { WriteAlways(u"DAM\\ExportModus", value); }
DWORD CParameterStore::Get_ExportModusZorb(bool defaultOnly) {
  return ReadAlways(u"DAM\\ExportModusZorb", 0, defaultOnly);
}
void CParameterStore::Put_ExportModusZorb(DWORD value) { WriteAlways(u"DAM\\ExportModusZorb", value); }

// Stored as the type plus 2, so that "no sound" (-2) is stored as 0.
int CParameterStore::ReadAlarmSound(const char16_t* name, bool defaultOnly) {
  if (!m_settings || defaultOnly) return 1;
  return static_cast<int>(ReadDword(name, 1, false)) - 2;
}
void CParameterStore::WriteAlarmSound(const char16_t* name, int type) {
  // Must mirror ReadAlarmSound: type 1 is stored as 3 and read back as 3 - 2 = 1.
  WriteAlways(name, static_cast<DWORD>(type + 2));
}
int CParameterStore::Get_AlarmSound(bool defaultOnly) { return ReadAlarmSound(u"Alarm\\AlarmSound", defaultOnly); }
void CParameterStore::Put_AlarmSound(int type) { WriteAlarmSound(u"Alarm\\AlarmSound", type); }
int CParameterStore::Get_AlarmSoundEingang(bool defaultOnly) {
  return ReadAlarmSound(u"Alarm\\AlarmSound_Eingang", defaultOnly);
}
void CParameterStore::Put_AlarmSoundEingang(int type) { WriteAlarmSound(u"Alarm\\AlarmSound_Eingang", type); }
