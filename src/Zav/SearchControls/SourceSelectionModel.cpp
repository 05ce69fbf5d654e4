/*
 * Keeps a tree of bundles over sources and, beside it, the available sources of the shown bundle,
 * the selected sources and their departments. Load builds the tree; a source found under several
 * topics is one shared item, so its tick is the same everywhere. Methods that tick sources first
 * queue the changes through SetSourceState, then ApplyChangedSources carries them to the bundles,
 * the selected lists and the department rows. m_root owns the bundles and m_aQuelleItems the
 * source items, while the lists of sources hold bare pointers that must not outlive them.
 */
#include "SearchControls/SourceSelectionModel.h"

#include "FrameManager/FormatText.h"
#include "uikit/Strings.h"

#include <algorithm>
#include <set>

namespace {

constexpr UINT IDS_NEW_SOURCES = 376;
constexpr UINT IDS_ALL_SOURCES = 379;
constexpr UINT IDS_SELECTED_SOURCES = 423;
constexpr UINT IDS_SOURCES_FOUND = 425;
constexpr UINT IDS_SEARCH_RESULTS = 427;
constexpr UINT IDS_SOURCES_IN = 428;

// 0, 1 or 2 as none, all or some of the checks are set; 0 for none at all.
template <typename Range, typename Check> int StateOf(const Range& items, Check&& checked) {
  int state = -1;
  for (const auto& item : items) {
    // A negative result leaves an item out of the tally: 1, -1, 0 compares only 1 with 0 and gives
    // 2.
    const int c = checked(item);
    if (c < 0) continue;
    if (state < 0) state = c;
    else if (state != c) return 2;
  }
  return std::max(state, 0);
}

bool Holds(const CBuendelItemData& bundle, const CBuendelItemData* item) {
  if (&bundle == item) return true;
  for (const auto& b : bundle.m_aBundles)
    if (Holds(*b, item)) return true;
  return false;
}

bool SortsBefore(const CQuelleItemData* a, const CQuelleItemData* b) { return CompareSourceRows(*a, *b, 0) < 0; }

} // namespace

CSourceSelectionModel::CSourceSelectionModel() : m_root(std::make_unique<CBuendelItemData>(QString())) {}

// Clear fixes the order of destruction, bundles before source items, whatever order the members
// are declared in.
CSourceSelectionModel::~CSourceSelectionModel() { Clear(); }

void CSourceSelectionModel::Clear() {
  // Lists of pointers go before the objects they point to. The stored tree, the heading texts, the
  // search text and the remove-unchecked mode are left as they are.
  m_aSelected.clear();
  m_selectedRows.clear();
  m_available.clear();
  m_aChanged.clear();
  m_ressortRows.clear();
  m_pSelectedBundle = m_pAllSources = m_pFavourites = m_pSearchResult = nullptr;
  m_root = std::make_unique<CBuendelItemData>(QString()); // bundles go before the sources they list
  m_aQuellen.clear();
  m_aQuelleItems.clear();
  m_strLastKuerzel.clear();
}

CQuelleItemData* CSourceSelectionModel::ItemFor(const QuelleRef& record) {
  const void* key = QuelleKey(record);
  auto it = m_aQuellen.find(key);
  if (it != m_aQuellen.end()) return it->second;
  m_aQuelleItems.push_back(std::make_unique<CQuelleItemData>(*record));
  CQuelleItemData* item = m_aQuelleItems.back().get();
  m_aQuellen.emplace(key, item);
  FileUnderInitial(item);
  return item;
}

CQuelleItemData* CSourceSelectionModel::FindSource(const void* key) const {
  auto it = m_aQuellen.find(key);
  return it == m_aQuellen.end() ? nullptr : it->second;
}

void CSourceSelectionModel::FileUnderInitial(CQuelleItemData* item) {
  // Until Load has set m_pAllSources there is nothing to file under. Initials are matched without
  // regard to case, so atlas and Alpha share the bundle A; a new letter is appended at the end.
  if (!m_pAllSources) return;
  const QString initial = item->GetText().left(1);
  for (const auto& letter : m_pAllSources->m_aBundles)
    if (QString::compare(letter->GetText().left(1), initial, Qt::CaseInsensitive) == 0) {
      letter->AddSource(item);
      return;
    }
  auto letter = std::make_unique<CBuendelItemData>(initial.toUpper());
  letter->AddSource(item);
  m_pAllSources->AddBundle(std::move(letter));
}

void CSourceSelectionModel::BuildBundle(const SourceTopic& topic, CBuendelItemData& bundle, bool isFavourites) {
  // A topic with subtopics contributes only those; its own sources are not read.
  if (!topic.topics.empty()) {
    for (const SourceTopic& sub : topic.topics) {
      auto child = std::make_unique<CBuendelItemData>(sub.name, sub.key);
      child->SetEditable(sub.editable);
      CBuendelItemData* raw = child.get();
      bundle.AddBundle(std::move(child));
      BuildBundle(sub, *raw, false);
      // Checked after the recursion, so nested topics that end up empty disappear from the inside
      // outwards.
      if (raw->CountSources(true) == 0) bundle.RemoveBundleAt(bundle.IndexOfBundle(raw));
    }
    return;
  }
  for (const QuelleRef& record : topic.sources) {
    if (!record->berechtigt && record->hidden) continue;
    bundle.AddSource(ItemFor(record));
  }
  (void)isFavourites; // an empty favourites bundle stays (its caller keeps it)
}

void CSourceSelectionModel::Load(std::shared_ptr<const SourceTopic> root, const SourceTopic* favourites,
                                 bool showRessorts) {
  m_bShowRessorts = showRessorts;
  Clear();
  // favourites is read after this assignment, which can free the previous tree, so it must belong
  // to the new tree or be kept alive by the caller.
  m_tree = std::move(root);
  auto all = std::make_unique<CBuendelItemData>(QStringLiteral("Alle Quellen alphabetisch"));
  // Must be set before BuildBundle, since ItemFor files each new item under its letter here. The
  // bundle itself joins the root afterwards and so stands behind the topics.
  m_pAllSources = all.get();
  if (m_tree) BuildBundle(*m_tree, *m_root, false);
  m_root->AddBundle(std::move(all));
  if (favourites) {
    auto fav = std::make_unique<CBuendelItemData>(favourites->name, favourites->key);
    m_pFavourites = fav.get();
    const QString newSources = zui::loadString(IDS_NEW_SOURCES);
    // Favourites go right behind the new-sources bundle, or to the front without one: if that
    // bundle is at index 1 they go to 2, else to 0.
    int at = 0;
    for (int i = 0; i < m_root->GetBundleCount(); ++i)
      if (m_root->GetBundle(i)->GetText() == newSources) {
        at = i + 1;
        break;
      }
    m_root->InsertBundle(std::move(fav), at);
    BuildBundle(*favourites, *m_pFavourites, true);
  }
  // The letters were created in the order the sources turned up, hence the sort after everything
  // is built.
  for (const auto& top : m_root->m_aBundles) top->SortBundlesByText();
  if (m_bShowRessorts) AddRessortHeadings();
  // The first top-level bundle with children is shown first.
  CBuendelItemData* first = m_root->GetBundle(0);
  for (const auto& top : m_root->m_aBundles)
    if (top->GetBundleCount() > 0 || !top->m_aSources.empty()) {
      first = top.get();
      break;
    }
  SelectBundle(first);
}

void CSourceSelectionModel::ReloadFavourites(const SourceTopic* favourites) {
  if (!m_pFavourites) return;
  // A shown favourite is found again by its name.
  QString shownFavourite;
  // Recorded before the bundles are destroyed below. For a bundle nested deeper, the name kept is
  // that of the favourite around it.
  bool shownInFavourites = m_pSelectedBundle == m_pFavourites;
  for (const auto& b : m_pFavourites->m_aBundles)
    if (Holds(*b, m_pSelectedBundle)) {
      shownFavourite = b->GetText();
      shownInFavourites = true;
    }
  while (m_pFavourites->GetBundleCount() > 0) m_pFavourites->RemoveBundleAt(m_pFavourites->GetBundleCount() - 1);
  m_pFavourites->SetEnabled(false);
  m_pFavourites->SetCheck(0);
  // The bundle shown may just have been destroyed, so the pointer is dropped until SelectBundle
  // sets it again.
  if (shownInFavourites) m_pSelectedBundle = nullptr;
  if (favourites)
    for (const SourceTopic& sub : favourites->topics) {
      auto child = std::make_unique<CBuendelItemData>(sub.name, sub.key);
      child->SetEditable(sub.editable);
      CBuendelItemData* raw = child.get();
      m_pFavourites->AddBundle(std::move(child));
      BuildBundle(sub, *raw, false);
      if (raw->CountSources(true) == 0) {
        m_pFavourites->RemoveBundleAt(m_pFavourites->IndexOfBundle(raw));
        continue;
      }
      // The source items outlive the reload with their ticks, so the fresh bundle has to take its
      // state from them; the parent follows after its children.
      raw->UpdateCheckFromMembers();
    }
  m_pFavourites->UpdateCheckFromMembers();
  if (!shownInFavourites) return;
  CBuendelItemData* again = m_pFavourites;
  for (const auto& b : m_pFavourites->m_aBundles)
    if (b->GetText() == shownFavourite) again = b.get();
  SelectBundle(again);
}

QStringList CSourceSelectionModel::FavouriteNames() const {
  QStringList names;
  if (m_pFavourites)
    for (const auto& b : m_pFavourites->m_aBundles) names.push_back(b->GetText());
  return names;
}

// Check propagation ---------------------------------------------------------

void CSourceSelectionModel::SetSourceState(CQuelleItemData* source, int state) {
  // Drops whatever would not change, so m_aChanged holds real changes only, and a source reached
  // through several bundles in one pass is queued once.
  if (!source || !source->IsBerechtigt() || source->GetCheck() == state) return;
  source->SetCheck(state);
  m_aChanged.push_back(source);
}

// A child already in the wanted state is skipped with its whole subtree, which relies on bundle
// states being current; disabled children are left out too.
void CSourceSelectionModel::ApplyBundleState(CBuendelItemData* bundle, int state) {
  bundle->SetCheck(state);
  for (CQuelleItemData* s : bundle->m_aSources) SetSourceState(s, state);
  for (const auto& child : bundle->m_aBundles)
    if (child->IsEnabled() && child->GetCheck() != state) ApplyBundleState(child.get(), state);
}

void CSourceSelectionModel::PropagateUp() {
  // Each round recomputes every bundle that holds a changed member once, so a
  // bundle of thousands of sources costs one pass, not one per source.
  auto unique = [](std::vector<CBuendelItemData*>& bundles) {
    std::sort(bundles.begin(), bundles.end());
    bundles.erase(std::unique(bundles.begin(), bundles.end()), bundles.end());
  };
  // A bundle ticked or unticked itself already shows its new state: its own
  // containers are recomputed from the first round on.
  std::vector<CBuendelItemData*> round = std::move(m_changedBundles);
  m_changedBundles.clear();
  for (CQuelleItemData* s : m_aChanged) round.insert(round.end(), s->m_aContainers.begin(), s->m_aContainers.end());
  unique(round);
  // Climbs one level of containers per round. A bundle whose state did not change passes nothing
  // on, and the loop ends when a round changes no bundle.
  while (!round.empty()) {
    std::vector<CBuendelItemData*> next;
    for (CBuendelItemData* b : round)
      if (b->UpdateCheckFromMembers()) next.insert(next.end(), b->m_aContainers.begin(), b->m_aContainers.end());
    unique(next);
    round = std::move(next);
  }
}

// Last step of the methods that tick sources. m_bInSelected mirrors membership in m_aSelected, the
// ticked sources; m_bHasSelectedRow mirrors m_selectedRows, where an unticked source may linger.
// Flags and lists must change together. True when a source was ticked or one with a row was
// unticked.
bool CSourceSelectionModel::ApplyChangedSources() {
  PropagateUp();
  bool changed = false, sort = false, removed = false;
  for (CQuelleItemData* s : m_aChanged) {
    if (!s->IsBerechtigt()) continue;
    if (s->GetCheck() == 1) {
      if (!s->m_bInSelected) {
        s->m_bInSelected = true;
        // Comes before AddRessorts, which reads a size of 1 as the start of a new selection.
        m_aSelected.push_back(s);
        if (m_bShowRessorts) AddRessorts(*s);
      }
      if (!s->m_bHasSelectedRow) {
        s->m_bHasSelectedRow = true;
        // Put in front so that the stable sort leaves the newest row first among equals.
        m_selectedRows.insert(m_selectedRows.begin(), s);
        sort = true;
      }
      changed = true;
    } else if (s->GetCheck() == 0 && s->m_bHasSelectedRow) {
      if (s->m_bInSelected) {
        s->m_bInSelected = false;
        removed = true;
        if (m_bShowRessorts) {
          // Erased one at a time here, since WithdrawRessorts must see the list without this
          // source; when no departments are shown, one pass below removes all flagged sources
          // together.
          m_aSelected.erase(std::find(m_aSelected.begin(), m_aSelected.end(), s));
          WithdrawRessorts(*s);
        }
      }
      if (m_bRemoveUnchecked) s->m_bHasSelectedRow = false;
      changed = true;
    }
  }
  if (removed && !m_bShowRessorts)
    m_aSelected.erase(std::remove_if(m_aSelected.begin(), m_aSelected.end(),
                                     [](const CQuelleItemData* s) { return !s->m_bInSelected; }),
                      m_aSelected.end());
  if (m_bRemoveUnchecked)
    m_selectedRows.erase(std::remove_if(m_selectedRows.begin(), m_selectedRows.end(),
                                        [](const CQuelleItemData* s) { return !s->m_bHasSelectedRow; }),
                         m_selectedRows.end());
  if (sort) SortSelectedRows();
  m_aChanged.clear();
  return changed;
}

void CSourceSelectionModel::SortSelectedRows() {
  std::stable_sort(m_selectedRows.begin(), m_selectedRows.end(), SortsBefore);
}

// Any state but 1 unticks, so a caller passing 2, partly ticked, clears the bundle.
bool CSourceSelectionModel::CheckBundle(CBuendelItemData* bundle, int state) {
  if (!bundle || !bundle->IsEnabled()) return false;
  ApplyBundleState(bundle, state == 1 ? 1 : 0);
  m_changedBundles.insert(m_changedBundles.end(), bundle->m_aContainers.begin(), bundle->m_aContainers.end());
  return ApplyChangedSources();
}

bool CSourceSelectionModel::CheckAvailable(CQuelleItemData* source, bool checked) {
  SetSourceState(source, checked ? 1 : 0);
  return ApplyChangedSources();
}

bool CSourceSelectionModel::CheckAllAvailable(int state) {
  for (CQuelleItemData* s : m_available) SetSourceState(s, state == 1 ? 1 : 0);
  return ApplyChangedSources();
}

bool CSourceSelectionModel::CheckSelectedRow(CQuelleItemData* source, bool checked) {
  if (!source || !source->m_bHasSelectedRow) return false;
  return CheckAvailable(source, checked);
}

bool CSourceSelectionModel::CheckAllSelected(int state) {
  for (CQuelleItemData* s : m_selectedRows) SetSourceState(s, state == 1 ? 1 : 0);
  return ApplyChangedSources();
}

bool CSourceSelectionModel::UncheckAll() {
  for (const auto& top : m_root->m_aBundles)
    if (top->IsEnabled()) ApplyBundleState(top.get(), 0);
  return ApplyChangedSources();
}

bool CSourceSelectionModel::ChooseExactly(const std::vector<CQuelleItemData*>& sources) {
  // Only what changes is ticked or unticked: a source chosen before and
  // after keeps its place and its departments keep the user's ticks.
  const std::set<CQuelleItemData*> wanted(sources.begin(), sources.end());
  // Unticking is queued before ticking, and ApplyChangedSources keeps that order. Replacing A by B
  // thus empties m_aSelected first, WithdrawRessorts notes A, and B enters as the only source,
  // which makes AddRessorts start the department rows afresh.
  for (const auto& item : m_aQuelleItems)
    if (!wanted.count(item.get())) SetSourceState(item.get(), 0);
  for (CQuelleItemData* s : sources) SetSourceState(s, 1);
  return ApplyChangedSources();
}

bool CSourceSelectionModel::SetSelectedSources(const std::vector<const void*>& keys) {
  std::vector<CQuelleItemData*> sources;
  for (const void* key : keys)
    if (CQuelleItemData* s = FindSource(key)) sources.push_back(s);
  return ChooseExactly(sources);
}

bool CSourceSelectionModel::SelectOnly(CBuendelItemData* bundle) {
  std::vector<CQuelleItemData*> sources;
  // A null bundle gives an empty choice, which unticks the sources chosen so far.
  if (bundle) bundle->ForEachSource(true, [&sources](CQuelleItemData* s) { sources.push_back(s); });
  return ChooseExactly(sources);
}

// Available and selected lists ----------------------------------------------

void CSourceSelectionModel::SelectBundle(CBuendelItemData* bundle) {
  m_pSelectedBundle = bundle;
  m_available.clear();
  if (!bundle) return;
  // Rows are unique by text: a second source of the same name is not listed.
  std::set<QString> names;
  bundle->ForEachSource(true, [&](CQuelleItemData* s) {
    if (names.insert(s->GetText()).second) m_available.push_back(s);
  });
  std::stable_sort(m_available.begin(), m_available.end(), SortsBefore);
}

int CSourceSelectionModel::AvailableEntitledCount() const {
  return static_cast<int>(
      std::count_if(m_available.begin(), m_available.end(), [](const CQuelleItemData* s) { return s->IsBerechtigt(); }));
}

int CSourceSelectionModel::AvailableState() const {
  // Sources the user may not use give -1, so they cannot turn a fully ticked list into a mixed
  // one.
  return StateOf(m_available, [](const CQuelleItemData* s) { return s->IsBerechtigt() ? s->GetCheck() : -1; });
}

QString CSourceSelectionModel::AvailableCaption() const {
  const int n = AvailableEntitledCount();
  if (!m_pSelectedBundle) return zui::FormatText(zui::loadString(IDS_SOURCES_FOUND), n);
  return zui::FormatText(zui::loadString(IDS_SOURCES_IN), m_pSelectedBundle->GetText(), n);
}

int CSourceSelectionModel::SelectedState() const {
  return StateOf(m_selectedRows, [](const CQuelleItemData* s) { return s->GetCheck() == 1 ? 1 : 0; });
}

QString CSourceSelectionModel::SelectedCaption() const {
  const int s = static_cast<int>(m_aSelected.size()), n = static_cast<int>(m_selectedRows.size());
  // Two rows of which one is ticked show as 1/2; with both ticked it is plain 2.
  const QString count = s == n ? QString::number(s) : QStringLiteral("%1/%2").arg(s).arg(n);
  return zui::FormatText(zui::loadString(IDS_SELECTED_SOURCES), count);
}

void CSourceSelectionModel::SetRemoveUncheckedMode(bool on) {
  m_bRemoveUnchecked = on;
  if (on) RemoveUncheckedSources();
}

bool CSourceSelectionModel::RemoveUncheckedSources() {
  const size_t before = m_selectedRows.size();
  for (CQuelleItemData* s : m_selectedRows)
    if (s->GetCheck() != 1) s->m_bHasSelectedRow = false;
  m_selectedRows.erase(std::remove_if(m_selectedRows.begin(), m_selectedRows.end(),
                                      [](const CQuelleItemData* s) { return !s->m_bHasSelectedRow; }),
                       m_selectedRows.end());
  return m_selectedRows.size() != before;
}

bool CSourceSelectionModel::RemoveSelectedRow(CQuelleItemData* source) {
  // A ticked source must be unticked first, or it would stay in m_aSelected without a row. The
  // flag guarantees that std::find below hits.
  if (!source || !source->m_bHasSelectedRow || source->GetCheck() == 1) return false;
  source->m_bHasSelectedRow = false;
  m_selectedRows.erase(std::find(m_selectedRows.begin(), m_selectedRows.end(), source));
  return true;
}

// Quick search ----------------------------------------------------------------

CBuendelItemData* CSourceSelectionModel::QuickSearch(const QString& text, bool abbreviationWins) {
  // At most one result bundle exists. If the old one was shown, m_pSelectedBundle points at a
  // destroyed bundle until SelectBundle runs at the end, so nothing in between may use it.
  if (m_pSearchResult) {
    m_root->RemoveBundleAt(m_root->IndexOfBundle(m_pSearchResult));
    m_pSearchResult = nullptr;
  }
  auto result = std::make_unique<CBuendelItemData>(zui::FormatText(zui::loadString(IDS_SEARCH_RESULTS), text));
  CBuendelItemData* bundle = result.get();
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) {
    for (const auto& s : m_aQuelleItems) bundle->AddSource(s.get());
  } else {
    for (const QString& raw : trimmed.split(QLatin1Char(','))) {
      const QString piece = raw.trimmed().toLower();
      if (piece.isEmpty()) continue;
      // Name hits wait here until the piece is settled. For ab, with one source abbreviated AB and
      // another named Abend, abbreviationWins leaves just the first; without it both are added,
      // the abbreviation hit ahead.
      std::vector<CQuelleItemData*> byName;
      for (const auto& s : m_aQuelleItems) {
        if (s->m_strKuerzel.compare(piece, Qt::CaseInsensitive) == 0) {
          bundle->AddSource(s.get());
          if (abbreviationWins) {
            byName.clear();
            break;
          }
        } else if (s->GetText().toLower().contains(piece)) {
          byName.push_back(s.get());
        }
      }
      for (CQuelleItemData* s : byName) bundle->AddSource(s);
    }
  }
  // The sources found may be ticked already, and the new bundle has to show it.
  bundle->UpdateCheckFromMembers();
  m_pSearchResult = bundle;
  m_searchText = text;
  m_root->AddBundle(std::move(result));
  SelectBundle(bundle);
  return bundle;
}

// Departments -----------------------------------------------------------------

void CSourceSelectionModel::SetRessortHeadings(const QString& meta, const QString& service) {
  // The texts are stored for the next AddRessortHeadings, and headings already listed are renamed
  // at once.
  m_strHeadingMeta = meta;
  m_strHeadingService = service;
  for (auto& row : m_ressortRows)
    if (row->IsHeading()) row->SetText(row->m_nKind == kMetaRessort ? meta : service);
}

// Throws away all department rows with their ticks and begins again with just the two headings.
void CSourceSelectionModel::AddRessortHeadings() {
  m_ressortRows.clear();
  m_ressortRows.push_back(CRessortItemData::Heading(m_strHeadingMeta, kMetaRessort));
  m_ressortRows.push_back(CRessortItemData::Heading(m_strHeadingService, kServiceRessort));
  SortRessorts();
}

void CSourceSelectionModel::SortRessorts() {
  std::stable_sort(m_ressortRows.begin(), m_ressortRows.end(),
                   [](const auto& a, const auto& b) { return CompareRessortRows(*a, *b) < 0; });
}

void CSourceSelectionModel::AddRessorts(const CQuelleItemData& source) {
  // The caller has already added the source, so size 1 means the selection was empty before. A
  // source other than the last one withdrawn starts a new department list; the same one finds its
  // old rows again.
  if (m_aSelected.size() == 1 && !m_strLastKuerzel.isEmpty() && m_strLastKuerzel != source.m_strKuerzel)
    AddRessortHeadings();
  for (const CRessorts& r : source.m_aRessorts) {
    const int entitled = r.m_nBerechtigt > 0 ? 1 : 0;
    auto it = std::find_if(m_ressortRows.begin(), m_ressortRows.end(), [&](const auto& row) {
      return !row->IsHeading() && row->m_nKind == r.m_nKind && row->m_strKuerzel == r.m_strKuerzel;
    });
    if (it != m_ressortRows.end()) {
      CRessortItemData& row = **it;
      if (row.m_nBerechtigtCount <= 0 && entitled) row.m_pEntry = r.m_pEntry;
      ++row.m_nSourceCount;
      // A negative count is raised to 0 first, so that -1 plus an entitled source gives 1.
      row.m_nBerechtigtCount = std::max(row.m_nBerechtigtCount, 0) + entitled;
      row.SetEnabled(row.m_nBerechtigtCount > 0);
      continue;
    }
    auto row = std::make_unique<CRessortItemData>(r, entitled);
    row->m_nSourceCount = 1;
    // A new department starts ticked, whereas a known row above keeps the tick it has.
    row->SetCheck(1);
    row->SetEnabled(entitled > 0);
    m_ressortRows.push_back(std::move(row));
  }
  SortRessorts();
}

void CSourceSelectionModel::WithdrawRessorts(const CQuelleItemData& source) {
  // Expects the source to be out of m_aSelected already. An empty list means it was the last one,
  // and its abbreviation is kept for the next AddRessorts.
  if (m_aSelected.empty()) m_strLastKuerzel = source.m_strKuerzel;
  for (const CRessorts& r : source.m_aRessorts) {
    auto it = std::find_if(m_ressortRows.begin(), m_ressortRows.end(), [&](const auto& row) {
      return !row->IsHeading() && row->m_nKind == r.m_nKind && row->m_strKuerzel == r.m_strKuerzel;
    });
    if (it == m_ressortRows.end()) continue;
    CRessortItemData& row = **it;
    if (--row.m_nSourceCount <= 0) {
      row.m_nSourceCount = 0;
      row.SetCheck(0);
      row.SetEnabled(false);
      // While other sources remain selected, a department none of them offers disappears; after
      // the last source the rows stay, unticked and disabled. The erase ends the life of row and
      // it, so neither may be used after it.
      if (!m_aSelected.empty()) m_ressortRows.erase(it);
      else row.m_nBerechtigtCount = 0;
    } else {
      // From 2 sources with 1 entitled, withdrawing the entitled one leaves 1 and 0: the row stays
      // listed but disabled.
      row.m_nBerechtigtCount -= r.m_nBerechtigt > 0 ? 1 : 0;
      row.SetEnabled(row.m_nBerechtigtCount > 0);
    }
  }
  SortRessorts();
}

bool CSourceSelectionModel::CheckRessortRow(CRessortItemData* row, bool checked) {
  if (!row || row->IsHeading() || !row->IsEnabled()) return false;
  return row->SetCheck(checked ? 1 : 0) != 0;
}

bool CSourceSelectionModel::CheckAllRessorts(int state) {
  bool changed = false;
  // SetCheck stands left of || so that it still runs for the remaining rows after a change was
  // seen.
  for (auto& row : m_ressortRows)
    if (!row->IsHeading() && row->IsEnabled()) changed = row->SetCheck(state == 1 ? 1 : 0) || changed;
  return changed;
}

void CSourceSelectionModel::ClearRessortChecks() {
  for (auto& row : m_ressortRows) row->SetCheck(0);
}

bool CSourceSelectionModel::SetRessortCheck(const QString& kuerzel, int kind) {
  // Kind and abbreviation identify a row together. A disabled row is ticked as well, but
  // CheckedRessorts leaves it out.
  for (auto& row : m_ressortRows)
    if (!row->IsHeading() && row->m_nKind == kind && row->m_strKuerzel == kuerzel) {
      row->SetCheck(1);
      return true;
    }
  return false;
}

// The pointers belong to m_ressortRows and last only until their rows are rebuilt or removed.
std::vector<const CRessortItemData*> CSourceSelectionModel::CheckedRessorts() const {
  std::vector<const CRessortItemData*> out;
  for (const auto& row : m_ressortRows)
    if (!row->IsHeading() && row->GetCheck() == 1 && row->m_nBerechtigtCount > 0) out.push_back(row.get());
  return out;
}

int CSourceSelectionModel::RessortState() const {
  // Rows without a source are left out, so the rows kept after the last source do not count and
  // the state is then 0.
  return StateOf(m_ressortRows, [](const auto& row) { return row->m_nSourceCount > 0 ? row->GetCheck() : -1; });
}

bool CSourceSelectionModel::RessortsEnabled() const {
  return std::any_of(m_ressortRows.begin(), m_ressortRows.end(), [](const auto& row) { return row->m_nSourceCount > 0; });
}
