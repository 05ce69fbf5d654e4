#pragma once
// What the frame framework needs of the settings store: colour, font, number
// and text options by id, the per-recherche-type pane states, the stored
// splitter placements, the edition string and the trace log. The application
// installs its implementation; until then (and in tests that install none)
// an in-memory store with the options' defaults answers.
#include "uikit/Font.h"
#include "uikit/Geometry.h"
#include "uikit/WinDefs.h"

#include <QString>

#include <map>
#include <utility>

// Colour option ids.
constexpr int kColorFore = 0;
constexpr int kColorFrmMgrSplitter = 19;
constexpr int kColorFrmMgrEdge = 20;
constexpr int kColorDlgHeader = 21;
constexpr int kColorDlgSearchCenter = 22;
constexpr int kColorTitleDlgSearchCenter = 23;
constexpr int kColorTitleTextDlgSearchCenter = 24;
constexpr int kColorDlgSourceSelection = 25;
constexpr int kColorTitleDlgSourceSelection = 26;
constexpr int kColorTitleTextDlgSourceSelection = 27;
constexpr int kColorDlgExpertSearch = 28;
constexpr int kColorTitleDlgExpertSearch = 29;
constexpr int kColorTitleTextDlgExpertSearch = 30;
constexpr int kColorDlgVisualisation = 31;
constexpr int kColorTitleDlgVisualisation = 32;
constexpr int kColorTitleTextDlgVisualisation = 33;
constexpr int kColorDlgStatistics = 35;
constexpr int kColorTitleDlgStatistics = 36;
constexpr int kColorTitleDlgList = 38;
constexpr int kColorTitleTextDlgList = 39;
constexpr int kColorTitleDlgText = 40;
constexpr int kColorTitleTextDlgText = 41;
constexpr int kColorTabNews = 42;
constexpr int kColorTabArchiv = 43;
constexpr int kColorTabTermin = 44;
constexpr int kColorTabAlarm = 45;
constexpr int kColorTabNewTab = 46;
constexpr int kColorLink = 47;
constexpr int kColorMouseOverLink = 48;
constexpr int kColorFrame = 51; // the frame of the input fields
constexpr int kColorTabAblage = 64;
constexpr int kColorTabFieldGroups = 65;
constexpr int kColorTabZavNevo = 74;
constexpr int kColorNone = 75;

// Number (yes/no and DWORD) option ids.
constexpr int kOptionListFocusNewest = 0;   // "ZavList\Focus": a new list shows its newest hit first
constexpr int kOptionTrefferVorschau = 5;   // "ZavList\TrefferVorschau": the preview kind of a search
constexpr int kOptionLinkUnderline = 8;
constexpr int kOptionMouseLinkUnderline = 9;
constexpr int kOptionTitleTextBoldWhenMax = 10;
constexpr int kOptionPaneMaximized = 11; // in memory only, reads 0 always
constexpr int kOptionAutomaticZavClose = 15;
constexpr int kOptionAutomaticDownloadClose = 17;
constexpr int kOptionShowStatusBar = 18;
constexpr int kOptionPrinterUsesDisplayFonts = 19;
constexpr int kOptionDrawEditboxFrame = 22; // "Prefs\DrawEditboxFrame": the input fields draw their own frames
constexpr int kOptionLastProperty = 32;
constexpr int kOptionSortCriteria = 36;     // "Prefs\SortCriteria"
constexpr int kOptionMessageFormat = 37;
constexpr int kOptionPurgeQuellen = 42;     // "Prefs\PurgeQuellen"
constexpr int kOptionMsgNoResult = 43;      // "Prefs\MsgNoResult"
constexpr int kOptionSearchBrackets = 55;   // "Prefs\SearchBrackets"

constexpr int kOptionSingleLineTabs = 61;
constexpr int kOptionToolbarIconMode = 62;
constexpr int kOptionToolbarListTextMode = 63;
constexpr int kOptionTitleStatus = 66;
constexpr int kOptionListTextMode = 67;
constexpr int kOptionSearchWarning = 68;    // "Prefs\SearchWarning " (the name ends with a blank)
constexpr int kOptionSearchWarningSourceCount = 69;
constexpr int kOptionUserProfileAvailable = 87;
constexpr int kOptionAblageShowTabDelete = 90;
constexpr int kOptionAblageDelete = 91;
constexpr int kOptionNevoLayout = 92;
constexpr int kOptionAutoNevoClose = 102;
constexpr int kOptionDigestReuseTab = 128;  // "Prefs\DigestReuseTab"
constexpr int kOptionShowEmptySearches = 139;

// Text option ids.
constexpr int kStringTabGroups = 8;
constexpr int kStringPrintHeader = 14;
constexpr int kStringPrintFooter = 15;
constexpr int kStringSaveFileExt = 17;
constexpr int kStringDirLastSaved = 29;
constexpr int kStringPdfResolution = 43;

// Font option ids.
constexpr int kFontTitleText = 0;
constexpr int kFontNone = 14;

// A splitter's stored placement: the bar position for stacked and for
// side-by-side panes and the two overlap sizes.
struct CSplitterPlacement {
  int stacked = -1;
  int sideBySide = -1;
  zui::Size first{-1, -1};
  zui::Size second{-1, -1};
  friend bool operator==(const CSplitterPlacement&, const CSplitterPlacement&) = default;
};

// The stored text form "%d,%d,(%d,%d),(%d,%d)"; parsing succeeds only when
// all six numbers are there.
QString FormatSplitterPlacement(const CSplitterPlacement& placement);
bool ParseSplitterPlacement(const QString& text, CSplitterPlacement& out);

class IFrameServices {
 public:
  virtual ~IFrameServices() = default;
  virtual COLORREF GetColor(int colourId) = 0;
  virtual LOGFONT GetFont(int fontId) = 0;
  // A display font of the settings store (screen or printer variant).
  virtual LOGFONT GetDisplayFont(int fontId, bool printer) = 0;
  // The monitoring station's fonts (9 to 13) and numeric options, kept with
  // the user's server-side settings.
  virtual LOGFONT GetNevoFont(int fontId) = 0;
  virtual DWORD GetNevoOption(int optionId) = 0;
  virtual bool GetBool(int optionId) = 0;
  virtual void PutBool(int optionId, bool value) = 0;
  virtual DWORD GetDWORD(int optionId) = 0;
  virtual void PutDWORD(int optionId, DWORD value) = 0;
  virtual QString GetString(int stringId) = 0;
  virtual void PutString(int stringId, const QString& text) = 0;
  // Dialog-state values of a recherche type ("SearchCenter", "Visualisation", …).
  virtual DWORD GetDlgPlacement(int rechercheType, const QString& name) = 0;
  virtual void PutDlgPlacement(int rechercheType, const QString& name, DWORD value) = 0;
  // A named value of a pane's placement ("StatisticFrame", "Height"); 0 when none is stored.
  virtual DWORD GetDlgPlacementValue(int rechercheType, const QString& pane, const QString& name) {
    auto it = m_placementValues.find({rechercheType, pane + u'\\' + name});
    return it != m_placementValues.end() ? it->second : 0;
  }
  virtual void PutDlgPlacementValue(int rechercheType, const QString& pane, const QString& name, DWORD value) {
    m_placementValues[{rechercheType, pane + u'\\' + name}] = value;
  }
  // A splitter's placement under its node name; false when nothing valid is stored.
  virtual bool GetSplitterPlacement(const QString& name, CSplitterPlacement& out, int variant) = 0;
  virtual void PutSplitterPlacement(const QString& name, const CSplitterPlacement& placement, int variant) = 0;
  // The list/text arrangement: 0 horizontal, 1 vertical, 2 vertical overlapping.
  virtual int GetListTextLayout() = 0;
  virtual void PutListTextLayout(int value) = 0;
  // A value of the program's INI file.
  virtual QString GetIniString(const QString& section, const QString& key, const QString& fallback) = 0;
  // A text value under the user's settings key while a user is signed in
  // (perUser), else under the general key; empty when none is stored.
  virtual QString GetStoredText(const QString& name, bool perUser) {
    auto it = m_storedTexts.find({perUser, name});
    return it != m_storedTexts.end() ? it->second : QString();
  }
  virtual void PutStoredText(const QString& name, bool perUser, const QString& value) {
    m_storedTexts[{perUser, name}] = value;
  }
  // The find dialog's last text and flags (down 1, whole word 2, match case 4; down when none).
  virtual void GetFindOptions(QString& text, DWORD& flags) {
    text = m_findText;
    flags = m_findFlags != 0 ? m_findFlags : 1;
  }
  virtual void PutFindOptions(const QString& text, DWORD flags) {
    m_findText = text;
    m_findFlags = flags;
  }
  // The user's chosen layout profile (kNoFramesetProfile: none chosen) and
  // inactivity time-out in seconds (0: the application's default).
  static constexpr int kNoFramesetProfile = 3;
  virtual int GetFramesetProfile() { return m_framesetProfile; }
  virtual void PutFramesetProfile(int profile) { m_framesetProfile = profile; }
  virtual DWORD GetTimeout() { return m_timeout; }
  virtual void PutTimeout(DWORD seconds) { m_timeout = seconds; }
  virtual QString GetEdition() = 0; // "Kiv" for that edition
  virtual void WriteTraceLog(const QString& text, int category) = 0;

 private:
  std::map<std::pair<bool, QString>, QString> m_storedTexts; // in memory until a store is installed
  std::map<std::pair<int, QString>, DWORD> m_placementValues; // the same
  QString m_findText;
  DWORD m_findFlags = 0;
  int m_framesetProfile = kNoFramesetProfile;
  DWORD m_timeout = 0;
};

// The installed services (the defaults when none is installed).
IFrameServices& FrameServices();
// Installs services (not owned; null restores the defaults).
void SetFrameServices(IFrameServices* services);

// An in-memory settings store with the options' defaults. Values written are
// kept for the life of the object; a value equal to its default is dropped,
// as the settings store deletes it.
class CDefaultFrameServices : public IFrameServices {
 public:
  COLORREF GetColor(int colourId) override;
  LOGFONT GetFont(int fontId) override;
  LOGFONT GetDisplayFont(int fontId, bool printer) override;
  LOGFONT GetNevoFont(int fontId) override;
  DWORD GetNevoOption(int optionId) override;
  bool GetBool(int optionId) override;
  void PutBool(int optionId, bool value) override;
  DWORD GetDWORD(int optionId) override;
  void PutDWORD(int optionId, DWORD value) override;
  QString GetString(int stringId) override;
  void PutString(int stringId, const QString& text) override;
  DWORD GetDlgPlacement(int rechercheType, const QString& name) override;
  void PutDlgPlacement(int rechercheType, const QString& name, DWORD value) override;
  bool GetSplitterPlacement(const QString& name, CSplitterPlacement& out, int variant) override;
  void PutSplitterPlacement(const QString& name, const CSplitterPlacement& placement, int variant) override;
  int GetListTextLayout() override;
  void PutListTextLayout(int value) override;
  QString GetIniString(const QString& section, const QString& key, const QString& fallback) override;
  QString GetEdition() override { return m_edition; }
  void WriteTraceLog(const QString&, int) override {}

  static DWORD DefaultDWORD(int optionId);
  static DWORD DefaultDlgPlacement(int rechercheType, const QString& name);

  // Test and start-up hooks: set colours, INI values, the edition and the
  // raw stored text of a splitter placement.
  void SetColor(int colourId, COLORREF colour) { m_colors[colourId] = colour; }
  void SetIniString(const QString& section, const QString& key, const QString& value) {
    m_ini[section.toUpper() + QLatin1Char('\\') + key.toUpper()] = value;
  }
  void SetEdition(const QString& edition) { m_edition = edition; }
  void SetRawSplitterPlacement(const QString& name, int variant, const QString& text) {
    m_splitters[{variant, name}] = text;
  }
  bool HasDWORD(int optionId) const { return m_dwords.count(optionId) != 0; }

 private:
  bool m_paneMaximized = false;
  std::map<int, COLORREF> m_colors;
  std::map<int, DWORD> m_dwords;
  std::map<int, QString> m_strings;
  std::map<std::pair<int, QString>, DWORD> m_placements;
  std::map<std::pair<int, QString>, QString> m_splitters;
  std::map<QString, QString> m_ini;
  int m_listTextLayout = -1;
  QString m_edition = QStringLiteral("ZAV");
};
