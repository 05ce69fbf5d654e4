/*
 * Holds the rows of one checkable list and links six such lists into a search form.
 * FillCategoryLists spreads the sources over the lists by type, while RefreshRessortList derives
 * the department list from the ticked Quellen and so has to run again when those ticks change.
 * SelectionOfLists reads the ticks back as sources and departments, and ShowInLists sets them from
 * a template. Ticks live in the rows alone and lead back to a source through its abbreviation and
 * type.
 */
#include "SearchControls/SourceListModel.h"

#include <algorithm>
#include <set>

namespace {

// Indexed by SourceCategory. The 0 stands at kCatRessorts, whose rows are departments and have no
// source type.
constexpr char kTypes[kCategoryCount] = {'T', 'R', 0, 'B', 'V', 'S'};
constexpr UINT kCaptions[kCategoryCount] = {341, 340, 342, 715, 339, 716};

} // namespace

bool CSourceListModel::AddSources(const std::vector<QuelleRef>& sources) {
  bool added = false;
  for (const QuelleRef& s : sources) {
    if (!s) continue;
    // Rows added earlier in this same call count too, so of two sources with one name the first
    // stays. A row already listed keeps its enabled state and tick.
    if (std::any_of(m_rows.begin(), m_rows.end(), [&](const Row& r) { return r.name == s->name; })) continue;
    Row row;
    row.kuerzel = s->kuerzel;
    row.name = s->name;
    row.enabled = s->berechtigt;
    row.source = s;
    m_rows.push_back(std::move(row));
    added = true;
  }
  std::stable_partition(m_rows.begin(), m_rows.end(), [](const Row& r) { return r.enabled; });
  return added;
}

void CSourceListModel::AddDepartment(const CRessorts& ressort, bool entitled) {
  const int at = FindNextByKuerzel(-1, ressort.m_strKuerzel);
  Row* row = nullptr;
  if (at >= 0) {
    row = &m_rows[static_cast<size_t>(at)];
  } else {
    Row fresh;
    fresh.kuerzel = ressort.m_strKuerzel;
    fresh.name = ressort.m_strName;
    fresh.ressort = ressort;
    m_rows.push_back(std::move(fresh));
    row = &m_rows.back();
  }
  row->enabled = entitled;
  if (!entitled) row->checked = false;
  // row points into m_rows and need not name the same entry once this reorders the vector, so it
  // must not be used afterwards.
  std::stable_partition(m_rows.begin(), m_rows.end(), [](const Row& r) { return r.enabled; });
}

QString CSourceListModel::GetKuerzelAt(int index) const {
  return index >= 0 && index < GetCount() ? At(index).kuerzel : QString();
}

int CSourceListModel::GetCheckedCount() const {
  return static_cast<int>(std::count_if(m_rows.begin(), m_rows.end(), [](const Row& r) { return r.checked; }));
}

// n counts checked rows from 0. With A and C checked and B not, n = 1 passes A, leaves B uncounted
// and returns C; past the last checked row the result is empty.
QString CSourceListModel::GetCheckedKuerzel(int n) const {
  for (const Row& r : m_rows)
    if (r.checked && n-- == 0) return r.kuerzel;
  return {};
}

QStringList CSourceListModel::CheckedKuerzel() const {
  QStringList out;
  for (const Row& r : m_rows)
    if (r.checked) out.push_back(r.kuerzel);
  return out;
}

bool CSourceListModel::IsChecked(int index) const { return index >= 0 && index < GetCount() && At(index).checked; }

int CSourceListModel::FindNextByKuerzel(int after, const QString& kuerzel) const {
  for (int i = std::max(after + 1, 0); i < GetCount(); ++i)
    if (At(i).kuerzel == kuerzel) return i;
  return -1;
}

bool CSourceListModel::SetCheck(int index, bool checked) {
  if (index < 0 || index >= GetCount()) return false;
  Row& r = m_rows[static_cast<size_t>(index)];
  if (r.checked == checked) return false;
  r.checked = checked;
  return true;
}

bool CSourceListModel::SetCheckAll(bool checked) {
  bool changed = false;
  // Disabled rows are passed over, so unticking everything needs SetCheck per row, as ShowInLists
  // does.
  for (Row& r : m_rows)
    if (r.enabled && r.checked != checked) {
      r.checked = checked;
      changed = true;
    }
  return changed;
}

bool CSourceListModel::TickKuerzel(const QString& kuerzel) {
  const int at = FindNextByKuerzel(-1, kuerzel);
  if (at < 0) return false;
  SetCheck(at, true);
  return true;
}

// Takes the first enabled row's state and stops at the first that differs: 1, 1, 0 gives 2.
// Without enabled rows it is 0.
int CSourceListModel::CaptionState() const {
  int state = -1;
  for (const Row& r : m_rows) {
    if (!r.enabled) continue;
    const int c = r.checked ? 1 : 0;
    if (state < 0) state = c;
    else if (state != c) return 2;
  }
  return std::max(state, 0);
}

int CategoryOfTyp(char typ) {
  // 'B' gives 3. The test for a nonzero entry keeps typ 0 from matching the Ressorts slot.
  for (int i = 0; i < kCategoryCount; ++i)
    if (kTypes[i] && kTypes[i] == typ) return i;
  return -1;
}

char TypOfCategory(int category) { return category >= 0 && category < kCategoryCount ? kTypes[category] : 0; }

UINT CategoryCaptionId(int category) { return category >= 0 && category < kCategoryCount ? kCaptions[category] : 0; }

int CategoryLists::VisibleCount() const { return static_cast<int>(std::count(visible.begin(), visible.end(), true)); }

void FillCategoryLists(CategoryLists& lists, const std::vector<QuelleRef>& sources) {
  // Sources are collected per category first, so each list but Ressorts is extended and
  // partitioned in a single AddSources call.
  std::array<std::vector<QuelleRef>, kCategoryCount> sorted;
  for (const QuelleRef& s : sources) {
    if (!s || (!s->berechtigt && s->hidden)) continue;
    const int category = CategoryOfTyp(s->typ);
    if (category >= 0) sorted[static_cast<size_t>(category)].push_back(s);
  }
  // Flags are switched off here but not on again, and they follow the sources passed in, not rows
  // listed earlier.
  for (int c : {kCatRegion, kCatBranche, kCatVeranstaltungsart, kCatServiceFeatures})
    if (sorted[static_cast<size_t>(c)].empty()) lists.visible[static_cast<size_t>(c)] = false;
  for (int c = 0; c < kCategoryCount; ++c)
    if (c != kCatRessorts) lists.lists[static_cast<size_t>(c)].AddSources(sorted[static_cast<size_t>(c)]);
}

QuelleRef FindQuelle(const std::vector<QuelleRef>& sources, const QString& kuerzel, char typ) {
  for (const QuelleRef& s : sources)
    if (s && s->kuerzel == kuerzel && s->typ == typ) return s;
  return nullptr;
}

namespace {

// The entitled plain departments of the sources, once per abbreviation.
std::vector<CRessorts> EntitledRessorts(const std::vector<QuelleRef>& of) {
  std::vector<CRessorts> out;
  // insert runs last in the test below, so a department not entitled at one source does not block
  // the entitled entry of a later one. The records must not be null.
  std::set<QString> seen;
  for (const QuelleRef& s : of)
    for (const CRessorts& r : s->ressorts)
      if (r.m_nKind == kRessort && r.m_nBerechtigt > 0 && seen.insert(r.m_strKuerzel).second) out.push_back(r);
  return out;
}

std::vector<QuelleRef> CheckedSources(const CSourceListModel& list, char typ, const std::vector<QuelleRef>& sources) {
  std::vector<QuelleRef> out;
  for (const QString& code : list.CheckedKuerzel())
    if (QuelleRef s = FindQuelle(sources, code, typ)) out.push_back(s);
  return out;
}

} // namespace

void RefreshRessortList(CategoryLists& lists, const std::vector<QuelleRef>& sources) {
  CSourceListModel& ressorts = lists.lists[kCatRessorts];
  // Must be read before Clear, which drops the ticks along with the rows.
  const QStringList remembered = ressorts.CheckedKuerzel();
  ressorts.Clear();
  std::vector<CRessorts> offered = EntitledRessorts(CheckedSources(lists.lists[kCatQuellen], 'T', sources));
  // A department found later goes before an equal one found earlier.
  std::vector<CRessorts> ordered;
  // Insertion sort, ascending by priority, then name. With (1, B) and (2, A) in place, (1, C)
  // passes B and stops at priority 2, landing between them.
  for (CRessorts& r : offered) {
    auto at = std::find_if(ordered.begin(), ordered.end(), [&](const CRessorts& o) {
      if (o.m_nPrioritaet != r.m_nPrioritaet) return o.m_nPrioritaet > r.m_nPrioritaet;
      return o.m_strName.compare(r.m_strName) >= 0;
    });
    ordered.insert(at, std::move(r));
  }
  for (const CRessorts& r : ordered) ressorts.AddDepartment(r, true);
  // A remembered code that is no longer offered finds no row, and its tick is lost.
  for (const QString& code : remembered) ressorts.TickKuerzel(code);
}

ListSelection SelectionOfLists(const CategoryLists& lists, const std::vector<QuelleRef>& sources) {
  ListSelection out;
  if (lists.lists[kCatQuellen].GetCheckedCount() == 0) return out;
  for (int c : {kCatQuellen, kCatVeranstaltungsart, kCatRegion, kCatBranche, kCatServiceFeatures}) {
    const CSourceListModel& list = lists.lists[static_cast<size_t>(c)];
    // Every region ticked is no restriction by region.
    if (c == kCatRegion && list.AllChecked()) continue;
    for (const QuelleRef& s : CheckedSources(list, TypOfCategory(c), sources)) out.sources.push_back(s);
  }
  // Taken from the sources gathered above, so a ticked department that none of them offers as
  // entitled is left out.
  const std::vector<CRessorts> offered = EntitledRessorts(out.sources);
  for (const QString& code : lists.lists[kCatRessorts].CheckedKuerzel())
    for (const CRessorts& r : offered)
      if (r.m_strKuerzel == code) out.ressorts.push_back(r);
  return out;
}

QStringList ShowInLists(CategoryLists& lists, const std::vector<QuelleRef>& templateSources,
                        const std::vector<QString>& templateRessorts, const std::vector<QuelleRef>& sources) {
  QStringList missed;
  for (CSourceListModel& list : lists.lists)
    for (int i = 0; i < list.GetCount(); ++i) list.SetCheck(i, false);
  for (const QuelleRef& s : templateSources) {
    const int c = CategoryOfTyp(s->typ);
    if (c < 0 || !lists.lists[static_cast<size_t>(c)].TickKuerzel(s->kuerzel)) missed.push_back(s->kuerzel);
  }
  // Has to stand between the two loops: it builds the department rows from the Quellen just
  // ticked, and departments can be ticked only once their rows exist.
  RefreshRessortList(lists, sources);
  for (const QString& code : templateRessorts)
    if (!lists.lists[kCatRessorts].TickKuerzel(code)) missed.push_back(code);
  return missed;
}

// Text order equals time order here, since year, month and day stand in that sequence at fixed
// width. Sources without a start are passed over rather than counted as earliest.
QString EarliestVerfuegbarkeit(const std::vector<QuelleRef>& sources, const QString& fallback) {
  QString earliest;
  for (const QuelleRef& s : sources)
    if (s && !s->verfuegbarkeitFrom.isEmpty() && (earliest.isEmpty() || s->verfuegbarkeitFrom < earliest))
      earliest = s->verfuegbarkeitFrom;
  return earliest.isEmpty() ? fallback : earliest;
}
