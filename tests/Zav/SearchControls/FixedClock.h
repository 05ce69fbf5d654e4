#pragma once
// Search times of the middleware on a clock the test fixes, for the time
// band and everything that resolves "HEUTE", "JETZT" and the like.
#include "app/helpers/DateTimeTexts.h"
#include "middleware/query/Suchzeit.h"
#include "SearchControls/SuchzeitValues.h"

#include <memory>

namespace searchcontrolstest {

struct Clock {
  int year = 2024, month = 8, day = 2, hour = 10, minute = 0;
};

inline SuchzeitSource FixedSource(std::shared_ptr<Clock> clock) {
  return {[clock](IZavSuchzeit** out) {
            CComPtr<CComObject<CSuchzeit>> time;
            const HRESULT hr = zav::com::MakeObject(time);
            if (FAILED(hr)) return hr;
            time->SetClock([clock] {
              zav::rpc::ClockReading reading;
              reading.year = clock->year, reading.month = clock->month, reading.day = clock->day;
              reading.hour = clock->hour, reading.minute = clock->minute;
              return reading;
            });
            *out = time.Detach();
            return S_OK;
          },
          [clock] {
            SYSTEMTIME now{};
            now.wYear = static_cast<WORD>(clock->year), now.wMonth = static_cast<WORD>(clock->month);
            now.wDay = static_cast<WORD>(clock->day), now.wHour = static_cast<WORD>(clock->hour);
            now.wMinute = static_cast<WORD>(clock->minute);
            return now;
          }};
}

// A time of the source: a keyword, or an absolute date and time.
inline CComPtr<IZavSuchzeit> At(const SuchzeitSource& source, const char16_t* kuerzel) {
  return NewRelativeSuchzeit(kuerzel, source);
}
inline CComPtr<IZavSuchzeit> At(const SuchzeitSource& source, LONG y, LONG mo, LONG d, LONG h = 0, LONG mi = 0) {
  return NewAbsoluteSuchzeit({y, mo, d, h, mi}, source);
}

// "2024-08-02 10:00" or the keyword with its resolved value.
inline std::string Describe(IZavSuchzeit* time) {
  if (!time) return "null";
  const SuchzeitFields f = ReadSuchzeitFields(time);
  char text[64];
  std::snprintf(text, sizeof text, "%04ld-%02ld-%02ld %02ld:%02ld", static_cast<long>(f.year),
                static_cast<long>(f.month), static_cast<long>(f.day), static_cast<long>(f.hour),
                static_cast<long>(f.minute));
  const QString kuerzel = SuchzeitKuerzel(time);
  return kuerzel.isEmpty() ? std::string(text) : kuerzel.toStdString() + " (" + text + ")";
}

} // namespace searchcontrolstest
