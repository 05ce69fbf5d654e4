/*
 * Keeps one tab's pane layout together with a history of entries, each a set of panes with its
 * texts and values. The newest entry is at the back of m_history, and the lookups walk from there
 * to the oldest. Headings and captions come from the newest entry, with the title of the tab's
 * type as fallback. SaveSnapshot and RestoreSnapshot carry focus and the maximised pane across the
 * time the tab is not shown.
 */
#include "Document/SearchTab.h"

#include "Document/ZavDoc.h"
#include "FrameManager/FMDialogBase.h"
#include "FrameManager/ProgramPanes.h"
#include "FrameManager/ZavFrameSetInfo.h"
#include "TabStrip/DlgHeader.h"
#include "uikit/AppMessage.h"
#include "uikit/Archive.h"

#include <QApplication>

CSearchTab::CSearchTab(std::unique_ptr<CFMFrameInfo> layout, bool noInitialEntry, int type, int number)
    : m_layout(std::move(layout)), m_type(type), m_number(number), m_noInitialEntry(noInitialEntry) {
  if (m_layout && !m_noInitialEntry) AddEntry(CTabPaneSet(m_layout.get()), 0, -1, -1);
}

CSearchTab::~CSearchTab() {
  // Panes kept by older entries go back into the layout (the newer ones are
  // destroyed), so the layout's factory takes them all back with the tree.
  m_document = nullptr;
  // The oldest entry stays. This has to run while m_layout still lives, as the panes return into
  // it; after TakeLayout there is nothing to return them to and the loop is skipped.
  if (m_layout)
    while (GetEntryCount() > 1) PopEntry(true);
  if (m_type != 7 && m_number != -1)
    if (CDlgHeader* header = CDlgHeader::ExistingInstance()) header->RemoveTab(m_type, m_number);
}

void CSearchTab::SetLayout(std::unique_ptr<CFMFrameInfo> layout) {
  // Stored first because the pane set is built from the pointer m_layout holds. Unlike in the
  // constructor, a null layout also gets an entry, with an empty pane set.
  m_layout = std::move(layout);
  AddEntry(m_layout ? CTabPaneSet(m_layout.get()) : CTabPaneSet(), 0, -1, -1);
  m_workflowState = 1;
}

std::unique_ptr<CFMFrameInfo> CSearchTab::TakeLayout() { return std::move(m_layout); }

bool CSearchTab::SetTitle(const QString& title) {
  // The first title and an unchanged one need no server call. When the rename fails, by result or
  // by exception, m_title keeps the old name.
  if (m_type == 5 && !m_title.isEmpty() && m_title != title) {
    // The folder is renamed on the server first; a failure raises _com_error.
    if (AppServices().RenameAblage(m_title, title) != S_OK) return false;
  }
  m_title = title;
  return true;
}

bool CSearchTab::SameTab(const CSearchTab& other) const {
  // A unique_ptr shares its layout with no other tab, so a tab with a layout equals only itself;
  // type and number decide only when neither has one.
  if (m_layout || other.m_layout) return m_layout && m_layout == other.m_layout;
  return m_type == other.m_type && m_number == other.m_number;
}

CHistoryEntry* CSearchTab::GetEntryFromNewest(int k) {
  if (k < 0 || k >= GetEntryCount()) return nullptr;
  // k counts back from 0, the newest: with three entries, k = 2 gives index 0. The pointer leads
  // into m_history and must not outlive its entry.
  return &m_history[m_history.size() - 1 - k];
}

CFMDialogBase* CSearchTab::LayoutListPane() const {
  if (!m_layout) return nullptr;
  CZavFrameSetInfo frameSet(m_layout.get());
  return frameSet.GetDlgList<CFMDialogBase>();
}

QString CSearchTab::ListCaption(const CTabPaneSet& panes) const {
  auto* list = PaneAs<IListPane>(panes.Get(CTabPaneSet::List));
  return list ? list->BuildCaption() : QString();
}

void CSearchTab::AddEntry(const CTabPaneSet& panes, int kind, int first, int second) {
  // The caption is read from the list once, now; later changes reach the entry through
  // SetEntryTexts.
  CHistoryEntry entry(panes, ListCaption(panes), kind);
  entry.m_values = {first, second, -1, -1};
  m_history.push_back(std::move(entry));
}

SearchRef CSearchTab::GetCurrentSearch() const {
  for (auto it = m_history.rbegin(); it != m_history.rend(); ++it) {
    auto* list = PaneAs<IListPane>(it->m_panes.Get(CTabPaneSet::List));
    // An entry without a list, with the flag unset or with no search is passed over, so the result
    // may come from an older entry than the one on view.
    if (list && list->HasSearchFlag())
      if (SearchRef search = list->GetSearch()) return search;
  }
  return {};
}

void CSearchTab::SetEntryTexts(CFMDialogBase* listPane, const QString& heading, const QString& caption) {
  // Stops at the newest entry with this list pane; older entries with the same pane keep their
  // texts.
  for (auto it = m_history.rbegin(); it != m_history.rend(); ++it)
    if (it->m_panes.Get(CTabPaneSet::List) == listPane) {
      it->m_heading = heading;
      it->m_caption = caption;
      return;
    }
}

QString CSearchTab::GetHeading() const {
  if (!m_history.empty() && !m_history.back().m_heading.isEmpty()) return m_history.back().m_heading;
  return AppServices().GetRechercheTypeTitle(m_type, false);
}

QString CSearchTab::GetCaption() const {
  if (!m_history.empty() && !m_history.back().m_caption.isEmpty()) return m_history.back().m_caption;
  return AppServices().GetRechercheTypeTitle(m_type, false);
}

// The snapshot holds window ids, never addresses: a pane that is gone by the
// time the tab is shown again is simply not found.
void CSearchTab::SaveSnapshot() {
  QWidget* focus = nullptr;
  if (m_document && m_document->GetHost()) focus = m_document->GetHost()->GetFocusWindow();
  else focus = QApplication::focusWidget();
  std::int64_t focusId = 0;
  // A disabled or hidden focus window is stored as 0.
  if (focus && focus->isEnabled() && focus->isVisible()) focusId = zui::windowId(focus);
  std::int64_t maximisedId = 0;
  if (m_layout && m_layout->GetFrame())
    if (CFMFrameBase* maximised = m_layout->GetFrame()->GetMaximizedFrame())
      maximisedId = zui::windowId(maximised->GetOwnWnd());
  CArchive ar;
  // RestoreSnapshot reads the two ids back in this order.
  ar << focusId << maximisedId;
  m_snapshot = ar.buffer();
}

void CSearchTab::RestoreSnapshot() {
  try {
    CArchive ar(m_snapshot);
    std::int64_t focusId = 0;
    ar >> focusId;
    QWidget* focus = zui::windowFromId(static_cast<HWND>(focusId));
    // Focus is set before the second id is read, so a snapshot that ends after the first still
    // restores it.
    if (focus && focus->isEnabled() && focus->isVisible()) focus->setFocus(Qt::OtherFocusReason);
    std::int64_t maximisedId = 0;
    ar >> maximisedId;
    if (maximisedId != 0)
      if (auto* frame = dynamic_cast<CFMFrameBase*>(zui::windowFromId(static_cast<HWND>(maximisedId))))
        if (frame->CheckCanMaximize(1)) frame->MaximizePane(1);
  } catch (const CArchiveException&) {
    // An empty or shortened snapshot restores what it holds.
  }
}

bool CSearchTab::ApplyOptions() {
  if (!m_layout) return true;
  // A failing layout ends the update before the entries are touched, whereas a failing entry only
  // turns the result false and the remaining ones are still updated.
  if (!m_layout->UpdateAppearance()) return false;
  bool all = true;
  for (CHistoryEntry& entry : m_history)
    if (!entry.m_panes.UpdateAppearance()) all = false;
  return all;
}
