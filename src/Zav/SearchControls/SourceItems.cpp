/*
 * Copies sources and their departments out of the middleware and links them into the graph of
 * bundles. A bundle owns its child bundles but only points to its sources, and a link is recorded
 * on both sides: the bundle lists the member, the member lists its containers. Granted entitlement
 * climbs along those back links at once, whereas check states are worked out on request from the
 * direct members. The comparison functions at the end define the row order of sources and
 * departments.
 */
#include "SearchControls/SourceItems.h"

#include "uikit/Strings.h"

#include <algorithm>
#include <array>

namespace {

using zav::com::Check;

// The agency's own news service first, its press-release service second, then
// the regional services of this deployment.
constexpr std::array<const char16_t*, 15> kSourceRanks = {u"Uvo", u"Pex", u"Bay", u"Bwl", u"Ber", u"Bra", u"Hbg", u"Hes",
                                                          u"Mvp", u"Nds", u"Nrw", u"Rps", u"Saa", u"Sac", u"Sah"};

// One loop serves the three department kinds: the caller passes the matching count and item
// getters as member pointers. Null entries are skipped, so fewer departments than the count may be
// appended, and any non-zero entitlement becomes 1.
void ReadRessorts(IZavQuelle* source, HRESULT (IZavQuelle::*count)(LONG*),
                  HRESULT (IZavQuelle::*get)(LONG, IZavDBEntry**), int kind, std::vector<CRessorts>& out) {
  LONG n = 0;
  Check((source->*count)(&n));
  for (LONG i = 0; i < n; ++i) {
    CComPtr<IZavDBEntry> entry;
    Check((source->*get)(i, &entry));
    if (!entry) continue;
    CRessorts r;
    CComBSTR kuerzel, name;
    Check(entry->get_m_Kuerzel(&kuerzel));
    Check(entry->get_m_Name(&name));
    LONG priority = -1;
    Check(entry->get_m_Prioritaet(&priority));
    char berechtigt = 0;
    Check(entry->get_m_Berechtigt(&berechtigt));
    r.m_strKuerzel = SourceText(kuerzel);
    r.m_strName = SourceText(name);
    r.m_nKind = kind;
    r.m_nPrioritaet = priority;
    r.m_nBerechtigt = berechtigt ? 1 : 0;
    r.m_pEntry = entry; // the source keeps its entries for its life
    out.push_back(std::move(r));
  }
}

} // namespace

QString SourceText(const CComBSTR& text) { return QString::fromStdU16String(std::u16string(text.view())); }

QuelleRecord ReadQuelleRecord(IZavQuelle* source) {
  if (!source) Check(E_POINTER);
  QuelleRecord r;
  CComBSTR name, kuerzel, from;
  Check(source->get_m_Name(&name));
  Check(source->get_m_Kuerzel(&kuerzel));
  Check(source->get_m_VerfuegbarkeitFrom(&from));
  LONG berechtigt = 0, hidden = 0;
  Check(source->get_m_Berechtigt(&berechtigt));
  Check(source->get_m_Hidden(&hidden));
  Check(source->get_m_Typ(&r.typ));
  r.name = SourceText(name);
  r.kuerzel = SourceText(kuerzel);
  r.verfuegbarkeitFrom = SourceText(from);
  r.berechtigt = berechtigt != 0;
  r.hidden = hidden != 0;
  ReadRessorts(source, &IZavQuelle::get_m_NrOfRessorts, &IZavQuelle::get_m_Ressort, kRessort, r.ressorts);
  ReadRessorts(source, &IZavQuelle::get_m_NrOfMetaRessorts, &IZavQuelle::get_m_MetaRessort, kMetaRessort, r.ressorts);
  ReadRessorts(source, &IZavQuelle::get_m_NrOfServiceMeldungRessorts, &IZavQuelle::get_m_ServiceMeldungRessort,
               kServiceRessort, r.ressorts);
  // This reference also keeps the departments' unheld m_pEntry pointers usable, for as long as a
  // copy of the record exists.
  r.source = source;
  return r;
}

void CQBItemData::SetEnabled(bool enabled) {
  CItemData::SetEnabled(enabled);
  if (!enabled) return;
  // The climb ends at a container that is already enabled, so the bundles above it are not visited
  // again for each further source.
  for (CBuendelItemData* container : m_aContainers)
    if (!container->IsEnabled()) container->SetEnabled(true);
}

void CQBItemData::Detach(CBuendelItemData* bundle) {
  m_aContainers.erase(std::remove(m_aContainers.begin(), m_aContainers.end(), bundle), m_aContainers.end());
}

// The base and the two copied members are initialised before m_record, which is declared last, so
// they read the parameter before it is moved from. Moving the declaration of m_record up would
// leave them reading an emptied record.
CQuelleItemData::CQuelleItemData(QuelleRecord record)
    : CQBItemData(record.name, kFlagOrdinary), m_strKuerzel(record.kuerzel), m_aRessorts(record.ressorts),
      m_record(std::move(record)) {
  CItemData::SetEnabled(m_record.berechtigt);
}

CBuendelItemData::CBuendelItemData(const QString& name, const void* topic, DWORD flags)
    : CQBItemData(QString(), flags), m_pThema(topic) {
  SetName(name);
}

// Takes this bundle out of its sources' container lists, which would otherwise keep a dangling
// pointer. The sources are touched here, so they must outlive the bundles that list them; the
// child bundles are owned and go with their parent.
CBuendelItemData::~CBuendelItemData() {
  RemoveSourcesFromContainers();
  while (!m_aBundles.empty()) m_aBundles.pop_back();
}

void CBuendelItemData::RemoveSourcesFromContainers() {
  for (CQuelleItemData* s : m_aSources) s->Detach(this);
}

void CBuendelItemData::SetName(const QString& name) {
  struct Builtin {
    const char16_t* name;
    UINT textId;
  };
  static constexpr Builtin kBuiltins[] = {{u"Neue Quellen", 376},
                                          {u"Favoriten", 377},
                                          {u"Quellenb\u00FCndelung", 378},
                                          {u"Alle Quellen alphabetisch", 379}};
  // The match is exact and case-sensitive: "Favoriten" is replaced by the string with id 377,
  // while "favoriten" would be shown as it came.
  for (const Builtin& b : kBuiltins)
    if (name == QStringView(b.name)) {
      SetText(zui::loadString(b.textId));
      return;
    }
  SetText(name);
}

void CBuendelItemData::SetEditable(bool editable) {
  SetFlags(editable ? (GetFlags() | kFlagEditable) : (GetFlags() & ~kFlagEditable));
}

// A null or already listed source is ignored, which keeps both sides of the link free of
// duplicates and the counts right. An entitled source enables the bundle and, through SetEnabled,
// those above it; one without entitlement leaves the flag as it is.
void CBuendelItemData::AddSource(CQuelleItemData* source) {
  if (!source || std::find(m_aSources.begin(), m_aSources.end(), source) != m_aSources.end()) return;
  source->m_aContainers.push_back(this);
  m_aSources.push_back(source);
  if (source->IsBerechtigt()) SetEnabled(true);
}

void CBuendelItemData::AddBundle(std::unique_ptr<CBuendelItemData> child) { InsertBundle(std::move(child), GetBundleCount()); }

void CBuendelItemData::InsertBundle(std::unique_ptr<CBuendelItemData> child, int position) {
  if (!child) return;
  // Out-of-range positions are pulled to the nearest end: with three children, 9 appends at 3 and
  // -1 inserts at 0.
  position = std::clamp(position, 0, GetBundleCount());
  child->m_aContainers.push_back(this);
  if (child->IsEnabled()) SetEnabled(true);
  m_aBundles.insert(m_aBundles.begin() + position, std::move(child));
}

std::unique_ptr<CBuendelItemData> CBuendelItemData::RemoveBundleAt(int index) {
  if (index < 0 || index >= GetBundleCount()) return nullptr;
  std::unique_ptr<CBuendelItemData> child = std::move(m_aBundles[static_cast<size_t>(index)]);
  m_aBundles.erase(m_aBundles.begin() + index);
  // Without this the caller's child would still list the old parent and pass entitlement up to it.
  // The parent's own enabled flag is not recomputed.
  child->Detach(this);
  return child;
}

CBuendelItemData* CBuendelItemData::GetBundle(int index) const {
  return index >= 0 && index < GetBundleCount() ? m_aBundles[static_cast<size_t>(index)].get() : nullptr;
}

int CBuendelItemData::IndexOfBundle(const CBuendelItemData* child) const {
  for (int i = 0; i < GetBundleCount(); ++i)
    if (m_aBundles[static_cast<size_t>(i)].get() == child) return i;
  return -1;
}

// Searches depth first, this bundle before its children. Bundles made without a topic have a null
// key, so a null topic finds the first of those.
CBuendelItemData* CBuendelItemData::FindBundle(const void* topic) {
  if (GetInterface() == topic) return this;
  for (const auto& b : m_aBundles)
    if (CBuendelItemData* found = b->FindBundle(topic)) return found;
  return nullptr;
}

int CBuendelItemData::CountSources(bool deep) const {
  int n = static_cast<int>(m_aSources.size());
  if (deep)
    for (const auto& b : m_aBundles) n += b->CountSources(true);
  return n;
}

// Maps a flat index to a source without building a list, in the order ForEachSource uses. With two
// own sources and children holding 3 and 1, deep index 5 becomes 3 after the own ones, is not
// below 3 in the first child, becomes 0 and picks the second child's first source. Each source
// counts once per bundle that lists it.
CQuelleItemData* CBuendelItemData::GetSourceAt(int index, bool deep) const {
  if (index < 0) return nullptr;
  if (index < static_cast<int>(m_aSources.size())) return m_aSources[static_cast<size_t>(index)];
  if (!deep) return nullptr;
  index -= static_cast<int>(m_aSources.size());
  for (const auto& b : m_aBundles) {
    const int n = b->CountSources(true);
    if (index < n) return b->GetSourceAt(index, true);
    index -= n;
  }
  return nullptr;
}

// Combines the members' states: all equal gives that state, a mixture gives 2, and 2 then stays
// whatever follows. Members 1, 1, 0 give 2; disabled members do not count, and with no enabled
// member the result is 0. Child bundles contribute their stored state, so they must be updated
// before their parent.
int CBuendelItemData::UpdateCheckFromMembers() {
  int state = -1;
  auto take = [&state](const CItemData& member) {
    if (!member.IsEnabled()) return;
    if (state < 0) state = member.GetCheck();
    else if (state != member.GetCheck()) state = 2;
  };
  for (const CQuelleItemData* s : m_aSources) take(*s);
  for (const auto& b : m_aBundles) take(*b);
  return SetCheck(std::max(state, 0));
}

void CBuendelItemData::SortBundlesByText() {
  std::stable_sort(m_aBundles.begin(), m_aBundles.end(),
                   [](const auto& a, const auto& b) { return a->GetText().localeAwareCompare(b->GetText()) < 0; });
}

CRessortItemData::CRessortItemData(const CRessorts& ressort, int berechtigtCount)
    : CQBItemData(ressort.m_strName, kFlagOrdinary), m_strKuerzel(ressort.m_strKuerzel), m_pEntry(ressort.m_pEntry),
      m_nBerechtigtCount(berechtigtCount), m_nPrioritaet(ressort.m_nPrioritaet), m_nKind(ressort.m_nKind) {}

std::unique_ptr<CRessortItemData> CRessortItemData::Heading(const QString& text, int kind) {
  CRessorts heading;
  heading.m_strName = text;
  heading.m_nKind = kind;
  // The smallest possible priority makes CompareRessortRows place the heading ahead of the
  // departments of its kind.
  heading.m_nPrioritaet = std::numeric_limits<int>::min();
  auto item = std::make_unique<CRessortItemData>(heading, 0);
  item->SetFlags(0); // neither an ordinary row nor checkable
  return item;
}

// The rank is the position in kSourceRanks, compared case-sensitively: "Uvo" gives 0, "Bay" 2 and
// "Sah" 14.
int SourceRank(const QString& kuerzel) {
  for (size_t i = 0; i < kSourceRanks.size(); ++i)
    if (kuerzel == QStringView(kSourceRanks[i])) return static_cast<int>(i);
  return static_cast<int>(kSourceRanks.size());
}

int CompareSourceRows(const CQuelleItemData& a, const CQuelleItemData& b, int mode) {
  if (a.IsBerechtigt() != b.IsBerechtigt()) return a.IsBerechtigt() ? -1 : 1;
  // Reporting equality leaves the order within each entitlement group to the sort, so only a
  // stable one keeps the rows as they were listed.
  if (mode == 1) return 0;
  const int ra = SourceRank(a.m_strKuerzel), rb = SourceRank(b.m_strKuerzel);
  if (ra != rb) return ra < rb ? -1 : 1;
  return a.GetText().localeAwareCompare(b.GetText());
}

// The kind comes first so that each group stays together under its heading. Within a kind a lower
// priority number sorts earlier, so an unset -1 comes before 0.
int CompareRessortRows(const CRessortItemData& a, const CRessortItemData& b) {
  if (a.m_nKind != b.m_nKind) return a.m_nKind < b.m_nKind ? -1 : 1;
  if (a.m_nPrioritaet != b.m_nPrioritaet) return a.m_nPrioritaet < b.m_nPrioritaet ? -1 : 1;
  return a.GetText().compare(b.GetText());
}
