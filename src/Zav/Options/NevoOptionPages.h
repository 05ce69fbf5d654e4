#pragma once
// The monitoring station's option pages. Their values live in three places:
// the registry options of the settings store, the user's server-side
// settings (the main store, some keys per login) and the station's
// server-side settings (the monitoring store, written only while a
// monitoring connection exists). Most controls are a check box or a pair of
// radio buttons over one value; a table per page binds them.
#include "Options/OptColors.h"
#include "Options/OptionPageBase.h"

#include <array>
#include <functional>
#include <optional>
#include <vector>

class CUserSettingsStore;
class QAbstractButton;

class CNevoOptionPage : public COptionPageBase {
  Q_OBJECT
 public:
  enum class Where { Registry, Main, Nevo, PerUser };
  enum class Shape {
    Check,      // ticked = 1
    Inverted,   // ticked = 0
    FirstIsOne, // a radio pair: the first radio is value 1, the second 0
    Index,      // a radio pair: the first radio is value 0, the second 1
  };
  struct Binding {
    UINT control;
    UINT second; // the second radio of a pair, 0 for a check box
    Where where;
    int id;      // registry option id or monitoring option id
    Shape shape;
  };

  CNevoOptionPage(const COptionsContext& context, const zui::DialogTemplate& dlg, std::vector<Binding> bindings);
  // Whether the last save failed to write a server-side value.
  bool WriteFailed() const { return m_writeFailed; }
  // A bound value as the page holds it.
  LONG Value(UINT control) const;
  // A check box, radio or push button of the template.
  QAbstractButton* Btn(UINT id) const;

 protected:
  void Load(bool defaultsOnly) override;
  void ToControls() override;
  void FromControls() override;
  bool Write() override;

  // One value of a store; a store that cannot answer gives the default.
  LONG Get(Where where, int id, bool defaultsOnly);
  void Put(Where where, int id, LONG value);
  CUserSettingsStore* StoreOf(Where where) const;
  // Ties a pair of radio buttons together wherever they sit.
  void PairRadios(UINT first, UINT second);

  bool m_writeFailed = false;

 private:
  std::vector<Binding> m_bindings;
  std::vector<LONG> m_values;
};

class COptNevoGeneral : public CNevoOptionPage {
  Q_OBJECT
 public:
  enum : UINT {
    IDC_SEND_GROUP = 1680, IDC_SEND_ALWAYS = 1681, IDC_SEND_CTRL = 1682, IDC_FORWARDED = 1358, IDC_OWNED = 1359,
    IDC_TASK_WARNING = 1819, IDC_USER_TASKS = 1817, IDC_SOLVE = 1820, IDC_PREFER_EMAIL = 1440,
    IDC_EMAIL_CHECKBOX = 1818, IDC_PERSONAL = 1356, IDC_CURSOR = 1357, IDC_HISTORY_LABEL = 11766,
    IDC_HISTORY = 1766, IDC_STATION_LABEL = 11610, IDC_STATION = 1610, IDC_SIMILAR = 1692, IDC_RESET = 1192,
  };
  explicit COptNevoGeneral(const COptionsContext& context);
  // What the reset button does (the sheet's reset of every page); none: the button is hidden.
  void SetResetHandler(std::function<void()> handler);
  QString Station() const { return m_station; }
  // The similar-documents search's sources, period end and start as the page holds them.
  QString SimilarSources() const { return m_similar[0]; }
  QString SimilarTo() const { return m_similar[1]; }
  QString SimilarFrom() const { return m_similar[2]; }
  // Button 1692: edits the three in the similar-search dialog; stored at OK.
  void OnSimilar();

 protected:
  void InitDialog() override;
  void Load(bool defaultsOnly) override;
  void ToControls() override;
  void FromControls() override;
  bool Write() override;
  QString RangeError() override;

 private:
  std::function<void()> m_reset;
  std::vector<std::pair<QString, QString>> m_stations;
  QString m_station;
  int m_history = 5;
  std::array<QString, 3> m_similar; // string options 40, 41, 42
};

class COptNevoMode : public CNevoOptionPage {
  Q_OBJECT
 public:
  enum : UINT {
    IDC_FORCE = 1440, IDC_START_CHECK = 1711, IDC_START_SWITCH = 1737, IDC_START_KEEP = 1738, IDC_CLOSE_CHECK = 1712,
    IDC_CLOSE_SWITCH = 1739, IDC_CLOSE_KEEP = 1740, IDC_CONFIRM_CLOSE = 1710,
  };
  explicit COptNevoMode(const COptionsContext& context);

 protected:
  void InitDialog() override;
  void UpdateEnabling() override;

 private:
  bool m_available = true;
};

class COptNevoAlarm : public CNevoOptionPage {
  Q_OBJECT
 public:
  enum : UINT {
    IDC_SOUND = 1356, IDC_VISUAL = 1357, IDC_DURATION_LABEL = 11291, IDC_DURATION = 1291, IDC_SECONDS = 21291,
    IDC_KEEP = 1358, IDC_SIGNALS = 1286, IDC_PRI1 = 1715, IDC_PRI2 = 1287, IDC_PRI3 = 1288, IDC_PRI4 = 1289,
    IDC_PRI5 = 1290, IDC_PRI6 = 1292,
  };
  explicit COptNevoAlarm(const COptionsContext& context);

 protected:
  void Load(bool defaultsOnly) override;
  void ToControls() override;
  void FromControls() override;
  bool Write() override;
  QString RangeError() override;

 private:
  std::array<LONG, 7> m_numbers{}; // the duration, then priorities 1 to 6
};

class COptNevoBtnList : public CNevoOptionPage {
  Q_OBJECT
 public:
  enum : UINT {
    IDC_NOTE = 1357, IDC_PRINT = 1774, IDC_DELETE2 = 1775, IDC_STATION_BTN = 1777, IDC_ARRANGE = 1779,
    IDC_ONLINE_TOP = 1776, IDC_EMAIL_TOP = 1356,
  };
  explicit COptNevoBtnList(const COptionsContext& context);

 protected:
  void UpdateEnabling() override;
};

class COptNevoEmail : public CNevoOptionPage {
  Q_OBJECT
 public:
  enum : UINT { IDC_RTF = 1357, IDC_PRINT_FORMATTED = 1359, IDC_OPEN_FORMATTED = 1206, IDC_SET_READ = 1207, IDC_OPTIMAL = 1208 };
  explicit COptNevoEmail(const COptionsContext& context);
  // The station's mail account, embedded once the page is first shown; null before.
  class CDlgNevoEMailSettings* MailSettings() const { return m_mailSettings; }

 protected:
  void InitDialog() override;
  bool Write() override;

 private:
  class CDlgNevoEMailSettings* m_mailSettings = nullptr;
  int m_mailRow = 0; // the grid row kept for it
};

class COptNevoTrefferliste : public CNevoOptionPage {
  Q_OBJECT
 public:
  enum : UINT {
    IDC_VIEW_LABEL = 11756, IDC_VIEW = 1756, IDC_PREVIEW_GROUP = 1742, IDC_NEVER = 1743, IDC_TITLE = 1744,
    IDC_ARTICLE = 1745, IDC_CLOSE_LABEL = 11695, IDC_SECONDS = 1695, IDC_SECONDS_LABEL = 21695, IDC_HIGHLIGHT = 1203,
    IDC_READ_MARK = 1204, IDC_OPEN_NEXT = 1205, IDC_PRINT_MOVE = 1208, IDC_DUPLICATES = 1210, IDC_OLD_UPDATES = 1211,
    IDC_ANIMATE = 1357, IDC_JUMP_INBOX = 1202, IDC_JUMP_FOLDER = 1209, IDC_FOCUS_GROUP = 1212, IDC_FOCUS_RECENT = 1200,
    IDC_FOCUS_OLDEST = 1201, IDC_OPEN_GROUP = 1753, IDC_KEEP_LIST = 1754, IDC_KEEP_ARTICLE = 1755, IDC_SINGLE = 1356,
    IDC_SORT_GROUP = 1197, IDC_ASCENDING = 1198, IDC_DESCENDING = 1199,
  };
  explicit COptNevoTrefferliste(const COptionsContext& context);
  int PreviewMode() const { return m_mode; }
  int Seconds() const { return m_seconds; }

 protected:
  void InitDialog() override;
  void Load(bool defaultsOnly) override;
  void ToControls() override;
  void FromControls() override;
  bool Write() override;
  void UpdateEnabling() override;

 private:
  void ReadMode();
  void TakeSeconds();
  int m_view = 2, m_mode = 1, m_seconds = 10;
};

class COptNevoCompleted : public CNevoOptionPage {
  Q_OBJECT
 public:
  enum : UINT {
    IDC_JUMP = 1202, IDC_SORT_GROUP = 1197, IDC_ASCENDING = 1198, IDC_DESCENDING = 1199, IDC_FOCUS_GROUP = 1212,
    IDC_FOCUS_RECENT = 1200, IDC_FOCUS_OLDEST = 1201,
  };
  explicit COptNevoCompleted(const COptionsContext& context);
};

class COptNevoColors : public CNevoOptionPage {
  Q_OBJECT
 public:
  enum : UINT {
    IDC_BG_GROUP = 1219, IDC_SEL = 1231, IDC_SEL_BTN = 1220, IDC_INACTIVE = 1232, IDC_INACTIVE_BTN = 1235,
    IDC_ODD = 1228, IDC_ODD_BTN = 1230, IDC_EVEN = 1225, IDC_EVEN_BTN = 1221, IDC_SOURCES_GROUP = 1218,
    IDC_GROUP1 = 1226, IDC_GROUP2 = 1227, IDC_GROUP3 = 1229, IDC_GROUP1_BTN = 1683, IDC_GROUP2_BTN = 1223,
    IDC_GROUP3_BTN = 1224, IDC_SOURCES1 = 1684, IDC_SOURCES2 = 1685, IDC_SOURCES3 = 1686, IDC_PRIO1 = 1237,
    IDC_PRIO1_BTN = 1687, IDC_EMAIL_ON = 1356, IDC_EMAIL = 1233, IDC_EMAIL_BTN = 1234, IDC_TASK_ON = 1358,
    IDC_TASK = 1243, IDC_TASK_BTN = 1236, IDC_TEXT_COLOUR = 1357, IDC_SAT_GROUP = 1823, IDC_ONLINE_LABEL = 11824,
    IDC_ONLINE = 1824, IDC_ONLINE_PCT = 21824, IDC_OFFLINE_LABEL = 11826, IDC_OFFLINE = 1826, IDC_OFFLINE_PCT = 21826,
  };
  using Chooser = COptColors::Chooser;
  // Edits a group's sources ("|"-separated short codes); none when cancelled.
  using SourcesEditor = std::function<std::optional<QString>(int group, const QString& sources, QWidget* parent)>;
  static std::optional<QString> EditSourcesWithDialog(int group, const QString& sources, QWidget* parent);

  explicit COptNevoColors(const COptionsContext& context, Chooser chooser = COptColors::ChooseWithDialog,
                          SourcesEditor sources = EditSourcesWithDialog);
  // The sheet's reset: whether the source groups go back to their defaults too.
  void SetResetSources(bool reset) { m_resetSources = reset; }
  QString Sources(int group) const { return m_sources[static_cast<std::size_t>(group - 1)]; }
  COLORREF GroupColour(int group) const { return m_groupColours[static_cast<std::size_t>(group - 1)]; }
  COLORREF PrioColour(int prio) const { return m_prioColours[static_cast<std::size_t>(prio - 1)]; }
  LONG Saturation(bool online) const { return m_saturation[online ? 0 : 1]; }
  // A percent shown for a stored saturation (0 to 255), and back.
  static int ToPercent(LONG value);
  static LONG FromPercent(int percent);

 protected:
  void InitDialog() override;
  void Load(bool defaultsOnly) override;
  void ToControls() override;
  void FromControls() override;
  bool Write() override;
  void UpdateEnabling() override;

 private:
  void Pick(COLORREF& colour);
  void EditSources(int group);
  void Paint();
  void ShowGroupLabel(int group);
  Chooser m_chooser;
  SourcesEditor m_sourcesEditor;
  bool m_resetSources = false;
  COptColors::CustomColors m_custom{};
  std::array<COLORREF, 4> m_backgrounds{};
  std::array<QString, 3> m_sources;
  std::array<COLORREF, 3> m_groupColours{};
  std::array<COLORREF, 6> m_prioColours{};
  std::array<LONG, 2> m_saturation{45, 55};
  std::array<bool, 2> m_satEdited{}; // the user typed into the percent
  COLORREF m_email = 0, m_task = 0;
  int m_emailOn = 0, m_taskOn = 0;
};

#include "Options/OptFonts.h"

class QRadioButton;

// The station's four fonts (the article table's information and title, the
// article view's rich text and fixed width) with their printer variants in
// the monitoring store, and the size of the send buttons' font.
class COptNevoFonts : public COptFonts {
  Q_OBJECT
 public:
  explicit COptNevoFonts(const COptionsContext& context);
  // The send buttons' font size (10, 12, 14 or 16 points).
  int ButtonSize() const { return m_buttonSize; }
  QRadioButton* SizeRadio(int index) const { return m_radios[static_cast<std::size_t>(index)]; }
  bool WriteFailed() const { return m_writeFailed; }

 protected:
  void Load(bool defaultsOnly) override;
  void ToControls() override;
  void FromControls() override;
  bool Write() override;

 private:
  std::array<QRadioButton*, 4> m_radios{};
  int m_buttonSize = 12;
  bool m_writeFailed = false;
};
