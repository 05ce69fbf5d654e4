#pragma once
// The description of a search above its results (the search settings line
// and the hit-list title): the term, the period and the sources, each a
// numbered link back into the search center, and the link that saves the
// search as a template. Every value put into the HTML (term, source names,
// template name) is escaped, and a value is cut before it is escaped, so no
// entity is ever split.
#include <QString>

#include <vector>

// Link numbers of the description (they come back as WM_HTMLLINK).
constexpr int kDescriptionLinkTerm = 0;
constexpr int kDescriptionLinkFrom = 1;
constexpr int kDescriptionLinkTo = 2;
constexpr int kDescriptionLinkSources = 3;
constexpr int kDescriptionLinkSave = 11;

struct SearchDay {
  int day = 0, month = 0, year = 0;
};

struct SearchDescriptionFacts {
  bool hasSearch = false;
  // A pending display request of a template or digest kind: its template's
  // display name stands instead.
  bool automatic = false;
  QString automaticName;
  bool hasTemplate = false;
  QString term;
  SearchDay from, to;
  // The counted sources (in the dates mode only the event sources) and how
  // many the template holds in all.
  std::vector<QString> sourceNames;
  long templateSources = 0;
  bool datesMode = false;
};

// Plain text made safe for the label's HTML and its attributes.
QString EscapeForLabel(const QString& text);
QString BuildSearchDescription(const SearchDescriptionFacts& facts);

// The pieces, for the tests and the title texts.
constexpr int kDescriptionTermLimit = 33; // longer terms are shown cut
constexpr int kDescriptionTermShown = 30;
constexpr int kDescriptionNameLimit = 200; // names in the sources' link title
QString DescriptionTermShown(const QString& term);
QString DescriptionSourceText(const SearchDescriptionFacts& facts);
QString DescriptionSourceTitle(const std::vector<QString>& names);
