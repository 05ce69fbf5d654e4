// The settings store's record of how the user left the windows: hit lists per
// recherche type, panes and splitters per frame-set profile, single windows
// and the start configuration. Nothing here is cached: the profile and the
// monitoring orientation may change between two calls.
#include "app/settings/ParameterStore.h"
#include "app/helpers/RechercheTypes.h"
#include "utility/FuncPtr.h"
#include "utility/Registry.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cwctype>

namespace {

constexpr DWORD kTextView = 1;
constexpr int kParamRelatedWidth = 33, kParamRelatedHeight = 34, kParamRelatedCombo = 35;
// Any number without a case in Get_ProfilePrefix gives an empty prefix; 3 is the one used when no
// profile is known.
constexpr int kNoProfile = 3;
// Stored counts are outside input: a damaged one must not make a read run away.
constexpr DWORD kMaxStoredListCount = 1024;

// Builds the path from an area and the type's name, with a closing backslash so that a value name
// can be appended directly.
CString TypeKey(const char16_t* area, int type) {
  return CString(area) + u"\\" + GetRechercheTypeName(type) + u"\\";
}

CString StartProductKey(int type) { return CString(u"Prefs\\STARTPRODUCT\\") + GetRechercheTypeName(type) + u"\\"; }

// The leading decimal number of a text (an optional sign), or nothing.
std::optional<long> LeadingNumber(std::u16string_view text, std::size_t& used) {
  // For "-12,5" the result is -12 with used = 3, so the caller goes on at the comma. The argument
  // used is set on success alone.
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
  const std::size_t digitsStart = i;
  long long value = 0;
  while (i < text.size() && text[i] >= u'0' && text[i] <= u'9') {
    value = value * 10 + (text[i] - u'0');
    // Checked after each digit, so a long row of digits cannot overflow value. The limit applies
    // before the sign, so the smallest number accepted is -2147483647.
    if (value > 0x7FFFFFFFLL) return std::nullopt;
    ++i;
  }
  if (i == digitsStart) return std::nullopt;
  used = i;
  return static_cast<long>(negative ? -value : value);
}

// Reads exactly the numbers of a "%u,%u,%d,…" text; false unless all parse.
bool ParseNumbers(const CString& text, std::vector<long>& out, std::size_t count) {
  // The view points into text, which must outlive the loop. On failure out may hold the numbers
  // read so far, and callers must go by the return value.
  std::u16string_view rest = text.str();
  out.clear();
  while (out.size() < count) {
    std::size_t used = 0;
    const std::optional<long> n = LeadingNumber(rest, used);
    if (!n) return false;
    out.push_back(*n);
    rest.remove_prefix(used);
    // Leaves before a comma is demanded, so the last number needs none. Whatever follows it is not
    // looked at: "1,2,3" with a count of 2 gives 1 and 2.
    if (out.size() == count) break;
    if (rest.empty() || rest.front() != u',') return false;
    rest.remove_prefix(1);
  }
  return true;
}

} // namespace

void CParameterStore::WriteText(const CString& name, const CString& value) {
  if (m_settings) m_settings->WriteString(name.c_str(), value);
}

CString CParameterStore::ReadText(const CString& name, const CString& def) {
  CString value = def;
  if (m_settings) m_settings->ReadString(name.c_str(), value);
  return value;
}

// Asks the environment on every call, so the keys built from it follow a change of profile at
// once. Without a callback, or with another number than 0 to 2, the prefix is empty and the keys
// have no profile level.
CString CParameterStore::Get_ProfilePrefix() const {
  const int profile = m_environment.framesetProfile ? m_environment.framesetProfile() : kNoProfile;
  switch (profile) {
    case 0: return u"ProfileStandard\\";
    case 1: return u"ProfileStandardPlus\\";
    case 2: return u"ProfileUserDefined\\";
    default: return CString();
  }
}

// Orientation 1 with list kind 2 gives NevoLandscape\NevoAblage\. If either number is unknown the
// whole prefix is empty, not just the part in question.
CString CParameterStore::Get_NevoListPrefix(int listKind) const {
  const int orientation = m_environment.nevoOrientation ? m_environment.nevoOrientation() : -1;
  CString prefix;
  if (orientation == 0) prefix = u"NevoPortrait\\";
  else if (orientation == 1) prefix = u"NevoLandscape\\";
  else return CString();
  switch (listKind) {
    case 1: return prefix + u"NevoInbox\\";
    case 2: return prefix + u"NevoAblage\\";
    case 3: return prefix + u"NevoComplete\\";
    default: return CString();
  }
}

// Timing lines of the display mode, for tracing lists that open in the wrong view.
void CParameterStore::DisplayModeTrace(const CString& line) {
  // The switch is read for each line, so tracing can be turned on while the program runs. Callers
  // format their text before this check, even when tracing is off.
  if (CRegistry::GetPrivateProfileLong(u"DEBUG", u"EXTRALOGGING", 0) == 0) return;
  CFuncPtr log(u"LOGFILE");
  // The line is passed as an argument and not as the format, since it contains key names in which
  // a percent sign would otherwise be interpreted.
  log.TimestampLog(u"%s", line.c_str());
}

DWORD CParameterStore::Get_TrefferListenView(int type) {
  if (!m_settings) return kTextView;
  const CString name = TypeKey(u"ZavList", type) + u"DisplayMode";
  DWORD mode = ReadDword(name.c_str(), kTextView, false);
  // Logs the mode as read, before 0 is turned into the text view, so the trace shows what the
  // store delivered.
  DisplayModeTrace(CString::Formatted(
      u"<DisplayMode> %d, CParameterStore::Get_TrefferListenView() : ReadDWORD( %s ) returns %d ", type, name.c_str(),
      static_cast<int>(mode)));
  // A stored 0 counts as no choice and opens the text view.
  return mode == 0 ? kTextView : mode;
}

void CParameterStore::Put_TrefferListenView(DWORD mode, int type) {
  if (!m_settings) return;
  const CString name = TypeKey(u"ZavList", type) + u"DisplayMode";
  // The text view is the default when reading, so it is stored by removing the value.
  if (mode == kTextView) {
    DisplayModeTrace(CString::Formatted(
        u"<DisplayMode> %d, CParameterStore::Put_TrefferListenView() : DeleteValue( %s ) (view == TextView)", type,
        name.c_str()));
    m_settings->DeleteValue(name.c_str());
  } else {
    DisplayModeTrace(CString::Formatted(
        u"<DisplayMode> %d, CParameterStore::Put_TrefferListenView() : WriteDWORD( %s, %d )", type, name.c_str(),
        static_cast<int>(mode)));
    m_settings->WriteDWORD(name.c_str(), mode);
  }
}

namespace {
// Shared by Get_MessageListType and Put_MessageListType. Both must use the same default, or a
// value left out when writing would come back as another one.
DWORD MessageListTypeDefault(int type) { return type >= 1 && type <= 3 ? 2 : 1; }
DWORD LineHeightDefault(int type) { return type == kRechercheTermin ? 5 : 2; }
} // namespace

DWORD CParameterStore::Get_MessageListType(int type, bool defaultOnly) {
  return ReadDword((TypeKey(u"ZavList", type) + u"MessageListType").c_str(), MessageListTypeDefault(type), defaultOnly);
}
void CParameterStore::Put_MessageListType(DWORD value, int type) {
  WriteOrDelete((TypeKey(u"ZavList", type) + u"MessageListType").c_str(), value, MessageListTypeDefault(type));
}
DWORD CParameterStore::Get_LineHeight(int type, bool defaultOnly) {
  return ReadDword((TypeKey(u"ZavList", type) + u"LineHeight_LstCtrl").c_str(), LineHeightDefault(type), defaultOnly);
}
void CParameterStore::Put_LineHeight(DWORD value, int type) {
  WriteOrDelete((TypeKey(u"ZavList", type) + u"LineHeight_LstCtrl").c_str(), value, LineHeightDefault(type));
}

namespace {
// Text modes share one layout; the picture strip has its own; others have none.
const char16_t* ListLayoutName(DWORD displayMode) {
  // A layout stored in mode 6 is therefore also found in modes 1 and 7 of the same recherche type.
  // Null tells both callers that the mode has no layout.
  if (displayMode == 1 || displayMode == 6 || displayMode == 7) return u"TextMode";
  if (displayMode == 2) return u"FilmMode";
  return nullptr;
}
} // namespace

// Empty means either that the mode has no layout or that none is stored; the caller cannot tell
// which.
CString CParameterStore::Get_ListLayout(int type, DWORD displayMode) {
  const char16_t* name = ListLayoutName(displayMode);
  if (!name) return CString();
  return ReadText(TypeKey(u"ZavList", type) + name, CString());
}

void CParameterStore::Put_ListLayout(int type, DWORD displayMode, const CString& layout) {
  const char16_t* name = ListLayoutName(displayMode);
  // For a type that is not specified nothing is stored, so such a list leaves no layout behind.
  if (!name || type == kRechercheNotSpecified) return;
  WriteText(TypeKey(u"ZavList", type) + name, layout);
}

DWORD CParameterStore::Get_VisType(int type, bool defaultOnly) {
  return ReadDword((TypeKey(u"Visualisation", type) + u"VisType").c_str(), 0, defaultOnly);
}
void CParameterStore::Put_VisType(int type, DWORD value) {
  WriteOrDelete((TypeKey(u"Visualisation", type) + u"VisType").c_str(), value, 0);
}
DWORD CParameterStore::Get_EntityType(int type, bool defaultOnly) {
  return ReadDword((TypeKey(u"Visualisation", type) + u"EntityType").c_str(), 0, defaultOnly);
}
void CParameterStore::Put_EntityType(int type, DWORD value) {
  WriteOrDelete((TypeKey(u"Visualisation", type) + u"EntityType").c_str(), value, 0);
}

// Splits one stored number into its two low bytes: 515 is 0x0203 and gives first = 3 and second =
// 2. The return value is the whole number, including bits above these bytes.
DWORD CParameterStore::Get_ExtraFeaturesType(int type, WORD& first, WORD& second, bool defaultOnly) {
  const DWORD value = ReadDword((TypeKey(u"Visualisation", type) + u"ExtraFeaturesType").c_str(), 0, defaultOnly);
  first = static_cast<WORD>(value & 0xFF);
  second = static_cast<WORD>((value >> 8) & 0xFF);
  return value;
}
void CParameterStore::Put_ExtraFeaturesType(int type, WORD first, WORD second) {
  // Each half keeps 8 bits although the parameters are WORDs: 300 would be stored as 44. Values
  // must stay within 0 to 255 to come back unchanged.
  const DWORD value = static_cast<DWORD>((second & 0xFF) << 8 | (first & 0xFF));
  WriteOrDelete((TypeKey(u"Visualisation", type) + u"ExtraFeaturesType").c_str(), value, 0);
}

int CParameterStore::Get_MaxTabs(int type) {
  if (type == kRechercheNews || type == kRechercheArchiv) return 5;
  return type == kRechercheAblage ? 9 : 1;
}

// Four panes are decided by the loop and never reach the general rule: Statistics is hidden by
// default for kRechercheArchiv, while a pane not named there is shown for that type. SearchCenter
// is shown by default for every type.
DWORD CParameterStore::Get_DlgPlacementDefault(int type, const CString& pane) {
  for (const char16_t* monitoringPane : {u"SimilarImageParameter", u"GeocodingTreffer", u"Statistics", u"SimilarTreffer"})
    if (pane == monitoringPane) return type == kRechercheNevo ? 1 : 0;
  const bool shown = type == kRechercheArchiv || type == kRechercheTermin || type == kRechercheNevo ||
                     pane == u"SearchCenter";
  return shown ? 1 : 0;
}

namespace {
CString PaneKey(const CString& profilePrefix, int type, const CString& pane) {
  return CString(u"DlgPlacement\\") + profilePrefix + GetRechercheTypeName(type) + u"\\" + pane;
}
} // namespace

DWORD CParameterStore::Get_DlgPlacement(int type, const CString& pane) {
  return ReadDword(PaneKey(Get_ProfilePrefix(), type, pane).c_str(), Get_DlgPlacementDefault(type, pane), false);
}
void CParameterStore::Put_DlgPlacement(int type, const CString& pane, DWORD value) {
  // The default depends on type and pane, so it must be worked out with the same arguments as in
  // Get_DlgPlacement.
  WriteOrDelete(PaneKey(Get_ProfilePrefix(), type, pane).c_str(), value, Get_DlgPlacementDefault(type, pane));
}
// These values lie one level below the pane's name, while the pane's own shown state is a value
// with that name. The two do not collide.
DWORD CParameterStore::Get_DlgPlacementValue(int type, const CString& pane, const CString& name) {
  return ReadDword((PaneKey(Get_ProfilePrefix(), type, pane) + u"\\" + name).c_str(), 0, false);
}
void CParameterStore::Put_DlgPlacementValue(int type, const CString& pane, const CString& name, DWORD value) {
  WriteAlways((PaneKey(Get_ProfilePrefix(), type, pane) + u"\\" + name).c_str(), value);
}

namespace {
CString SplitterKey(const CString& prefix, const CString& name) { return CString(u"DlgPlacement\\") + prefix + name; }
} // namespace

// List kinds 1 to 3 use the key of the monitoring orientation, all others that of the frame-set
// profile. False means that nothing usable is stored.
bool CParameterStore::Get_SplitterPlacement(const CString& name, CSplitterPlacement& placement, int listKind) {
  if (!m_settings) return false;
  const CString prefix = listKind >= 1 && listKind <= 3 ? Get_NevoListPrefix(listKind) : Get_ProfilePrefix();
  const CString text = ReadText(SplitterKey(prefix, name), CString());
  if (text.IsEmpty()) return false;
  // Parsed into a local record first, so a damaged text leaves the caller's placement untouched.
  CSplitterPlacement parsed;
  if (!ParseSplitterPlacement(QString::fromStdU16String(text.str()), parsed)) return false;
  placement = parsed;
  return true;
}

void CParameterStore::Put_SplitterPlacement(const CString& name, const CSplitterPlacement& placement, int listKind) {
  // Must choose the prefix just as Get_SplitterPlacement does, or a stored placement would not be
  // found again.
  const CString prefix = listKind >= 1 && listKind <= 3 ? Get_NevoListPrefix(listKind) : Get_ProfilePrefix();
  WriteText(SplitterKey(prefix, name), CString(FormatSplitterPlacement(placement).toStdU16String()));
}

DWORD CParameterStore::Get_FramesetProfile() { return ReadDwordOrText(u"Prefs\\FRAMESET_PROFILE", kNoProfile); }
void CParameterStore::Put_FramesetProfile(DWORD value) { WriteAlways(u"Prefs\\FRAMESET_PROFILE", value); }

DWORD CParameterStore::Get_ListTextLayout() {
  // Stays 0 if there is neither a callback nor a screen, which leads to the default 2 below.
  int width = 0;
  if (m_environment.mainWorkAreaWidth) width = m_environment.mainWorkAreaWidth();
  else if (const QScreen* screen = QGuiApplication::primaryScreen()) width = screen->availableGeometry().width();
  // The default depends on the width: 1920 gives 1, while exactly 1024 still gives 2. The value is
  // kept per profile, so changing the profile can change the layout.
  return ReadDword((CString(u"Prefs\\") + Get_ProfilePrefix() + u"LIST_TEXT_LAYOUT").c_str(), width > 1024 ? 1 : 2,
                   false);
}
void CParameterStore::Put_ListTextLayout(DWORD value) {
  WriteAlways((CString(u"Prefs\\") + Get_ProfilePrefix() + u"LIST_TEXT_LAYOUT").c_str(), value);
}

void CParameterStore::Get_RelatedDlgState(DWORD& width, DWORD& height, DWORD& combo) {
  width = Get_DWORD(kParamRelatedWidth);
  height = Get_DWORD(kParamRelatedHeight);
  combo = Get_DWORD(kParamRelatedCombo);
}
void CParameterStore::Put_RelatedDlgState(DWORD width, DWORD height, DWORD combo) {
  Put_DWORD(kParamRelatedWidth, width);
  Put_DWORD(kParamRelatedHeight, height);
  Put_DWORD(kParamRelatedCombo, combo);
}

namespace {
// The same default serves height and width: 3 gives 450, while 1, 0 and negative numbers give 0.
DWORD AttachmentDlgDefault(int n) { return n > 1 ? static_cast<DWORD>(n) * 150 : 0; }
} // namespace

DWORD CParameterStore::Get_AttachmentDlgHeight(int n) {
  return ReadDword(CString::Formatted(u"DlgPlacement\\AttachmentDlgHeight%d", n).c_str(), AttachmentDlgDefault(n), false);
}
void CParameterStore::Put_AttachmentDlgHeight(int n, DWORD value) {
  // Each n has its own value, for example AttachmentDlgHeight3, so sizes for different n do not
  // overwrite each other.
  WriteAlways(CString::Formatted(u"DlgPlacement\\AttachmentDlgHeight%d", n).c_str(), value);
}
DWORD CParameterStore::Get_AttachmentDlgWidth(int n) {
  return ReadDword(CString::Formatted(u"DlgPlacement\\AttachmentDlgWidth%d", n).c_str(), AttachmentDlgDefault(n), false);
}
void CParameterStore::Put_AttachmentDlgWidth(int n, DWORD value) {
  WriteAlways(CString::Formatted(u"DlgPlacement\\AttachmentDlgWidth%d", n).c_str(), value);
}

// The key path has an empty level between its two words, as stored by every
// earlier version.
void CParameterStore::Get_NevoPosSize(LONG& left, LONG& top, LONG& right, LONG& bottom) {
  // The values are stored unsigned and cast back, so a position left of the main screen survives:
  // -8 is stored as 4294967288 and read as -8.
  left = static_cast<LONG>(ReadDword(u"DlgPlacement\\\\NevoPosSize\\left", 0, false));
  top = static_cast<LONG>(ReadDword(u"DlgPlacement\\\\NevoPosSize\\top", 0, false));
  right = static_cast<LONG>(ReadDword(u"DlgPlacement\\\\NevoPosSize\\right", 0, false));
  bottom = static_cast<LONG>(ReadDword(u"DlgPlacement\\\\NevoPosSize\\bottom", 0, false));
}
void CParameterStore::Put_NevoPosSize(LONG left, LONG top, LONG right, LONG bottom) {
  WriteAlways(u"DlgPlacement\\\\NevoPosSize\\left", static_cast<DWORD>(left));
  WriteAlways(u"DlgPlacement\\\\NevoPosSize\\top", static_cast<DWORD>(top));
  WriteAlways(u"DlgPlacement\\\\NevoPosSize\\right", static_cast<DWORD>(right));
  WriteAlways(u"DlgPlacement\\\\NevoPosSize\\bottom", static_cast<DWORD>(bottom));
}

// The placement is filled after all ten numbers have been parsed. If the text is missing or
// damaged it stays as it was and the result is false, so the caller can keep its own position.
bool CParameterStore::Get_WindowPos(ParameterWindowPlacement& placement) {
  if (!m_settings) return false;
  const CString text = ReadText(u"WindowPos", CString());
  std::vector<long> n;
  if (text.IsEmpty() || !ParseNumbers(text, n, 10)) return false;
  // The order of the numbers is fixed by the format in Put_WindowPos: flags, showCmd, the
  // minimised and maximised points, then the rectangle. Both places must be changed together.
  placement = {44,
               static_cast<UINT>(n[0]),
               static_cast<UINT>(n[1]),
               static_cast<LONG>(n[2]),
               static_cast<LONG>(n[3]),
               static_cast<LONG>(n[4]),
               static_cast<LONG>(n[5]),
               static_cast<LONG>(n[6]),
               static_cast<LONG>(n[7]),
               static_cast<LONG>(n[8]),
               static_cast<LONG>(n[9])};
  return true;
}

bool CParameterStore::Put_WindowPos(const ParameterWindowPlacement& p) {
  WriteText(u"WindowPos", CString::Formatted(u"%u,%u,%d,%d,%d,%d,%d,%d,%d,%d", p.flags, p.showCmd, p.minX, p.minY,
                                             p.maxX, p.maxY, p.left, p.top, p.right, p.bottom));
  return true;
}

// Appends to both vectors without clearing them, so the caller must pass empty ones to get just
// the stored list. The text "5,abc|7,d,e" gives 5 with "abc" and 7 with "d,e".
void CParameterStore::Get_ExpertDlgList(const CString& dialog, std::vector<int>& numbers, std::vector<CString>& texts) {
  if (!m_settings) return;
  const CString stored = ReadText(CString(u"ExpertDlg\\") + dialog, CString());
  // The view refers to stored, which therefore has to live until the loop ends.
  std::u16string_view rest = stored.str();
  while (!rest.empty()) {
    const std::size_t bar = rest.find(u'|');
    const std::u16string_view item = rest.substr(0, bar);
    // The remainder is moved on before the item is examined, so the continue below cannot loop
    // forever on the same item.
    rest = bar == std::u16string_view::npos ? std::u16string_view() : rest.substr(bar + 1);
    std::size_t used = 0;
    const std::optional<long> number = LeadingNumber(item, used);
    if (!number) continue; // a damaged item must not stop the reading
    // The first comma ends the number and later ones belong to the text. An item without a comma
    // still gets an empty text, which keeps both vectors at the same length.
    const std::size_t comma = item.find(u',');
    numbers.push_back(static_cast<int>(*number));
    texts.push_back(comma == std::u16string_view::npos ? CString() : CString(item.substr(comma + 1)));
  }
}

void CParameterStore::Put_ExpertDlgList(const CString& dialog, const std::vector<int>& numbers,
                                        const std::vector<CString>& texts) {
  CString joined;
  // Numbers and texts are pairs by index; if one vector is longer, its surplus is not stored.
  const std::size_t count = std::min(numbers.size(), texts.size());
  for (std::size_t i = 0; i < count; ++i) {
    if (i) joined += u"|";
    // Nothing is escaped, so the texts must not contain a bar, at which Get_ExpertDlgList splits.
    // Commas are allowed.
    joined += CString::Formatted(u"%d,%s", numbers[i], texts[i].c_str());
  }
  WriteText(CString(u"ExpertDlg\\") + dialog, joined);
}

DWORD CParameterStore::Get_Timeout() {
  DWORD seconds = ReadDwordOrText(u"Prefs\\Timeout", m_environment.timeoutDefault);
  // Put_Timeout stores the value as given, and the limits are applied here on reading. With limits
  // of 30 and 600, for instance, a stored 5 would give 30 and 9000 would give 600. The maximum is
  // applied last and wins if the limits contradict each other.
  seconds = std::max(seconds, m_environment.timeoutMin);
  return std::min(seconds, m_environment.timeoutMax);
}
void CParameterStore::Put_Timeout(DWORD seconds) { WriteAlways(u"Prefs\\Timeout", seconds); }

DWORD CParameterStore::Get_VersionUsed(bool defaultOnly) {
  // The name comes out as ZAVVER6.8_USED. Put_VersionUsed builds it from the same two numbers, and
  // both must change together.
  return ReadDword(CString::Formatted(u"ZAVVER%d.%d_USED", 6, 8).c_str(), 0, defaultOnly);
}
void CParameterStore::Put_VersionUsed(DWORD value) {
  WriteOrDelete(CString::Formatted(u"ZAVVER%d.%d_USED", 6, 8).c_str(), value, 0);
}

bool CParameterStore::Get_StartProduct(int type, DWORD& display, DWORD& lastOpened, DWORD& count,
                                       std::vector<StartProductSearch>& searches, bool defaultOnly) {
  if (defaultOnly) {
    display = 1;
    count = 1;
    searches.clear();
    return false;
  }
  if (!m_settings) return false;
  // A product hidden by the environment is reported as not displayed, whatever is stored. The
  // other results keep the caller's values, and the stored configuration is not changed.
  if (m_environment.isProductHidden && m_environment.isProductHidden(type)) {
    display = 0;
    return false;
  }
  const CString key = StartProductKey(type);
  display = ReadDword((key + u"DisplayProduct").c_str(), 1, false);
  lastOpened = ReadDword((key + u"LastOpenedSearches").c_str(), 1, false);
  count = ReadDword((key + u"NrOfRecherche").c_str(), 1, false);
  searches.clear();
  // The limit applies to the loop and not to count: a stored 5000 gives 1024 searches while count
  // remains 5000. Callers should go by the size of the vector.
  for (DWORD i = 0; i < std::min(count, kMaxStoredListCount); ++i) {
    StartProductSearch search;
    search.templateName = ReadText(key + CString::Formatted(u"SVName%d", static_cast<int>(i)), CString());
    search.templateOwner = ReadText(key + CString::Formatted(u"SVUser%d", static_cast<int>(i)), CString());
    // The spelling of this name is part of the stored data and must stay the same here and in
    // Put_StartProduct, or existing entries are no longer found.
    search.automatic = ReadDword((key + CString::Formatted(u"AutomaticExectution%d", static_cast<int>(i))).c_str(), 0, false);
    searches.push_back(std::move(search));
  }
  return false;
}

void CParameterStore::Put_StartProduct(const StartProductConfig& config) {
  if (!m_settings) return;
  const CString key = StartProductKey(config.rechercheType);
  WriteOrDelete((key + u"DisplayProduct").c_str(), config.display, 1);
  WriteOrDelete((key + u"LastOpenedSearches").c_str(), config.lastOpened, 1);
  WriteOrDelete((key + u"NrOfRecherche").c_str(), config.count, 1);
  // Stops at the smaller of the list's size and count. Entries with higher numbers from an
  // earlier, longer list are not deleted, but Get_StartProduct does not read past the stored
  // count.
  for (std::size_t j = 0; j < config.searches.size() && j < config.count; ++j) {
    const StartProductSearch& search = config.searches[j];
    const int i = static_cast<int>(j);
    const CString name = key + CString::Formatted(u"SVName%d", i);
    const CString owner = key + CString::Formatted(u"SVUser%d", i);
    // An empty name is removed, not written, and Get_StartProduct reads a missing one as an empty
    // text, so both forms mean the same.
    if (search.templateName.IsEmpty()) m_settings->DeleteValue(name.c_str());
    else m_settings->WriteString(name.c_str(), search.templateName);
    if (search.templateOwner.IsEmpty()) m_settings->DeleteValue(owner.c_str());
    else m_settings->WriteString(owner.c_str(), search.templateOwner);
    WriteOrDelete((key + CString::Formatted(u"AutomaticExectution%d", i)).c_str(), search.automatic, 0);
  }
}

void CParameterStore::Get_LastOpenedSearchesList(int type, CString& text, bool defaultOnly) {
  // Emptied first, so the caller's old text does not survive when defaults are asked for.
  text.Empty();
  if (!defaultOnly) text = ReadText(StartProductKey(type) + u"LastOpenedSearchesList", CString());
}

void CParameterStore::Put_LastOpenedSearchesList(int type, const CString& text) {
  if (!m_settings) return;
  const CString name = StartProductKey(type) + u"LastOpenedSearchesList";
  // An empty list is stored as a missing value, which Get_LastOpenedSearchesList returns as an
  // empty text.
  if (text.IsEmpty()) m_settings->DeleteValue(name.c_str());
  else m_settings->WriteString(name.c_str(), text);
}

// The key comes without a closing backslash, because the value names here bring their own. Users
// are returned in the order in which Put_SendUsers numbered them.
void CParameterStore::Get_SendUsers(const CString& key, std::vector<CString>& users, bool defaultOnly) {
  users.clear();
  if (defaultOnly || !m_settings) return;
  // The stored count is capped before the loop, so a damaged number cannot add more than 1024
  // names.
  const DWORD count = std::min(ReadDword((key + u"\\NrOfSendUsers").c_str(), 0, false), kMaxStoredListCount);
  for (DWORD i = 0; i < count; ++i)
    users.push_back(ReadText(key + CString::Formatted(u"\\SendUsername%d", static_cast<int>(i)), CString()));
}

void CParameterStore::Put_SendUsers(const std::vector<CString>& users, const CString& key) {
  if (!m_settings) return;
  // The count decides how many names are read back. After a list of five is replaced by one of
  // two, the names numbered 2 to 4 remain stored but are no longer read.
  WriteOrDelete((key + u"\\NrOfSendUsers").c_str(), static_cast<DWORD>(users.size()), 0);
  for (std::size_t i = 0; i < users.size(); ++i)
    m_settings->WriteString((key + CString::Formatted(u"\\SendUsername%d", static_cast<int>(i))).c_str(), users[i]);
}
