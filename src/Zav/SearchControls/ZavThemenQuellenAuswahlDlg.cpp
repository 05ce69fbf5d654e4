/*
 * Lets the user choose sources from a tree of topics, with lists for the topic's sources, the
 * chosen sources and, if wanted, the departments. The check states live in m_model; the views only
 * draw them and hold raw pointers to its items, so they must be emptied before those items go. A
 * user's action changes the model first, then AfterChange redraws the views and tells the parent
 * if the choice changed. The quick search puts its hits into a bundle of its own, shown in the
 * tree like a topic.
 */
#include "SearchControls/ZavThemenQuellenAuswahlDlg.h"

#include "Controls/buttons/Buttons.h"
#include "Controls/buttons/Checkbox.h"
#include "Controls/common/ControlMessages.h"
#include "Controls/edits/XPEdit.h"
#include "Controls/trees/TreeCtrls.h"
#include "SearchControls/PopupTracking.h"
#include "uikit/Color.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScopedValueRollback>
#include <QTreeWidgetItemIterator>

namespace {

// onAppMessage tells the views apart by these numbers, which arrive in the low word of
// WM_CHECKSTATE_CHANGED.
constexpr int kIdTree = 1285, kIdSearch = 1289, kIdGo = 1291, kIdAvailableCaption = 1293, kIdAvailable = 1287,
              kIdSelectedCaption = 1294, kIdSelected = 1296, kIdFavourite = 1354, kIdSave = 1292,
              kIdRessortCaption = 1298, kIdRessorts = 1302;
constexpr UINT IDS_SELECT = 70, IDS_DESELECT = 71, IDS_GO = 72, IDS_NO_SOURCE_SELECTION = 676,
               IDS_SEARCH_IN_SOURCES = 19001, IDS_START_SOURCE_SEARCH = 19002, IDS_SAVE = 19003,
               IDS_ADD_TO_FAVOURITES = 19004, IDS_RESSORTS = 19005;
constexpr UINT ID_PROPERTIES = 32781, ID_DELETE_FAVOURITE = 33110, ID_REMOVE_SOURCE = 33111,
               ID_REMOVE_UNSELECTED = 33112, ID_ADD_SOURCES = 33189, ID_ONLY_THESE = 33190, ID_REMOVE_SOURCES = 33192,
               ID_FOCUS_SEARCH = 32794;
constexpr UINT ID_EDIT_COPY = 57634, ID_EDIT_CUT = 57635, ID_EDIT_PASTE = 57637, ID_EDIT_SELECT_ALL = 57642,
               ID_EDIT_UNDO = 57643;
constexpr int kMargin = 2, kCaptionIndent = 6;

// Returns the widget with its own type, so it can be made, named and stored in one statement.
template <typename W> W* Named(W* w, int id, const char* name) {
  w->setProperty("controlId", id);
  w->setObjectName(QString::fromLatin1(name));
  return w;
}

// The text of a context-menu command.
UINT MenuText(UINT command) {
  switch (command) {
    case ID_DELETE_FAVOURITE: return 19006;
    case ID_PROPERTIES: return 19007;
    case ID_REMOVE_SOURCE: return 19008;
    case ID_ADD_SOURCES: return 19009;
    case ID_ONLY_THESE: return 19010;
    case ID_REMOVE_SOURCES: return 19011;
    case ID_REMOVE_UNSELECTED: return 19012;
    default: return 0;
  }
}

// The state image of a row: checked or not, enabled or fixed.
int RowImage(bool checked, bool enabled) { return checked ? (enabled ? 5 : 8) : (enabled ? 1 : 4); }

} // namespace

CZavThemenQuellenAuswahlDlg::CZavThemenQuellenAuswahlDlg(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("themenQuellenAuswahl"));
  m_tree = Named(new CTristateTreeCtrl(this), kIdTree, "topicTree");
  m_tree->setHeaderHidden(true);
  // The chosen topic stays readable while another list has the focus.
  m_tree->m_selNoFocusBk = m_tree->m_selFocusBk;
  m_search = Named(new CXPEdit(this), kIdSearch, "sourceSearch");
  m_go = Named(new CZavButton(this), kIdGo, "sourceSearchGo");
  m_go->setText(zui::loadString(IDS_GO));
  m_go->SetToolTipText(zui::loadString(IDS_START_SOURCE_SEARCH));
  m_searchLabel = new QLabel(zui::loadString(IDS_SEARCH_IN_SOURCES), this);
  m_availableCaption = Named(new CCheckbox(this), kIdAvailableCaption, "availableCaption");
  m_available = Named(new CQuelleListCtrl(this), kIdAvailable, "availableSources");
  m_selectedCaption = Named(new CCheckbox(this), kIdSelectedCaption, "selectedCaption");
  m_selectedCaption->m_bold = true;
  m_selectedCaption->m_textColor = RGB(25, 125, 25);
  m_selected = Named(new CQuelleListCtrl(this), kIdSelected, "selectedSources");
  m_favouriteName = Named(new QComboBox(this), kIdFavourite, "favouriteName");
  m_favouriteName->setEditable(true);
  m_favouriteName->setInsertPolicy(QComboBox::NoInsert);
  m_save = Named(new CZavButton(this), kIdSave, "saveFavourite");
  m_save->setText(zui::loadString(IDS_SAVE));
  m_saveLabel = new QLabel(zui::loadString(IDS_ADD_TO_FAVOURITES), this);
  m_ressortCaption = Named(new CCheckbox(this), kIdRessortCaption, "ressortCaption");
  m_ressortCaption->setText(zui::loadString(IDS_RESSORTS));
  m_ressorts = Named(new CRessortsListCtrl(this), kIdRessorts, "ressorts");
  // Rows must stay in the model's order, because ShowAvailable updates row i from the model's row
  // i.
  for (CCheckListCtrl* list : {static_cast<CCheckListCtrl*>(m_available), static_cast<CCheckListCtrl*>(m_selected),
                               static_cast<CCheckListCtrl*>(m_ressorts)})
    list->m_dragReordering = false;

  // The focus given to the dialog itself goes on to the quick-search field.
  setFocusProxy(m_search);

  // Each edit starts the timer again, so the search runs 300 ms after the last keystroke and not
  // for every letter.
  m_searchTimer.setSingleShot(true);
  m_searchTimer.setInterval(300);
  connect(&m_searchTimer, &QTimer::timeout, this, [this] { FlushQuickSearch(); });
  connect(m_search, &QLineEdit::textEdited, this, [this] { OnSearchTextChanged(); });
  connect(m_search, &QLineEdit::returnPressed, this,
          [this] { OnGo(QGuiApplication::keyboardModifiers() & Qt::ControlModifier); });
  connect(m_go, &QPushButton::clicked, this,
          [this] { OnGo(QGuiApplication::keyboardModifiers() & Qt::ControlModifier); });
  connect(m_save, &QPushButton::clicked, this, [this] { SaveFavourite(); });
  connect(m_favouriteName->lineEdit(), &QLineEdit::returnPressed, this, [this] { SaveFavourite(); });
  connect(m_favouriteName->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& t) { FilterFavourites(t, true); });
  // The open name list receives the keys; the filter hands the typing back to the field.
  m_favouriteName->view()->installEventFilter(this);
  // A name picked from the list is not a typed one. SaveFavourite passes this difference on to the
  // owner.
  connect(m_favouriteName, qOverload<int>(&QComboBox::activated), this, [this] { m_bFavouriteTyped = false; });
  connect(m_tree, &QTreeWidget::currentItemChanged, this, [this] { OnTreeSelection(); });
  connect(m_tree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* node) { OnNodeExpanded(node); });
  connect(m_tree, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* node) { OnNodeCollapsed(node); });
  // clicked comes from the user only. The SetCheck in ShowCaptions does not raise it, so redrawing
  // cannot change the model.
  connect(m_availableCaption, &QAbstractButton::clicked, this, [this] {
    AfterChange(m_model.CheckAllAvailable(m_availableCaption->GetCheck()));
  });
  connect(m_selectedCaption, &QAbstractButton::clicked, this, [this] {
    AfterChange(m_model.CheckAllSelected(m_selectedCaption->GetCheck()));
  });
  // Departments affect neither the tree nor the source lists, so their list alone is redrawn and
  // AfterChange is left out.
  connect(m_ressortCaption, &QAbstractButton::clicked, this, [this] {
    m_model.CheckAllRessorts(m_ressortCaption->GetCheck());
    ShowRessorts();
    zui::sendAppMessage(parentWidget(), WM_SOURCES_CHANGED, zui::windowId(this), 0);
  });
  ShowCaptions();
}

CZavThemenQuellenAuswahlDlg::~CZavThemenQuellenAuswahlDlg() {
  // The views hold pointers into the model's items: empty them first.
  m_tree->clear();
  m_available->clear();
  m_selected->clear();
  m_ressorts->clear();
}

void CZavThemenQuellenAuswahlDlg::Load(std::shared_ptr<const SourceTopic> root, const SourceTopic* favourites,
                                       bool showRessorts) {
  m_tree->clear();
  m_available->clear();
  m_selected->clear();
  m_ressorts->clear();
  // The old bundle is about to go; its address must not be compared with bundles of the new model.
  m_shownBundle = nullptr;
  m_model.Load(std::move(root), favourites, showRessorts);
  BuildTree();
  RefillFavouriteNames();
  m_ressortCaption->setVisible(showRessorts);
  m_ressorts->setVisible(showRessorts);
  ShowAvailable(true);
  ShowSelected();
  ShowRessorts();
  ShowCaptions();
  // Comes last, as the number of columns depends on whether the loaded model shows departments.
  Relayout();
}

void CZavThemenQuellenAuswahlDlg::BuildTree() {
  // Without this, filling the tree and setting the current node would run OnTreeSelection and
  // OnNodeExpanded halfway through.
  const QSignalBlocker block(m_tree);
  m_tree->clear();
  std::vector<CBuendelItemData*> stack{&m_model.Root()};
  while (!stack.empty()) {
    CBuendelItemData* b = stack.back();
    stack.pop_back();
    // The node was deleted by clear above. Every bundle is reset before new nodes are made, so
    // none keeps a dangling pointer.
    b->m_hTreeItem = nullptr;
    for (const auto& c : b->m_aBundles) stack.push_back(c.get());
  }
  // The root itself gets no node; its children form the top level.
  for (const auto& top : m_model.Root().m_aBundles) InsertNodes(*top, nullptr);
  ShowBundleStates();
  if (QTreeWidgetItem* node = NodeOf(m_model.SelectedBundle())) {
    m_tree->setCurrentItem(node);
    node->setExpanded(true);
  }
  m_shownBundle = m_model.SelectedBundle();
}

// Links both ways: the node carries the bundle's address and the bundle its node. A null parent
// puts the node at the top level. The bundle must therefore stay at its address as long as the
// node exists.
void CZavThemenQuellenAuswahlDlg::InsertNodes(CBuendelItemData& bundle, QTreeWidgetItem* parent) {
  QTreeWidgetItem* node = m_tree->InsertItem(bundle.GetText(), parent, &bundle);
  bundle.m_hTreeItem = node;
  m_tree->SetItemImage(node, bundle.IsEditable() ? 2 : 0);
  for (const auto& child : bundle.m_aBundles) InsertNodes(*child, node);
}

void CZavThemenQuellenAuswahlDlg::ShowBundleStates() {
  std::vector<CBuendelItemData*> stack;
  for (const auto& top : m_model.Root().m_aBundles) stack.push_back(top.get());
  while (!stack.empty()) {
    CBuendelItemData* b = stack.back();
    stack.pop_back();
    if (QTreeWidgetItem* node = b->m_hTreeItem) {
      // A bundle that is not enabled gets image 4 whatever its check state. Otherwise state 1
      // gives image 5, state 2 image 9 and the rest image 1.
      if (!b->IsEnabled()) m_tree->SetStateImage(node, 4);
      else m_tree->SetStateImage(node, b->GetCheck() == 1 ? 5 : b->GetCheck() == 2 ? 9 : 1);
    }
    for (const auto& c : b->m_aBundles) stack.push_back(c.get());
  }
}

void CZavThemenQuellenAuswahlDlg::ShowAvailable(bool rebuild) {
  const auto& rows = m_model.Available();
  // Without a rebuild only the state images change, so the scroll position and the current row
  // survive. A different number of rows forces a rebuild, but other rows of the same number go
  // unnoticed here: the caller has to pass true when another topic is shown.
  if (rebuild || m_available->count() != static_cast<int>(rows.size())) {
    m_available->setUpdatesEnabled(false);
    m_available->clear();
    for (CQuelleItemData* s : rows) {
      const int i = m_available->InsertItem(m_available->count(), s->GetText(), s, false);
      m_available->SetStateImage(i, RowImage(s->GetCheck() == 1, s->IsBerechtigt()));
    }
    m_available->setUpdatesEnabled(true);
    return;
  }
  for (int i = 0; i < m_available->count(); ++i) {
    const CQuelleItemData* s = rows[static_cast<size_t>(i)];
    m_available->SetStateImage(i, RowImage(s->GetCheck() == 1, s->IsBerechtigt()));
  }
}

void CZavThemenQuellenAuswahlDlg::ShowSelected() {
  const int current = m_selected->currentRow();
  m_selected->setUpdatesEnabled(false);
  m_selected->clear();
  for (CQuelleItemData* s : m_model.SelectedRows()) {
    const int i = m_selected->InsertItem(m_selected->count(), s->GetText(), s, false);
    // A chosen source is drawn as changeable in this list, without asking for its entitlement.
    m_selected->SetStateImage(i, RowImage(s->GetCheck() == 1, true));
  }
  // Clearing lost the current row. It is set again by number and limited to the last row: with row
  // 4 current and three rows left, row 2 becomes current.
  if (current >= 0 && m_selected->count() > 0) m_selected->setCurrentRow(std::min(current, m_selected->count() - 1));
  m_selected->setUpdatesEnabled(true);
}

void CZavThemenQuellenAuswahlDlg::ShowRessorts() {
  // Without departments the list stays as it is, so callers need not ask first.
  if (!m_model.ShowsRessorts()) return;
  m_ressorts->clear();
  for (const auto& row : m_model.RessortRows()) {
    const int i = m_ressorts->InsertItem(m_ressorts->count(), row->GetText(), row.get(), false);
    m_ressorts->SetStateImage(i, row->IsHeading() ? 0 : RowImage(row->GetCheck() == 1, row->IsEnabled()));
  }
  m_ressortCaption->setEnabled(m_model.RessortsEnabled());
  m_ressortCaption->SetCheck(m_model.RessortState());
}

void CZavThemenQuellenAuswahlDlg::ShowCaptions() {
  const QString available = m_model.AvailableCaption();
  m_availableCaption->setText(available);
  m_availableCaption->SetToolTipText(available);
  const bool availableOn = m_model.AvailableEntitledCount() > 0;
  m_availableCaption->setEnabled(availableOn);
  m_availableCaption->SetCheck(m_model.AvailableState());
  const QString selected = m_model.SelectedCaption();
  m_selectedCaption->setText(selected);
  m_selectedCaption->SetToolTipText(selected);
  m_selectedCaption->setEnabled(!m_model.SelectedRows().empty());
  m_selectedCaption->SetCheck(m_model.SelectedState());
  // Off only when the chosen bundle is the search result, the field has text and none of the hits
  // may be chosen. A press would then have nothing to check; in the other cases it can at least
  // start a search.
  m_go->setEnabled(availableOn || m_search->text().isEmpty() || m_model.SearchResult() != m_model.SelectedBundle());
  // The same condition as in OnGo, so the button's caption says what a press will do. Change both
  // together.
  const bool resultShown = m_model.SearchResult() && m_model.SelectedBundle() == m_model.SearchResult();
  if (resultShown && !m_search->text().isEmpty())
    m_go->setText(zui::loadString(m_availableCaption->GetCheck() == 1 ? IDS_DESELECT : IDS_SELECT));
  else m_go->setText(zui::loadString(IDS_GO));
}

// The common end of nearly every action. The model call usually stands in the argument and so has
// already run when the views are redrawn. Pass false when only the display is affected; the parent
// then hears nothing.
void CZavThemenQuellenAuswahlDlg::AfterChange(bool changed) {
  ShowBundleStates();
  // Another topic has other rows even when their number is equal, so this comparison must come
  // before m_shownBundle is updated.
  ShowAvailable(m_shownBundle != m_model.SelectedBundle());
  m_shownBundle = m_model.SelectedBundle();
  ShowSelected();
  ShowRessorts();
  ShowCaptions();
  if (changed && parentWidget()) zui::sendAppMessage(parentWidget(), WM_SOURCES_CHANGED, zui::windowId(this), 0);
}

CBuendelItemData* CZavThemenQuellenAuswahlDlg::BundleOf(QTreeWidgetItem* node) const {
  return node ? static_cast<CBuendelItemData*>(m_tree->GetItemData(node)) : nullptr;
}

void CZavThemenQuellenAuswahlDlg::OnTreeSelection() {
  CBuendelItemData* bundle = BundleOf(m_tree->currentItem());
  // There is no current node after the tree was cleared, and choosing the same topic again needs
  // no redrawing.
  if (!bundle || bundle == m_model.SelectedBundle()) return;
  m_model.SelectBundle(bundle);
  // Choosing a topic changes what is listed but no check state, so the parent is not told.
  AfterChange(false);
}

void CZavThemenQuellenAuswahlDlg::OnNodeExpanded(QTreeWidgetItem* node) {
  // One branch open at a time: every other open node that is not above the
  // newly opened one closes, so a catalogue of many topics stays short.
  std::vector<QTreeWidgetItem*> above;
  // The nodes above the opened one must stay open, or it would vanish from sight itself.
  for (QTreeWidgetItem* p = node ? node->parent() : nullptr; p; p = p->parent()) above.push_back(p);
  std::vector<QTreeWidgetItem*> close;
  for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
    if (*it != node && (*it)->isExpanded() && std::find(above.begin(), above.end(), *it) == above.end())
      close.push_back(*it);
  {
    // While this is set, OnNodeCollapsed does not reopen a branch that holds the chosen topic.
    const QScopedValueRollback closing(m_bClosingBranches, true);
    for (QTreeWidgetItem* item : close) item->setExpanded(false);
  }
  // A chosen topic inside a closed branch gives way to that branch, whose
  // sources the available list then shows.
  QTreeWidgetItem* shown = nullptr;
  // The walk goes on up to the top, so the outermost closed node wins, the only one still in
  // sight. For a chosen topic below B below A, with both closed, shown is first B and then A.
  for (QTreeWidgetItem* p = m_tree->currentItem() ? m_tree->currentItem()->parent() : nullptr; p; p = p->parent())
    if (!p->isExpanded()) shown = p;
  // This raises currentItemChanged, and OnTreeSelection then fills the list for the new topic.
  if (shown) m_tree->setCurrentItem(shown);
}

void CZavThemenQuellenAuswahlDlg::OnNodeCollapsed(QTreeWidgetItem* node) {
  // A branch holding the chosen topic stays open when the user closes it,
  // so the list beside the tree never shows sources of a hidden topic.
  if (m_bClosingBranches || !node) return;
  // The search starts at the parent, so the chosen topic itself can still be closed.
  for (QTreeWidgetItem* p = m_tree->currentItem() ? m_tree->currentItem()->parent() : nullptr; p; p = p->parent())
    if (p == node) {
      // Reopening without signals keeps OnNodeExpanded from closing the other branches.
      const QSignalBlocker block(m_tree);
      node->setExpanded(true);
      return;
    }
}

void CZavThemenQuellenAuswahlDlg::OnTreeCheck(QTreeWidgetItem* node) {
  CBuendelItemData* bundle = BundleOf(node);
  if (!bundle) return;
  // The tree shows the new state; the bundle takes it (mixed counts as checked
  // after a click on a mixed node).
  const int shown = m_tree->GetCheck(node);
  CheckNode(bundle, shown == 0 ? 0 : 1);
}

void CZavThemenQuellenAuswahlDlg::CheckNode(CBuendelItemData* bundle, int state) {
  AfterChange(m_model.CheckBundle(bundle, state));
}

void CZavThemenQuellenAuswahlDlg::OnDeleteKey(CBuendelItemData* bundle) {
  // Deletes nothing itself: the parent gets the bundle's index among the favourites and decides.
  // Does nothing where favourites are switched off or there are none.
  if (m_bNoFavourites || !m_model.Favourites() || !bundle) return;
  const int index = m_model.Favourites()->IndexOfBundle(bundle);
  zui::sendAppMessage(parentWidget(), WM_DELETE_FAVOURITE, zui::windowId(this), index);
}

// Returns 1 for a message handled here and 0 for others. In WM_CHECKSTATE_CHANGED the low word of
// wParam is the control's id and the high word the new state: 0x10507 means id 1287, the available
// list, checked.
LRESULT CZavThemenQuellenAuswahlDlg::onAppMessage(zui::AppMessage& message) {
  if (message.message == WM_CHECKITEM_DELETE) {
    OnDeleteKey(reinterpret_cast<CBuendelItemData*>(message.lParam));
    return 1;
  }
  if (message.message != WM_CHECKSTATE_CHANGED) return 0;
  const int id = static_cast<int>(message.wParam & 0xFFFF);
  const bool checked = ((message.wParam >> 16) & 0xFFFF) != 0;
  // A row number for the lists, negative for all rows at once. For the tree lParam is a node
  // pointer, and this value is not used.
  const int row = static_cast<int>(message.lParam);
  switch (id) {
    case kIdTree: OnTreeCheck(reinterpret_cast<QTreeWidgetItem*>(message.lParam)); break;
    case kIdAvailable:
      if (row < 0) AfterChange(m_model.CheckAllAvailable(checked ? 1 : 0));
      else AfterChange(m_model.CheckAvailable(static_cast<CQuelleItemData*>(m_available->GetItemData(row)), checked));
      break;
    case kIdSelected:
      if (row < 0) AfterChange(m_model.CheckAllSelected(checked ? 1 : 0));
      else AfterChange(m_model.CheckSelectedRow(static_cast<CQuelleItemData*>(m_selected->GetItemData(row)), checked));
      break;
    case kIdRessorts:
      if (row < 0) m_model.CheckAllRessorts(checked ? 1 : 0);
      else m_model.CheckRessortRow(static_cast<CRessortItemData*>(m_ressorts->GetItemData(row)), checked);
      ShowRessorts();
      zui::sendAppMessage(parentWidget(), WM_SOURCES_CHANGED, zui::windowId(this), 0);
      break;
    default: return 0;
  }
  return 1;
}

void CZavThemenQuellenAuswahlDlg::ReloadFavourites(const SourceTopic* favourites) {
  m_model.ReloadFavourites(favourites);
  BuildTree();
  RefillFavouriteNames();
  AfterChange(false);
}

void CZavThemenQuellenAuswahlDlg::SetSelectedSources(const std::vector<IZavQuelle*>& sources) {
  // The model gets bare addresses, so a source is recognised by its pointer and not by its name.
  std::vector<const void*> keys(sources.begin(), sources.end());
  AfterChange(m_model.SetSelectedSources(keys));
}

// Counts the checked sources, not the rows of the list, which may also hold unchecked ones. The
// index runs from 0, and null marks the end.
IZavQuelle* CZavThemenQuellenAuswahlDlg::GetSelectedSource(int index) const {
  const auto& selected = m_model.Selected();
  return index >= 0 && index < static_cast<int>(selected.size()) ? selected[static_cast<size_t>(index)]->GetInterface()
                                                                 : nullptr;
}

IZavDBEntry* CZavThemenQuellenAuswahlDlg::GetCheckedRessort(int index, int& kind) const {
  const auto rows = m_model.CheckedRessorts();
  // kind keeps the caller's value when there is no such entry.
  if (index < 0 || index >= static_cast<int>(rows.size())) return nullptr;
  kind = rows[static_cast<size_t>(index)]->m_nKind;
  return rows[static_cast<size_t>(index)]->m_pEntry;
}

// Redraws but sends no WM_SOURCES_CHANGED, unlike a click of the user on a department.
bool CZavThemenQuellenAuswahlDlg::SetRessortCheck(const QString& kuerzel, int kind) {
  const bool found = m_model.SetRessortCheck(kuerzel, kind);
  ShowRessorts();
  return found;
}

void CZavThemenQuellenAuswahlDlg::ClearRessortChecks() {
  m_model.ClearRessortChecks();
  ShowRessorts();
}

void CZavThemenQuellenAuswahlDlg::SetRessortHeadings(const QString& meta, const QString& service) {
  m_model.SetRessortHeadings(meta, service);
  ShowRessorts();
}

void CZavThemenQuellenAuswahlDlg::SetRemoveUncheckedMode(bool on) {
  m_model.SetRemoveUncheckedMode(on);
  // The mode can change which rows are listed, so all views are drawn again, without a message to
  // the parent.
  AfterChange(false);
}

void CZavThemenQuellenAuswahlDlg::RemoveUncheckedSources() {
  m_model.RemoveUncheckedSources();
  AfterChange(false);
}

void CZavThemenQuellenAuswahlDlg::SetColors(COLORREF text, COLORREF back, const SelectionColors& colors,
                                            bool noFavourites) {
  m_bNoFavourites = noFavourites;
  m_tree->setStyleSheet(QStringLiteral("color: %1").arg(zui::toQColor(text).name()));
  m_availableCaption->m_textColor = text;
  m_ressortCaption->m_textColor = text;
  for (CCheckbox* box : {m_availableCaption, m_selectedCaption, m_ressortCaption}) box->m_bkColor = back;
  for (CCheckListCtrl* list : {static_cast<CCheckListCtrl*>(m_available), static_cast<CCheckListCtrl*>(m_selected),
                               static_cast<CCheckListCtrl*>(m_ressorts)}) {
    list->m_selFocusText = colors.selectedText;
    list->m_selFocusBk = colors.selectedBack;
    list->m_selNoFocusText = colors.selectedTextNoFocus;
  }
  m_ressorts->SetSelectionColors(colors);
  QPalette p = palette();
  p.setColor(QPalette::Window, zui::toQColor(back));
  setPalette(p);
  // A child widget does not paint its own Window colour unless this is set.
  setAutoFillBackground(true);
  for (QWidget* w : std::initializer_list<QWidget*>{m_favouriteName, m_save, m_saveLabel}) w->setVisible(!noFavourites);
  // Without the favourites row the list above it takes over the room, so the places are worked out
  // again.
  Relayout();
}

void CZavThemenQuellenAuswahlDlg::SetFocusToFavouriteName() { m_favouriteName->setFocus(); }

// Quick search ----------------------------------------------------------------

void CZavThemenQuellenAuswahlDlg::OnSearchTextChanged() {
  // While this is set, OnGo waits and does not act on hits that belong to the older text.
  m_bSearchPending = true;
  m_searchTimer.start();
}

// Runs a waiting search at once and does nothing when none is waiting, so it can be called before
// the timer has ended.
void CZavThemenQuellenAuswahlDlg::FlushQuickSearch() {
  m_searchTimer.stop();
  if (!m_bSearchPending) return;
  // Must be cleared before OnGo is called below, which would otherwise only put itself off again.
  m_bSearchPending = false;
  RunQuickSearch();
  // A press of Enter or the button that came before the search: 1 is a plain one, 2 one with Ctrl.
  // Ctrl+Enter right after the last letter stores 2; when the timer ends the search runs, and
  // OnGo(true) then acts on the fresh hits.
  const int pending = m_nPendingGo;
  m_nPendingGo = 0;
  if (pending) OnGo(pending == 2);
}

void CZavThemenQuellenAuswahlDlg::RunQuickSearch() {
  // Deleting the old node and choosing the new one would otherwise run OnTreeSelection in between,
  // when tree and model do not match.
  const QSignalBlocker block(m_tree);
  // The result bundle's node goes with the bundle and is made anew, last at the top level.
  if (CBuendelItemData* old = m_model.SearchResult()) {
    // The node goes before QuickSearch renews the bundle it points to. Deleting an item also takes
    // it out of the tree, and deleting a null pointer does nothing.
    delete old->m_hTreeItem;
    old->m_hTreeItem = nullptr;
  }
  CBuendelItemData* result = m_model.QuickSearch(m_search->text(), m_abbreviationWins);
  InsertNodes(*result, nullptr);
  m_tree->setCurrentItem(result->m_hTreeItem);
  AfterChange(false);
}

// Works in two steps: the first press shows the hits, the next one checks them all, or unchecks
// them if all are checked already. With Ctrl the chosen sources are cleared first, so the hits
// replace them.
void CZavThemenQuellenAuswahlDlg::OnGo(bool ctrl) {
  if (m_bSearchPending) {
    m_nPendingGo = ctrl ? 2 : 1;
    return;
  }
  const bool resultShown = m_model.SearchResult() && m_model.SelectedBundle() == m_model.SearchResult();
  if (!resultShown || m_search->text().isEmpty()) {
    RunQuickSearch();
    return;
  }
  bool changed = false;
  if (ctrl) changed = m_model.CheckAllSelected(0);
  // Read after the clearing above, so that its effect on the hits is taken into account.
  const int state = m_model.AvailableState() == 1 ? 0 : 1;
  // The call stands to the left of the ||, so it runs even when changed is already true.
  changed = m_model.CheckAllAvailable(state) || changed;
  AfterChange(changed);
}

// Favourites ------------------------------------------------------------------

void CZavThemenQuellenAuswahlDlg::RefillFavouriteNames() {
  m_aFavouriteNames = m_model.FavouriteNames();
  FilterFavourites(m_favouriteName->currentText());
  // FilterFavourites has just set this to true, but nothing was typed here, so it is reset
  // afterwards.
  m_bFavouriteTyped = false;
}

void CZavThemenQuellenAuswahlDlg::FilterFavourites(const QString& typed, bool dropDown) {
  m_bFavouriteTyped = true;
  // Keeps the refilling from being reported as a choice of the user.
  const QSignalBlocker block(m_favouriteName);
  QLineEdit* edit = m_favouriteName->lineEdit();
  // Emptying and filling an editable combo overwrites its text, so the caret and the selection are
  // noted here and put back at the end. selectionStart is -1 when nothing is selected.
  const int cursor = edit->cursorPosition(), selStart = edit->selectionStart(), selLength = edit->selectedText().size();
  m_favouriteName->clear();
  // The beginning of the name counts, in either case: "ab" keeps "Abend" but not "Tab". An empty
  // field keeps every name.
  for (const QString& name : m_aFavouriteNames)
    if (typed.isEmpty() || name.startsWith(typed, Qt::CaseInsensitive)) m_favouriteName->addItem(name);
  // While typing, the names that fit show at once under the field.
  if (dropDown && m_favouriteName->count() > 0 && !typed.isEmpty() && m_nUpdateLock == 0 &&
      !m_favouriteName->view()->isVisible())
    m_favouriteName->showPopup();
  m_favouriteName->setEditText(typed);
  if (selStart >= 0) edit->setSelection(selStart, selLength);
  else edit->setCursorPosition(cursor);
}

bool CZavThemenQuellenAuswahlDlg::eventFilter(QObject* watched, QEvent* event) {
  // The open list of favourite names leaves the typing to the field: text,
  // deleting and moving along the line go on there, the list keeps the rest
  // (arrows, Enter, Escape).
  if (watched == m_favouriteName->view() && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    const bool editing = key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete ||
                         key->key() == Qt::Key_Left || key->key() == Qt::Key_Right || key->key() == Qt::Key_Home ||
                         key->key() == Qt::Key_End;
    // A key with Ctrl or Alt is a command and not text, even if it carries a character.
    const bool text = !key->text().isEmpty() && key->text().at(0).isPrint() &&
                      !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (editing || text) {
      // The field's textEdited signal then runs FilterFavourites, so the open list narrows with
      // each letter.
      QCoreApplication::sendEvent(m_favouriteName->lineEdit(), event);
      // Handled: the list must not also use the key for its own movement or search.
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void CZavThemenQuellenAuswahlDlg::SaveFavourite() {
  // Saving is the parent's task. A parent without this interface, or no parent at all, leads to
  // the message below.
  auto* owner = dynamic_cast<IFavouriteOwner*>(parentWidget());
  if (!owner) {
    zui::messageBox(this, zui::loadString(IDS_NO_SOURCE_SELECTION), {}, MB_OK | MB_ICONWARNING);
    return;
  }
  // The names are read again only after the owner reports success; otherwise the entered name
  // stays as it is.
  if (owner->SaveAsFavorit(m_favouriteName->currentText(), m_bFavouriteTyped)) RefillFavouriteNames();
}

void CZavThemenQuellenAuswahlDlg::SetFavouriteSaving(bool saving) { m_save->setEnabled(!saving); }

// Menus, keys, layout ---------------------------------------------------------

void CZavThemenQuellenAuswahlDlg::keyPressEvent(QKeyEvent* event) {
  // Key presses arrive here only when the focused control has not used them itself.
  if (event->key() == Qt::Key_Q && (event->modifiers() & Qt::ControlModifier)) {
    OnCommand(ID_FOCUS_SEARCH);
    return;
  }
  QWidget::keyPressEvent(event);
}

IZavQuelle* CZavThemenQuellenAuswahlDlg::FocusedSource() const {
  // The dialog's own record of its focused child, which stays known while another window is
  // active. Only the source lists match the cast; in the tree there is no focused source.
  auto* list = dynamic_cast<CQuelleListCtrl*>(focusWidget());
  if (!list || list->currentRow() < 0) return nullptr;
  auto* row = static_cast<CQuelleItemData*>(list->GetItemData(list->currentRow()));
  return row ? row->GetInterface() : nullptr;
}

// Returns true for a command dealt with here. The properties command counts as such even without a
// focused source, while the editing commands return false when neither text field has the focus,
// so the caller can pass them on.
bool CZavThemenQuellenAuswahlDlg::OnCommand(UINT id) {
  switch (id) {
    case ID_PROPERTIES:
      if (IZavQuelle* source = FocusedSource(); source && parentWidget())
        zui::sendAppMessage(parentWidget(), WM_SOURCE_PROPERTIES, zui::windowId(this), reinterpret_cast<LPARAM>(source));
      return true;
    case ID_FOCUS_SEARCH: m_search->setFocus(); return true;
    case ID_EDIT_COPY:
    case ID_EDIT_CUT:
    case ID_EDIT_PASTE:
    case ID_EDIT_SELECT_ALL:
    case ID_EDIT_UNDO: {
      QLineEdit* field = FocusedField();
      if (!field) return false;
      if (id == ID_EDIT_COPY) field->copy();
      else if (id == ID_EDIT_CUT) field->cut();
      else if (id == ID_EDIT_SELECT_ALL) field->selectAll();
      else if (id == ID_EDIT_UNDO) field->undo();
      else {
        field->paste();
        // The field's reactions to the pasted text (the quick search's timer,
        // the favourite filter) run before the next command comes.
        QCoreApplication::sendPostedEvents(field);
      }
      return true;
    }
    default: return false;
  }
}

QLineEdit* CZavThemenQuellenAuswahlDlg::FocusedField() const {
  // The application's real focus, unlike in FocusedSource: an editing command must reach only a
  // field that has the keyboard now.
  QWidget* focus = QApplication::focusWidget();
  if (focus && focus == m_search) return m_search;
  // The combo is its edit's focus proxy: the focus shows as the combo's.
  if (focus && (focus == m_favouriteName || focus == m_favouriteName->lineEdit())) return m_favouriteName->lineEdit();
  return nullptr;
}

// Mirrors OnCommand; a command added there needs its condition here.
bool CZavThemenQuellenAuswahlDlg::IsCommandEnabled(UINT id) const {
  switch (id) {
    case ID_PROPERTIES: return FocusedSource() != nullptr;
    case ID_FOCUS_SEARCH: return true;
    case ID_EDIT_COPY:
    case ID_EDIT_CUT:
    case ID_EDIT_PASTE:
    case ID_EDIT_SELECT_ALL:
    case ID_EDIT_UNDO: {
      const QLineEdit* field = FocusedField();
      if (!field) return false;
      if (id == ID_EDIT_COPY) return field->hasSelectedText();
      if (id == ID_EDIT_CUT) return field->hasSelectedText() && !field->isReadOnly();
      if (id == ID_EDIT_PASTE) return !field->isReadOnly() && !QGuiApplication::clipboard()->text().isEmpty();
      if (id == ID_EDIT_UNDO) return field->isUndoAvailable();
      // Only selecting all is left here, and it needs some text.
      return !field->text().isEmpty();
    }
    default: return false;
  }
}

void CZavThemenQuellenAuswahlDlg::contextMenuEvent(QContextMenuEvent* event) {
  // The entries follow the view that has the focus, not the point that was clicked.
  QWidget* focus = focusWidget();
  QMenu menu(this);
  // The action carries its command number as data.
  auto add = [&menu](UINT id) { menu.addAction(zui::loadString(MenuText(id)))->setData(id); };
  CBuendelItemData* node = focus == m_tree ? BundleOf(m_tree->currentItem()) : nullptr;
  // A topic that is not among the favourites gives a negative index and gets no delete entry.
  const bool onFavourite = node && m_model.Favourites() && m_model.Favourites()->IndexOfBundle(node) >= 0;
  if (onFavourite && !m_bNoFavourites) add(ID_DELETE_FAVOURITE);
  if (FocusedSource()) add(ID_PROPERTIES);
  CQuelleItemData* selectedRow =
      focus == m_selected && m_selected->currentRow() >= 0
          ? static_cast<CQuelleItemData*>(m_selected->GetItemData(m_selected->currentRow()))
          : nullptr;
  // Only an unchecked row can be removed this way.
  if (selectedRow && selectedRow->GetCheck() != 1) add(ID_REMOVE_SOURCE);
  if (node) {
    add(ID_ADD_SOURCES);
    add(ID_ONLY_THESE);
    add(ID_REMOVE_SOURCES);
  }
  // More rows than chosen sources means that some are unchecked: with five rows and three chosen,
  // two could be removed.
  if (focus == m_selected && m_model.SelectedRows().size() > m_model.Selected().size())
    add(ID_REMOVE_UNSELECTED);
  if (menu.isEmpty()) return;
  const UINT command = TrackSearchPopup(menu, event->globalPos());
  switch (command) {
    case ID_DELETE_FAVOURITE: OnDeleteKey(node); break;
    case ID_PROPERTIES: OnCommand(ID_PROPERTIES); break;
    case ID_REMOVE_SOURCE:
      m_model.RemoveSelectedRow(selectedRow);
      // The removed row was unchecked, so the choice is the same and the parent is not told.
      AfterChange(false);
      break;
    case ID_REMOVE_UNSELECTED: RemoveUncheckedSources(); break;
    case ID_ADD_SOURCES: AfterChange(m_model.CheckBundle(node, 1)); break;
    case ID_REMOVE_SOURCES: AfterChange(m_model.CheckBundle(node, 0)); break;
    case ID_ONLY_THESE: AfterChange(m_model.SelectOnly(node)); break;
    default: break;
  }
}

void CZavThemenQuellenAuswahlDlg::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Relayout();
}

void CZavThemenQuellenAuswahlDlg::Relayout() {
  const int columns = m_model.ShowsRessorts() ? 4 : 3;
  // Whole pixels: a width of 803 in four columns gives 200 each, and the last column takes the 3
  // left over.
  const int w = width() / columns, h = height();
  const int row = fontMetrics().height() + 8;
  const int rowTop = h - row - kMargin;
  // Column 1: the tree over the search row.
  m_tree->setGeometry(kMargin, kMargin, w - 2 * kMargin, rowTop - 2 * kMargin);
  // Wide enough for each of its three captions.
  int goWidth = 48;
  for (UINT id : {IDS_SELECT, IDS_DESELECT, IDS_GO})
    goWidth = std::max(goWidth, m_go->fontMetrics().horizontalAdvance(zui::loadString(id)) + 16);
  // The three margins lie left of the field, between field and button, and right of the button.
  // With a column of 266 and a button of 60, the field runs from 2 to 202 and the button from 204
  // to 264.
  m_search->setGeometry(kMargin, rowTop, w - goWidth - 3 * kMargin, row);
  m_go->setGeometry(w - goWidth - kMargin, rowTop, goWidth, row);
  m_searchLabel->setVisible(false); // the field's placeholder says it
  m_search->setPlaceholderText(m_searchLabel->text());
  // Column 2: caption over the available list.
  m_availableCaption->setGeometry(w + kCaptionIndent, kMargin, w - 2 * kCaptionIndent, row);
  m_available->setGeometry(w + kMargin, row + 2 * kMargin, w - 2 * kMargin, h - row - 3 * kMargin);
  // Column 3: caption over the selected list, the favourites row under it.
  const bool favourites = !m_bNoFavourites;
  // Without the favourites row the list reaches down to the margin, as in the second column.
  const int listBottom = favourites ? rowTop - kMargin : h - kMargin;
  m_selectedCaption->setGeometry(2 * w + kCaptionIndent, kMargin, w - 2 * kCaptionIndent, row);
  m_selected->setGeometry(2 * w + kMargin, row + 2 * kMargin, w - 2 * kMargin, listBottom - row - 2 * kMargin);
  const int saveWidth = std::max(64, m_save->sizeHint().width());
  m_favouriteName->setGeometry(2 * w + kMargin, rowTop, w - saveWidth - 3 * kMargin, row);
  m_save->setGeometry(3 * w - saveWidth - kMargin, rowTop, saveWidth, row);
  m_favouriteName->setToolTip(m_saveLabel->text());
  // The label only supplies the tooltip text. SetColors may have shown it just before, so it is
  // hidden again here.
  m_saveLabel->setVisible(false);
  // Column 4: the departments.
  m_ressortCaption->setGeometry(3 * w + kCaptionIndent, kMargin, w - 2 * kCaptionIndent, row);
  // Measured from the full width and not from w, which gives this column the rounding remainder.
  m_ressorts->setGeometry(3 * w + kMargin, row + 2 * kMargin, width() - 3 * w - 2 * kMargin, h - row - 3 * kMargin);
}
