#pragma once
// What passes between the search center and its time band, as plain rules:
// the band mode of a display mode, the period a loaded template puts into
// the band, the begin of the band from the sources' availability, and the
// check of the band's period before it goes into a search template.
#include "SearchCenter/SearchTimes.h"

#include <QString>
#include <QStringList>

// The band mode the pane writes for its display mode: dates reach into the
// future; agency reports and all sources let the band hold a future end, so
// that the pane's own rule decides (agency reports refuse it with 608, which
// says why, where the band would only call the period invalid).
int BandModeForDisplayMode(int mode);

struct BandPeriod {
  CComPtr<IZavSuchzeit> from;
  CComPtr<IZavSuchzeit> to;
};

// The period a loaded template shows in the band: for a pending request of
// a kind other than "" and "PARAMETERSV", from the request's message day at
// 00:00 up to the latest message ("ZULET"); otherwise copies of the
// template's own times (the band keeps them, the template stays as stored).
// Throws _com_error.
BandPeriod PeriodOfLoadedTemplate(const QString& requestKind, int messageYear, int messageMonth, int messageDay,
                                  IZavSuchzeit* templateFrom, IZavSuchzeit* templateTo);

// The earliest of availability dates ("YYYYMMDD"); empty ones are skipped,
// and none gives an empty text (the band keeps its begin).
QString EarliestVerfuegbarkeit(const QStringList& dates);

enum class PeriodVerdict { Ok, Invalid, InFuture };

// Whether the band's period may go into a template of that display mode: an
// inconsistent band or a missing end is invalid (607); an absolute end after
// now is in the future (608) except for all sources and dates. Throws _com_error.
PeriodVerdict CheckBandPeriod(bool consistent, IZavSuchzeit* from, IZavSuchzeit* to, int mode);
