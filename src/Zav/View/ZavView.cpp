/*
 * Runs the main view: it swaps the frame tree on show, makes the start page on first use and
 * passes on to the main frame or the document what they have to answer. ShowStartPage saves the
 * active tab's state and then goes through SetFrameLayout, which hides the old root window before
 * it shows the new one. Panes are looked up afresh by frame id or through the frame set, and a
 * missing pane makes the step fall away. The constructor registers the view with the document, the
 * header and the application, and the destructor undoes this in a fixed order.
 */
#include "View/ZavView.h"

#include "View/StorageTabLoad.h"

#include "Folders/DlgAblageManager.h"

#include "FrameLayouts/SearchTabLayouts.h"
#include "FrameLayouts/StartPageLayouts.h"
#include "FrameManager/AppServices.h"
#include "FrameManager/FMTheme.h"
#include "FrameManager/FrameServices.h"
#include "FrameManager/ProgramPanes.h"
#include "HitList/DlgInboxComplete.h"
#include "Panes/ZavDialogBase.h"
#include "SearchCenter/SearchInputs.h"
#include "SearchControls/SimilarSearchDlg.h"
#include "StartPage/DlgWebView2Frame.h"
#include "StartPage/DlgStart.h"
#include "StartPage/DlgStartProducts.h"
#include "StartPage/DlgStartTopItems.h"
#include "StartPage/DlgStartZavInfo.h"
#include "FrameManager/FormatText.h"
#include "FrameManager/FrameIds.h"
#include "uikit/AppMessage.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"
#include "uikit/WatchedWidget.h"
#include "View/WheelRouting.h"

#include <QPointer>
#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>

namespace {

constexpr UINT IDS_TITLE_HOME = 731;
constexpr UINT IDS_TITLE_LOGIN = 370;
// Read again for each wheel turn that reaches the routing, so the view holds no copy that could go
// stale.
constexpr int kOptionScrollFollowsMouse = 52;
constexpr UINT ID_BACK = 129;

// Null covers several cases: no layout, no such id in it, a window not yet made, or a window of
// another class, such as a placeholder under that id.
template <class T>
T* PaneIn(CFMFrameInfo* layout, int frameId) {
  CFMFrameInfo* node = layout ? layout->FindByFrameId(frameId) : nullptr;
  return node ? dynamic_cast<T*>(node->GetWindow()) : nullptr;
}

} // namespace

// Also null when the current main view is of another class.
CZavView* CZavView::GetView() { return dynamic_cast<CZavView*>(CurrentMainView()); }

CZavView::CZavView(CZavDoc& document, QWidget* parent)
    : CFMViewBase(parent), m_doc(document), m_factory(std::make_unique<CZavDialogFactory>()) {
  // From here on GetView finds this view, although the rest of the constructor has still to run.
  SetCurrentMainView(this);
  InstallBatchSaving();
  InstallSearchInputs();
  InstallTemplateEditing();
  // A missing entry counts as 1, while text that is no number becomes 0.
  m_quickPrint = FrameServices().GetIniString(QStringLiteral("ZAV"), QStringLiteral("QUICKPRINT"), QStringLiteral("1")).toInt();
  m_doc.SetHost(this);
  CDlgHeader* header = CDlgHeader::GetInstance();
  header->SetView(this);
  header->SetDocument(&m_doc);
  // The view has to be able to take the focus itself, as focusInEvent then passes it on to a pane.
  setFocusPolicy(Qt::StrongFocus);
  // The Back mouse button and the wheel that follows the mouse, for the whole thread.
  qApp->installEventFilter(this);
}

CZavView::~CZavView() {
  // The filter goes first, so that events raised while the layouts are torn down no longer reach
  // this view.
  qApp->removeEventFilter(this);
  // The layouts go before the factory that made their panes.
  m_doc.CloseAllSearchTabs();
  // The layout is taken off the view before it is deleted, or the base class would keep a pointer
  // to a dead frame tree.
  if (m_startPage) {
    if (GetFrameLayout() == m_startPage.get()) ClearLayout();
    m_startPage.reset();
  }
  // The header is shared and may not exist any more, hence ExistingInstance, which does not make
  // one. Its pointers to the view and the document are cleared before the factory lets go of it.
  if (CDlgHeader* header = CDlgHeader::ExistingInstance()) {
    header->SetView(nullptr);
    header->SetDocument(nullptr);
    // The header's window belongs to the layouts' windows; it leaves them first.
    header->setParent(nullptr);
  }
  m_factory.reset();
  m_doc.SetHost(nullptr);
  // Another view may have registered itself in the meantime; its entry must stay.
  if (CurrentMainView() == this) SetCurrentMainView(nullptr);
}

// The kind has no effect on this first call, because ShowStartPage passes it on only to a start
// page that existed before.
void CZavView::OnInitialUpdate() { ShowStartPage(0); }

QWidget* CZavView::GetMainWindow() { return window(); }

void CZavView::OnStatusTextsChanged() {
  if (m_frame) m_frame->UpdateStatusTexts();
}

void CZavView::RefreshTextPane() {
  if (auto* text = PaneAs<ITextPane>(GetFrameSetInfo().GetDlgText<CFMDialogBase>())) text->RefreshDisplay();
}

void CZavView::ResetInactivityTimer() {
  if (m_frame) m_frame->ResetInactivityTimer();
}

// The command is posted, not sent: it runs from the event loop after the caller has returned.
void CZavView::SendToMainFrame(UINT command) {
  QWidget* target = m_frame ? m_frame->FrameWindow() : window();
  zui::postAppMessage(target, WM_COMMAND, command);
}

// ----- the layout on view -----

bool CZavView::SetFrameLayout(CFMFrameInfo* root) {
  // Taken before the switch, because GetRootWnd answers for the new layout afterwards.
  QWidget* previous = GetRootWnd();
  // The frame set belongs to the old layout's panes. It is dropped even when the base class then
  // refuses the new root.
  DropFrameSetInfo();
  if (!CFMViewBase::SetFrameLayout(root)) return false;
  // Painting is held back so that the half-finished swap is not seen. No return may come between
  // here and the matching call with true, or the view would stay frozen.
  setUpdatesEnabled(false);
  QWidget* next = GetRootWnd();
  // Setting the shown layout again gives the same window twice, which must not be hidden.
  if (previous && previous != next) previous->hide();
  root->Attach(root, this, this);
  next->show();
  CFMViewBase::RecalcLayout();
  setUpdatesEnabled(true);
  // Asked for only after Attach, so that it describes the new layout.
  CZavFrameSetInfo& frameSet = GetFrameSetInfo();
  if (auto* list = PaneAs<IListViewPane>(frameSet.GetDlgList<CFMDialogBase>())) list->ResetPresentation();
  update();
  return true;
}

// IsListReady and RequestCancel follow this rule too, whereas GetOutputPanes takes the list
// straight from the frame set and passes over the dialog.
CFMDialogBase* CZavView::GetListPane() {
  // The open dialog of deleted inbox articles stands for the list, so that saving and copying reach it.
  if (CDlgInboxComplete* inbox = CDlgInboxComplete::Current()) return inbox;
  return GetFrameSetInfo().GetDlgList<CFMDialogBase>();
}

bool CZavView::IsListReady() {
  auto* list = PaneAs<IListViewPane>(GetListPane());
  return list && list->IsListReady();
}

// The pane is returned even when it could not be marked, and null when there is no list.
CFMDialogBase* CZavView::RequestCancel() {
  CFMDialogBase* list = GetListPane();
  if (auto* pane = PaneAs<IListViewPane>(list)) pane->MarkCancelled();
  return list;
}

bool CZavView::GetOutputPanes(CViewOutputPanes& panes) {
  // Without a focus pane the caller's structure stays untouched.
  if (!GetFocusPane()) return false;
  CZavFrameSetInfo& frameSet = GetFrameSetInfo();
  panes.list = frameSet.GetDlgList<CFMDialogBase>();
  panes.text = frameSet.GetDlgText<CFMDialogBase>();
  panes.visualisation = frameSet.GetDlgVisualisation<CFMDialogBase>();
  panes.entity = frameSet.GetDlgEntity<CFMDialogBase>();
  panes.extraFeatures = frameSet.GetDlgExtraFeatures<CFMDialogBase>();
  panes.fromExtraFeatures = UsesExtraFeaturesPane();
  return true;
}

QStringList CZavView::GetOutputTexts(int) { return {}; }

CString CZavView::GetPrintTitle() { return CString(m_doc.GetActiveCaption().toStdU16String()); }
CString CZavView::GetPrintSubTitle() { return CString(m_doc.GetActiveHeading().toStdU16String()); }

void CZavView::SetSearchTabState(int state, CFMFrameInfo* root) {
  // A layout that belongs to no tab, such as the start page, is ignored.
  if (CSearchTab* tab = m_doc.FindSearchTabByLayout(root)) tab->SetWorkflowState(state);
}

int CZavView::GetSearchTabState(CFMFrameInfo* root) const {
  CSearchTab* tab = m_doc.FindSearchTabByLayout(root);
  // 0 is also the answer for a layout without a tab, so it does not prove that a tab is in state
  // 0.
  return tab ? tab->GetWorkflowState() : 0;
}

bool CZavView::ResetTabHistories() {
  m_doc.ResetAllTabs();
  return true;
}

bool CZavView::ReinitSearchCenters() {
  for (CZavFrameSetInfo& frameSet : m_doc.CollectLayouts(7)) {
    CFMDialogBase* pane = frameSet.GetDlgSearchCenter<CFMDialogBase>();
    // Both interfaces are needed, one for the search type and one for the tab number; a pane that
    // lacks either is skipped. Each search center is set up again with its own type and number.
    auto* center = PaneAs<ISearchCenterTabPane>(pane);
    auto* typed = PaneAs<ISearchCenterPane>(pane);
    if (center && typed) center->InitForTab(typed->GetRechercheType(), center->GetTabNumber(), true);
  }
  return true;
}

// -1 stands for "no tab", both here and below, and StartSearchFromText gives up on any negative
// number.
int CZavView::ChooseSearchTab(int type, int mode) { return m_frame ? m_frame->ChooseSearchTab(type, mode) : -1; }
int CZavView::ChooseSearchTabFirst(int type, bool reuse) {
  return m_frame ? m_frame->ChooseSearchTabFirst(type, reuse) : -1;
}

// ----- start page -----

CDlgStart* CZavView::LoginPane() const { return PaneIn<CDlgStart>(m_startPage.get(), CDlgStart::kFrameId); }

void CZavView::ShowServerStartPage() {
  if (!m_startPage) return;
  if (auto* web = PaneIn<CDlgWebView2Frame>(m_startPage.get(), CDlgWebView2Frame::kFrameId)) web->ShowServerStartPage();
}

// The result is true on every path, also when no layout could be made, so it does not tell whether
// the start page is on view.
bool CZavView::ShowStartPage(int kind) {
  // This has to happen before the layout changes, while the tab's focus widget is still in place.
  // Type 7 leaves the last number alone: after tab 3 of type 1 and then a tab of type 7, the view
  // holds type 7 and number 3.
  if (CSearchTab* active = m_doc.GetActiveSearchTab()) {
    m_lastTabType = active->GetType();
    if (m_lastTabType != 7) m_lastTabNumber = active->GetNumber();
    RememberFocus();
    active->SaveSnapshot();
  }
  const bool existed = m_startPage != nullptr;
  if (!m_startPage) {
    // If the windows cannot be made, the layout is dropped again, so the next call starts from
    // scratch.
    m_startPage = BuildStartPageLayout(m_factory.get());
    if (!CreateLayout(m_startPage.get())) m_startPage.reset();
  }
  if (!m_startPage || !SetFrameLayout(m_startPage.get())) return true;
  int selectedType = 7, selectedNumber = -1;
  if (m_startPage->FindByFrameId(FrameId::kHeader)) {
    CDlgHeader* header = CDlgHeader::GetInstance();
    // The selection is read before ClearSelection wipes it, because the login pane needs it as the
    // tab to return to. A type of 65535 is turned into 7, the same value that is used when the
    // layout has no header.
    header->GetSelectedTab(selectedType, selectedNumber);
    if (selectedType == 65535) selectedType = 7;
    header->UpdateHeight();
    header->ClearSelection();
  }
  // A frame set built just now shows its page by itself; an existing web
  // frame is told which page (kind 3 comes before a logout: the notice).
  if (existed) {
    if (auto* web = PaneIn<CDlgWebView2Frame>(m_startPage.get(), CDlgWebView2Frame::kFrameId)) {
      if (kind == CDlgWebView2Frame::Rebuilt) web->ShowLogoutNotice();
      else web->ShowPage(kind);
    }
  }
  IAppServices& app = AppServices();
  if (CDlgStart* login = LoginPane()) {
    if (!app.IsLoggedIn()) m_doc.SetCostCentre(QString());
    // The width stays as it is; only the height is set.
    login->RequestSize({login->width(), 80});
    login->SetLoggedInLayout(app.IsLoggedIn());
    login->InitLoginFields(false);
    login->SetReturnTab(selectedType, selectedNumber);
    // The pane itself gets the focus first, then FocusLoginField moves it on to a field.
    login->setFocus(Qt::OtherFocusReason);
    login->FocusLoginField();
  }
  SetDocTitle(zui::loadString(app.IsLoggedIn() ? IDS_TITLE_HOME : IDS_TITLE_LOGIN));
  return true;
}

void CZavView::SetStartPageMode(bool grey) {
  // The theme is chosen before the panes are told, so that their repainting already uses it.
  FMSelectTheme(grey ? 3 : 2);
  CFMFrameInfo* layout = GetFrameLayout();
  if (auto* top = PaneIn<CDlgStartTopItemsContainer>(layout, CDlgStartTopItemsContainer::kFrameId))
    top->SetStartPageMode(grey);
  if (auto* info = PaneIn<CDlgStartZavInfo>(layout, CDlgStartZavInfo::kFrameId)) info->SetStartPageMode(grey);
  if (auto* products = PaneIn<CDlgStartProducts>(layout, CDlgStartProducts::kFrameId)) {
    products->m_startPageMode = grey;
    products->update();
  }
  CDlgStart* login = PaneIn<CDlgStart>(layout, CDlgStart::kFrameId);
  if (login) login->SetFocusFrames(grey);
  // The panes are told on each call, but the costly new layout is done only on a real change. The
  // comparison needs the old value, so m_startPageLook is set after it.
  if (grey != m_startPageLook) {
    CFMViewBase::RecalcLayout();
    update();
  }
  m_startPageLook = grey;
  // Runs on each call with grey set, even when the look was grey before.
  if (grey && login) {
    login->LoginIfFilled();
    login->FocusLoginField();
  }
}

void CZavView::LayoutStartProducts(bool relayout) {
  CFMFrameInfo* layout = GetFrameLayout();
  auto* products = PaneIn<CDlgStartProducts>(layout, CDlgStartProducts::kFrameId);
  CFMFrameInfo* area = layout ? layout->FindByFrameId(FrameId::kSplStartPage) : nullptr;
  if (!products || !area || !area->GetWindow()) return;
  // The products get half the width of the start page area: 1200 pixels give a request of 600 by
  // 245. Without relayout the caller has to recalculate the layout itself.
  products->RequestSize({area->GetWindow()->width() / 2, 245});
  if (relayout) CFMViewBase::RecalcLayout();
}

void CZavView::SetLoginInfoText(const QString& text) {
  if (CDlgStart* login = PaneIn<CDlgStart>(GetFrameLayout(), CDlgStart::kFrameId)) login->ShowLoginProgress(text);
}

// ----- searches from outside -----

void CZavView::StartSearchFromText(const QString& text) {
  const int number = ChooseSearchTab(1, 0);
  if (number < 0) return;
  ActivateSearchTab(1, number, false);
  // The tab is looked up again after the activation, whose own result is not used; a tab without a
  // layout ends the search here.
  CSearchTab* tab = m_doc.FindSearchTab(1, number);
  if (!tab || !tab->GetLayout()) return;
  // The frame set is made from the tab's own layout and does not rely on the view's current one.
  CZavFrameSetInfo frameSet(tab->GetLayout());
  auto* center = PaneAs<ISearchCenterTabPane>(frameSet.GetDlgSearchCenter<CFMDialogBase>());
  if (!center) return;
  // The search may come later (the expert pane's term first, on a worker): the list may be gone by then.
  QPointer<CFMDialogBase> listPane = frameSet.GetDlgList<CFMDialogBase>();
  // The callback captures the text by value and not the view, so it depends on neither the
  // caller's string nor this object.
  center->RunTextSearch(text, [listPane, text](const SearchRef& search) {
    if (auto* list = PaneAs<IListPane>(listPane.data())) {
      list->SetDisplayMode(1);
      list->SetSuche(search, nullptr, 14, nullptr, text);
    }
  });
}

void CZavView::OpenStorageFolders() {
  CDlgAblageManager manager(UserAblageServices(m_doc, this), this);
  if (manager.exec() != QDialog::Accepted) return;
  for (const QString& name : manager.GetSelectedNames()) {
    // A folder that is already open gets a message and the loop goes on: of three chosen names
    // with one open, the other two are still opened.
    if (m_doc.FindSearchTabByTitle(name, 5)) {
      zui::messageBox(this, zui::FormatText(zui::loadString(284), name), {}, MB_OK);
      continue;
    }
    m_doc.OpenSearchTab(5, -1, name, true, true);
  }
}

bool CZavView::SelectSearchTemplate(const QString& first, const QString& second, bool start) {
  auto* center = PaneAs<ISearchCenterTabPane>(GetFrameSetInfo().GetDlgSearchCenter<CFMDialogBase>());
  // The entry is selected whether or not a start is wanted; the search starts only if that
  // selection succeeded.
  if (center && center->SelectTemplateEntry(first, second) && start) center->StartSearch();
  return true;
}

void CZavView::OpenTemplateInTab(IUnknown* searchTemplate, int type) {
  // Holds on to the template for the whole call, because the plain pointer is used again after the
  // tab switch.
  SearchRef keep(searchTemplate);
  if (!searchTemplate) return;
  ActivateSearchTab(type, 0, false);
  if (auto* center = PaneAs<ISearchCenterTabPane>(GetFrameSetInfo().GetDlgSearchCenter<CFMDialogBase>()))
    center->SetSearchTemplate(searchTemplate);
}

// ----- focus -----

void CZavView::RememberFocus() {
  // Forgotten first, so that the early returns below leave nothing remembered from another layout.
  m_rememberedFocus = nullptr;
  QWidget* focus = QApplication::focusWidget();
  CFMFrameBase* maximised = GetMaximizedFrame();
  if (maximised && maximised->GetOwnWnd()) {
    m_rememberedFocus = focus;
    return;
  }
  QWidget* root = GetRootWnd();
  if (!root || !focus) return;
  CDlgHeader* header = CDlgHeader::ExistingInstance();
  // The header serves all layouts, so a focus in it says nothing about the place inside this one.
  if (header && (focus == header || header->isAncestorOf(focus))) return;
  if (isAncestorOf(root)) m_rememberedFocus = focus;
}

QWidget* CZavView::GetRememberedFocus() const {
  QWidget* w = m_rememberedFocus;
  // The pointer turns null by itself when the widget is deleted. A disabled or hidden widget is
  // not offered, yet it stays remembered and counts again once it can be used.
  return w && w->isEnabled() && w->isVisible() ? w : nullptr;
}

void CZavView::FocusLayout() {
  CFMFrameBase* maximised = FindMaximizingSplitter();
  // While a splitter is maximised, the search for a tab stop stays inside its window, so the focus
  // does not land in a pane outside it.
  QWidget* area = maximised ? maximised->GetOwnWnd() : GetRootWnd();
  if (!area) return;
  if (QWidget* next = CFMDialogBase::FindNextTabStop(area, area, false)) next->setFocus(Qt::TabFocusReason);
}

void CZavView::focusInEvent(QFocusEvent* event) {
  CFMViewBase::focusInEvent(event);
  QWidget* frame = m_frame ? m_frame->FrameWindow() : nullptr;
  // Read after the base class handler, which may have moved the focus. If another widget of the
  // frame has it by now, it is left there; if the view itself still has it, FocusLayout finds a
  // pane.
  QWidget* previous = QApplication::focusWidget();
  if (frame && previous && previous != this && frame->isAncestorOf(previous)) return;
  FocusLayout();
}

// ----- status bar and logout -----

void CZavView::SetStatusBarVisible(bool show) {
  if (m_frame) m_frame->ShowStatusBar(show);
  // Before a login the bar changes but the choice is not stored.
  if (AppServices().IsLoggedIn()) FrameServices().PutDWORD(kOptionShowStatusBar, show ? 1 : 0);
}

void CZavView::ApplyStatusBarOption() {
  // SetStatusBarVisible writes the option back, so any stored value other than 0 ends up as 1.
  if (AppServices().IsLoggedIn()) SetStatusBarVisible(FrameServices().GetDWORD(kOptionShowStatusBar) != 0);
}

void CZavView::ResetForLogout() {
  // Storage loads are dropped before the sessions are released, so that none is left running for
  // them.
  CStorageTabLoad::DropAll(this);
  m_doc.ReleaseSessions();
  if (CDlgHeader* header = CDlgHeader::ExistingInstance()) header->ClearSelection();
  if (m_frame) m_frame->ShowStatusBar(true);
  // This must run while the login still stands, or the option is not written and the next login
  // could hide the bar again.
  if (AppServices().IsLoggedIn()) FrameServices().PutDWORD(kOptionShowStatusBar, 1);
}

// ----- the Back mouse button and the wheel -----

bool CZavView::eventFilter(QObject* watched, QEvent* event) {
  // An application filter sees the events of all objects in the thread, not just of widgets, so
  // this can be null and is tested below.
  QWidget* widget = zui::WatchedWidget(watched);
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() != Qt::BackButton || !widget) break;
      // Remembers where the press fell, so that the button acts like a click: the release must
      // come to the same widget.
      m_backButtonWindow = widget;
      return true;
    }
    case QEvent::MouseButtonRelease: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() != Qt::BackButton) break;
      // The test for null matters: if the pressed widget was deleted, m_backButtonWindow is null
      // and would otherwise match a null widget.
      if (widget && widget == m_backButtonWindow) onCommand(ID_BACK);
      m_backButtonWindow = nullptr;
      return true;
    }
    // Turns in other top-level windows, such as dialogs, are left to Qt.
    case QEvent::Wheel: {
      // A turn this filter passed on climbs to the target's parents unchanged.
      if (m_routingWheel || !widget || widget->window() != window()) break;
      auto* wheel = static_cast<QWheelEvent*>(event);
      const WheelRoute route =
          RouteWheel(FrameServices().GetDWORD(kOptionScrollFollowsMouse) != 0, widget,
                     QApplication::widgetAt(wheel->globalPosition().toPoint()), QApplication::focusWidget());
      if (route.kind == WheelRoute::Deliver) break;
      if (route.kind == WheelRoute::Redirect) {
        // Only the local position is new. For a target whose corner lies at (300, 200) on the
        // screen, a turn at (350, 260) arrives at (50, 60). RouteWheel must supply a target with
        // Redirect, since it is used here without a test.
        QWheelEvent redirected(route.target->mapFromGlobal(wheel->globalPosition()), wheel->globalPosition(),
                               wheel->pixelDelta(), wheel->angleDelta(), wheel->buttons(), wheel->modifiers(),
                               wheel->phase(), wheel->inverted());
        // sendEvent comes back through this same filter before it returns. Without the flag the
        // new event would be routed again and again.
        m_routingWheel = true;
        QApplication::sendEvent(route.target, &redirected);
        m_routingWheel = false;
      }
      // Ends the original event for Consume and Redirect alike; otherwise a redirected turn would
      // scroll twice.
      return true;
    }
    default: break;
  }
  return CFMViewBase::eventFilter(watched, event);
}

// The attachment view ends: the PDF viewer lets its document go and the
// search center and the list with the text take its place again.
void CZavView::RestoreLayoutAfterAttachmentView(CSearchTab& tab, const std::array<int, 4>& before) {
  if (!tab.GetLayout()) return;
  // The tab need not be the one on view, so its own layout is used.
  CZavFrameSetInfo frameSet(tab.GetLayout());
  if (auto* pdf = PaneAs<IPdfViewerPane>(frameSet.GetDialog(FrameId::kPdfViewer))) pdf->ClosePdf();
  // ShowPdfArrangement sets pane states of its own, so the saved ones must be put back after it.
  // The entries of before follow the order of kAttachmentViewFrames, and only 0 and 1 are
  // restored: for 0, 1, -1, 0 the third frame keeps the state it has now.
  ShowPdfArrangement(frameSet);
  // The search center as it was: a search center reduced to its title stays so.
  for (std::size_t i = 0; i < kAttachmentViewFrames.size(); ++i)
    if (CFMFrameBase* frame = frameSet.FrameOf(kAttachmentViewFrames[i]); frame && (before[i] == 0 || before[i] == 1))
      frame->SetPaneState(before[i], false);
  // A layout that is not on view needs no new calculation now.
  if (tab.GetLayout() == GetFrameLayout()) CFMViewBase::RecalcLayout();
  AppServices().TimestampLog(QStringLiteral("The attachment view of tab %1 ended: the PDF viewer is closed").arg(tab.GetType()));
}

// The PDF arrangement of a layout whose PDF viewer shows a document.
void CZavView::ShowPdfArrangement(CZavFrameSetInfo& frameSet) {
  CFMFrameBase* pdf = frameSet.FrameOf(FrameId::kPdfViewer);
  // Layouts without a PDF viewer are left as they are.
  if (!pdf) return;
  // Null when the layout lacks the id or when the frame there is no splitter.
  auto splitter = [&](int id) { return dynamic_cast<CFMSplitterBase*>(frameSet.FrameOf(id)); };
  // 172 goes first and 171 is the fallback; a layout with neither skips the step.
  if (CFMSplitterBase* plain = splitter(172) ? splitter(172) : splitter(171)) plain->SetShowSplitterBar(true);
  // Copies the viewer's state as it stands at this point; the viewer itself is set to 0 further
  // down.
  if (CFMFrameBase* pdfSplitter = frameSet.FrameOf(FrameId::kSplPdfViewer)) pdfSplitter->SetPaneState(pdf->GetPaneState(), true);
  // Without the extra features splitter, the one around list and text takes its part, and then it
  // is set to state 1 here and once more below.
  CFMFrameBase* opener = frameSet.FrameOf(FrameId::kSplExtraFeatures) ? frameSet.FrameOf(FrameId::kSplExtraFeatures) : frameSet.FrameOf(FrameId::kSplListeUndText);
  if (opener) opener->SetPaneState(1, false);
  auto* list = PaneAs<IListPane>(frameSet.GetDlgList<CFMDialogBase>());
  const int type = list ? list->GetRechercheType() : 0;
  // Types 4 to 6 give the search center state 0 and all others state 1. A layout without a list
  // counts as type 0 and so gets 1.
  if (CFMFrameBase* center = frameSet.FrameOf(FrameId::kSearchCenter)) center->SetPaneState(type >= 4 && type <= 6 ? 0 : 1, false);
  pdf->SetPaneState(0, false);
  if (CFMFrameBase* centerSplitter = frameSet.FrameOf(FrameId::kSplSearchCenter)) centerSplitter->SetPaneState(1, false);
  if (auto* s = dynamic_cast<CFMSplitterBase*>(opener)) s->LoadPlacement(0);
  if (CFMFrameBase* listText = frameSet.FrameOf(FrameId::kSplListeUndText)) listText->SetPaneState(1, false);
  QWidget* text = frameSet.GetDlgText<CFMDialogBase>();
  QWidget* listPane = frameSet.GetDlgList<CFMDialogBase>();
  // The text pane comes before the list. If neither is visible, the focus stays where it is.
  if (text && text->isVisible()) text->setFocus(Qt::OtherFocusReason);
  else if (listPane && listPane->isVisible()) listPane->setFocus(Qt::OtherFocusReason);
}
