#pragma once
// The model of the time band: the points of its scale (the begin, the
// predefined from and to times), the from and to times with the rules that
// keep them consistent and the repairs of an inconsistent pair, the values
// typed or picked in the edits, the handles' menus, the label links and the
// keyboard steps. Plain code: the window (CZavZeitbandCtrlDlg) reaches it
// through IZeitbandView, and tests drive it without one.
//
// Times are the middleware's search times. Inside the model the to time
// "last, with updates" ("ZULET") is "JETZT" with m_bZuletSelected set; the
// external form is handed out by GetBiszeit.
#include "SearchControls/SuchzeitValues.h"
#include "SearchControls/TimePoint.h"
#include "SearchControls/ZeitbandScale.h"

#include <QString>

#include <optional>
#include <utility>
#include <vector>

// What the model asks of the window around it.
class IZeitbandView {
 public:
  virtual ~IZeitbandView() = default;
  // The scale's points changed: lay out again, rebuild links and menus.
  virtual void OnScaleBuilt() {}
  // The from or to time changed: fill the edits, move the handles, show the labels.
  virtual void OnTimesChanged() {}
  // The user changed the period (WM_ZEITBAND_CHANGED to the owner).
  virtual void OnUserChanged() {}
  // An edit of the side that has the focus hands over what it holds.
  virtual void CommitFocusedEdit(bool /*from*/) {}
  // Date and time of day as the side's edits hold them; false: read none.
  virtual bool ReadEdits(bool /*from*/, COleDateTime& /*value*/) { return false; }
  // An edit of the side has the keyboard: the user is typing there.
  virtual bool EditHasFocus(bool /*from*/) const { return false; }
  // The side's date edit takes the focus with its first field selected.
  virtual void FocusDateEdit(bool /*from*/) {}
  virtual bool IsShown() const { return false; }
  // String 189: the period handed over was inverted.
  virtual void ShowInvalidPeriod() {}
};

// One entry of a handle's menu.
struct ZeitbandMenuEntry {
  UINT id = 0;
  QString text;
  bool enabled = false;
  bool checked = false;
};

class CZeitbandModel {
 public:
  static constexpr UINT kVonMenuFirst = 32901;
  static constexpr UINT kBisMenuFirst = 33001;
  static constexpr int kMenuIdsPerSide = 50;
  static constexpr int kSliderVon = 1002;
  static constexpr int kSliderBis = 1015;
  // Parts of a typed or picked value.
  static constexpr int kPartFrom = 1, kPartTo = 2, kPartDate = 4, kPartTime = 8;

  explicit CZeitbandModel(const SuchzeitSource& source = DefaultSuchzeitSource());
  void SetView(IZeitbandView* view) { m_view = view ? view : &m_noView; }
  const SuchzeitSource& Source() const { return m_source; }

  // --- the owner's operations ---------------------------------------------------------
  void ClearTimePresets();
  // (time, from flag) in the owner's order; "ZULET" adds the band's extra end,
  // "BEGIN" becomes the begin. Appends to the presets and builds the scale.
  void SetTimePresets(const std::vector<std::pair<CComPtr<IZavSuchzeit>, bool>>& presets);
  // YYYYMMDDhhmm; a shorter text is completed as 1 January, 00:00.
  void SetBeginn(const QString& text);
  void SetVonzeit(IZavSuchzeit* time);
  void SetBiszeit(IZavSuchzeit* time);
  // Both; an inverted pair is shown as invalid and becomes an empty period.
  void SetZeit(IZavSuchzeit* from, IZavSuchzeit* to);
  CComPtr<IZavSuchzeit> GetVonzeit();
  CComPtr<IZavSuchzeit> GetBiszeit();
  // Checks the pair and the edits, repairing what it can.
  bool IsInConsistentState();
  void SetShowTime(bool show) { m_bShowTime = show ? 1 : 0; }
  // Relative times follow the clock; edited values are taken over.
  void ReloadData();

  // --- the scale --------------------------------------------------------------------
  ScaleFrame Frame() const;
  double PosFromTime(IZavSuchzeit* time) const;
  double PosFromTime(IZavSuchzeit* time, const ScaleFrame& frame) const;
  // A new absolute time at the position (the position moved where it names none).
  CComPtr<IZavSuchzeit> TimeFromPos(double& pos) const;
  void PositionPoint(CTimePoint& point) const;
  void BuildScale();
  bool IsSamePoint(const CTimePoint& a, const CTimePoint& b) const;

  // --- rules ------------------------------------------------------------------------
  bool CheckVonCore(IZavSuchzeit* from, IZavSuchzeit* to, bool* belowScale = nullptr) const;
  bool CheckBisCore(IZavSuchzeit* from, IZavSuchzeit* to) const;
  // With images: the side's bit of m_nInvalid follows the answer (not while dragging).
  bool CheckVon(IZavSuchzeit* from, IZavSuchzeit* to, bool images, bool* belowScale = nullptr);
  bool CheckBis(IZavSuchzeit* from, IZavSuchzeit* to, bool images);
  bool CheckConsistentState(IZavSuchzeit* from, IZavSuchzeit* to);
  bool IsInverted() const;
  CComPtr<IZavSuchzeit> ToInternalBis(IZavSuchzeit* time);
  CComPtr<IZavSuchzeit> ToExternalBis(IZavSuchzeit* time, bool zulet) const;
  // A chosen time on the side of the point: a whole day unless it is today's
  // time of day being dragged; with snap a predefined time of the same moment.
  void NormalizeEnteredTime(CTimePoint& point, bool snap);
  void RekeyRelative(CTimePoint& point);
  // A value the user typed or picked (parts: kPart… bits), or the edits read back.
  void NewAbsValueEntered(COleDateTime value, int parts, bool byUser);

  // --- the user's actions -----------------------------------------------------------
  // Where a dragged handle may go for the point under the pointer: clamped
  // against the other handle; nothing when the move would be inconsistent.
  std::optional<CTimePoint> DragTarget(CTimePoint point, bool isFrom, bool wasInverted);
  // The handles' drag targets become the times.
  void CommitDrag();
  // The named point a handle steps to with an arrow key, from the index it
  // stands at; the step is taken and reported.
  void StepHandle(bool isFrom, bool right, int currentIndex);
  // The index a handle with a keyword stands at, or -1 when its time has none.
  int KeywordIndex(bool isFrom) const;
  std::vector<ZeitbandMenuEntry> MenuEntries(bool isFrom);
  void OnMenuCommand(UINT id);
  void OnLinkClicked(int index);

  // --- the data ------------------------------------------------------------------
  int m_nInvalid = 0; // bit 0 from, bit 1 to inconsistent
  COleDateTime m_dtFrom, m_dtTo, m_dtDateTemp;
  bool m_bZuletAvailable = false;
  bool m_bZuletSelected = false;
  int m_bShowTime = 1;
  QString m_strZuletName;
  std::vector<CTimePoint> m_tpVonPresets, m_tpBisPresets;
  std::vector<CTimePoint> m_tpCurrent;
  QString m_strBeginn = QStringLiteral("190201010000");
  CComPtr<IZavSuchzeit> m_BeginnZeit;
  int m_nBandMode = 1; // 2 reaches into the future, 1 allows it, else the future is inconsistent
  CTimePoint m_VonZeit{true}, m_RecentVonZeit{true};
  CTimePoint m_BisZeit{false}, m_RecentBisZeit{false};
  bool m_bFromTouched = false, m_bToTouched = false;
  bool m_bDragChanged = false;
  int m_nDragSlider = -1;

 private:
  void SetBeginnzeit(IZavSuchzeit* time = nullptr);
  void RefreshFromTimes();
  bool IsToday(IZavSuchzeit* time) const;
  bool AfterNow(IZavSuchzeit* time) const;
  bool EditAgrees(IZavSuchzeit* time, const COleDateTime& edited) const;
  CComPtr<IZavSuchzeit> Relative(const char16_t* kuerzel) const { return NewRelativeSuchzeit(kuerzel, m_source); }

  SuchzeitSource m_source;
  IZeitbandView m_noView;
  IZeitbandView* m_view = &m_noView;
};
