/*
 * Owns the open search tabs and keeps them in step with the tab header, which is told of tabs
 * added and removed here. A tab is found by its layout or by type and number, and the active tab
 * is the one whose layout the host shows. Type 7 is no tab type of its own: depending on the
 * method it means the active tab's type or any type. Options, lost sessions and layout profiles
 * are passed on by walking the tabs, mostly skipping those without a layout. Closing runs through
 * CanCloseFrame, which may ask the user, and OnCloseDocument, which ends the session and the
 * program.
 */
#include "Document/ZavDoc.h"

#include "FrameLayouts/LayoutProfile.h"
#include "FrameManager/FMDialogBase.h"
#include "FrameManager/FormatText.h"
#include "FrameManager/FrameServices.h"
#include "FrameManager/ProgramPanes.h"
#include "TabStrip/DlgHeader.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"
#include "uikit/WaitCursor.h"

#include <QApplication>

namespace {

constexpr UINT IDS_COST_CENTRE = 557;
constexpr UINT IDS_MAX_TABS = 577;
constexpr UINT IDS_NEVO_ABLAGE_EXISTS = 872;
constexpr UINT IDS_NEVO_CLOSING = 860;
constexpr UINT IDS_ZAV_CLOSING = 404;
// Yes, No and Cancel in a system-modal box.
constexpr UINT kCloseQuestionStyle = 4099;

using zui::WaitCursor;

// For callers that need the header; code that can do without it asks for ExistingInstance and
// tests the result.
CDlgHeader& Header() { return *CDlgHeader::GetInstance(); }

} // namespace

// Also bounds the tab numbers AddSearchTab gives out: type 5 uses 0 to 8, types 0 and 1 use 0 to
// 4, the others only 0.
int MaxTabsOfType(int type) {
  switch (type) {
    case 0:
    case 1: return 5;
    case 5: return 9;
    default: return 1;
  }
}

CZavDoc::CZavDoc() = default;

// The cached sessions are let go before the tabs. The tabs' histories are not unwound here as
// CloseSearchTab does.
CZavDoc::~CZavDoc() {
  ReleaseSessions();
  m_tabs.clear();
}

// ----- tabs -----

int CZavDoc::AddSearchTab(int type, int headerPosition, const QString& title) {
  const int maximum = MaxTabsOfType(type);
  // A full type gives -1, which OpenSearchTab turns into the message for the user.
  if (CountSearchTabs(type) >= maximum) {
    Header().RefreshTabFlags();
    return -1;
  }
  // The lowest free number is taken, so gaps are filled: with 0 and 2 open the new tab becomes 1.
  // Fewer tabs than the maximum are open, so a free number exists.
  int number = 0;
  while (number < maximum && FindSearchTab(type, number)) ++number;
  QString text = title;
  if (text.isEmpty())
    text = AppServices().GetRechercheTypeTitle(type, !FrameServices().GetBool(kOptionSingleLineTabs));
  // The number shown counts from 1, so tab 0 reads "1. ". The text is appended after arg, which
  // keeps a percent sign in a title from being taken for a placeholder.
  if (type == 5 && maximum > 1) text = QStringLiteral("%1. ").arg(number + 1) + text;
  Header().AddTab(type, number, text, headerPosition);
  // The number was free before, so a tab found now was made during the calls above; it is used
  // without its layout instead of adding a second one.
  CSearchTab* tab = FindSearchTab(type, number);
  if (tab) {
    tab->SetLayout(nullptr);
  } else {
    m_tabs.push_back(std::make_unique<CSearchTab>(nullptr, false, type, number));
    tab = m_tabs.back().get();
    tab->SetDocument(this);
  }
  // Only a title from the caller is stored and fixed, without the number; a default title goes to
  // the header alone.
  if (!title.isEmpty()) {
    tab->SetTitle(title);
    tab->SetTitleFixed();
  }
  return number;
}

// Adds a tab and returns its number, or -1 when none was opened. The new tab has no layout yet.
int CZavDoc::OpenSearchTab(int type, int headerPosition, const QString& title, bool select, bool warn) {
  // Type 7 asks for another tab of the active tab's type. It is refused when that is type 5, and
  // further down when no tab is active and the type is still 7.
  if (type == 7) {
    if (CSearchTab* active = GetActiveSearchTab()) {
      if (active->IsType(5)) return -1;
      type = active->GetType();
    }
  }
  // Has to follow the replacement of type 7, since the position is looked up by type.
  if (headerPosition == -1) headerPosition = Header().GetLastTabPosition(type);
  if (type == 7) return -1;
  const int number = AddSearchTab(type, headerPosition, title);
  if (number >= 0) {
    if (select) Header().SelectTab(type, number);
    else Header().repaint();
  } else if (warn && type != 2 && type != 4) {
    // Types 2 and 4 fail without a message even when the caller wants one.
    zui::messageBox(MainWindow(), zui::loadString(IDS_MAX_TABS), {}, MB_OK);
  }
  return number;
}

// Takes over the layout for the tab of this type and number and makes the tab if there is none.
// The header is not touched.
void CZavDoc::BindSearchTab(std::unique_ptr<CFMFrameInfo> layout, int type, int number) {
  if (CSearchTab* tab = FindSearchTab(type, number)) {
    tab->SetLayout(std::move(layout));
    return;
  }
  m_tabs.push_back(std::make_unique<CSearchTab>(std::move(layout), false, type, number));
  m_tabs.back()->SetDocument(this);
}

CSearchTab* CZavDoc::FindTab(const CSearchTab& key) const {
  for (const auto& tab : m_tabs)
    if (tab->SameTab(key)) return tab.get();
  return nullptr;
}

// Closes one tab in a fixed order: stop and hide its panes, unwind the history, take the tab off
// the list, delete the layout, then the tab, and last its place in the header.
void CZavDoc::CloseSearchTab(CFMFrameInfo* layout, int type, int number) {
  if (layout) {
    CZavFrameSetInfo frameSet(layout);
    if (auto* attachment = PaneAs<IAttachmentPane>(frameSet.GetDlgAttachment<CFMDialogBase>()))
      attachment->CloseAnimationThread();
    if (QWidget* window = layout->GetWindow()) window->hide();
  }
  // As soon as either side has a layout, the layouts alone decide. Type and number count only when
  // both have none, so a call with a null layout does not find a tab that has one.
  auto it = std::find_if(m_tabs.begin(), m_tabs.end(), [&](const std::unique_ptr<CSearchTab>& tab) {
    if (layout || tab->GetLayout()) return tab->GetLayout() == layout;
    return tab->Matches(type, number);
  });
  if (it != m_tabs.end()) {
    (*it)->GoBack(kBackToStart);
    // The tab leaves m_tabs before its layout is deleted, so a look-up made meanwhile no longer
    // finds it.
    std::unique_ptr<CSearchTab> tab = std::move(*it);
    m_tabs.erase(it);
    if (std::unique_ptr<CFMFrameInfo> tree = tab->TakeLayout()) {
      // The tree is detached from its surroundings before it is deleted, and that while the tab
      // still exists.
      tree->Attach(nullptr, nullptr, nullptr);
      tree.reset();
    }
    tab.reset();
  }
  // Runs even when no tab matched, so a header entry without a tab goes too. Type 7 or number -1
  // leaves the header alone.
  if (type != 7 && number != -1)
    if (CDlgHeader* header = CDlgHeader::ExistingInstance()) header->RemoveTab(type, number);
}

void CZavDoc::CloseAllSearchTabs() {
  while (!m_tabs.empty()) {
    CSearchTab& first = *m_tabs.front();
    // After the call the reference may point to a deleted tab, so only the count tells whether it
    // was closed.
    const size_t before = m_tabs.size();
    CloseSearchTab(first.GetLayout(), first.GetType(), first.GetNumber());
    if (m_tabs.size() == before) m_tabs.erase(m_tabs.begin()); // never spin on a tab that cannot be found
  }
}

// Gives null without a host, without a shown layout, or when the shown layout belongs to no tab.
CSearchTab* CZavDoc::GetActiveSearchTab() const {
  return m_host ? FindSearchTabByLayout(m_host->GetShownLayout()) : nullptr;
}

CSearchTab* CZavDoc::FindSearchTabByLayout(const CFMFrameInfo* layout) const {
  // Without this test a null layout would match the first tab that has none yet.
  if (!layout) return nullptr;
  for (const auto& tab : m_tabs)
    if (tab->GetLayout() == layout) return tab.get();
  return nullptr;
}

CSearchTab* CZavDoc::FindSearchTab(int type, int number) const {
  for (const auto& tab : m_tabs)
    if (tab->Matches(type, number)) return tab.get();
  return nullptr;
}

CSearchTab* CZavDoc::FindSearchTabByType(int type) const {
  for (const auto& tab : m_tabs)
    if (tab->IsType(type)) return tab.get();
  return nullptr;
}

CSearchTab* CZavDoc::FindSearchTabByTitle(const QString& title, int type) const {
  for (const auto& tab : m_tabs)
    if (tab->GetTitle() == title && (type == 7 || tab->IsType(type))) return tab.get();
  return nullptr;
}

// Tabs without a current search are passed over.
CSearchTab* CZavDoc::FindSearchTabByRechercheId(USHORT id) const {
  for (const auto& tab : m_tabs)
    if (SearchRef search = tab->GetCurrentSearch())
      if (AppServices().RechercheId(search) == id) return tab.get();
  return nullptr;
}

int CZavDoc::CountSearchTabs(int type) const {
  return static_cast<int>(std::count_if(m_tabs.begin(), m_tabs.end(), [&](const auto& t) { return t->IsType(type); }));
}

void CZavDoc::CollectTabNumbers(int type, std::vector<int>& numbers) const {
  numbers.clear();
  for (const auto& tab : m_tabs)
    if (tab->IsType(type)) numbers.push_back(tab->GetNumber());
}

int CZavDoc::FindRequestTab(int type, bool reuse) const {
  if (reuse)
    for (auto it = m_tabs.rbegin(); it != m_tabs.rend(); ++it)
      if ((*it)->IsType(type) && (*it)->IsDigestReuse()) return (*it)->GetNumber();
  for (auto it = m_tabs.rbegin(); it != m_tabs.rend(); ++it)
    if ((*it)->IsType(type) && (*it)->GetWorkflowState() == 1) return (*it)->GetNumber();
  return -1;
}

// Compares the header's tabs of the type with those marked used. With 3 tabs, all used, the answer
// is false; countNewTab makes it 4 against 3 and so true.
bool CZavDoc::HasTabWithoutSearch(int type, bool countNewTab) const {
  CDlgHeader* header = CDlgHeader::ExistingInstance();
  int n = header ? header->GetTabCount(type) : -1;
  // Without a header, or when it reports -1, a free tab is assumed.
  if (n == -1) return true;
  if (countNewTab) ++n;
  const int used = static_cast<int>(
      std::count_if(m_tabs.begin(), m_tabs.end(), [&](const auto& t) { return t->IsType(type) && t->IsUsed(); }));
  return n > used;
}

bool CZavDoc::TitleExists(int type, const QString& title) const {
  return std::any_of(m_tabs.begin(), m_tabs.end(),
                     [&](const auto& t) { return t->IsType(type) && t->GetTitle() == title; });
}

// Type 7 collects the layouts of all types; tabs without a layout are left out.
std::vector<CZavFrameSetInfo> CZavDoc::CollectLayouts(int type) const {
  std::vector<CZavFrameSetInfo> layouts;
  for (const auto& tab : m_tabs)
    if (tab->GetLayout() && (type == 7 || tab->IsType(type))) layouts.emplace_back(tab->GetLayout());
  return layouts;
}

void CZavDoc::MarkActiveTabUsed() {
  if (CSearchTab* tab = GetActiveSearchTab()) tab->MarkUsed();
}

void CZavDoc::ApplyLayoutProfileToAllTabs() {
  for (const auto& tab : m_tabs) {
    if (!tab->GetLayout()) continue;
    CZavFrameSetInfo frameSet(tab->GetLayout());
    LayoutProfile().ApplyLayoutProfile(tab->GetWorkflowState(), frameSet, tab->GetType());
  }
}

void CZavDoc::StoreVisualisationSplitters() {
  for (const auto& tab : m_tabs) {
    if (!tab->GetLayout()) continue;
    CZavFrameSetInfo frameSet(tab->GetLayout());
    LayoutProfile().StoreVisualisationState(tab->GetType(), frameSet);
  }
}

// ----- status texts -----

void CZavDoc::SetStatusInfo(const QString& text) {
  m_statusText = text;
  if (m_host) m_host->OnStatusTextsChanged();
}

void CZavDoc::SetCostCentre(const QString& name) {
  // An empty name clears the text, so no label stands there without a name.
  m_costCentreText = name.isEmpty() ? QString() : zui::FormatText(zui::loadString(IDS_COST_CENTRE), name);
  if (m_host) m_host->OnStatusTextsChanged();
}

// ----- options and sessions -----

bool CZavDoc::ApplyOptions() {
  IAppServices& app = AppServices();
  app.ReloadFonts();
  const QString resolution = FrameServices().GetString(kStringPdfResolution);
  if (!resolution.isEmpty()) app.SetPdfQualityValue(resolution);
  // One tab's failure does not stop the others; it only makes the result false. Fonts and PDF
  // resolution are set before the tabs apply theirs.
  bool all = true;
  for (const auto& tab : m_tabs)
    if (!tab->ApplyOptions()) all = false;
  return all;
}

void CZavDoc::UpdateSearchCenters() {
  WaitCursor wait;
  for (const auto& tab : m_tabs) {
    if (!tab->GetLayout()) continue;
    CZavFrameSetInfo frameSet(tab->GetLayout());
    if (auto* searchCenter = PaneAs<ISearchCenterPane>(frameSet.GetDlgSearchCenter<CFMDialogBase>()))
      searchCenter->ReloadTemplates();
  }
}

void CZavDoc::MarkSearchesLost() {
  for (const auto& tab : m_tabs) {
    // A tab without a layout is neither marked nor told.
    if (!tab->GetLayout()) continue;
    tab->MarkSessionLost();
    CZavFrameSetInfo frameSet(tab->GetLayout());
    if (auto* center = PaneAs<ISearchCenterTabPane>(frameSet.GetDlgSearchCenter<CFMDialogBase>()))
      center->MarkSearchLost();
  }
}

// Keeps one session per kind and returns it as long as the cost centre stays the same. Another
// cost centre releases it and creates a new one; an empty cache, as after ReleaseSessions, is
// filled again on the next call.
SearchRef CZavDoc::CachedSession(SearchRef& cache, SessionKind kind, const QString& costCentre) {
  IAppServices& app = AppServices();
  if (cache && app.CostCentreOf(cache) != costCentre) cache.Release();
  if (!cache) cache = app.CreateRecherche(kind, costCentre);
  return cache;
}

SearchRef CZavDoc::GetRechercheCross(const QString& costCentre) {
  return CachedSession(m_crossSession, SessionKind::Cross, costCentre);
}

SearchRef CZavDoc::GetRechercheAgentur(const QString& costCentre) {
  return CachedSession(m_agenturSession, SessionKind::Agentur, costCentre);
}

void CZavDoc::ReleaseSessions() {
  m_crossSession.Release();
  m_agenturSession.Release();
}

// ----- storage folders -----

void CZavDoc::CreateNevoAblage(QWidget* parent) {
  if (!m_host || !m_host->HasNevoConnection()) return;
  // The dialog avoids the station's folders, not the user's own storages.
  const std::vector<QString> names = m_host->NevoAblageNames();
  QString entered;
  if (!AppServices().AskAblageName(parent, entered, {}, &names)) return;
  entered = entered.trimmed();
  // The connection may have ended while the dialog was open, so it is tested again, and the names
  // are fetched anew below.
  if (entered.isEmpty() || !m_host->HasNevoConnection()) return;
  // Compares the trimmed name exactly, with upper and lower case distinct.
  for (const QString& existing : m_host->NevoAblageNames())
    if (existing == entered) {
      zui::messageBox(parent, zui::FormatText(zui::loadString(IDS_NEVO_ABLAGE_EXISTS), entered), {}, MB_OK);
      return;
    }
  WaitCursor wait;
  m_host->CreateNevoAblage(entered);
}

// ----- closing -----

bool CZavDoc::CanCloseFrame(QWidget* frame) {
  IAppServices& app = AppServices();
  IFrameServices& settings = FrameServices();
  QWidget* nevoFrame = m_host ? m_host->GetNevoFrame() : nullptr;
  // A match with a non-null frame means nevoFrame is set and therefore m_host too, so the host
  // needs no further test in this branch.
  if (frame && frame == nevoFrame && m_host->HasNevoConnection()) {
    bool asked = false;
    const bool nightMode = m_host->AskNevoClose(asked);
    // The question is left out when the host has already asked or the user switched it off
    // earlier.
    if (!asked && !settings.GetBool(kOptionAutoNevoClose)) {
      bool checked = false;
      const int answer = app.MessageBoxCheck(app.LoadBrandedString(IDS_NEVO_CLOSING), kCloseQuestionStyle, checked, nevoFrame);
      // The tick is stored whatever the answer. Only Cancel keeps the frame open; Yes and No both
      // close it.
      if (checked) settings.PutBool(kOptionAutoNevoClose, true);
      if (answer == IDCANCEL) {
        // Cancel also withdraws a pending close request, and with it the plan to close the main
        // frame afterwards.
        if (m_host->IsNevoCloseRequested()) {
          m_host->ClearNevoCloseRequested();
          m_host->SetCloseAfterNevo(false);
        }
        return false;
      }
    }
    // Night mode is set before the shutdown.
    if (nightMode) m_host->SetNevoNightMode();
    m_host->ShutdownNevo();
    return true;
  }
  // From here on the main frame is meant: the monitoring frame has to go first, and a close
  // already requested is not started again.
  if (nevoFrame) {
    if (!m_host->IsNevoCloseRequested()) m_host->CloseNevoFrame();
    // A monitoring window that is still there (refused, or closing on its
    // own) keeps the main frame open; one that is closing takes it along.
    if (m_host->GetNevoFrame()) {
      if (m_host->IsNevoCloseRequested()) m_host->SetCloseAfterNevo(true);
      return false;
    }
  }
  // Nobody logged in, or the question switched off, closes without asking.
  if (!app.IsLoggedIn() || settings.GetBool(kOptionAutomaticZavClose)) return true;
  bool checked = false;
  const int answer = app.MessageBoxCheck(app.LoadBrandedString(IDS_ZAV_CLOSING), kCloseQuestionStyle, checked, nullptr);
  if (checked) settings.PutBool(kOptionAutomaticZavClose, true);
  return answer != IDCANCEL;
}

void CZavDoc::OnCloseDocument() {
  for (const auto& tab : m_tabs) {
    // Only type 3 tabs hold a search in a field group search center; it is freed before the
    // session is reset below.
    if (!tab->IsType(3) || !tab->GetLayout()) continue;
    CZavFrameSetInfo frameSet(tab->GetLayout());
    if (auto* searchCenter = PaneAs<IFieldGroupSearchCenterPane>(frameSet.GetDlgFieldGroupsSearchCenter<CFMDialogBase>()))
      searchCenter->FreeSuche();
  }
  IAppServices& app = AppServices();
  if (app.IsLoggedIn()) app.ResetSession(true);
  // The program is told to quit whether or not anyone was logged in.
  app.PostQuit();
}
