#pragma once
// The time tab of the visualisation hosts: the hits of the current search
// over time as the bar chart, one bar per slice. The window fetches nothing
// itself: its first paint with a search asks the host for the distribution,
// and while the host fetches it shows the "in progress" hint. Hover shows a
// slice's tip, mouse and keys select slices, and Enter or a double click on
// one slice asks the host to apply it.
#include "Visualisation/ItemSelectorWnd.h"
#include "Visualisation/TimeDistributionFetch.h"
#include "Visualisation/TimeSliceBarChart.h"
#include "utility/HighTime.h"

#include <memory>

class CTimeDistWnd : public IItemSelectorWnd {
 public:
  // Posted to the parent (as a command) when one slice is activated.
  static constexpr UINT kApplySelectionCommand = 32822;

  struct SliceTimes {
    CHighTime begin;
    CHighTime end;
  };
  struct State {
    bool needsRebuild = false;
    bool distributionRequested = false;
    CTimeSliceBarChart chart;
    std::vector<SliceTimes> sliceTimes;
    // A copy takes the flags and the chart, not the slice times.
    State() = default;
    State(const State& other)
        : needsRebuild(other.needsRebuild), distributionRequested(other.distributionRequested), chart(other.chart) {}
    State& operator=(const State&) = delete;
  };

  explicit CTimeDistWnd(QWidget* parent, CZavVisualisationAbstractDlg* host);
  ~CTimeDistWnd() override;

  void Serialize(CArchive& ar) override;
  void SetSearch(IZavSuche* search) override;
  void ResetData() override;
  void SetBackColor(COLORREF c) override;
  void SetSelBackColor(COLORREF c) override;
  void SetForeColor(COLORREF c) override;
  void SetHoverLabelColor(COLORREF c) override;
  void SetSelectionColors(const SelectionColors& colors) override;
  void SetFillColor(COLORREF c) override;
  void SetFillColorNoFocus(COLORREF c) override;
  void SetLineColor(COLORREF c) override;
  void SetSolidColor(COLORREF c) override;
  int GetDataState() override;
  void DrawToDC(zui::Dc* dc, CTripStringFormatter* formatter, const zui::Rect* rect) override;
  // The chart laid out now from the search's slices, kept by value and
  // painted when a paste asks for it.
  std::unique_ptr<IVisualisationPicture> TakePicture(QSize size, const QString& title) override;

  int GetItemCount() override { return m_state.chart.GetBarCount(); }
  zui::Rect GetItemsRect(int first, int last) override { return m_state.chart.GetColumnsRect(first, last); }
  zui::Rect GetItemRect(int index) override { return m_state.chart.GetColumnRect(index); }
  int HitTest(zui::Point point) override;
  bool IsItemSelectable(int index) override;
  // A hovered slice changes its column, its outline and its label only.
  zui::Rect GetHoverRepaintRect(int item) override;
  void OnLayout(int cx, int cy) override;
  void Draw(zui::Dc* dc) override;
  bool OnKey(int key) override;
  void OnSelectionChosen(std::vector<int> items, bool byKeyboard) override;
  void OnItemsActivated(std::vector<int> items) override;

  // The host's side of the fetch: asked, answered (ok or failed).
  void OnDistributionPending();
  void OnDistributionAnswer(bool succeeded);

  void ClearSelectionList() { m_selState.m_selection.clear(); }
  bool HasSelection() const { return !m_selState.m_selection.empty(); }
  // Rebuilds from the search's current slices at the next paint without asking the host.
  void Refresh();
  int GetTimeInterval() const { return m_state.chart.GetInterval(); }
  // index -1: the search template's period; a default time where there is none.
  CHighTime GetSliceBegin(int index) const;
  CHighTime GetSliceEnd(int index) const;

  const State& GetState() const { return m_state; }
  CTimeSliceBarChart& Chart() { return m_state.chart; }
  QString CurrentTipText() const;

 private:
  void DrawChart(zui::Dc* dc, CTripStringFormatter* formatter, const zui::Rect& rect, bool hasFocusNow);
  void Rebuild(State& state, zui::Size size);
  void RequestDistribution();
  void CopyColoursToChart();
  // The log names the newest bar that holds hits where it is drawn, once per change.
  void LogNewestBar();

  State m_state;
  QString m_loggedBar;
  bool m_pending = false;
  bool m_failed = false;
};
