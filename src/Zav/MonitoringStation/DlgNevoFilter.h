#pragma once
// CDlgNevoFilter: the pane at the top of a folder's page that narrows its
// lists for a while: to a search term, a source, or a colour category. It
// does not filter the rows here: it runs a new search of the folder on the
// station's runner and hands the results to the folder's lists; closing
// hands them their own searches back. While a filter is on, the pane shows
// a yellow status row with a close button, and the folder's tab is yellow.
//
// A search carries the pane's generation: a close, or a second Go, drops
// the result still on its way (its searches are released with the message,
// on this thread).
// moc cannot read the middleware's headers; the compiler reads them all the same.
#ifndef Q_MOC_RUN
#include "middleware/interfaces/IZavSuche.h"
#endif
#include "uikit/AppMessage.h"
#include "uikit/Geometry.h"

#include <QColor>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <vector>

class CStationJobs;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;
struct IZavNevoConnection;
struct IZavQuelle;

constexpr UINT WM_NEVO_FILTER_DONE = 0xA642;  // payload StationResult<NevoFilterResult>
constexpr UINT WM_NEVO_FILTER_SOURCES = 0xA643; // payload StationResult<std::vector<NevoFilterSource>>

// Where the pane's controls go for its width, mode and state: the inputs
// after the mode choice up to the Go button (the source and category
// choices at most 240 wide), the Go button at the right edge or pulled to
// the choice it serves, the status row above them while a filter is on.
struct NevoFilterLayout {
  zui::Rect label, mode, term, source, category, go, close, status;
};
struct NevoFilterSizes {
  int labelWidth = 96, modeWidth = 110, inputHeight = 22, goSize = 32, closeSize = 20, statusHeight = 16;
  int labelLeft = 8;
};
NevoFilterLayout NevoFilterLayoutFor(int cx, int mode, bool active, const NevoFilterSizes& sizes = {});

// The heights of the pane without and with the status row.
constexpr int kNevoFilterCollapsed = 38;
constexpr int kNevoFilterExpanded = 64;

// What a filter asks of the server: the term (a source as "docsrc=<code>"),
// the category (-1 none), and the text the status row names.
struct NevoFilterInput {
  QString query;
  QString display;
  short category = -1;
};

struct NevoFilterResult {
  CComPtr<IZavSuche> first, second; // second: the inbox page's other list
};

struct NevoFilterSource {
  QString name, code;
};

// What the pane needs of its page.
struct NevoFilterHost {
  IZavNevoConnection* station = nullptr;
  CStationJobs* jobs = nullptr;
  // The folder whose lists it filters (0 the inbox with its two lists).
  std::function<LONG()> folder;
  // The searches the page's lists show of their own (the sources are read from them).
  std::function<std::vector<CComPtr<IZavSuche>>()> ownSearches;
  // Hands the lists the filter's results, or (both null) their own searches back.
  std::function<void(IZavSuche* first, IZavSuche* second)> apply;
  // Told when a filter comes on or goes (the folder's tab).
  std::function<void(bool active)> activeChanged;
};

class CDlgNevoFilter : public QWidget, public zui::AppMessageHandler {
  Q_OBJECT
 public:
  static constexpr UINT IDS_TERM = 846, IDS_SOURCES = 847, IDS_CATEGORY = 848, IDS_STATUS = 849, IDS_BY_TERM = 853,
                        IDS_BY_SOURCE = 854, IDS_NO_CATEGORY = 857, IDS_LABEL = 1699;
  static constexpr UINT kCloseFilterCommand = 37505, kShowFilterCommand = 36359;

  CDlgNevoFilter(NevoFilterHost host, QWidget* parent = nullptr);
  ~CDlgNevoFilter() override;

  static QColor GetFilterColor() { return QColor(255, 255, 0); }
  bool IsActive() const { return m_active; }
  int Mode() const { return m_mode; }
  void SetMode(int mode);
  // Ctrl+F: the term mode, the focus in its edit.
  void ShowFilter();
  // Go: a filter of the input, or the filter closed when the input is empty.
  void OnGo();
  void CloseFilter();
  void CloseFilterIfActive() {
    if (m_active) CloseFilter();
  }
  // The input of the current mode; false when there is none to filter by.
  bool ReadFilterInput(NevoFilterInput& input) const;
  // Whether a filter search is on its way (tests).
  bool Searching() const { return m_searching; }

  QLineEdit* TermEdit() const { return m_term; }
  QComboBox* SourceCombo() const { return m_source; }
  QComboBox* CategoryCombo() const { return m_category; }
  QComboBox* ModeCombo() const { return m_modeCombo; }
  QLabel* StatusText() const { return m_status; }
  QToolButton* GoButton() const { return m_go; }
  QToolButton* CloseButton() const { return m_close; }

  LRESULT onAppMessage(zui::AppMessage& message) override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void LayoutControls();
  void UpdateControlVisibility();
  void FillSources();
  void SetActive(bool active);
  // The yellow row and the tab's colour, which may follow the filter's state a moment later.
  void ShowActive(bool active);

  NevoFilterHost m_host;
  QLabel* m_label;
  QComboBox* m_modeCombo;
  QLineEdit* m_term;
  QComboBox* m_source;
  QComboBox* m_category;
  QToolButton* m_go;
  QToolButton* m_close;
  QLabel* m_status;
  std::vector<NevoFilterSource> m_sources;
  int m_mode = 0;
  bool m_active = false;
  bool m_searching = false;
  bool m_shownActive = false;
  bool m_applied = false; // the lists show the found searches
  QTimer m_showTimer;
  static constexpr int kShowSearchingMs = 100;
  unsigned m_generation = 1;
  unsigned m_sourceGeneration = 1;
};
