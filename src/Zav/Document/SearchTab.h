#pragma once
// One open search tab of the document: its type and number, its layout tree
// (owned), its title and its back history. Most steps of the history replace
// every pane of the layout by a fresh one and keep the old ones, hidden and
// disabled, in the entry before; going back exchanges them in again. Beside
// the history the tab keeps a snapshot of the main view's focus and
// maximised pane for when the user returns to it.
#include "FrameManager/AppServices.h"
#include "FrameManager/FrameSetInfo.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class CZavDoc;
class QMenu;

// Commands of the back button and its drop-down.
constexpr UINT ID_BACK_TO_SEARCHCENTER = 32801;
constexpr UINT ID_BACK_FIRST_ENTRY = 32802;
constexpr UINT ID_BACK_LAST_ENTRY = 32819;
// Codes of the back command besides those command ids.
constexpr int kBackToStart = -3;
constexpr int kBackOneStep = -2;
constexpr int kBackToFirst = -4;

class CSearchTab {
 public:
  CSearchTab(std::unique_ptr<CFMFrameInfo> layout, bool noInitialEntry, int type, int number);
  ~CSearchTab();
  CSearchTab(const CSearchTab&) = delete;
  CSearchTab& operator=(const CSearchTab&) = delete;

  // The document the tab belongs to (its view answers the snapshot and the
  // attachment-view undo).
  void SetDocument(CZavDoc* document) { m_document = document; }

  void SetLayout(std::unique_ptr<CFMFrameInfo> layout);
  // Hands the layout tree to the caller, which detaches and deletes it.
  std::unique_ptr<CFMFrameInfo> TakeLayout();
  CFMFrameInfo* GetLayout() const { return m_layout.get(); }
  int GetType() const { return m_type; }
  int GetNumber() const { return m_number; }
  bool IsType(int type) const { return m_type == type; }
  bool Matches(int type, int number) const { return m_type == type && m_number == number; }
  bool IsUsed() const { return m_used; }
  void MarkUsed() { m_used = true; }
  int GetWorkflowState() const { return m_workflowState; }
  void SetWorkflowState(int state) { m_workflowState = state; }
  // The tab showed the search of a display request (an e-mail digest) while
  // the user wants such requests in one tab: the next one runs here again.
  bool IsDigestReuse() const { return m_digestReuse; }
  void SetDigestReuse(bool reuse) { m_digestReuse = reuse; }
  const QString& GetTitle() const { return m_title; }
  // A storage tab's folder note, as the server keeps it with the folder.
  const QString& GetNote() const { return m_note; }
  void SetNote(const QString& note) { m_note = note; }
  bool IsTitleFixed() const { return m_titleFixed; }
  void SetTitleFixed() { m_titleFixed = true; }
  void SetTitleByUser() { m_titleByUser = true; }
  bool IsTitleByUser() const { return m_titleByUser; }
  // The session the tab's searches ran in was lost and repaired: the tab
  // shows the repaired session's search once it is shown (taken once).
  void MarkSessionLost() { m_sessionLost = true; }
  bool TakeSessionLost() { return std::exchange(m_sessionLost, false); }
  bool IsSessionLost() const { return m_sessionLost; }
  // A storage tab renames its folder on the server first; false when the
  // server did not take the new name.
  bool SetTitle(const QString& title);
  // The folder of a storage tab has been renamed on the server already: only the title follows.
  void TakeRenamedTitle(const QString& title) { m_title = title; }
  // Tab identity: the same layout, or without layouts the same type and number.
  bool SameTab(const CSearchTab& other) const;

  // ----- history -----
  CTabPaneSet PushEntry(int kind, int first, int second, IUnknown* search);
  CTabPaneSet PushSearchEntry(int kind, IUnknown* search) { return PushEntry(kind, -1, -1, search); }
  void PushViewEntry(int kind, const CTabPaneSet& panes);
  CTabPaneSet PopEntry(bool quiet);
  void GoBack(int code);
  SearchRef GetCurrentSearch() const;
  void SetEntryTexts(CFMDialogBase* listPane, const QString& heading, const QString& caption);
  QString GetHeading() const;
  QString GetCaption() const;
  int GetEntryCount() const { return static_cast<int>(m_history.size()); }
  CHistoryEntry* GetEntryFromNewest(int k);
  // Fills the drop-down of the back button (command ids in the actions' data).
  void BuildBackMenu(QMenu& menu) const;
  void SaveSnapshot();
  void RestoreSnapshot();
  bool HasSnapshot() const { return !m_snapshot.empty(); }
  bool ApplyOptions();

 private:
  void AddEntry(const CTabPaneSet& panes, int kind, int first, int second);
  QString ListCaption(const CTabPaneSet& panes) const;
  CFMDialogBase* LayoutListPane() const;
  void ResetToFirstEntry();

  int m_workflowState = 1;
  std::unique_ptr<CFMFrameInfo> m_layout;
  int m_type;
  int m_number;
  std::vector<CHistoryEntry> m_history;
  bool m_noInitialEntry;
  std::vector<std::uint8_t> m_snapshot;
  bool m_used = false;
  QString m_title;
  QString m_note;
  bool m_titleFixed = false;
  bool m_titleByUser = false;
  bool m_sessionLost = false;
  bool m_digestReuse = false;
  CZavDoc* m_document = nullptr;
};
