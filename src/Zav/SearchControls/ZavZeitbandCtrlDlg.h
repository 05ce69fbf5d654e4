#pragma once
// The time band: a track with the predefined times as ticks and link
// labels, two handles for the from and to time, and at the right the date
// and time edits of both times with a calendar each. The user drags a
// handle, clicks the track, its ends or a label, steps with the arrow keys,
// picks a named time from a handle's menu, types into the edits or picks a
// date; every change is sent to the parent as WM_ZEITBAND_CHANGED.
//
// How an owner embeds it (the search center in its full height, the
// similar-documents dialog): create it as a child, SetColors, write the band
// mode, ClearTimePresets + SetTimePresets with the session's predefined from
// and to times, then SetVonzeit/SetBiszeit (or SetZeit) and, when the
// sources know it, SetBeginn. Before a search: ReloadData, then
// IsInConsistentState (false: show "no valid search period" and send
// nothing), then GetVonzeit/GetBiszeit. The model (CZeitbandModel) holds the
// rules; this class holds the window.
#include "SearchControls/SelectionColors.h"
#include "SearchControls/ZeitbandGeometry.h"
#include "SearchControls/ZeitbandModel.h"
#include "uikit/AppMessage.h"
#include "uikit/Timers.h"

#include <QFont>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

class CDateEdit;
class CTimeEdit;
class CHTMLStatic;
class CMyPopupBar;
class CXTDragButton;
class CZavButton;
class CZavDateTimeCtrl;
class CZavTipWindow;
class QLabel;

class CZavZeitbandCtrlDlg : public QWidget, public zui::AppMessageHandler, private IZeitbandView {
  Q_OBJECT
 public:
  static constexpr UINT kIdVonHandle = 1002, kIdBisHandle = 1015;
  static constexpr UINT kFirstLinkId = 4711;
  static constexpr UINT kStartSearchCommand = 130;
  static constexpr UINT kClockTimer = 4;

  explicit CZavZeitbandCtrlDlg(QWidget* parent = nullptr, const SuchzeitSource& source = DefaultSuchzeitSource());
  ~CZavZeitbandCtrlDlg() override;

  // --- the owner's operations (see the class comment) -------------------------------
  void ClearTimePresets() { m_model.ClearTimePresets(); }
  void SetTimePresets(const std::vector<std::pair<CComPtr<IZavSuchzeit>, bool>>& presets);
  // 2: the band reaches into the future; 1: future times are allowed; else they are inconsistent.
  void SetBandMode(int mode) { m_model.m_nBandMode = mode; }
  void SetBeginn(const QString& text) { m_model.SetBeginn(text); }
  void SetVonzeit(IZavSuchzeit* time) { m_model.SetVonzeit(time); }
  void SetBiszeit(IZavSuchzeit* time) { m_model.SetBiszeit(time); }
  void SetZeit(IZavSuchzeit* from, IZavSuchzeit* to) { m_model.SetZeit(from, to); }
  // Both take over an edit in progress first.
  CComPtr<IZavSuchzeit> GetVonzeit() { return m_model.GetVonzeit(); }
  CComPtr<IZavSuchzeit> GetBiszeit() { return m_model.GetBiszeit(); }
  bool IsInConsistentState() { return m_model.IsInConsistentState(); }
  void SetShowTime(bool show);
  bool GetShowTime() const { return m_model.m_bShowTime != 0; }
  void SetFocusVonzeit() { FocusDateEdit(true); }
  void SetFocusBiszeit() { FocusDateEdit(false); }
  void FocusFirstHandle();
  void ReloadData() { m_model.ReloadData(); }
  bool SetColors(COLORREF background, COLORREF text, const SelectionColors& selection, COLORREF frame,
                 COLORREF link, COLORREF linkHover, int linkUnderline);
  void SetFlatEdits(bool flat);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return QSize(200, sizeHint().height()); }

  // --- what the handles call --------------------------------------------------------
  void OnDragButtonMove(CXTDragButton* handle, int id, QPoint bandPoint, bool first);
  void OnBandPress(QPoint bandPoint);
  void OnBandRelease();
  void OnHandleKey(int id, int key);
  // Enables and checks the entries of a handle's opening menu; the index of
  // the entry to show at the handle's middle, or -1.
  int PrepareMenu(CMyPopupBar& bar, bool isFrom);
  void OnMenuCommand(UINT id) { m_model.OnMenuCommand(id); }

  // --- for the tests and the benchmark --------------------------------------------
  CZeitbandModel& Model() { return m_model; }
  const ZeitbandLayout& Layout() const { return m_layout; }
  CXTDragButton* FromHandle() const { return m_handleFrom; }
  CXTDragButton* ToHandle() const { return m_handleTo; }
  CDateEdit* FromDateEdit() const { return m_dateFrom; }
  CDateEdit* ToDateEdit() const { return m_dateTo; }
  CTimeEdit* FromTimeEdit() const { return m_timeFrom; }
  CTimeEdit* ToTimeEdit() const { return m_timeTo; }
  CZavButton* FromCalendarButton() const { return m_calendarFrom; }
  CZavDateTimeCtrl* FromPicker() const { return m_pickerFrom; }
  CZavDateTimeCtrl* ToPicker() const { return m_pickerTo; }
  CZavTipWindow* Tip() const { return m_tip.get(); }
  const std::vector<CHTMLStatic*>& Links() const { return m_arLinks; }
  // The shown text of a point's label.
  QString LabelText(const CTimePoint& point) const;
  // The tick of a point on the track.
  QRect PointRectOf(const CTimePoint& point) const;

  LRESULT onAppMessage(zui::AppMessage& message) override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // IZeitbandView
  void OnScaleBuilt() override;
  void OnTimesChanged() override;
  void OnUserChanged() override;
  void CommitFocusedEdit(bool from) override;
  bool ReadEdits(bool from, COleDateTime& value) override;
  void FocusDateEdit(bool from) override;
  bool EditHasFocus(bool from) const override;
  bool IsShown() const override { return isVisible(); }
  void ShowInvalidPeriod() override;

  void LayoutControls();
  // The labels' texts in the interface's language.
  void RetranslateLabels();
  void MoveSliders();
  void LayoutLabels(bool ticksOnly = false);
  void RebuildLinks();
  void RebuildMenus();
  void UpdateLinks();
  void UpdateHandleImages();
  void UpdateEditColours();
  void FillEdits();
  void UpdateSideFonts();
  void Notify();
  QRect SliderLabelRect(const CTimePoint& point) const;
  int LabelLimit() const;
  QRect HandleRectFor(const CTimePoint& point, bool isFrom) const;
  std::vector<PointCentreInfo> Centres() const;
  int NearestIndex(int x, bool wantFrom, bool wantTo, bool rightwards, bool leftwards);
  CTimePoint PointAtPixel(int x, bool wantFrom, bool wantTo);
  void MakeSlidersValid(int id);
  void ShowDragTip(const CTimePoint& point, bool isFrom);
  void OnEditFocusIn(QWidget* edit);
  void OnEditFocusOut(QWidget* edit);
  void OnCalendarButton(bool from);
  void OnTimer(UINT id);

  CZeitbandModel m_model;
  ZeitbandLayout m_layout;
  // Colours.
  SelectionColors m_clrStored;
  COLORREF m_clrBack;
  COLORREF m_clrText;
  COLORREF m_clrFrame = RGB(255, 0, 0);
  COLORREF m_clrLink, m_clrLinkHover;
  int m_nLinkUnderline = 1;
  bool m_bFlatEdits = false;
  // Children.
  int m_languageListener = 0;
  QLabel* m_labelFrom = nullptr;
  QLabel* m_labelTo = nullptr;
  CXTDragButton* m_handleFrom = nullptr;
  CXTDragButton* m_handleTo = nullptr;
  CZavButton* m_calendarFrom = nullptr;
  CZavButton* m_calendarTo = nullptr;
  CZavDateTimeCtrl* m_pickerFrom = nullptr;
  CZavDateTimeCtrl* m_pickerTo = nullptr;
  CDateEdit* m_dateFrom = nullptr;
  CDateEdit* m_dateTo = nullptr;
  CTimeEdit* m_timeFrom = nullptr;
  CTimeEdit* m_timeTo = nullptr;
  std::vector<QWidget*> m_arEdits; // from date, to date, from time, to time
  std::vector<CHTMLStatic*> m_arLinks;
  std::unique_ptr<CZavTipWindow> m_tip;
  QFont m_fontNormal, m_fontBold;
  zui::TimerSet m_timers;
};
