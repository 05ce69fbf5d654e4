/*
 * Shows the sources on offer either as category columns (kDatesMode) or as one topic tree, and
 * carries the choice to and from a search template. SetRecherche has to come first: it sets the
 * mode, reads the session and builds the controls the other methods work on. In kDatesMode the
 * state lies in m_lists; code changes the lists and then has the columns show their rows. Messages
 * of the child controls end in onAppMessage, which reports changes through the handler and passes
 * requests to the parent.
 */
#include "SearchControls/SourceArea.h"

#include "Controls/common/ControlMessages.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"

namespace {

using zav::com::Check;

// Indexed by category, so the order must match the category numbers; the order on screen is set in
// Relayout.
constexpr int kColumnIds[kCategoryCount] = {1083, 1082, 1084, 1378, 1081, 1379};
constexpr int kTopicDialogId = 1058;

QString KuerzelOf(IZavDBEntry* e) {
  CComBSTR k;
  Check(e->get_m_Kuerzel(&k));
  return SourceText(k);
}

// Reads one of the template's counted lists through the pair of methods given, which spares a loop
// for each kind of Ressort. Null entries are left out, so the result can be shorter than the
// count.
std::vector<CComPtr<IZavDBEntry>> Entries(IZavSuchvorlage* vorlage, HRESULT (IZavSuchvorlage::*count)(LONG*),
                                          HRESULT (IZavSuchvorlage::*get)(LONG, IZavDBEntry**)) {
  std::vector<CComPtr<IZavDBEntry>> out;
  LONG c = 0;
  Check((vorlage->*count)(&c));
  for (LONG i = 0; i < c; ++i) {
    CComPtr<IZavDBEntry> e;
    Check((vorlage->*get)(i, &e));
    if (e) out.push_back(e);
  }
  return out;
}

} // namespace

CSourceArea::CSourceArea(QWidget* parent, CSourceTreeCache& trees) : QWidget(parent), m_trees(trees) {
  setObjectName(QStringLiteral("sourceArea"));
}

// Leaves just the controls of the current mode: those of the other are deleted and their pointers
// cleared, as other methods test them. Controls already there are kept and refreshed.
void CSourceArea::CreateControls() {
  if (m_mode == kDatesMode) {
    delete m_topics;
    m_topics = nullptr;
    for (int c = 0; c < kCategoryCount; ++c) {
      CQuellenAuswahlDlg*& column = m_columns[static_cast<size_t>(c)];
      if (!column) {
        // The column gets a pointer to its list in m_lists, so it and the code here work on the
        // same rows.
        column = new CQuellenAuswahlDlg(this, &m_lists.lists[static_cast<size_t>(c)]);
        column->setProperty("controlId", kColumnIds[c]);
        column->SetCaption(zui::loadString(CategoryCaptionId(c)));
        // Properties are shown for the marked source of the Quellen column only.
        if (c == kCatQuellen) column->EnableContextMenu(true);
      }
      column->setVisible(m_lists.visible[static_cast<size_t>(c)]);
      column->ShowRows();
    }
  } else {
    for (CQuellenAuswahlDlg*& column : m_columns) {
      delete column;
      column = nullptr;
    }
    if (!m_topics) {
      m_topics = new CZavThemenQuellenAuswahlDlg(this);
      m_topics->setProperty("controlId", kTopicDialogId);
    }
    m_topics->show();
  }
  Relayout();
}

void CSourceArea::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Relayout();
}

void CSourceArea::Relayout() {
  if (m_topics) {
    m_topics->setGeometry(0, 0, width(), height());
    return;
  }
  // Equal columns (at least two), the last one taking what the division leaves.
  const int n = std::max(m_lists.VisibleCount(), 2);
  // At 500 pixels and three columns w is 166 and 2 are left over, which makes the
  // kCatServiceFeatures column 168 wide. Hidden categories take no place, because k counts only
  // the columns placed.
  const int w = width() / n;
  int k = 0;
  for (int c : {kCatQuellen, kCatRegion, kCatRessorts, kCatBranche, kCatVeranstaltungsart, kCatServiceFeatures}) {
    CQuellenAuswahlDlg* column = m_columns[static_cast<size_t>(c)];
    if (!column || !m_lists.visible[static_cast<size_t>(c)]) continue;
    column->setGeometry(k * w, 0, c == kCatServiceFeatures ? w + width() % n : w, height());
    ++k;
  }
}

void CSourceArea::SetColors(COLORREF text, COLORREF back, const SelectionColors& colors, bool noFavourites) {
  if (m_topics) m_topics->SetColors(text, back, colors, noFavourites);
  for (CQuellenAuswahlDlg* column : m_columns)
    if (column) column->SetColors(text, back, colors);
}

// Reads the session's sources into the records the lists work with; without a session the result
// is empty.
std::vector<QuelleRef> CSourceArea::SessionSources() {
  std::vector<QuelleRef> out;
  if (!m_Recherche) return out;
  LONG n = 0;
  Check(m_Recherche->get_m_NrOfQuellen(&n));
  for (LONG i = 0; i < n; ++i) {
    CComPtr<IZavQuelle> source;
    Check(m_Recherche->get_m_Quelle(i, &source));
    if (source) out.push_back(m_reader.Quelle(source));
  }
  return out;
}

void CSourceArea::SetRecherche(IZavRecherche* recherche, int mode, bool showRessorts) {
  m_Recherche = recherche;
  m_mode = mode;
  // Held during the whole fill, so that notices from the controls are not taken for the user's
  // changes.
  m_bShowing = true;
  if (mode == kDatesMode) {
    m_lists = CategoryLists();
    m_sources = SessionSources();
    // The lists are filled before CreateControls, which shows their rows and visibility. For the
    // tree it is the other way round: the control must exist before headings and topics go in.
    FillCategoryLists(m_lists, m_sources);
    CreateControls();
  } else {
    CreateControls();
    // The group names come from an agency session only; for another one the query gives null and
    // no headings are set.
    if (CComQIPtr<IZavRechercheAgentur> agentur{recherche}) {
      CComBSTR meta, service;
      Check(agentur->get_m_MetaressortGruppenName(&meta));
      Check(agentur->get_m_ServiceMeldungGruppenName(&service));
      m_topics->SetRessortHeadings(SourceText(meta), SourceText(service));
    }
    CComPtr<IZavThema> root, favourites;
    if (recherche) {
      Check(recherche->get_m_Thema(&root));
      Check(recherche->get_m_Favorit(&favourites));
    }
    m_tree = root ? m_trees.Tree(root) : nullptr;
    if (m_tree) {
      const SourceTopic fav = CSourceTreeCache::Favourites(*m_tree, favourites);
      // This pointer leads to the root topic but shares ownership of the whole record in m_tree,
      // so the topics stay alive as long as it is held.
      m_topics->Load(std::shared_ptr<const SourceTopic>(m_tree, m_tree->tree.get()), favourites ? &fav : nullptr,
                     showRessorts);
    } else {
      m_topics->Load(nullptr, nullptr, false);
    }
  }
  m_bShowing = false;
}

// Matches the new favourites against the tree already read, so the tree is not loaded again.
// Without a tree there is nothing to do.
void CSourceArea::ReloadFavourites(IZavThema* favourites) {
  if (!m_topics || !m_tree) return;
  const SourceTopic fav = CSourceTreeCache::Favourites(*m_tree, favourites);
  m_topics->ReloadFavourites(favourites ? &fav : nullptr);
}

// The columns know only short names, which are looked up among the session's sources; the tree
// gives the sources themselves. Each pointer in the result holds its own reference.
std::vector<CComPtr<IZavQuelle>> CSourceArea::GetSelectedQuellen() {
  std::vector<CComPtr<IZavQuelle>> out;
  if (m_mode == kDatesMode) {
    for (const QString& code : m_lists.lists[kCatQuellen].CheckedKuerzel())
      if (QuelleRef s = FindQuelle(m_sources, code, 'T'); s && s->source) out.emplace_back(s->source.get());
  } else if (m_topics) {
    for (int i = 0; i < m_topics->GetSelectedSourceCount(); ++i)
      if (IZavQuelle* s = m_topics->GetSelectedSource(i)) out.emplace_back(s);
  }
  return out;
}

QStringList CSourceArea::SelectedNames() {
  QStringList names;
  if (m_mode == kDatesMode) {
    // The same selection that ApplyToSuchvorlage writes, so the names shown and the sources stored
    // agree.
    for (const QuelleRef& s : SelectionOfLists(m_lists, m_sources).sources) names << s->name;
    return names;
  }
  for (const auto& s : GetSelectedQuellen()) {
    const QString name = m_reader.Quelle(s)->name;
    if (!name.isEmpty()) names << name;
  }
  return names;
}

// Reads the chosen sources into records again, because the date is worked out on records and not
// on the middleware's objects.
QString CSourceArea::EarliestOfChosen() {
  std::vector<QuelleRef> chosen;
  for (const auto& s : GetSelectedQuellen()) chosen.push_back(m_reader.Quelle(s));
  return EarliestVerfuegbarkeit(chosen, QString());
}

// Gives true only when at least one source was written; Ressorts alone do not count. A failing
// write raises _com_error.
bool CSourceArea::ApplyToSuchvorlage(IZavSuchvorlage* vorlage) {
  if (!vorlage) return false;
  // The choice replaces whatever the template held.
  Check(vorlage->put_m_NrOfQuellen(0));
  Check(vorlage->put_m_NrOfRessorts(0));
  Check(vorlage->put_m_NrOfMetaRessorts(0));
  Check(vorlage->put_m_NrOfServiceMeldungRessorts(0));
  // Advanced only when a source is written, so skipped ones leave no gap in the template's places.
  LONG j = 0;
  if (m_mode == kDatesMode) {
    const ListSelection selection = SelectionOfLists(m_lists, m_sources);
    LONG k = 0;
    for (const QuelleRef& s : selection.sources)
      if (s->source) Check(vorlage->putref_m_Quelle(j++, s->source));
    for (const CRessorts& r : selection.ressorts)
      if (r.m_pEntry) Check(vorlage->putref_m_Ressort(k++, r.m_pEntry));
    return j > 0;
  }
  if (!m_topics) return false;
  for (int i = 0; i < m_topics->GetSelectedSourceCount(); ++i)
    if (IZavQuelle* s = m_topics->GetSelectedSource(i)) Check(vorlage->putref_m_Quelle(j++, s));
  // The template keeps three lists, so each kind counts its own places: Ressort, MetaRessort,
  // Ressort and a service one get 0, 0, 1 and 0.
  LONG next[3] = {0, 0, 0};
  for (int i = 0; i < m_topics->GetCheckedRessortCount(); ++i) {
    int kind = 0;
    IZavDBEntry* entry = m_topics->GetCheckedRessort(i, kind);
    if (!entry) continue;
    if (kind == kRessort) Check(vorlage->putref_m_Ressort(next[0]++, entry));
    else if (kind == kMetaRessort) Check(vorlage->putref_m_MetaRessort(next[1]++, entry));
    else Check(vorlage->putref_m_ServiceMeldungRessort(next[2]++, entry));
  }
  return j > 0;
}

// Reads the template's sources in full before touching a control, so a failure there leaves the
// shown choice alone. The result says whether the template named any source.
bool CSourceArea::ShowSuchvorlage(IZavSuchvorlage* vorlage) {
  if (!vorlage) return false;
  LONG n = 0;
  Check(vorlage->get_m_NrOfQuellen(&n));
  std::vector<CComPtr<IZavQuelle>> sources;
  for (LONG i = 0; i < n; ++i) {
    CComPtr<IZavQuelle> s;
    Check(vorlage->get_m_Quelle(i, &s));
    if (s) sources.push_back(s);
  }
  // The former value is put back at the end, not plain false, so that a call during another fill
  // does not let that one's notices through.
  const bool wasShowing = m_bShowing;
  m_bShowing = true;
  if (m_mode == kDatesMode) {
    std::vector<QuelleRef> records;
    for (const auto& s : sources) records.push_back(m_reader.Quelle(s));
    std::vector<QString> ressorts;
    for (const auto& e : Entries(vorlage, &IZavSuchvorlage::get_m_NrOfRessorts, &IZavSuchvorlage::get_m_Ressort))
      ressorts.push_back(KuerzelOf(e));
    ShowInLists(m_lists, records, ressorts, m_sources);
    for (CQuellenAuswahlDlg* column : m_columns)
      if (column) column->ShowRows();
  } else if (m_topics) {
    std::vector<IZavQuelle*> raw;
    for (const auto& s : sources) raw.push_back(s);
    m_topics->SetSelectedSources(raw);
    // The loops below only set ticks, so those of a template shown earlier have to go first.
    m_topics->ClearRessortChecks();
    for (const auto& e : Entries(vorlage, &IZavSuchvorlage::get_m_NrOfRessorts, &IZavSuchvorlage::get_m_Ressort))
      m_topics->SetRessortCheck(KuerzelOf(e), kRessort);
    for (const auto& e : Entries(vorlage, &IZavSuchvorlage::get_m_NrOfMetaRessorts, &IZavSuchvorlage::get_m_MetaRessort))
      m_topics->SetRessortCheck(KuerzelOf(e), kMetaRessort);
    for (const auto& e : Entries(vorlage, &IZavSuchvorlage::get_m_NrOfServiceMeldungRessorts,
                                 &IZavSuchvorlage::get_m_ServiceMeldungRessort))
      m_topics->SetRessortCheck(KuerzelOf(e), kServiceRessort);
  }
  m_bShowing = wasShowing;
  return !sources.empty();
}

// The one way to the owner's handler; silent while the area is being filled and when no handler is
// set.
void CSourceArea::Changed(bool fromRessorts) {
  if (!m_bShowing && m_onChange) m_onChange(fromRessorts);
}

LRESULT CSourceArea::onAppMessage(zui::AppMessage& message) {
  switch (message.message) {
    case WM_SOURCES_CHANGED: Changed(false); return 1;
    case WM_SOURCELIST_CHANGED: {
      auto* column = qobject_cast<CQuellenAuswahlDlg*>(zui::windowFromId(static_cast<HWND>(message.wParam)));
      // The Ressorts on offer depend on the chosen sources, so their list is brought up to date
      // before the owner hears of the change.
      if (column == m_columns[kCatQuellen]) {
        RefreshRessortList(m_lists, m_sources);
        if (m_columns[kCatRessorts]) m_columns[kCatRessorts]->ShowRows();
      }
      Changed(column == m_columns[kCatRessorts]);
      return 1;
    }
    case WM_COMMAND:
      if (message.wParam != kCmdProperties) return 0;
      // Sent and not posted, because the bare pointer is only borrowed for the length of the call.
      if (IZavQuelle* source = MarkedQuelle(); source && parentWidget())
        zui::sendAppMessage(parentWidget(), WM_SOURCE_PROPERTIES, zui::windowId(this), reinterpret_cast<LPARAM>(source));
      return 1;
    case WM_DELETE_FAVOURITE:
    case WM_SOURCE_PROPERTIES:
      // The owner of the area decides (it keeps the favourites).
      return parentWidget() ? zui::sendAppMessage(parentWidget(), message.message, message.wParam, message.lParam) : 0;
    default: return 0;
  }
}

// Goes by the marked row, not by the ticks, and gives null for the tree or without a mark. The
// pointer is borrowed from m_sources, which the next SetRecherche may replace.
IZavQuelle* CSourceArea::MarkedQuelle() const {
  CQuellenAuswahlDlg* column = m_mode == kDatesMode ? Column(kCatQuellen) : nullptr;
  const int mark = column ? column->GetSelectionMark() : -1;
  if (mark < 0) return nullptr;
  // The session's first source of that short name, whatever its column.
  const QString kuerzel = column->GetKuerzelAt(mark);
  for (const QuelleRef& s : m_sources)
    if (s->kuerzel == kuerzel) return s->source;
  return nullptr;
}

bool CSourceArea::SaveAsFavorit(const QString& name, bool typed) {
  // Favourites are kept by the parent if it is an IFavouriteOwner. For another parent, such as
  // CSimilarSearchDlg, or none, the cast gives null, and the user gets a message instead.
  if (auto* owner = dynamic_cast<IFavouriteOwner*>(parentWidget())) return owner->SaveAsFavorit(name, typed);
  zui::messageBox(this, zui::loadString(676), {}, MB_OK | MB_ICONWARNING);
  return false;
}
