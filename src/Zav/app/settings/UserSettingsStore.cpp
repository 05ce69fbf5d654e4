/*
 * Keeps server-side settings in a cache of text pairs and offers them as numbers, colours, fonts
 * and texts. The first read of an empty cache loads the known keys in one go; a key the load
 * missed is then asked for singly and remembered. Typed getters treat empty text as not set and
 * fall back to a default. Writers go to the server before they touch the cache, and store a
 * default by deleting the key, so the getter and the writer of an option must agree on its
 * default. The host supplies the connection.
 */
#include "app/settings/UserSettingsStore.h"

#include "FrameSupport/DisplayFonts.h"
#include "app/settings/LogFontFields.h"
#include "platform/com/ComError.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

const CString kSection = u"USERSETTINGS";
// These ids name rows of the option table below and must follow it if a row is renumbered;
// LoadButtons relies on finding its row.
constexpr int kNevoBtnCount = 0;
constexpr int kNevoHistoryBtnCount = 18;
constexpr int kNevoShowNevoStation = 39;

// Built on the first call and kept for the run, so pointers to its rows stay valid. The default of
// NEVO_COLOR_SELBG_NOFOCUS is a system colour read at that moment, which is why the table is not a
// compile-time constant; a later change of palette does not reach it.
const std::vector<NevoOption>& BuildNevoOptions() {
  static const std::vector<NevoOption> options = {
      {0, u"NEVO_BTN_COUNT", 0},
      {1, u"NEVO_ALARM_SIGNALS_PRI1", 4},
      {2, u"NEVO_ALARM_SIGNALS_PRI2", 2},
      {3, u"NEVO_ALARM_SIGNALS_PRI3", 1},
      {4, u"NEVO_ALARM_SIGNALS_PRI4", 0},
      {5, u"NEVO_ALARM_SIGNALS_PRI5", 0},
      {6, u"NEVO_ALARM_SOUND", 0},
      {7, u"NEVO_ALARM_VISUAL", 0},
      {8, u"NEVO_ALARM_DURATION_VISUAL", 5},
      {9, u"NEVO_COLOR_SELBG", 0xC6D6EF},
      {10, u"NEVO_COLOR_SELBG_NOFOCUS", static_cast<LONG>(zui::GetSysColor(zui::COLOR_BTNFACE))},
      {11, u"NEVO_COLOR_ODDLINE", 0xF0ECEF},
      {12, u"NEVO_COLOR_EVENLINE", 0xFFFFFF},
      {13, u"NEVO_ONLINE_TRANSP", 45},
      {14, u"NEVO_OFFLINE_TRANSP", 55},
      {15, u"NEVO_FOCUS_AKTUELL", 0},
      {16, u"NEVO_PRINTER_USES_DISPFONT", 1},
      {17, u"NEVO_OPEN_FOCUS_OPTION", 0},
      {18, u"NEVO_HISTORY_BTN_COUNT", 0},
      {19, u"NEVO_BTN_PERSONAL_SETTINGS", 0},
      {20, u"NEVO_EMAIL_COLOR_ENABLED", 0},
      {21, u"NEVO_EMAIL_COLOR", 0},
      {22, u"NEVO_OUTLOOK_FORCE_SEND", 0},
      {23, u"NEVO_AUTOCOMPLETE_EMAIL", 0},
      {24, u"NEVO_HIDE_PRINT_BTN", 0},
      {25, u"NEVO_HIDE_DELETE2_BTN", 0},
      {26, u"NEVO_HIDE_NOTE_BTN", 0},
      {27, u"NEVO_COMPLETED_FOCUS_ATKUELL", 1},
      {28, u"NEVO_COMPLETED_NEW_MSG_TOP", 0},
      {29, u"NEVO_COMPLETED_JUMP_LATEST", 1},
      {30, u"NEVO_JUMP_LATEST", 0},
      {31, u"NEVO_JUMP_LATEST_ABLAGE", 1},
      {32, u"NEVO_BUTTON_SORTING", 0},
      {33, u"NEVO_EMAIL_BTN_SORTING_TOP", 0},
      {34, u"NEVO_EMAIL_RTF_ATTACHMENT", 0},
      {35, u"NEVO_EMAIL_ZAV_PRINTING", 0},
      {36, u"NEVO_USE_COLOR_MELDUNGSTEXT", 0},
      {37, u"NEVO_SINGLE_CLICK_ACTIVATION", 0},
      {37, u"NEVO_SINGLE_CLICK_ACTIVATION", 0},
      {38, u"NEVO_SHOW_USER_TASKS", 1},
      {39, u"NEVO_SHOW_NEVO_STATION", 0},
      {40, u"NEVO_ALARM_SIGNALS_PRI6", 0},
      {41, u"NEVO_ALARM_KEEP_VISUAL_SIGNAL", 0},
      {42, u"NEVO_TASK_COLOR", 0},
      {43, u"NEVO_TASK_COLOR_ENABLED", 0},
      {44, u"NEVO_SELECT_EMAIL_SEND_CHECKBOX", 0},
      {45, u"NEVO_NEW_MSG_TOP", 0},
      {46, u"NEVO_SOLVE_TASK_ON_DEL", 0},
      {47, u"NEVO_AUTO_CHANGE_INBOX_LIST", 0},
      {48, u"NEVO_DUPLICATES_MOVE_2_COMPLETE", 0},
      {49, u"NEVO_REMOVE_OLD_UPDATE_HITS", 0},
  };
  return options;
}

// Null means an unknown id, which Get_NevoOption turns into -1.
const NevoOption* FindNevoOption(int id) {
  for (const NevoOption& option : BuildNevoOptions())
    if (option.id == id) return &option;
  return nullptr;
}

constexpr FontDefault kNevoFonts[] = {
    {9, u"NEVO_FONT_LL_INFO", u"Arial", 10, 400},
    {10, u"NEVO_FONT_LL_TITLE", u"Arial", 10, 400},
    {11, u"NEVO_FONT_PROP", u"Arial", 10, 400},
    {12, u"NEVO_FONT_FIXED", u"Courier New", 10, 400},
};

const FontDefault* FindNevoFont(int id) { return FindFontDefault(kNevoFonts, id); }

// NEVO_FONT_PROP with lfFaceName becomes NEVO_FONT_PROP_lfFaceName for the screen and
// NEVO_FONT_PROP_PRT_lfFaceName for the printer. Load, getter and writer all build their keys
// here, so they cannot drift apart.
CString FontFieldKey(const FontDefault& font, bool printer, const char16_t* field) {
  return CString(font.key) + (printer ? u"_PRT_" : u"_") + field;
}

// 11 points on a desktop larger than 1024 x 768, else 10, as a logical height.
LONG StandardFontHeight() {
  // Without a screen both stay 0 and the answer is 10 points. One larger side is enough: 1280 x
  // 720 gives 11, while 1024 x 768 itself gives 10.
  int width = 0, height = 0;
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    width = screen->geometry().width();
    height = screen->geometry().height();
  }
  return PointsToFontHeight(width > 1024 || height > 768 ? 11 : 10);
}

} // namespace

const std::vector<NevoOption>& CUserSettingsStore::NevoOptions() { return BuildNevoOptions(); }

CUserSettingsStore::CUserSettingsStore(int connectionChoice) : m_connectionChoice(connectionChoice) {}
CUserSettingsStore::~CUserSettingsStore() = default;

// Asks the host anew at each use and holds no pointer of its own. A missing callback and a null
// answer both end in E_POINTER, so callers can use the reference without a test.
IServerOptionCalls& CUserSettingsStore::Connection() {
  IServerOptionCalls* calls = m_host.connection ? m_host.connection(m_connectionChoice) : nullptr;
  if (!calls) throw _com_error(E_POINTER);
  return *calls;
}

// The index is good for both lists. The scan stops at the first match, so a second entry with the
// same key would stay hidden.
int CUserSettingsStore::Find(const CString& key) const {
  for (std::size_t i = 0; i < m_keys.size(); ++i)
    if (m_keys[i] == key) return static_cast<int>(i);
  return -1;
}

// Key and value are paired by their index alone, so both lists must grow and shrink together. An
// existing entry is not looked for here; Take does that with Find beforehand.
void CUserSettingsStore::Append(const CString& key, const CString& value) {
  m_keys.push_back(key);
  m_values.push_back(value);
}

CString CUserSettingsStore::GetString(const CString& key) {
  // An empty cache stands for not loaded yet. m_loading keeps a lookup made by the load itself,
  // like the button count in LoadButtons, from starting another load.
  if (m_keys.empty() && !m_loading && m_serverReads) LoadAll();
  if (const int i = Find(key); i >= 0) return m_values[static_cast<std::size_t>(i)];
  // Nothing is remembered on this way out, so the key can still be fetched once server reads are
  // on again.
  if (!m_serverReads) return CString();
  const CString value = Connection().GetOption(kSection, key);
  // An empty answer is kept as well; otherwise an unset key would cost a server call at each read.
  Append(key, value);
  return value;
}

// Empty text means not set and gives def, while a stored "0" is a real 0. Text without digits
// gives 0 too, not def.
int CUserSettingsStore::GetInt(const CString& key, int def) {
  const CString value = GetString(key);
  return value.IsEmpty() ? def : DecimalValue(value);
}

// An unset key leaves text as it was, so the caller can put its default there beforehand.
void CUserSettingsStore::GetText(const CString& key, CString& text) {
  const CString value = GetString(key);
  if (!value.IsEmpty()) text = value;
}

void CUserSettingsStore::AppendFromList(IServerOptionCalls& calls, const CString& key) {
  Append(key, calls.GetOptionsValue(key));
}

void CUserSettingsStore::LoadButtons(IServerOptionCalls& calls, int countId, const char16_t* format) {
  const NevoOption* option = FindNevoOption(countId);
  // The count normally comes from the options just cached; if the load got none, this asks for the
  // one key. A count of 3 reads buttons 0 to 2, a negative count reads none, and a count above
  // 1000 stops after button 999.
  const LONG count = GetInt(option->key, option->def);
  for (LONG n = 0; n < count && n < 1000; ++n) AppendFromList(calls, CString::Formatted(format, static_cast<int>(n)));
}

void CUserSettingsStore::LoadAll() {
  // The mark clears the flag on each way out, an exception included. Left at 1, it would keep an
  // empty cache from ever being loaded.
  struct LoadingMark {
    explicit LoadingMark(int& flag) : m_flag(flag) { m_flag = 1; }
    ~LoadingMark() { m_flag = 0; }
    int& m_flag;
  } mark(m_loading);
  // A load that fails part way leaves the cache as it was, so the next read
  // loads again instead of asking the server key by key.
  const std::size_t kept = m_keys.size();
  try {
    Load(Connection());
  } catch (...) {
    // Both lists are cut to the same length so that keys and values still pair up; the error then
    // goes on to the caller.
    m_keys.resize(kept);
    m_values.resize(kept);
    throw;
  }
}

void CUserSettingsStore::Load(IServerOptionCalls& calls) {
  // On a result of 0 the option and font keys stay out of the cache, and GetString fetches each of
  // them when it is first needed.
  if (calls.GetOptions(kSection) != 0) {
    for (const NevoOption& option : NevoOptions()) AppendFromList(calls, option.key);
    for (const FontDefault& font : kNevoFonts) {
      for (const LogFontField& field : kLogFontFields) {
        // Get_NevoFont and Put_NevoFont pass over the same fields, so these keep their built-in
        // values and cost no server key.
        if (!field.serverSide) continue;
        AppendFromList(calls, FontFieldKey(font, false, field.name));
        AppendFromList(calls, FontFieldKey(font, true, field.name));
      }
      AppendFromList(calls, FontFieldKey(font, false, u"lfFaceName"));
      AppendFromList(calls, FontFieldKey(font, true, u"lfFaceName"));
    }
  }
  for (int n = 1; n <= 3; ++n) {
    AppendFromList(calls, CString::Formatted(u"NEVO_GROUP%d_FORECOLOR", n));
    AppendFromList(calls, CString::Formatted(u"NEVO_GROUP%d_SOURCES", n));
  }
  // The station's send buttons as one text each: read with the rest, since
  // the monitoring station's store answers only from what the load read.
  AppendFromList(calls, u"NevoButtonsConfig");
  AppendFromList(calls, u"NevoButtonsConfigHistory");
  // This comes after the options because both counts are looked up among them.
  LoadButtons(calls, kNevoBtnCount, u"NevoSendButton_%d");
  LoadButtons(calls, kNevoHistoryBtnCount, u"NevoHistoryButton_%d");
}

// Collects the settings through a throwaway store whose host hands out the given calls, so no
// other store's cache is touched. The lambda may capture calls by reference because reader does
// not outlive this function. A server error during the load throws and no entries come back;
// otherwise the result is in the form Take expects.
CUserSettingsStore::Entries CUserSettingsStore::Fetch(IServerOptionCalls& calls, const CString& qualifier) {
  CUserSettingsStore reader(0);
  UserSettingsHost host;
  host.connection = [&calls](int) { return &calls; };
  reader.SetHost(std::move(host));
  reader.LoadAll();
  // The keys the load leaves out: the priority colours and the lists' texts.
  for (int n = 1; n <= 6; ++n) reader.GetString(CString::Formatted(u"NEVO_PRIO%d_FORECOLOR", n));
  // These reads are made for their effect on the cache and their results dropped. The two button
  // texts are already there from the load and cost no second call.
  for (const char16_t* key : {u"NevoButtonsConfig", u"NevoButtonsConfigHistory", u"NevoZorbFoldersHistory",
                              u"NevoMonitoringStation"})
    reader.GetString(key);
  // For a qualifier X this adds keys such as NEVO_BTN_COUNT\X, the form that Get_NevoOptionFor
  // looks up.
  if (!qualifier.IsEmpty())
    for (const NevoOption& option : NevoOptions()) reader.GetString(CString(option.key) + u"\\" + qualifier);
  Entries entries;
  entries.reserve(reader.m_keys.size());
  for (std::size_t i = 0; i < reader.m_keys.size(); ++i) entries.emplace_back(reader.m_keys[i], reader.m_values[i]);
  return entries;
}

// An entry already held wins over the fetched one, so a value this store has remembered in the
// meantime is not set back to an older one.
void CUserSettingsStore::Take(const Entries& entries) {
  for (const auto& [key, value] : entries)
    if (Find(key) < 0) Append(key, value);
}

// With the cache empty, the next read loads everything again, provided server reads are on. The
// host is told because colours it took from the old values may no longer match.
void CUserSettingsStore::Clear() {
  m_keys.clear();
  m_values.clear();
  if (m_host.coloursStale) m_host.coloursStale();
}

// Runs after the server has taken the write. A value that is not remembered here is not lost,
// since a later read brings it back from the server.
void CUserSettingsStore::Remember(int index, const CString& key, const CString& value) {
  if (index >= 0) m_values[static_cast<std::size_t>(index)] = value;
  // Before the first load an entry would stop the load from ever running.
  else if (!m_keys.empty() || m_loading) Append(key, value);
}

// A default is stored by absence. NEVO_ONLINE_TRANSP has the default 45: writing 50 sends "50",
// and writing 45 deletes the key and leaves an empty text in the cache. A write that the cache
// shows to be needless is skipped, while a key not cached yet is sent in any case. Server errors
// go on to the caller.
void CUserSettingsStore::SetDWORD(const CString& key, LONG value, LONG def, IServerOptionCalls* writer) {
  const int i = Find(key);
  if (value == def) {
    if (i >= 0 && m_values[static_cast<std::size_t>(i)].IsEmpty()) return;
    Writer(writer).DeleteOption(kSection, key);
    if (i >= 0) m_values[static_cast<std::size_t>(i)].Empty();
    else Append(key, CString());
    return;
  }
  const CString text = CString::Formatted(u"%d", static_cast<int>(value));
  if (i >= 0 && m_values[static_cast<std::size_t>(i)] == text) return;
  // The server comes first: if it throws, the cache keeps the old text, and a second attempt is
  // not mistaken for a repeated value.
  Writer(writer).SetOption(kSection, key, text);
  Remember(i, key, text);
}

// Works like SetDWORD, but a _com_error becomes the result 0 instead of reaching the caller; 1
// means written or nothing to do. With force the comparison with the cache is skipped, so the
// server is called even for a value that the cache already holds.
int CUserSettingsStore::SetString(const CString& key, const CString& value, const CString& def, bool force,
                                  IServerOptionCalls* writer) {
  try {
    const int i = Find(key);
    if (value == def) {
      if (!force && i >= 0 && m_values[static_cast<std::size_t>(i)].IsEmpty()) return 1;
      Writer(writer).DeleteOption(kSection, key);
      if (i >= 0) m_values[static_cast<std::size_t>(i)].Empty();
      else Append(key, CString());
      return 1;
    }
    if (!force && i >= 0 && m_values[static_cast<std::size_t>(i)] == value) return 1;
    Writer(writer).SetOption(kSection, key, value);
    Remember(i, key, value);
    return 1;
  } catch (const _com_error&) {
    return 0;
  }
}

LONG CUserSettingsStore::Get_NevoOption(int id, bool defaultOnly) {
  const NevoOption* option = FindNevoOption(id);
  if (!option) return -1;
  // Id 39 defaults to 1 instead of 0 when Kiv() holds. Put_NevoOption works out the same value and
  // has to keep in step.
  const LONG def = id == kNevoShowNevoStation && Kiv() ? 1 : option->def;
  if (defaultOnly) return def;
  return GetInt(option->key, def);
}

// Answers from the cache alone, or with the default if the key is not held, and makes no server
// call. The guard restores the earlier state rather than plain true, so a caller that had switched
// reads off keeps them off, even after an exception.
LONG CUserSettingsStore::Held_NevoOption(int id) {
  struct ReadsOff {
    explicit ReadsOff(CUserSettingsStore& s) : store(s), was(s.ServerReads()) { store.SetServerReads(false); }
    ~ReadsOff() { store.SetServerReads(was); }
    CUserSettingsStore& store;
    bool was;
  } off(*this);
  return Get_NevoOption(id);
}

void CUserSettingsStore::Put_NevoOption(int id, LONG value, IServerOptionCalls* writer) {
  // Without an open monitoring the change is dropped and the caller gets no sign of it.
  if (!MonitoringOpen()) return;
  for (const NevoOption& option : NevoOptions()) {
    if (option.id != id) continue;
    // If this default were 0 under Kiv(), writing 0 to id 39 would delete the key, and the next
    // Get_NevoOption would read it as 1.
    SetDWORD(option.key, value, id == kNevoShowNevoStation && Kiv() ? 1 : option.def, writer);
  }
}

// An unset qualified key falls back to the table's default and not to the value stored under the
// plain key. An empty qualifier or an unknown id gives -1.
LONG CUserSettingsStore::Get_NevoOptionFor(int id, const CString& qualifier, bool defaultOnly) {
  const NevoOption* option = FindNevoOption(id);
  if (qualifier.IsEmpty() || !option) return -1;
  if (defaultOnly) return option->def;
  return GetInt(CString(option->key) + u"\\" + qualifier, option->def);
}

void CUserSettingsStore::Put_NevoOptionFor(int id, LONG value, const CString& qualifier) {
  if (qualifier.IsEmpty()) return;
  for (const NevoOption& option : NevoOptions())
    if (option.id == id) SetDWORD(CString(option.key) + u"\\" + qualifier, value, option.def);
}

bool CUserSettingsStore::IsNevoFontId(int id) { return FindNevoFont(id) != nullptr; }

namespace {
LOGFONT DefaultNevoFont(const FontDefault* record) { return DefaultLogFont(record, StandardFontHeight(), nullptr); }
} // namespace

// Starts from the built-in font and lays the stored fields over it one by one, so an unset field
// keeps its default. An unknown id, defaultOnly or a closed monitoring leaves the built-in font
// alone. The result points to m_font, which the next call of this method or of Put_NevoFont
// overwrites, so copy it if it has to last.
LOGFONT* CUserSettingsStore::Get_NevoFont(int fontId, bool printer, bool defaultOnly) {
  const FontDefault* record = FindNevoFont(fontId);
  m_font = DefaultNevoFont(record);
  if (record && !defaultOnly && MonitoringOpen()) {
    for (const LogFontField& field : kLogFontFields) {
      if (!field.serverSide) continue;
      const CString text = GetString(FontFieldKey(*record, printer, field.name));
      if (!text.IsEmpty()) SetField(m_font, field, DecimalValue(text));
    }
    const CString face = GetString(FontFieldKey(*record, printer, u"lfFaceName"));
    if (!face.IsEmpty()) m_font.SetFaceName(face.str());
  }
  // A positive height counts as points, the unit in which Put_NevoFont stores it, and is converted
  // for drawing; zero or a negative height passes unchanged.
  if (m_font.lfHeight > 0) m_font.lfHeight = PointsToFontHeight(m_font.lfHeight);
  return &m_font;
}

void CUserSettingsStore::Put_NevoFont(const LOGFONT& font, int fontId, bool printer) {
  const FontDefault* record = FindNevoFont(fontId);
  if (!record) return;
  m_font = DefaultNevoFont(record);
  // A copy is needed because the height changes to points for storage while the caller's font
  // stays as it is.
  LOGFONT stored = font;
  stored.lfHeight = FontHeightToPoints(font.lfHeight);
  for (const LogFontField& field : kLogFontFields)
    if (field.serverSide) SetDWORD(FontFieldKey(*record, printer, field.name), FieldValue(stored, field), FieldValue(m_font, field));
  SetString(FontFieldKey(*record, printer, u"lfFaceName"), stored.FaceName(), record->face, false);
}

CString CUserSettingsStore::Get_NevoGroupSources(int n, bool defaultOnly) {
  if (defaultOnly) return CString();
  return GetString(CString::Formatted(u"NEVO_GROUP%d_SOURCES", n));
}
// The default is the empty text, so writing an empty list of sources deletes the key.
void CUserSettingsStore::Put_NevoGroupSources(int n, const CString& text) {
  SetString(CString::Formatted(u"NEVO_GROUP%d_SOURCES", n), text, CString(), false);
}

// The default-only colours are red, green and dark blue for groups 1 to 3. They are not the
// fallback of a normal read: a group with no stored colour gets the window text colour.
COLORREF CUserSettingsStore::Get_NevoGroupColor(int n, bool defaultOnly) {
  if (defaultOnly) {
    switch (n) {
      case 1: return 0x0000FF;
      case 2: return 0x008000;
      case 3: return 0x800000;
      default: return zui::GetSysColor(zui::COLOR_WINDOWTEXT);
    }
  }
  const CString text = GetString(CString::Formatted(u"NEVO_GROUP%d_FORECOLOR", n));
  return text.IsEmpty() ? zui::GetSysColor(zui::COLOR_WINDOWTEXT) : static_cast<COLORREF>(DecimalValue(text));
}
void CUserSettingsStore::Put_NevoGroupColor(int n, COLORREF colour) {
  // The colour is stored as decimal text, 0x008000 as "32768". Black becomes "0", which is not
  // empty, so it can be told from an unset colour and is not taken for the default that SetString
  // deletes.
  SetString(CString::Formatted(u"NEVO_GROUP%d_FORECOLOR", n), CString::Formatted(u"%d", static_cast<int>(colour)),
            CString(), false);
}

COLORREF CUserSettingsStore::Get_NevoPrioColor(int n, bool defaultOnly) {
  // The window text colour remains for numbers outside 1 to 6. Priority 3 is a fixed black and
  // does not follow the system colour.
  COLORREF colour = zui::GetSysColor(zui::COLOR_WINDOWTEXT);
  switch (n) {
    case 1: colour = 0x0000FF; break;
    case 2: colour = 0xAA3CFF; break;
    case 3: colour = 0x000000; break;
    case 4: colour = 0xCD0000; break;
    case 5:
    case 6: colour = 0x147814; break;
    default: break;
  }
  if (defaultOnly) return colour;
  const CString text = GetString(CString::Formatted(u"NEVO_PRIO%d_FORECOLOR", n));
  // Unlike a group, a priority without a stored colour falls back to its own built-in one.
  return text.IsEmpty() ? colour : static_cast<COLORREF>(DecimalValue(text));
}
void CUserSettingsStore::Put_NevoPrioColor(int n, COLORREF colour) {
  SetString(CString::Formatted(u"NEVO_PRIO%d_FORECOLOR", n), CString::Formatted(u"%d", static_cast<int>(colour)),
            CString(), false);
}

CString CUserSettingsStore::Get_NevoSendButton(int n) { return GetString(CString::Formatted(u"NevoSendButton_%d", n)); }
void CUserSettingsStore::Put_NevoSendButton(int n, const CString& text) {
  // Forced, so a button text is sent even if the cache already holds the same one; an empty text
  // deletes the key.
  SetString(CString::Formatted(u"NevoSendButton_%d", n), text, CString(), true);
}
CString CUserSettingsStore::Get_NevoButtonsConfig() { return GetString(u"NevoButtonsConfig"); }
void CUserSettingsStore::Put_NevoButtonsConfig(const CString& text) {
  SetString(u"NevoButtonsConfig", text, CString(), true);
}
CString CUserSettingsStore::Get_NevoButtonsConfigHistory() { return GetString(u"NevoButtonsConfigHistory"); }
void CUserSettingsStore::Put_NevoButtonsConfigHistory(const CString& text) {
  SetString(u"NevoButtonsConfigHistory", text, CString(), true);
}
// Buttons count from 0, as in LoadButtons. One beyond the loaded count is asked for singly at its
// first read.
CString CUserSettingsStore::Get_NevoHistoryButton(int n) {
  return GetString(CString::Formatted(u"NevoHistoryButton_%d", n));
}
void CUserSettingsStore::Put_NevoHistoryButton(int n, const CString& text) {
  SetString(CString::Formatted(u"NevoHistoryButton_%d", n), text, CString(), false);
}
// This key is not part of the load. Unless Take has brought it in, the first read asks the server
// and later ones use the cache.
CString CUserSettingsStore::Get_NevoZorbFoldersHistory() { return GetString(u"NevoZorbFoldersHistory"); }
void CUserSettingsStore::Put_NevoZorbFoldersHistory(const CString& text) {
  SetString(u"NevoZorbFoldersHistory", text, CString(), false);
}
CString CUserSettingsStore::Get_NevoMonitoringStation() { return GetString(u"NevoMonitoringStation"); }
void CUserSettingsStore::Put_NevoMonitoringStation(const CString& text) {
  // Not forced: a text equal to the cached one is not sent again, and an empty text deletes the
  // key.
  SetString(u"NevoMonitoringStation", text, CString(), false);
}
