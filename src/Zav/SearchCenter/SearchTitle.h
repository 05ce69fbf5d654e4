#pragma once
// The names of the current search for its tab and its hit list: the
// template's name, or the term (and the chosen sources), followed for the
// hit list by the period ("am 03.05.2024", "von … bis …").
#include <QString>

// One end of the period as the title reads it.
struct TitleTime {
  bool exists = false;
  bool absolute = true;
  QString keyword; // of a relative time
  int day = 0, month = 0, year = 0, hour = 0, minute = 0;
};

// The period's text (empty without both ends).
QString SearchTimeText(const TitleTime& from, const TitleTime& to);

// The title with the period: templateName, else term (or string 316) with
// the sources' text when there is a source selection (sources null: none).
QString SearchTitleWithTime(const QString& templateName, const QString& term, const QString* sources,
                            const TitleTime& from, const TitleTime& to);
