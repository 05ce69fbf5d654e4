#pragma once
// One flat, checkable list of sources or departments (the rows behind a
// source list dialog) and the six category lists of the event-date search:
// which source goes into which list, a template's choice ticked in the lists
// and the lists' choice written back. Entries are found by abbreviation; a
// look-up that finds nothing ticks nothing and says so, and ticking every row
// is a call of its own.
#include "SearchControls/SourceCatalogue.h"

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

class CSourceListModel {
 public:
  struct Row {
    QString kuerzel;
    QString name;
    bool enabled = false;
    bool checked = false;
    QuelleRef source;   // a source row
    CRessorts ressort;  // a department row (no source)
  };

  // Appends the sources whose names are not listed yet (rows are unique by
  // name); a source the user may not use is listed disabled. Entitled rows
  // are then moved before the others, the order otherwise kept. True when a
  // row was added.
  bool AddSources(const std::vector<QuelleRef>& sources);
  // The department row of that abbreviation, added when missing, marked
  // entitled or not: a row the user may not use is unchecked and disabled.
  void AddDepartment(const CRessorts& ressort, bool entitled);
  void Clear() { m_rows.clear(); }
  void RemoveAt(int index) {
    if (index >= 0 && index < GetCount()) m_rows.erase(m_rows.begin() + index);
  }

  int GetCount() const { return static_cast<int>(m_rows.size()); }
  const Row& At(int index) const { return m_rows[static_cast<size_t>(index)]; }
  QString GetKuerzelAt(int index) const;
  int GetCheckedCount() const;
  QString GetCheckedKuerzel(int n) const;
  QStringList CheckedKuerzel() const;
  bool IsChecked(int index) const;
  bool AllChecked() const { return !m_rows.empty() && GetCheckedCount() == GetCount(); }
  // The first row after `after` whose abbreviation equals the text exactly;
  // -1 when none (the displayed name is never compared).
  int FindNextByKuerzel(int after, const QString& kuerzel) const;
  // One row; an index out of range (-1 included) changes nothing. True when
  // the row's check changed.
  bool SetCheck(int index, bool checked);
  // Every enabled row. True when any changed.
  bool SetCheckAll(bool checked);
  // Ticks the row of that abbreviation; false (and nothing ticked) when the
  // list has none.
  bool TickKuerzel(const QString& kuerzel);
  // 0, 1 or 2 as none, all or some of the enabled rows are checked.
  int CaptionState() const;
  bool CaptionEnabled() const { return !m_rows.empty(); }

 private:
  std::vector<Row> m_rows;
};

// The six lists, left to right.
enum SourceCategory {
  kCatQuellen = 0,
  kCatRegion,
  kCatRessorts,
  kCatBranche,
  kCatVeranstaltungsart,
  kCatServiceFeatures,
  kCategoryCount
};

// The list of a source type ('T', 'R', 'B', 'V', 'S'); -1 for any other.
int CategoryOfTyp(char typ);
char TypOfCategory(int category);
UINT CategoryCaptionId(int category);

struct CategoryLists {
  std::array<CSourceListModel, kCategoryCount> lists;
  std::array<bool, kCategoryCount> visible{true, true, true, true, true, true};
  int VisibleCount() const;
};

// Sorts a session's sources into the lists (a not entitled hidden source is
// left out); Region, Branche, Veranstaltungsart and Service-Features stay
// hidden when empty.
void FillCategoryLists(CategoryLists& lists, const std::vector<QuelleRef>& sources);

// The first source of that abbreviation (exact) and type.
QuelleRef FindQuelle(const std::vector<QuelleRef>& sources, const QString& kuerzel, char typ);

// The Ressorts list follows the ticked Quellen: the entitled departments of
// those sources once each, by priority and name; the ticks of departments
// still offered are kept.
void RefreshRessortList(CategoryLists& lists, const std::vector<QuelleRef>& sources);

// What the lists select for a template: without a ticked Quelle nothing;
// else the ticked sources (Quellen, Veranstaltungsart, Region unless every
// region is ticked, Branche, Service-Features) and the ticked departments
// those sources offer.
struct ListSelection {
  std::vector<QuelleRef> sources;
  std::vector<CRessorts> ressorts;
};
ListSelection SelectionOfLists(const CategoryLists& lists, const std::vector<QuelleRef>& sources);

// Unticks every list, then ticks the template's sources and departments. The
// abbreviations no list carries come back (nothing is ticked for them).
QStringList ShowInLists(CategoryLists& lists, const std::vector<QuelleRef>& templateSources,
                        const std::vector<QString>& templateRessorts, const std::vector<QuelleRef>& sources);

// The smallest availability start of the sources ("YYYYMMDD"); the fallback
// when none has one.
QString EarliestVerfuegbarkeit(const std::vector<QuelleRef>& sources, const QString& fallback);
