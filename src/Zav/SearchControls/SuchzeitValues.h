#pragma once
// The time band's view of the middleware's search times: read without
// surprises (a missing time or a failing call gives the neutral answer, so
// no error leaves an event handler), converted to and from date values, and
// compared on one linear day count. New times come from a SuchzeitSource,
// so tests can fix the clock.
#include "app/helpers/DateTimeTexts.h"
#include "platform/AfxTime.h"

#include <QString>

struct SuchzeitFields {
  LONG year = 0, month = 0, day = 0, hour = 0, minute = 0;
};

// The keyword of a relative time; empty for an absolute or missing one.
QString SuchzeitKuerzel(IZavSuchzeit* time);
bool SuchzeitIsAbsolute(IZavSuchzeit* time);
bool SuchzeitHasKuerzel(IZavSuchzeit* time, const char16_t* kuerzel);
QString SuchzeitName(IZavSuchzeit* time);
// The resolved fields; an hour or minute the time lacks (-1) reads as 0.
SuchzeitFields ReadSuchzeitFields(IZavSuchzeit* time);
// -1, 0 or 1 by year, month, day, hour and minute of the resolved times
// (a "ZULET" time before a "JETZT" one); 0 when either is missing.
int SuchzeitCompare(IZavSuchzeit* a, IZavSuchzeit* b);
// The same absolute moment, or the same keyword.
bool SuchzeitIdentical(IZavSuchzeit* a, IZavSuchzeit* b);

CComPtr<IZavSuchzeit> NewSuchzeit(const SuchzeitSource& source);
CComPtr<IZavSuchzeit> NewRelativeSuchzeit(const char16_t* kuerzel, const SuchzeitSource& source);
CComPtr<IZavSuchzeit> NewAbsoluteSuchzeit(const SuchzeitFields& fields, const SuchzeitSource& source);
void SetAbsolute(IZavSuchzeit* time, const SuchzeitFields& fields);
void SetRelative(IZavSuchzeit* time, const char16_t* kuerzel);

// A date value of the resolved time (invalid for a missing time).
COleDateTime SuchzeitToDate(IZavSuchzeit* time);
// A new absolute time of a valid date value; null for an invalid one, which
// would otherwise become some clamped date nobody typed.
CComPtr<IZavSuchzeit> DateToSuchzeit(const COleDateTime& value, const SuchzeitSource& source);
COleDateTime MakeDate(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

// Days since 1970 with the time of day as the fraction: the one scale on
// which the band measures spans (valid for every year, unlike an OLE date).
double LinearDays(const SuchzeitFields& fields);
double LinearDays(const COleDateTime& value);
SuchzeitFields FieldsOfLinearDays(double days);
// Equal within half a second.
bool SameMoment(double a, double b);

// "NULL", or the time as the trace shows it: date and time, "Absolut=%d, Kürzel=%s".
CString SuchzeitTraceText(IZavSuchzeit* time);
CString DateTraceText(const COleDateTime& value);
