#pragma once
// Where the parts of the time band go, as plain functions: the layout of
// the track, handles, labels, date and time edits and calendar buttons for
// a width; the rectangle of a scale point and of a handle standing on it;
// which ticks and labels are shown so none collide; the named point nearest
// to a pixel.
#include <QRect>

#include <optional>
#include <vector>

inline constexpr int kCapWidth = 18;      // the track's end caps
inline constexpr int kCapHeight = 20;
inline constexpr int kZuletWidth = 18;    // the extra end "last, with updates"
inline constexpr int kTickWidth = 2;
inline constexpr int kLabelGap = 5;       // labels closer than this collide
inline constexpr int kSnapPixels = 7;

struct ZeitbandLayoutInput {
  int clientWidth = 0;
  int editHeight = 20;
  int dateEditWidth = 70;
  int timeEditWidth = 40;
  int labelWidth = 24;
  bool flatEdits = false;
  bool showTime = true;
  bool zuletAvailable = false;
};

struct ZeitbandLayout {
  bool timeShown = true;
  QRect timeFrom, timeTo;
  QRect pickerFrom, pickerTo; // the calendar buttons and the hidden pickers share them
  QRect dateFrom, dateTo;
  QRect labelFrom, labelTo;
  QRect track;
  double snapTolerance = 0; // kSnapPixels in scale units
};
ZeitbandLayout LayoutZeitband(const ZeitbandLayoutInput& in);

// The tick of a point at pos on the track; the extra end when the to time
// stands there (zulet and pos 1); a position before the scale at the left edge.
QRect PointRect(double pos, bool zuletSelected, const QRect& track);
inline int PointCentre(const QRect& r) { return r.left() + r.width() / 2; }
// A handle of the size beside (from) or after (to) the point's centre.
QRect HandleRectForPoint(const QRect& pointRect, bool isFrom, QSize handle);

// A label of textWidth centred under a tick, kept inside the client.
QRect LabelRectFor(int centre, int textWidth, int lineHeight, int top, int clientWidth);
bool LabelsCollide(const QRect& a, const QRect& b);

struct LabelCandidate {
  double pos = 0;
  bool von = false, bis = false;
  QRect label;     // where its label would go
  bool isFrom = false, isTo = false; // the same moment as the from or to time
  bool tick = true, shown = true;    // the flags it has now (kept with ticksOnly)
};
struct LabelSide {
  double pos = 0;
  QRect label;
  bool consistent = true;
  bool tick = true, shown = true;
};
struct LabelChoice {
  bool fromTick = false, fromLabel = false, toTick = false, toLabel = false;
  std::vector<std::pair<bool, bool>> points; // tick, label
};
LabelChoice ChooseLabels(const LabelSide& from, const LabelSide& to, bool inverted,
                         const std::vector<LabelCandidate>& points, double snapTolerance, bool ticksOnly);

// The clock's next tick comes one second after the next full minute.
inline int ClockTickDelayMs(int second, int millisecond) { return 61000 - 1000 * second - millisecond; }

struct PointCentreInfo {
  int centre = 0;
  bool von = false, bis = false;
};
// The nearest point whose every use is wanted; with rightwards only those at
// or right of x (ties to the lower index), with leftwards those at or left
// of it (ties to the higher); neither: the nearest, ties to the higher. 0
// when there is none.
int NearestPointIndex(const std::vector<PointCentreInfo>& points, int x, bool wantFrom, bool wantTo, bool rightwards,
                      bool leftwards);
