#pragma once
// The time band's scale: where a time lies between the begin (position 0)
// and the right end (1), and which time a position names. The long past is
// compressed by a logarithmic curve, so recent days spread wide and old
// years crowd together; today takes the last 0.3 linearly up to now. With
// the band reaching into the future the past takes 0.3 and the future the
// rest, mirrored. Times are linear days (see LinearDays).

struct ScaleFrame {
  double first = 0;    // the scale's first point (the begin)
  double last = 0;     // the scale's last point
  double today = 0;    // today 00:00
  double now = 0;      // now
  double tomorrow = 0; // tomorrow 00:00
  bool future = false; // the band reaches into the future
};

// log10(1.5 · log10(1 + f / (1 − f)) + 1), capped at 1 (and 1 from f = 1 on).
double ScaleCurve(double f);
double ScaleCurveInverse(double y);

// -1 before the scale. isHeute and isBegin name the time's keyword: "HEUTE"
// at today lies at the end of the past, "BEGIN" there at the start.
double PosFromTime(const ScaleFrame& frame, double time, bool isHeute, bool isBegin);

struct ScaleTime {
  double time = 0;
  double pos = 0; // the position, moved where it named no time of its own
  bool valid = true;
};
ScaleTime TimeFromPos(const ScaleFrame& frame, double pos);
// Whole minutes of a span of days, rounded.
double SpanMinutes(double days);
