/*
 * Converts between times and positions on the band, in both directions. PosFromTime and
 * TimeFromPos split the band at the same places and use ScaleCurve and its inverse for the
 * compressed parts, so a change to a share or to the curve must reach both. The functions keep no
 * state; everything comes from the ScaleFrame.
 */
#include "SearchControls/ZeitbandScale.h"

#include "SearchControls/SuchzeitValues.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPastShare = 0.7;   // of the band without the future
constexpr double kFutureStart = 0.3; // where today begins when the band reaches into the future
constexpr double kMaxSpanDays = 3615897.0;

// An empty or negative span gives 0 instead of a division by zero, for example when the begin is
// today.
double Ratio(double part, double whole) { return whole > 0 ? part / whole : 0; }

// The position of tomorrow 00:00 in future mode.
double TomorrowPos(const ScaleFrame& s) {
  // Same formula as for later days in PosFromTime, so the linear day joins the curve without a
  // jump. With the last point 10 days after today: 1 - 0.1 = 0.9, curve 0.398, position 0.3 + 0.7
  // * 0.602 = 0.721.
  return kFutureStart + (1 - kFutureStart) * (1 - ScaleCurve(1 - Ratio(s.tomorrow - s.today, s.last - s.today)));
}

} // namespace

double ScaleCurve(double f) {
  if (f >= 1) return 1;
  if (f <= 0) return 0;
  // At f = 0.9 the inner logarithm is 1 and the result log10(2.5) = 0.398, so the last tenth of a
  // span gets about 60 percent of the width.
  return std::min(1.0, std::log10(1.5 * std::log10(1 + f / (1 - f)) + 1));
}

double ScaleCurveInverse(double y) {
  if (y <= 0) return 0;
  const double t = std::pow(10.0, (std::pow(10.0, y) - 1) / 1.5);
  return (t - 1) / t;
}

double SpanMinutes(double days) { return std::floor(days * 1440.0 + 0.5); }

double PosFromTime(const ScaleFrame& s, double time, bool isHeute, bool isBegin) {
  if (time < s.first && !SameMoment(time, s.first)) return -1;
  const bool atToday = SameMoment(time, s.today);
  if (!s.future) {
    if (time < s.today && !atToday) return kPastShare * ScaleCurve(Ratio(time - s.first, s.today - s.first));
    if (atToday && isHeute) return kPastShare;
    // When the begin is itself today 00:00, the keyword alone decides between the two ends of the
    // past, so it is tested before the linear part.
    if (atToday && isBegin) return 0;
    if (time > s.now && !SameMoment(time, s.now)) return 1;
    if (SameMoment(s.now, s.today)) return 1;
    // With now at 12:00, 06:00 lies at 0.7 + 0.3 * 360 / 720 = 0.85.
    return kPastShare + (1 - kPastShare) * Ratio(SpanMinutes(time - s.today), SpanMinutes(s.now - s.today));
  }
  if (time < s.today && !atToday) return kFutureStart * ScaleCurve(Ratio(time - s.first, s.today - s.first));
  if (atToday && isHeute) return kFutureStart;
  if (time < s.tomorrow && !SameMoment(time, s.tomorrow))
    return kFutureStart +
           (TomorrowPos(s) - kFutureStart) * Ratio(SpanMinutes(time - s.today), SpanMinutes(s.tomorrow - s.today));
  if (time > s.last && !SameMoment(time, s.last)) return 1;
  return kFutureStart + (1 - kFutureStart) * (1 - ScaleCurve(1 - Ratio(time - s.today, s.last - s.today)));
}

ScaleTime TimeFromPos(const ScaleFrame& s, double pos) {
  ScaleTime result{0, pos, true};
  if (!s.future) {
    if (pos < kPastShare) {
      result.time = s.first + (s.today - s.first) * ScaleCurveInverse(pos / kPastShare);
    } else if (SameMoment(s.now, s.today)) {
      // Exactly midnight: today has no length yet.
      const bool left = pos < (kPastShare + 1) / 2;
      result.time = left ? s.today : s.now;
      result.pos = left ? kPastShare : 1;
    } else {
      result.time = s.today + (s.now - s.today) * (pos - kPastShare) / (1 - kPastShare);
      // Less than half a minute into today rounds to zero minutes, so the position moves onto the
      // start of today.
      if (SameMoment(SpanMinutes(result.time - s.today), 0)) result.pos = kPastShare;
    }
  } else if (pos < kFutureStart) {
    result.time = s.first + (s.today - s.first) * ScaleCurveInverse(pos / kFutureStart);
  } else {
    const double tomorrowPos = TomorrowPos(s);
    if (pos < tomorrowPos) {
      result.time = s.today + (s.tomorrow - s.today) * Ratio(pos - kFutureStart, tomorrowPos - kFutureStart);
    } else {
      // Undoes the mirrored curve: position 0.721 gives 0.398, the inverse 0.9 and g = 0.1, which
      // is tomorrow when the last point is 10 days away.
      const double g = 1 - ScaleCurveInverse(1 - (pos - kFutureStart) / (1 - kFutureStart));
      result.time = s.today + g * (s.last - s.today);
    }
  }
  result.valid = std::fabs(result.time - s.first) <= kMaxSpanDays && std::isfinite(result.time);
  return result;
}
