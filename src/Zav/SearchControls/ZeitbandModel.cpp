/*
 * Holds the band's from and to time, the scale of named points between which they move, and the
 * rules that decide whether the period is valid. Presets are sorted and merged into m_tpCurrent by
 * BuildScale, which has to happen before SetVonzeit and SetBiszeit accept anything. Menu, key,
 * link and edit input ends in those two setters, whereas a drag collects its result in the
 * m_Recent points until CommitDrag. m_dtFrom and m_dtTo mirror the edits and may hold a value the
 * times could not take; m_nInvalid marks the sides in error. The view is told of refreshed times
 * through OnTimesChanged and of user actions through OnUserChanged. Time objects are shared
 * pointers that several methods change in place.
 */
#include "SearchControls/ZeitbandModel.h"

#include "SearchControls/ZeitbandTrace.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr char16_t kBegin[] = u"BEGIN";
constexpr char16_t kJetzt[] = u"JETZT";
constexpr char16_t kHeute[] = u"HEUTE";
// Upper bound of today: IsToday accepts times from HEUTE up to, but not including, this one.
constexpr char16_t kMorgv[] = u"MORGV";
// The extra end. A preset with this keyword only sets m_bZuletAvailable and gets no scale point;
// SetBiszeit holds it as JETZT together with m_bZuletSelected.
constexpr char16_t kZulet[] = u"ZULET";
constexpr char kBeginPadding[] = "000001010000"; // a text's missing parts: month and day 01, hour and minute 00

bool SameDay(const SuchzeitFields& a, const SuchzeitFields& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day;
}

// Two values with the same status other than valid count as equal, so an edit that stays unusable
// is not seen as a change.
bool SameValue(const COleDateTime& a, const COleDateTime& b) {
  if (a.GetStatus() != b.GetStatus()) return false;
  return a.GetStatus() != COleDateTime::valid || SameMoment(LinearDays(a), LinearDays(b));
}

} // namespace

CZeitbandModel::CZeitbandModel(const SuchzeitSource& source) : m_source(source) {
  m_strZuletName = SuchzeitName(Relative(kZulet));
}

// --- the owner's operations ---------------------------------------------------------------

void CZeitbandModel::ClearTimePresets() {
  // m_tpCurrent, the begin and both times stay as they are until the next BuildScale.
  m_tpVonPresets.clear();
  m_tpBisPresets.clear();
  // The extra end comes with the presets that offer it.
  m_bZuletAvailable = false;
  m_bZuletSelected = false;
}

// Adds to the presets already held, so a new set needs ClearTimePresets first. Null times are
// skipped, and the bool of a pair decides only for times that are neither ZULET nor BEGIN whether
// they serve as from or to.
void CZeitbandModel::SetTimePresets(const std::vector<std::pair<CComPtr<IZavSuchzeit>, bool>>& presets) {
  for (const auto& [time, von] : presets) {
    if (!time) continue;
    if (SuchzeitHasKuerzel(time, kZulet)) m_bZuletAvailable = true;
    else if (SuchzeitHasKuerzel(time, kBegin)) SetBeginnzeit(time);
    else if (von) m_tpVonPresets.emplace_back(0, time, 1, 0);
    else m_tpBisPresets.emplace_back(0, time, 0, 1);
  }
  // Latest first; equal times keep their order.
  auto latestFirst = [](const CTimePoint& a, const CTimePoint& b) { return SuchzeitCompare(a.m_pZeit, b.m_pZeit) > 0; };
  std::stable_sort(m_tpVonPresets.begin(), m_tpVonPresets.end(), latestFirst);
  std::stable_sort(m_tpBisPresets.begin(), m_tpBisPresets.end(), latestFirst);
  BuildScale();
}

// Rebuilds the points as one ascending list with the begin in front. Presets at or before the
// begin are dropped, which also drops the begin's own entry among the from presets.
void CZeitbandModel::BuildScale() {
  if (!m_BeginnZeit) SetBeginnzeit();
  m_tpCurrent.clear();
  m_tpCurrent.emplace_back(0, m_BeginnZeit, 1, 0);
  // Latest first, each behind the begin: they end up ascending.
  for (const CTimePoint& preset : m_tpVonPresets)
    if (SuchzeitCompare(preset.m_pZeit, m_BeginnZeit) > 0) m_tpCurrent.insert(m_tpCurrent.begin() + 1, preset);
  // To presets look for their place from the back. One with the same moment as an existing point
  // only adds its use there, so a point can serve both sides; otherwise it goes behind the first
  // earlier point, at the latest behind the begin.
  for (const CTimePoint& preset : m_tpBisPresets) {
    if (SuchzeitCompare(preset.m_pZeit, m_BeginnZeit) <= 0) continue;
    for (std::size_t i = m_tpCurrent.size(); i-- > 0;) {
      const int order = SuchzeitCompare(m_tpCurrent[i].m_pZeit, preset.m_pZeit);
      if (order == 0) {
        m_tpCurrent[i].m_bBis = 1;
        break;
      }
      if (order < 0) {
        m_tpCurrent.insert(m_tpCurrent.begin() + static_cast<std::ptrdiff_t>(i) + 1, preset);
        break;
      }
    }
  }
  // Taken only now, because the frame reads its ends from the first and last point of the finished
  // list.
  const ScaleFrame frame = Frame();
  for (CTimePoint& point : m_tpCurrent) {
    point.m_bShowLabel = point.m_bShowTick = 1;
    point.m_dPos = PosFromTime(point.m_pZeit, frame);
  }
  if (m_VonZeit.m_pZeit) m_VonZeit.m_dPos = PosFromTime(m_VonZeit.m_pZeit, frame);
  if (m_BisZeit.m_pZeit) m_BisZeit.m_dPos = PosFromTime(m_BisZeit.m_pZeit, frame);
  m_view->OnScaleBuilt();
}

void CZeitbandModel::SetBeginn(const QString& text) {
  // A short text is a date whose missing parts are the first of the period
  // it names ("2020" is 1 January 2020), not zeros carried into the month before.
  QString full = text;
  // The padding supplies just the characters the text lacks: "202007" takes the last six and
  // becomes "202007010000". Text longer than twelve characters stays as it is, and SetBeginnzeit
  // then does not apply it.
  if (full.size() < 12) full += QString::fromLatin1(kBeginPadding).mid(full.size());
  m_strBeginn = full;
  SetBeginnzeit();
  // Once a scale exists, a new begin shifts its points and may change whether the period is valid,
  // so the scale is rebuilt and both times are set again.
  if (!m_tpCurrent.empty()) {
    BuildScale();
    ZbTrace(u"ZEITBAND --- SetBeginn() / before SetVonzeit()");
    // Setting the held from time again matters when it is a BEGIN time: SetVonzeit then fills it
    // with the new begin's moment.
    SetVonzeit(m_VonZeit.m_pZeit);
    if (m_BisZeit.m_pZeit) {
      CComPtr<IZavSuchzeit> copy;
      // The work is done on a copy, so that an end the check refuses leaves the held time
      // untouched.
      m_BisZeit.m_pZeit->Copy(&copy);
      const bool wasRelative = !SuchzeitIsAbsolute(m_BisZeit.m_pZeit);
      const QString oldKuerzel = SuchzeitKuerzel(m_BisZeit.m_pZeit);
      // Needed before SetBiszeit, which works out m_bZuletSelected anew from the keyword: given
      // plain JETZT it would drop the extra end.
      copy = ToExternalBis(copy, m_bZuletSelected);
      if (copy && CheckConsistentState(m_VonZeit.m_pZeit, copy)) {
        // "Last, with updates" stays what it is.
        if (!SuchzeitHasKuerzel(copy, kZulet)) {
          // An end from now up to and including MORGV is keyed as now; any other end that was
          // relative gets its former keyword set again.
          if (SuchzeitCompare(copy, Relative(kJetzt)) >= 0 && SuchzeitCompare(copy, Relative(kMorgv)) <= 0)
            SetRelative(copy, kJetzt);
          else if (wasRelative)
            SetRelative(copy, oldKuerzel.toStdU16String().c_str());
        }
        SetBiszeit(copy);
      }
    }
  }
  m_view->OnTimesChanged();
}

// Makes sure a begin exists and writes m_strBeginn into it. Besides setting a new begin, it runs
// at the start of each CheckConsistentState, so it must stay harmless when repeated.
void CZeitbandModel::SetBeginnzeit(IZavSuchzeit* time) {
  ZbTraceTime(u"ZEITBAND ---CZavZeitbandCtrlDlg::_SetBeginnzeit ptr=%s", time);
  // Only the first time object becomes the begin. A BEGIN time passed later does not replace it
  // but receives the same fields below.
  if (!m_BeginnZeit) {
    m_BeginnZeit = time ? CComPtr<IZavSuchzeit>(time) : NewSuchzeit(m_source);
    m_tpVonPresets.emplace_back(0, m_BeginnZeit, 1, 0);
  }
  const bool digits = std::all_of(m_strBeginn.begin(), m_strBeginn.end(), [](QChar c) { return c.isDigit(); });
  // Only exactly twelve digits are taken: "202007150830" is 15 July 2020, 8:30. With other text
  // the begin keeps the moment it has.
  if (m_strBeginn.size() == 12 && digits) {
    const SuchzeitFields f{m_strBeginn.mid(0, 4).toInt(), m_strBeginn.mid(4, 2).toInt(), m_strBeginn.mid(6, 2).toInt(),
                           m_strBeginn.mid(8, 2).toInt(), m_strBeginn.mid(10, 2).toInt()};
    SetAbsolute(m_BeginnZeit, f);
    SetRelative(m_BeginnZeit, kBegin);
    if (time && time != m_BeginnZeit.get()) {
      SetAbsolute(time, f);
      SetRelative(time, kBegin);
    }
  }
  // While the band is shown, a relative from time is exchanged for the from preset with the same
  // keyword. This may release the old object, so a raw pointer to it must be held by whoever still
  // needs it afterwards, as CheckConsistentState does.
  if (m_view->IsShown() && m_VonZeit.m_pZeit && m_BisZeit.m_pZeit && !SuchzeitIsAbsolute(m_VonZeit.m_pZeit) &&
      m_tpVonPresets.size() >= 2) {
    const QString kuerzel = SuchzeitKuerzel(m_VonZeit.m_pZeit);
    for (const CTimePoint& preset : m_tpVonPresets)
      if (SuchzeitKuerzel(preset.m_pZeit) == kuerzel) {
        m_VonZeit.m_pZeit = preset.m_pZeit;
        break;
      }
  }
  ZbTraceTime(u"ZEITBAND ---CZavZeitbandCtrlDlg::_SetBeginnzeit m_BeginnZeit=%s", m_BeginnZeit);
  ZbTraceTime(u"ZEITBAND ---CZavZeitbandCtrlDlg::_SetBeginnzeit m_VonZeit=%s", m_VonZeit.m_pZeit);
}

// Does nothing for null or before the scale is built. The object itself is kept, not a copy, so
// later changes in place reach the caller's time too. Only OnTimesChanged follows; a user action
// must call OnUserChanged itself.
void CZeitbandModel::SetVonzeit(IZavSuchzeit* time) {
  if (m_tpCurrent.empty() || !time) return;
  ZbTraceTime(u"ZEITBAND --- SetVonzeit() --- ptr=%s", time);
  // A time that merely says BEGIN may carry another moment, so it takes over the moment of the
  // band's begin. This writes into the object passed in.
  if (SuchzeitHasKuerzel(time, kBegin) && SuchzeitHasKuerzel(m_BeginnZeit, kBegin)) {
    SetAbsolute(time, ReadSuchzeitFields(m_BeginnZeit));
    SetRelative(time, kBegin);
    ZbTraceTime(u"ZEITBAND --- SetVonzeit() --- Filled ptr as BEGIN - ptr=%s", time);
  }
  m_VonZeit.m_pZeit = time;
  PositionPoint(m_VonZeit);
  ZbTraceTime(u"ZEITBAND --- SetVonzeit() --- m_VonZeit.Init - m_VonZeit=%s", m_VonZeit.m_pZeit);
  RefreshFromTimes();
}

void CZeitbandModel::SetBiszeit(IZavSuchzeit* time) {
  ZbTrace(u"ZEITBAND --- CZavZeitbandCtrlDlg::SetBiszeit");
  if (m_tpCurrent.empty() || !time) return;
  // Also decides m_bZuletSelected afresh, so a later call with any other time leaves the extra
  // end.
  m_BisZeit.m_pZeit = ToInternalBis(time);
  PositionPoint(m_BisZeit);
  RefreshFromTimes();
}

void CZeitbandModel::SetZeit(IZavSuchzeit* from, IZavSuchzeit* to) {
  CComPtr<IZavSuchzeit> end(to);
  // A from time after the to time collapses the period: from 10 March 12:00 and to 5 March 18:00
  // give an end of 10 March 12:00. The fields go into a copy, so the caller's to time does not
  // change; if copying fails, the end stays as passed.
  if (from && to && SuchzeitCompare(from, to) >= 1) {
    m_view->ShowInvalidPeriod();
    CComPtr<IZavSuchzeit> copy;
    if (SUCCEEDED(to->Copy(&copy)) && copy) {
      SetAbsolute(copy, ReadSuchzeitFields(from));
      end = copy;
    }
  }
  ZbTrace(u"ZEITBAND --- SetZeit() / before SetVonzeit()");
  SetVonzeit(from);
  SetBiszeit(end);
}

CComPtr<IZavSuchzeit> CZeitbandModel::GetVonzeit() {
  // Has to come before the pointer is read, since taking over the edit may put another time object
  // in place.
  m_view->CommitFocusedEdit(true);
  return m_VonZeit.m_pZeit;
}

CComPtr<IZavSuchzeit> CZeitbandModel::GetBiszeit() {
  m_view->CommitFocusedEdit(false);
  if (!m_BisZeit.m_pZeit) return {};
  // The outside form is stored as well: with the extra end selected, m_BisZeit may hold ZULET
  // instead of JETZT afterwards. Code that reads the held to time must expect either keyword.
  m_BisZeit.m_pZeit = ToExternalBis(m_BisZeit.m_pZeit, m_bZuletSelected);
  return m_BisZeit.m_pZeit;
}

// Brings edit values and marks in line with the held times and then informs the view. For an
// inverted pair of absolute times it leaves before all of that, so callers who need the marks must
// run the checks themselves.
void CZeitbandModel::RefreshFromTimes() {
  IZavSuchzeit* from = m_VonZeit.m_pZeit;
  IZavSuchzeit* to = m_BisZeit.m_pZeit;
  // An inverted pair of typed dates keeps what the user typed.
  if (from && to && SuchzeitIsAbsolute(from) && SuchzeitIsAbsolute(to) && SuchzeitCompare(from, to) > 0) return;
  if (from) m_dtFrom = SuchzeitToDate(from);
  if (to) m_dtTo = SuchzeitToDate(to);
  // The dates written above replace an unusable edit value, so old marks go and the checks set
  // them anew. During a drag the checks leave them at 0.
  m_nInvalid = 0;
  if (from && to) {
    CheckVon(from, to, true);
    CheckBis(from, to, true);
  }
  m_view->OnTimesChanged();
}

// The day must match exactly, the clock time to within a minute, so a shown 14:05 agrees with a
// held 14:06. The small addend absorbs rounding in the fractions of a day. With times hidden only
// the day counts.
bool CZeitbandModel::EditAgrees(IZavSuchzeit* time, const COleDateTime& edited) const {
  if (edited.GetStatus() != COleDateTime::valid || !time) return false;
  const SuchzeitFields held = ReadSuchzeitFields(time);
  const SuchzeitFields typed{edited.GetYear(), edited.GetMonth(), edited.GetDay(), edited.GetHour(), edited.GetMinute()};
  if (!SameDay(held, typed)) return false;
  return !m_bShowTime || std::fabs(LinearDays(held) - LinearDays(typed)) * 1440.0 <= 1.0 + 1e-6;
}

// Takes over open edits, checks the period, compares the edits with the held times and finally
// tries to repair a failed period. It therefore may change both times and move the focus, besides
// answering.
bool CZeitbandModel::IsInConsistentState() {
  m_view->CommitFocusedEdit(true);
  CComPtr<IZavSuchzeit> to = GetBiszeit();
  // Read after both edits were taken over, because each of these steps may change the held times.
  CComPtr<IZavSuchzeit> from = m_VonZeit.m_pZeit;
  ZbTraceTime(u"ZEITBAND --- IsInConsistentState() start --- von=%s", from);
  ZbTraceTime(u"ZEITBAND --- IsInConsistentState() start --- bis=%s", to);
  bool below = false;
  const bool okFrom = CheckVon(from, to, true, &below);
  const bool okTo = CheckBis(from, to, true);
  bool result = okFrom && okTo;
  // A from time before the begin is the one error mended here, and only if the to side is in
  // order. With a begin of 1 January 2020, a typed 1 December 2019 becomes the begin; result stays
  // false until the second check below confirms the new period.
  if (!okFrom && below && okTo) {
    ZbTraceTime(u"ZEITBAND --- IsInConsistentState() --- von < m_BeginnZeit!!! - m_BeginnZeit=%s", m_BeginnZeit);
    SetVonzeit(m_BeginnZeit);
  }
  // What the edits show must be what the band holds: a value the band could
  // not take (24:00) never passes as the time it had before.
  bool editsAgree = true;
  // A relative from time is not compared with its edit, which only has to hold a valid date; the
  // to time is compared in either case. If both sides disagree, the focus goes to the from edit.
  if (m_dtFrom.GetStatus() != COleDateTime::valid ||
      (SuchzeitIsAbsolute(m_VonZeit.m_pZeit) && !EditAgrees(m_VonZeit.m_pZeit, m_dtFrom))) {
    ZbTraceDate(u"ZEITBAND --- IsInConsistentState() --- m_dtFrom check ERROR!!! - m_dtFrom=%s", m_dtFrom);
    ZbTraceTime(u"ZEITBAND --- IsInConsistentState() --- m_dtFrom check ERROR!!! - m_VonZeit=%s", m_VonZeit.m_pZeit);
    m_view->FocusDateEdit(true);
    editsAgree = false;
  } else if (!EditAgrees(m_BisZeit.m_pZeit, m_dtTo)) {
    ZbTraceDate(u"ZEITBAND --- IsInConsistentState() --- m_dtTo check ERROR!!! - m_dtTo=%s", m_dtTo);
    ZbTraceTime(u"ZEITBAND --- IsInConsistentState() --- m_dtTo check ERROR!!! - m_BisZeit=%s", m_BisZeit.m_pZeit);
    m_view->FocusDateEdit(false);
    editsAgree = false;
  }
  if (!editsAgree) return false;
  if (!result) {
    ZbTraceTime(u"ZEITBAND --- IsInConsistentState() --- retval==FALSE!!! before SetVonzeit(): m_VonZeit=%s",
                m_VonZeit.m_pZeit);
    SetVonzeit(m_VonZeit.m_pZeit);
    ZbTraceTime(u"ZEITBAND --- IsInConsistentState() --- retval==FALSE!!! after SetVonzeit(): m_VonZeit=%s",
                m_VonZeit.m_pZeit);
    // The second check runs with the updated begin and from time. The outside form is used so that
    // SetBiszeit keeps the extra end if it is selected.
    CComPtr<IZavSuchzeit> external = ToExternalBis(m_BisZeit.m_pZeit, m_bZuletSelected);
    if (CheckConsistentState(m_VonZeit.m_pZeit, external)) {
      SetBiszeit(external);
      result = true;
    }
  }
  return result;
}

void CZeitbandModel::ReloadData() {
  ZbTrace(u"ZEITBAND ---CZavZeitbandCtrlDlg::ReloadData");
  bool refreshed = false;
  // A side whose edit holds a value no time can take keeps it, marked,
  // until the user mends it: the clock does not type over it.
  if (m_VonZeit.m_pZeit && m_dtFrom.GetStatus() == COleDateTime::valid) {
    // An untouched relative side follows its keyword: its date is read again, so that now moves
    // on. The other sides are read back from their edits.
    if (!SuchzeitIsAbsolute(m_VonZeit.m_pZeit) && !m_bFromTouched) {
      m_dtFrom = SuchzeitToDate(m_VonZeit.m_pZeit);
      refreshed = true;
    } else if (COleDateTime value; !m_view->EditHasFocus(true) && m_view->ReadEdits(true, value)) {
      // An edit being typed in is taken over when it is left (or the
      // period is asked for), not in the middle of a field.
      NewAbsValueEntered(value, kPartFrom | kPartDate | kPartTime, false);
    }
  }
  if (m_BisZeit.m_pZeit && m_dtTo.GetStatus() == COleDateTime::valid) {
    if (!SuchzeitIsAbsolute(m_BisZeit.m_pZeit) && !m_bToTouched) {
      m_dtTo = SuchzeitToDate(m_BisZeit.m_pZeit);
      refreshed = true;
    } else if (COleDateTime value; !m_view->EditHasFocus(false) && m_view->ReadEdits(false, value)) {
      NewAbsValueEntered(value, kPartTo | kPartDate | kPartTime, false);
    }
  }
  // The clock moved: so do the points of today and the relative times.
  const ScaleFrame frame = Frame();
  // One frame serves all points and both times, so they are placed against the same reading of the
  // clock.
  for (CTimePoint& point : m_tpCurrent) point.m_dPos = PosFromTime(point.m_pZeit, frame);
  for (CTimePoint* point : {&m_VonZeit, &m_BisZeit})
    if (point->m_pZeit) point->m_dPos = PosFromTime(point->m_pZeit, frame);
  if (refreshed) m_view->OnTimesChanged();
}

// --- the scale ----------------------------------------------------------------------------

ScaleFrame CZeitbandModel::Frame() const {
  ScaleFrame s;
  // Before the scale is built, the begin stands in for both ends.
  IZavSuchzeit* first = m_tpCurrent.empty() ? m_BeginnZeit.get() : m_tpCurrent.front().m_pZeit.get();
  IZavSuchzeit* last = m_tpCurrent.empty() ? m_BeginnZeit.get() : m_tpCurrent.back().m_pZeit.get();
  s.first = LinearDays(ReadSuchzeitFields(first));
  s.last = LinearDays(ReadSuchzeitFields(last));
  // HEUTE and JETZT are read at each call, so a frame is a snapshot: take a new one when the clock
  // may have moved and share it within a loop.
  s.today = LinearDays(ReadSuchzeitFields(Relative(kHeute)));
  s.now = LinearDays(ReadSuchzeitFields(Relative(kJetzt)));
  s.tomorrow = s.today + 1;
  s.future = m_nBandMode == 2;
  return s;
}

double CZeitbandModel::PosFromTime(IZavSuchzeit* time) const { return PosFromTime(time, Frame()); }

double CZeitbandModel::PosFromTime(IZavSuchzeit* time, const ScaleFrame& frame) const {
  if (!time) return 0;
  // The moment alone is not enough: HEUTE and BEGIN are passed on as flags so that the scale
  // function can tell them from ordinary times.
  return ::PosFromTime(frame, LinearDays(ReadSuchzeitFields(time)), SuchzeitHasKuerzel(time, kHeute),
                       SuchzeitHasKuerzel(time, kBegin));
}

CComPtr<IZavSuchzeit> CZeitbandModel::TimeFromPos(double& pos) const {
  const ScaleTime at = ::TimeFromPos(Frame(), pos);
  // pos is also an output: it is replaced by the position the scale function settled on, even when
  // no time belongs to it and null is returned. The time returned is absolute and carries no
  // keyword.
  pos = at.pos;
  if (!at.valid) return {};
  return NewAbsoluteSuchzeit(FieldsOfLinearDays(at.time), m_source);
}

void CZeitbandModel::PositionPoint(CTimePoint& point) const {
  if (point.m_pZeit) point.m_dPos = PosFromTime(point.m_pZeit);
}

bool CZeitbandModel::IsSamePoint(const CTimePoint& a, const CTimePoint& b) const {
  // Compares moments, not keywords; two points without a time are not the same.
  return a.m_pZeit && b.m_pZeit && SuchzeitCompare(a.m_pZeit, b.m_pZeit) == 0;
}

// --- rules --------------------------------------------------------------------------------

bool CZeitbandModel::AfterNow(IZavSuchzeit* time) const { return SuchzeitCompare(time, Relative(kJetzt)) > 0; }

bool CZeitbandModel::IsToday(IZavSuchzeit* time) const {
  return SuchzeitCompare(time, Relative(kHeute)) >= 0 && SuchzeitCompare(time, Relative(kMorgv)) < 0;
}

// The scale's start is tested before the other rules, so belowScale tells this one cause apart;
// IsInConsistentState repairs only that one. Without a from time the answer is false and
// belowScale stays false.
bool CZeitbandModel::CheckVonCore(IZavSuchzeit* from, IZavSuchzeit* to, bool* belowScale) const {
  if (belowScale) *belowScale = false;
  if (!from) return false;
  if (m_BeginnZeit && SuchzeitCompare(m_BeginnZeit, from) > 0) {
    ZbTraceTime(u"ZEITBAND --- _CheckConsistentState_Von_Core/FALSE-1 --- m_BeginnZeit=%s", m_BeginnZeit);
    ZbTraceTime(u"ZEITBAND --- _CheckConsistentState_Von_Core/FALSE-2 --- von=%s", from);
    if (belowScale) *belowScale = true;
    return false;
  }
  if (!m_tpCurrent.empty() && SuchzeitCompare(m_tpCurrent.front().m_pZeit, from) > 0) {
    ZbTraceTime(u"ZEITBAND --- _CheckConsistentState_Von_Core/FALSE-3 --- m_tpCurrent[0]=%s", m_tpCurrent.front().m_pZeit);
    ZbTraceTime(u"ZEITBAND --- _CheckConsistentState_Von_Core/FALSE-4 --- von=%s", from);
    if (belowScale) *belowScale = true;
    return false;
  }
  // Only modes 1 and 2 let a time lie after now.
  if (m_nBandMode != 1 && m_nBandMode != 2 && AfterNow(from)) {
    ZbTraceTime(u"ZEITBAND --- _CheckConsistentState_Von_Core/FALSE-5 --- now=%s", Relative(kJetzt));
    ZbTraceTime(u"ZEITBAND --- _CheckConsistentState_Von_Core/FALSE-6 --- von=%s", from);
    return false;
  }
  // Equal times are a valid period. Without a to time this rule is skipped.
  if (to && SuchzeitCompare(from, to) > 0) {
    ZbTraceTime(u"ZEITBAND --- _CheckConsistentState_Von_Core/FALSE-7 --- bis=%s", to);
    ZbTraceTime(u"ZEITBAND --- _CheckConsistentState_Von_Core/FALSE-8 --- von=%s", from);
    return false;
  }
  return true;
}

// The same limits for the to time, without reporting which one failed.
bool CZeitbandModel::CheckBisCore(IZavSuchzeit* from, IZavSuchzeit* to) const {
  if (!to) return false;
  if (m_BeginnZeit && SuchzeitCompare(m_BeginnZeit, to) > 0) return false;
  if (!m_tpCurrent.empty() && SuchzeitCompare(m_tpCurrent.front().m_pZeit, to) > 0) return false;
  if (m_nBandMode != 1 && m_nBandMode != 2 && AfterNow(to)) return false;
  return !(from && SuchzeitCompare(from, to) > 0);
}

bool CZeitbandModel::CheckVon(IZavSuchzeit* from, IZavSuchzeit* to, bool images, bool* belowScale) {
  const bool ok = CheckVonCore(from, to, belowScale);
  // The marks also show an edit holding a value no time can take.
  const bool marked = !ok || m_dtFrom.GetStatus() != COleDateTime::valid;
  // Bit 1 marks the from side and bit 2 the to side, and each check touches only its own. During a
  // drag the marks stay as they are. The return value follows the rules alone, so an unusable edit
  // marks the side without making the result false.
  if (images && m_nDragSlider == -1) m_nInvalid = marked ? m_nInvalid | 1 : m_nInvalid & ~1;
  return ok;
}

bool CZeitbandModel::CheckBis(IZavSuchzeit* from, IZavSuchzeit* to, bool images) {
  const bool ok = CheckBisCore(from, to);
  const bool marked = !ok || m_dtTo.GetStatus() != COleDateTime::valid;
  if (images && m_nDragSlider == -1) m_nInvalid = marked ? m_nInvalid | 2 : m_nInvalid & ~2;
  return ok;
}

bool CZeitbandModel::CheckConsistentState(IZavSuchzeit* from, IZavSuchzeit* to) {
  // The begin's update may put a preset in place of the band's own from
  // time, which the caller passed: the times checked are held until the end.
  const CComPtr<IZavSuchzeit> heldFrom(from), heldTo(to);
  SetBeginnzeit();
  return CheckVon(heldFrom, heldTo, false) && CheckBis(heldFrom, heldTo, false);
}

// While the pair is inverted, the menu and the link clicks accept points that the checks would
// refuse.
bool CZeitbandModel::IsInverted() const { return SuchzeitCompare(m_VonZeit.m_pZeit, m_BisZeit.m_pZeit) > 0; }

CComPtr<IZavSuchzeit> CZeitbandModel::ToInternalBis(IZavSuchzeit* time) {
  // Changes the selection as a side effect, so it is meant only for a time about to be stored.
  m_bZuletSelected = SuchzeitHasKuerzel(time, kZulet);
  return m_bZuletSelected ? Relative(kJetzt) : CComPtr<IZavSuchzeit>(time);
}

// Exchanges only the two keywords: JETZT with zulet true becomes ZULET, ZULET with false becomes
// JETZT. An absolute end passes through unchanged even when zulet is true.
CComPtr<IZavSuchzeit> CZeitbandModel::ToExternalBis(IZavSuchzeit* time, bool zulet) const {
  if (zulet && SuchzeitHasKuerzel(time, kJetzt)) return Relative(kZulet);
  if (!zulet && SuchzeitHasKuerzel(time, kZulet)) return Relative(kJetzt);
  return CComPtr<IZavSuchzeit>(time);
}

// Widens an entered time to its whole day, changing the object in place: 5 March 14:20 becomes
// 00:00 as a from time and 23:59 as a to time. A to time of today becomes now instead, unless the
// band reaches into the future.
void CZeitbandModel::NormalizeEnteredTime(CTimePoint& point, bool snap) {
  IZavSuchzeit* time = point.m_pZeit;
  if (!time) return;
  const bool today = IsToday(time);
  // Only a drag within today, with times shown, keeps its exact minute.
  if (!(m_bShowTime && m_nDragSlider != -1 && today)) {
    const SuchzeitFields f = ReadSuchzeitFields(time);
    if (point.m_bVon) SetAbsolute(time, {f.year, f.month, f.day, 0, 0});
    else if (today && m_nBandMode != 2) SetRelative(time, kJetzt);
    else SetAbsolute(time, {f.year, f.month, f.day, 23, 59});
  }
  if (snap) {
    // Assigning a point's object to m_pZeit may release the entered one, which the comparison
    // still needs. Taking the object over, not just its moment, also gives the side the point's
    // keyword.
    CComPtr<IZavSuchzeit> held(time);
    for (const CTimePoint& p : m_tpCurrent)
      if ((point.m_bVon ? p.m_bVon : p.m_bBis) && SuchzeitCompare(p.m_pZeit, held) == 0) point.m_pZeit = p.m_pZeit;
  }
  PositionPoint(point);
}

// The counterpart of NormalizeEnteredTime for values not entered by the user: the clock time is
// kept, and only a to time keyed JETZT or ZULET has its keyword set again.
void CZeitbandModel::RekeyRelative(CTimePoint& point) {
  if (!point.m_bVon) {
    for (const char16_t* kuerzel : {kJetzt, kZulet})
      if (SuchzeitHasKuerzel(point.m_pZeit, kuerzel)) SetRelative(point.m_pZeit, kuerzel);
  }
  PositionPoint(point);
}

// Composes a full value for one side, keeps it as the edit's value and, if a search time can hold
// it, makes it the band's time. parts names the side and whether date, time or both were entered;
// byUser decides if an entered date is widened to its whole day.
void CZeitbandModel::NewAbsValueEntered(COleDateTime value, int parts, bool byUser) {
  ZbTraceDate(u"ZEITBAND --- _NewAbsValueEntered Start dt=%s", value);
  const bool toSide = (parts & kPartTo) != 0;
  // Only this side is taken over: the other may be in the middle of typing.
  (toSide ? m_bToTouched : m_bFromTouched) = false;
  const int bit = toSide ? 2 : 1;
  COleDateTime& current = toSide ? m_dtTo : m_dtFrom;
  // The part not entered comes from what the edits showed; after a value the
  // band could not take, from the time the band kept.
  COleDateTime base = current;
  if (base.GetStatus() != COleDateTime::valid)
    base = SuchzeitToDate(toSide ? m_BisZeit.m_pZeit.get() : m_VonZeit.m_pZeit.get());
  COleDateTime composed;
  if ((parts & kPartDate) && (parts & kPartTime)) {
    composed = value;
    ZbTraceDate(u"ZEITBAND --- _NewAbsValueEntered dt.SetDateTime/1 dt=%s", composed);
  } else if (parts & kPartDate) {
    // If the from edits show 5 March 14:20 and the user picks 7 March, this gives 7 March 14:20,
    // which NormalizeEnteredTime below then sets to 00:00.
    composed = MakeDate(value.GetYear(), value.GetMonth(), value.GetDay(), base.GetHour(), base.GetMinute(), 0);
    ZbTraceDate(u"ZEITBAND --- _NewAbsValueEntered dt.SetDateTime/2 dt=%s", composed);
  } else {
    composed = MakeDate(base.GetYear(), base.GetMonth(), base.GetDay(), value.GetHour(), value.GetMinute(), 0);
    ZbTraceDate(u"ZEITBAND --- _NewAbsValueEntered dt.SetDateTime/3 dt=%s", composed);
  }
  // An unchanged value ends here without a notice to the view. A marked side goes on even so,
  // because its mark may have become outdated.
  if (!(m_nInvalid & bit) && SameValue(composed, current)) {
    ZbTraceDate(u"ZEITBAND --- _NewAbsValueEntered return 1 dt=%s", composed);
    return;
  }
  // Must be determined before current, a reference to the side's edit value, is overwritten.
  const bool wasUnusable = (m_nInvalid & bit) && current.GetStatus() != COleDateTime::valid;
  current = composed;
  ZbTraceDate(u"ZEITBAND --- _NewAbsValueEntered/1 --- dt=%s", composed);
  CComPtr<IZavSuchzeit> time = DateToSuchzeit(composed, m_source);
  ZbTraceTime(u"ZEITBAND --- _NewAbsValueEntered/2 --- sz=%s", time);
  if (!time) {
    // A value no search time can hold: the band keeps its time and shows the
    // side as inconsistent until the edit holds a real date and time again.
    m_nInvalid |= bit;
    // An edit that was already unusable is not reported again unless the user caused the call.
    if (wasUnusable && !byUser) return;
    m_view->OnUserChanged();
    return;
  }
  // A clock time entered on its own skips this step, as widening the day would discard the minute
  // just entered.
  if (parts & kPartDate) {
    CTimePoint point(!toSide);
    point.m_pZeit = time;
    if (byUser) NormalizeEnteredTime(point, false);
    else RekeyRelative(point);
    time = point.m_pZeit;
  }
  if (!toSide) {
    ZbTraceTime(u"ZEITBAND --- _NewAbsValueEntered/3 --- sz=%s", time);
    ZbTraceTime(u"ZEITBAND --- _NewAbsValueEntered/4 --- m_VonZeit=%s", m_VonZeit.m_pZeit);
    SetVonzeit(time);
    ZbTraceTime(u"ZEITBAND --- _NewAbsValueEntered/5 --- sz=%s", time);
    ZbTraceTime(u"ZEITBAND --- _NewAbsValueEntered/6 --- m_VonZeit=%s", m_VonZeit.m_pZeit);
    // The answer is not used; the call matters for its update of the begin, which may also
    // exchange the from time for a preset.
    CheckConsistentState(m_VonZeit.m_pZeit, m_BisZeit.m_pZeit);
    ZbTraceTime(u"ZEITBAND --- _NewAbsValueEntered/7 --- m_VonZeit=%s", m_VonZeit.m_pZeit);
  } else {
    SetBiszeit(time);
    CheckConsistentState(m_VonZeit.m_pZeit, m_BisZeit.m_pZeit);
  }
  // Both sides are checked here because SetVonzeit and SetBiszeit leave the marks alone when the
  // absolute times are inverted.
  CheckVon(m_VonZeit.m_pZeit, m_BisZeit.m_pZeit, true);
  CheckBis(m_VonZeit.m_pZeit, m_BisZeit.m_pZeit, true);
  m_view->OnUserChanged();
  ZbTrace(u"ZEITBAND --- _NewAbsValueEntered End");
}

// --- the user's actions -------------------------------------------------------------------

std::optional<CTimePoint> CZeitbandModel::DragTarget(CTimePoint point, bool isFrom, bool wasInverted) {
  // The point is a copy, and a scale point may serve both sides; from here on it stands only for
  // the dragged one.
  point.m_bVon = isFrom ? 1 : 0;
  point.m_bBis = isFrom ? 0 : 1;
  IZavSuchzeit* from = m_VonZeit.m_pZeit;
  IZavSuchzeit* to = m_BisZeit.m_pZeit;
  if (!point.m_pZeit) return std::nullopt;
  if (isFrom && to && SuchzeitCompare(point.m_pZeit, to) > 0) {
    // Past the to handle: one minute before the to time, or its day's start.
    const SuchzeitFields end = ReadSuchzeitFields(to);
    // With a to time of 5 March 00:00, minute -1 leads to 4 March 23:59. The test below then puts
    // the from time back on 5 March 00:00, unless the clamped time is today and times are shown.
    CComPtr<IZavSuchzeit> clamped =
        NewAbsoluteSuchzeit({end.year, end.month, end.day, end.hour, end.minute - 1}, m_source);
    const bool todayWithTime = m_bShowTime && IsToday(clamped);
    if (!todayWithTime && !SameDay(ReadSuchzeitFields(clamped), end)) SetAbsolute(clamped, end);
    point.m_pZeit = clamped;
    NormalizeEnteredTime(point, true);
  } else if (!isFrom && from && SuchzeitCompare(point.m_pZeit, from) < 0) {
    const SuchzeitFields start = ReadSuchzeitFields(from);
    // The mirror case: one minute after the from time, which NormalizeEnteredTime then widens to
    // the end of that day, or to now for today, unless the exact minute is kept.
    point.m_pZeit = NewAbsoluteSuchzeit({start.year, start.month, start.day, start.hour, start.minute + 1}, m_source);
    NormalizeEnteredTime(point, true);
  }
  if (isFrom) {
    // If the drag began with an inverted period, the from handle may move even where the rules
    // still refuse the point.
    if (!CheckVon(point.m_pZeit, to, false) && !wasInverted) return std::nullopt;
    // Only the m_Recent points change during the drag. The other side is stored along with it,
    // because CommitDrag writes both; a refused target returns earlier and leaves the last
    // accepted one.
    m_RecentVonZeit = point;
    m_RecentBisZeit = m_BisZeit;
  } else {
    if (!CheckBis(from, point.m_pZeit, false)) return std::nullopt;
    m_RecentBisZeit = point;
    m_RecentVonZeit = m_VonZeit;
  }
  m_bDragChanged = true;
  return point;
}

void CZeitbandModel::CommitDrag() {
  // Without an accepted target since the last commit, the times stay and nothing is reported.
  if (!m_bDragChanged) return;
  ZbTraceTime(u"ZEITBAND --- OnLButtonUp() --- BEFORE LINE m_VonZeit=m_RecentVonZeit; -> m_RecentVonZeit=%s",
              m_RecentVonZeit.m_pZeit);
  m_VonZeit = m_RecentVonZeit;
  m_BisZeit = m_RecentBisZeit;
  m_VonZeit.m_bVon = 1, m_VonZeit.m_bBis = 0;
  m_BisZeit.m_bVon = 0, m_BisZeit.m_bBis = 1;
  m_bDragChanged = false;
  // Marks are set here only if m_nDragSlider is already back at -1, since the checks leave them
  // alone during a drag.
  RefreshFromTimes();
  m_view->OnUserChanged();
}

// Finds the scale point by keyword. The result is -1 for a time without one or an empty scale; a
// keyword that no point carries, such as ZULET, gives the last point.
int CZeitbandModel::KeywordIndex(bool isFrom) const {
  IZavSuchzeit* time = isFrom ? m_VonZeit.m_pZeit.get() : m_BisZeit.m_pZeit.get();
  const QString kuerzel = SuchzeitKuerzel(time);
  if (kuerzel.isEmpty() || m_tpCurrent.empty()) return -1;
  for (std::size_t i = 0; i < m_tpCurrent.size(); ++i)
    if (SuchzeitKuerzel(m_tpCurrent[i].m_pZeit) == kuerzel) return static_cast<int>(i);
  return static_cast<int>(m_tpCurrent.size()) - 1;
}

void CZeitbandModel::StepHandle(bool isFrom, bool right, int currentIndex) {
  const int n = static_cast<int>(m_tpCurrent.size());
  if (n == 0 || currentIndex < 0 || currentIndex >= n) return;
  IZavSuchzeit* time = isFrom ? m_VonZeit.m_pZeit.get() : m_BisZeit.m_pZeit.get();
  // A time without a keyword keeps this index, so the first key press puts it on the point at
  // currentIndex instead of passing to the next one.
  int index = currentIndex;
  if (!isFrom && m_bZuletSelected && !right && SuchzeitHasKuerzel(time, kJetzt)) {
    // From the extra end back onto "now" itself.
  } else if (!SuchzeitKuerzel(time).isEmpty()) {
    // Looks for the next point this side may use, passing over points identical to the held time.
    // If there is none, the current point is chosen again.
    for (int i = currentIndex + (right ? 1 : -1); i >= 0 && i < n; i += right ? 1 : -1) {
      const CTimePoint& p = m_tpCurrent[static_cast<std::size_t>(i)];
      if ((isFrom ? p.m_bVon : p.m_bBis) && p.m_pZeit.get() != time && !SuchzeitIdentical(p.m_pZeit, time)) {
        index = i;
        break;
      }
    }
  }
  IZavSuchzeit* chosen = m_tpCurrent[static_cast<std::size_t>(index)].m_pZeit;
  if (isFrom) {
    if (CheckConsistentState(chosen, m_BisZeit.m_pZeit)) {
      ZbTrace(u"ZEITBAND --- OnKeyDown() / before SetVonzeit()");
      SetVonzeit(chosen);
    }
  } else if (CheckConsistentState(m_VonZeit.m_pZeit, chosen)) {
    // Stepping right from now selects the extra end only if no later to point was found: chosen is
    // then still JETZT, which ToExternalBis turns into ZULET. Any other chosen point passes
    // through unchanged.
    const bool toZulet = SuchzeitHasKuerzel(time, kJetzt) && right && m_bZuletAvailable;
    SetBiszeit(ToExternalBis(chosen, toZulet));
  }
  m_view->OnUserChanged();
}

std::vector<ZeitbandMenuEntry> CZeitbandModel::MenuEntries(bool isFrom) {
  std::vector<ZeitbandMenuEntry> entries;
  const bool inverted = IsInverted();
  // An entry's id is the side's base plus the point's scale index, so the number of points offered
  // is limited by the ids of a side. OnMenuCommand reverses this and needs the same scale as when
  // the menu was filled.
  const int n = std::min<int>(static_cast<int>(m_tpCurrent.size()), kMenuIdsPerSide);
  for (int i = 0; i < n; ++i) {
    const CTimePoint& p = m_tpCurrent[static_cast<std::size_t>(i)];
    if (!p.m_pZeit || SuchzeitIsAbsolute(p.m_pZeit)) continue;
    ZeitbandMenuEntry entry;
    entry.text = SuchzeitName(p.m_pZeit);
    if (isFrom && p.m_bVon) {
      entry.id = kVonMenuFirst + static_cast<UINT>(i);
      // The begin stays selectable as a from time even when the check refuses it.
      entry.enabled = inverted || CheckVon(p.m_pZeit, m_BisZeit.m_pZeit, false) ||
                      (i == 0 && SuchzeitHasKuerzel(p.m_pZeit, kBegin));
      entry.checked = SuchzeitIdentical(p.m_pZeit, m_VonZeit.m_pZeit);
      entries.push_back(entry);
    } else if (!isFrom && p.m_bBis) {
      entry.id = kBisMenuFirst + static_cast<UINT>(i);
      entry.enabled = inverted || CheckBis(m_VonZeit.m_pZeit, p.m_pZeit, false);
      // With the extra end selected the held time may be JETZT too, so the flag keeps now from
      // being checked as well.
      entry.checked = SuchzeitIdentical(p.m_pZeit, m_BisZeit.m_pZeit) && !m_bZuletSelected;
      entries.push_back(entry);
    }
  }
  // The extra end has no scale point and takes the id after the last one: with 7 points,
  // kBisMenuFirst + 7. It is offered only while that id still belongs to the side.
  if (!isFrom && m_bZuletAvailable && static_cast<int>(m_tpCurrent.size()) < kMenuIdsPerSide)
    entries.push_back({kBisMenuFirst + static_cast<UINT>(m_tpCurrent.size()), m_strZuletName, true, m_bZuletSelected});
  return entries;
}

void CZeitbandModel::OnMenuCommand(UINT id) {
  const std::size_t n = m_tpCurrent.size();
  auto unchanged = [](IZavSuchzeit* chosen, IZavSuchzeit* held) {
    // The same moment is not enough: choosing now while an absolute time of the same minute is
    // held counts as a change, because only the relative one moves with the clock.
    if (SuchzeitCompare(chosen, held) != 0) return false;
    const bool absolute = SuchzeitIsAbsolute(chosen), heldAbsolute = SuchzeitIsAbsolute(held);
    return (absolute && heldAbsolute) ||
           (!absolute && !heldAbsolute && SuchzeitKuerzel(chosen) == SuchzeitKuerzel(held));
  };
  if (id >= kVonMenuFirst && id < kVonMenuFirst + kMenuIdsPerSide) {
    const std::size_t i = id - kVonMenuFirst;
    if (i >= n) return;
    IZavSuchzeit* chosen = m_tpCurrent[i].m_pZeit;
    if (unchanged(chosen, m_VonZeit.m_pZeit)) return;
    ZbTrace(u"ZEITBAND --- OnVonSliderContextMenu() / before SetVonzeit()");
    SetVonzeit(chosen);
    m_view->OnUserChanged();
  } else if (id >= kBisMenuFirst && id < kBisMenuFirst + kMenuIdsPerSide) {
    const std::size_t i = id - kBisMenuFirst;
    // An index equal to the number of points is the extra end added by MenuEntries.
    if (i == n && m_bZuletAvailable) {
      if (m_bZuletSelected) return;
      SetBiszeit(Relative(kZulet));
      m_view->OnUserChanged();
      return;
    }
    if (i >= n) return;
    IZavSuchzeit* chosen = m_tpCurrent[i].m_pZeit;
    // With the extra end selected, choosing now is a change although the held time may be JETZT
    // already.
    if (!m_bZuletSelected && unchanged(chosen, m_BisZeit.m_pZeit)) return;
    SetBiszeit(chosen);
    m_view->OnUserChanged();
  }
}

void CZeitbandModel::OnLinkClicked(int index) {
  if (index < 0 || index >= static_cast<int>(m_tpCurrent.size())) return;
  const CTimePoint& p = m_tpCurrent[static_cast<std::size_t>(index)];
  const bool inverted = IsInverted();
  CComPtr<IZavSuchzeit> chosen = p.m_pZeit;
  // The from side is tried first. In a period from 1 to 31 March, a click on 10 March moves the
  // from time, while 10 April fails the from check as it lies after the end and becomes the to
  // time if allowed.
  if (p.m_bVon && (CheckVon(chosen, m_BisZeit.m_pZeit, false) || index == 0 || inverted)) {
    ZbTrace(u"ZEITBAND --- OnHtmlLinkClicked() / before SetVonzeit()");
    SetVonzeit(chosen);
  } else if (CheckBis(m_VonZeit.m_pZeit, chosen, false) || inverted) {
    // Clicking now while the to time already stands on now selects the extra end if there is one.
    SetBiszeit(ToExternalBis(chosen, SuchzeitHasKuerzel(m_BisZeit.m_pZeit, kJetzt) && m_bZuletAvailable));
  }
  m_view->OnUserChanged();
}
