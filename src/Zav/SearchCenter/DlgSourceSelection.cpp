#include "SearchCenter/DlgSourceSelection.h"

#include "FrameManager/FormatText.h"
#include "FrameManager/FrameServices.h"
#include "SearchCenter/SearchCenterServices.h"
#include "SearchCenter/SearchCenterTexts.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"

#include <QDate>

namespace {

using zav::com::Check;

constexpr UINT IDS_DELETE_FAVOURITE_FAILED = 609, IDS_ADD_FAVOURITE_FAILED = 610, IDS_FAVOURITE_NAME_MISSING = 618,
               IDS_FAVOURITE_EXISTS = 619, IDS_FAVOURITE_NAME_TOO_LONG = 629, IDS_NO_SOURCE_CHOSEN = 728;
constexpr int kColumnIds[kCategoryCount] = {1083, 1082, 1084, 1378, 1081, 1379};
constexpr int kTopicDialogId = 1058;

QString NameOf(IZavThema* topic) {
  CComBSTR name;
  Check(topic->get_m_Name(&name));
  return FromBstr(name);
}

} // namespace

CDlgSourceSelection::CDlgSourceSelection() {
  setObjectName(QStringLiteral("CDlgSourceSelection"));
  SetMinSize(400, 150);
  SetMaxSize(10000, 10000);
}

CDlgSourceSelection::~CDlgSourceSelection() = default;

bool CDlgSourceSelection::OnInitDialog() {
  CreateSelectionControls();
  return true;
}

CSourceTreeCache& CDlgSourceSelection::TreeCache() {
  return m_treeCache ? *m_treeCache : SearchCenterServices().SourceTrees();
}

void CDlgSourceSelection::CreateSelectionControls() {
  const bool dates = GetDisplayMode() == kDatesMode;
  if (dates) {
    delete m_topics;
    m_topics = nullptr;
    for (int c = 0; c < kCategoryCount; ++c) {
      CQuellenAuswahlDlg*& column = m_columns[static_cast<size_t>(c)];
      if (!column) {
        column = new CQuellenAuswahlDlg(this, &m_lists.lists[static_cast<size_t>(c)]);
        column->setProperty("controlId", kColumnIds[c]);
        column->SetCaption(zui::loadString(CategoryCaptionId(c)));
      }
      column->setVisible(m_lists.visible[static_cast<size_t>(c)]);
    }
    m_columns[kCatQuellen]->EnableContextMenu(true);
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
  UpdateAppearance();
  RecalcLayout(width(), height());
}

bool CDlgSourceSelection::UpdateAppearance() {
  const bool base = CZavDialogBase::UpdateAppearance();
  SelectionColors colors;
  const COLORREF text = zui::GetSysColor(zui::COLOR_WINDOWTEXT);
  const COLORREF back = FrameServices().GetColor(kColorDlgSourceSelection);
  const bool purge = FrameServices().GetDWORD(kOptionPurgeQuellen) == 2;
  if (m_topics) {
    m_topics->SetColors(text, back, colors, false);
    m_topics->SetRemoveUncheckedMode(purge);
  }
  for (CQuellenAuswahlDlg* column : m_columns)
    if (column) column->SetColors(text, back, colors);
  return base;
}

void CDlgSourceSelection::resizeEvent(QResizeEvent* event) {
  CZavDialogBase::resizeEvent(event);
  RecalcLayout(width(), height());
}

void CDlgSourceSelection::RecalcLayout(int width, int height) {
  if (m_topics) {
    m_topics->setGeometry(0, 0, width, height);
    return;
  }
  const int n = std::max(m_lists.VisibleCount(), 2);
  const int w = width / n;
  int k = 0;
  for (int c : {kCatQuellen, kCatRegion, kCatRessorts, kCatBranche, kCatVeranstaltungsart, kCatServiceFeatures}) {
    CQuellenAuswahlDlg* column = m_columns[static_cast<size_t>(c)];
    if (!column || !m_lists.visible[static_cast<size_t>(c)]) continue;
    const bool last = c == kCatServiceFeatures;
    column->setGeometry(k * w, 0, last ? w + width % n : w, height);
    ++k;
  }
}

std::vector<QuelleRef> CDlgSourceSelection::SessionSources() {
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

bool CDlgSourceSelection::SetRecherche(IZavRecherche* recherche, int mode) {
  m_Recherche = recherche;
  SetDisplayMode(static_cast<unsigned>(mode));
  CreateSelectionControls();
  m_bShowing = true;
  if (mode == kDatesMode) {
    m_lists = CategoryLists();
    m_sources = SessionSources();
    FillCategoryLists(m_lists, m_sources);
    CreateSelectionControls();
    for (CQuellenAuswahlDlg* column : m_columns) column->ShowRows();
  } else if (m_topics) {
    if (CComQIPtr<IZavRechercheAgentur> agentur{recherche}) {
      CComBSTR meta, service;
      Check(agentur->get_m_MetaressortGruppenName(&meta));
      Check(agentur->get_m_ServiceMeldungGruppenName(&service));
      m_topics->SetRessortHeadings(FromBstr(meta), FromBstr(service));
    }
    CComPtr<IZavThema> root, favourites;
    if (recherche) {
      Check(recherche->get_m_Thema(&root));
      Check(recherche->get_m_Favorit(&favourites));
    }
    std::shared_ptr<SourceTreeState> state = root ? TreeCache().Tree(root) : nullptr;
    if (state) {
      SourceTopic fav = CSourceTreeCache::Favourites(*state, favourites);
      m_topics->Load(std::shared_ptr<const SourceTopic>(state, state->tree.get()), favourites ? &fav : nullptr,
                     mode == 0);
    } else {
      m_topics->Load(nullptr, nullptr, false);
    }
    CComPtr<IZavSuchvorlage> standard;
    if (recherche && SUCCEEDED(recherche->get_m_Suchvorlage(-1, &standard)) && standard) {
      m_bShowing = false;
      ShowSuchvorlage(standard);
    }
  }
  m_bShowing = false;
  RecalcLayout(width(), height());
  return true;
}

std::vector<CComPtr<IZavQuelle>> CDlgSourceSelection::GetSelectedQuellen() {
  std::vector<CComPtr<IZavQuelle>> out;
  if (GetDisplayMode() == kDatesMode) {
    for (const QString& code : m_lists.lists[kCatQuellen].CheckedKuerzel())
      if (QuelleRef s = FindQuelle(m_sources, code, 'T'); s && s->source) out.emplace_back(s->source.get());
  } else if (m_topics) {
    for (int i = 0; i < m_topics->GetSelectedSourceCount(); ++i)
      if (IZavQuelle* s = m_topics->GetSelectedSource(i)) out.emplace_back(s);
  }
  return out;
}

bool CDlgSourceSelection::ApplyToSuchvorlage(IZavSuchvorlage* vorlage) {
  if (!vorlage) return false;
  if (GetDisplayMode() == kDatesMode) {
    const ListSelection selection = SelectionOfLists(m_lists, m_sources);
    if (selection.sources.empty()) return false;
    LONG j = 0, k = 0;
    for (const QuelleRef& s : selection.sources)
      if (s->source) Check(vorlage->putref_m_Quelle(j++, s->source));
    for (const CRessorts& r : selection.ressorts)
      if (r.m_pEntry) Check(vorlage->putref_m_Ressort(k++, r.m_pEntry));
    return j > 0;
  }
  if (!m_topics) return false;
  LONG j = 0;
  for (int i = 0; i < m_topics->GetSelectedSourceCount(); ++i)
    if (IZavQuelle* s = m_topics->GetSelectedSource(i)) Check(vorlage->putref_m_Quelle(j++, s));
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

bool CDlgSourceSelection::ShowSuchvorlage(IZavSuchvorlage* vorlage) {
  if (!vorlage) return false;
  LONG n = 0;
  Check(vorlage->get_m_NrOfQuellen(&n));
  std::vector<CComPtr<IZavQuelle>> sources;
  for (LONG i = 0; i < n; ++i) {
    CComPtr<IZavQuelle> s;
    Check(vorlage->get_m_Quelle(i, &s));
    if (s) sources.push_back(s);
  }
  auto entries = [&](HRESULT (IZavSuchvorlage::*count)(LONG*), HRESULT (IZavSuchvorlage::*get)(LONG, IZavDBEntry**)) {
    std::vector<CComPtr<IZavDBEntry>> out;
    LONG c = 0;
    Check((vorlage->*count)(&c));
    for (LONG i = 0; i < c; ++i) {
      CComPtr<IZavDBEntry> e;
      Check((vorlage->*get)(i, &e));
      if (e) out.push_back(e);
    }
    return out;
  };
  auto code = [](IZavDBEntry* e) {
    CComBSTR k;
    Check(e->get_m_Kuerzel(&k));
    return FromBstr(k);
  };
  const bool wasShowing = m_bShowing;
  m_bShowing = true;
  if (GetDisplayMode() == kDatesMode) {
    std::vector<QuelleRef> records;
    for (const auto& s : sources) records.push_back(m_reader.Quelle(s));
    std::vector<QString> ressorts;
    for (const auto& e : entries(&IZavSuchvorlage::get_m_NrOfRessorts, &IZavSuchvorlage::get_m_Ressort))
      ressorts.push_back(code(e));
    ShowInLists(m_lists, records, ressorts, m_sources);
    for (CQuellenAuswahlDlg* column : m_columns)
      if (column) column->ShowRows();
  } else if (m_topics) {
    std::vector<IZavQuelle*> raw;
    for (const auto& s : sources) raw.push_back(s);
    m_topics->SetSelectedSources(raw);
    m_topics->ClearRessortChecks();
    for (const auto& e : entries(&IZavSuchvorlage::get_m_NrOfRessorts, &IZavSuchvorlage::get_m_Ressort))
      m_topics->SetRessortCheck(code(e), kRessort);
    for (const auto& e : entries(&IZavSuchvorlage::get_m_NrOfMetaRessorts, &IZavSuchvorlage::get_m_MetaRessort))
      m_topics->SetRessortCheck(code(e), kMetaRessort);
    for (const auto& e :
         entries(&IZavSuchvorlage::get_m_NrOfServiceMeldungRessorts, &IZavSuchvorlage::get_m_ServiceMeldungRessort))
      m_topics->SetRessortCheck(code(e), kServiceRessort);
    m_topics->RemoveUncheckedSources();
  }
  m_bShowing = wasShowing;
  return !sources.empty();
}

QString CDlgSourceSelection::GetSelectionText(int maxLength) {
  QStringList names;
  if (GetDisplayMode() == kDatesMode) {
    for (const QuelleRef& s : SelectionOfLists(m_lists, m_sources).sources) names << s->name;
  } else {
    for (const auto& s : GetSelectedQuellen()) {
      CComBSTR name;
      Check(s->get_m_Name(&name));
      if (!FromBstr(name).isEmpty()) names << FromBstr(name);
    }
  }
  QString text = names.join(QStringLiteral(", "));
  if (maxLength > 3 && text.size() > maxLength) text = text.left(maxLength - 3) + QStringLiteral("...");
  return text;
}

QString CDlgSourceSelection::GetEarliestVerfuegbarkeit() {
  std::vector<QuelleRef> chosen;
  for (const auto& s : GetSelectedQuellen()) chosen.push_back(m_reader.Quelle(s));
  if (GetDisplayMode() == kDatesMode) return EarliestVerfuegbarkeit(chosen, QStringLiteral("20030101"));
  if (chosen.empty()) return {};
  return EarliestVerfuegbarkeit(chosen, QDate::currentDate().toString(QStringLiteral("yyyyMMdd")));
}

// Favourites -------------------------------------------------------------------

bool CDlgSourceSelection::SaveAsFavorit(const QString& typedName, bool askBeforeReplace) {
  if (!m_Recherche || !m_topics) return false;
  if (m_topics->GetSelectedSourceCount() == 0) {
    zui::messageBox(this, zui::loadString(IDS_NO_SOURCE_CHOSEN), {}, MB_OK | MB_ICONWARNING);
    return false;
  }
  // Trailing blanks are no part of the name.
  QString name = typedName;
  while (!name.isEmpty() && name.back().isSpace()) name.chop(1);
  if (name.isEmpty()) {
    zui::messageBox(this, zui::loadString(IDS_FAVOURITE_NAME_MISSING), {}, MB_OK | MB_ICONWARNING);
    m_topics->setFocus();
    return false;
  }
  if (name.size() > kMaxFavouriteName) {
    zui::messageBox(this, zui::FormatText(zui::loadString(IDS_FAVOURITE_NAME_TOO_LONG), kMaxFavouriteName), {},
                    MB_OK | MB_ICONWARNING);
    m_topics->setFocus();
    return false;
  }
  CComPtr<IZavThema> favourites;
  Check(m_Recherche->get_m_Favorit(&favourites));
  LONG existing = -1, count = 0;
  if (favourites) Check(favourites->get_m_NrOfThemen(&count));
  for (LONG i = 0; i < count && existing < 0; ++i) {
    CComPtr<IZavThema> topic;
    Check(favourites->get_m_Thema(i, &topic));
    if (topic && NameOf(topic) == name) existing = i;
  }
  if (existing >= 0) {
    if (askBeforeReplace &&
        zui::messageBox(this, zui::loadString(IDS_FAVOURITE_EXISTS), {}, MB_YESNO | MB_ICONQUESTION) != IDYES) {
      m_topics->setFocus();
      return false;
    }
    ErrorLevel level = None;
    Check(m_Recherche->RemoveFavorit(existing, &level));
    if (level != None) {
      zui::messageBox(this, zui::loadString(IDS_DELETE_FAVOURITE_FAILED), {}, MB_OK);
      return false;
    }
  }
  CComPtr<IZavThema> topic;
  Check(m_Recherche->MakeThema(ToBstr(name), &topic));
  if (!topic) Check(E_POINTER);
  const auto chosen = GetSelectedQuellen();
  for (size_t i = 0; i < chosen.size(); ++i) Check(topic->putref_m_Quelle(static_cast<LONG>(i), chosen[i]));
  ErrorLevel level = None;
  Check(m_Recherche->AddFavorit(topic, &level));
  if (level != None) {
    zui::messageBox(this, zui::loadString(IDS_ADD_FAVOURITE_FAILED), {}, MB_OK);
    return false;
  }
  RefreshFavoriten(true);
  return true;
}

bool CDlgSourceSelection::DeleteFavorit(int index) {
  if (!m_Recherche || index < 0) return false;
  ErrorLevel level = None;
  Check(m_Recherche->RemoveFavorit(index, &level));
  if (level != None) {
    zui::messageBox(this, zui::loadString(IDS_DELETE_FAVOURITE_FAILED), {}, MB_OK);
    return false;
  }
  RefreshFavoriten(true);
  return true;
}

bool CDlgSourceSelection::RefreshFavoriten(bool) {
  if (!m_Recherche || !m_topics || GetDisplayMode() == kDatesMode) return false;
  CComPtr<IZavThema> root, favourites;
  Check(m_Recherche->get_m_Thema(&root));
  Check(m_Recherche->get_m_Favorit(&favourites));
  if (!root) return false;
  std::shared_ptr<SourceTreeState> state = TreeCache().Tree(root);
  const SourceTopic fav = CSourceTreeCache::Favourites(*state, favourites);
  m_topics->ReloadFavourites(favourites ? &fav : nullptr);
  return true;
}

void CDlgSourceSelection::PurgeUnselectedQuellen() {
  if (m_topics) m_topics->RemoveUncheckedSources();
}

// Messages ---------------------------------------------------------------------

void CDlgSourceSelection::Changed() {
  if (!m_bShowing && m_onChange) m_onChange();
}

void CDlgSourceSelection::OnColumnChanged(CQuellenAuswahlDlg* column) {
  if (column == m_columns[kCatQuellen]) {
    RefreshRessortList(m_lists, m_sources);
    if (m_columns[kCatRessorts]) m_columns[kCatRessorts]->ShowRows();
  }
  Changed();
}

LRESULT CDlgSourceSelection::onAppMessage(zui::AppMessage& message) {
  try {
    switch (message.message) {
      case WM_SOURCES_CHANGED: Changed(); return 1;
      case WM_SOURCELIST_CHANGED:
        OnColumnChanged(qobject_cast<CQuellenAuswahlDlg*>(zui::windowFromId(static_cast<HWND>(message.wParam))));
        return 1;
      case WM_DELETE_FAVOURITE: DeleteFavorit(static_cast<int>(message.lParam)); return 1;
      default: break;
    }
  } catch (const _com_error& error) {
    zui::messageBox(this, MiddlewareErrorText(SearchCenterServices().Connection(), error), {}, MB_OK | MB_ICONERROR);
    return 1;
  }
  return CZavDialogBase::onAppMessage(message);
}
