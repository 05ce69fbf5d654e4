#pragma once
// The tab header of the main window: the one pane that stands on top of every
// search-tab layout and of the start page. It keeps a mirror of the
// document's search tabs in its tab strip, paints the logos and the band
// under the selected tab, turns the strip's notifications into actions of the
// document and the main view, and switches tabs with Ctrl+Tab.
#include "Panes/ZavDialogBase.h"
#include "TabStrip/TabGroupDlg.h"
#include "TabStrip/TabStripTypes.h"

#include <optional>
#include <QImage>
#include <QSet>

#include <functional>

class CZavDoc;

// What the header needs of the main view.
class IHeaderView {
 public:
  virtual ~IHeaderView() = default;
  virtual bool HasDocument() = 0;
  virtual bool ActivateSearchTab(int type, int number, bool create) = 0;
  virtual bool CloseSearchTab(int type, int number) = 0;
  virtual void SetViewTitle(const QString& title) = 0;
  virtual void RecalcLayout() = 0;
  // The text pane of the layout on view refreshes its message.
  virtual void RefreshTextPane() = 0;
  // The user is active (the main frame's inactivity timer restarts).
  virtual void ResetInactivityTimer() = 0;
};

class CDlgHeader : public CZavDialogBase, public ITabHeader {
  Q_OBJECT
 public:
  static constexpr int kStripControlId = 1022;
  static constexpr int kSingleLineHeight = 40;
  static constexpr int kMultiRowHeight = 65;
  static constexpr COLORREF kTestServerColour = 0xC8FFC8;

  // The shared header, created on first use; the holder's reference is the first.
  static CDlgHeader* GetInstance();
  // The shared header when it exists (never creates it).
  static CDlgHeader* ExistingInstance();
  // Lets the holder's reference go (the header deletes itself at zero).
  static void ReleaseInstance();

  CDlgHeader();
  ~CDlgHeader() override;

  void SetView(IHeaderView* view) { m_view = view; }
  void SetDocument(CZavDoc* document);
  CTabGroupDlg& Strip() { return *m_strip; }

  // ----- creation and appearance -----
  void CreateTabGroups();
  bool UpdateAppearance() override;
  int SetBkColor(COLORREF colour) override;
  void UpdateHeight();
  void LayoutTabGroup();
  int GetCompanyLogoWidth() const;

  // ----- tabs -----
  void AddTab(int type, int number, const QString& title, int position);
  void RemoveTab(int type, int number);
  void RemoveAllTabs();
  void RemoveTabByKey(int key);
  void SelectTab(int type, int number);
  void SelectTabByKey(int key);
  void SelectNextTabOfType(int type) { m_strip->SelectNextOfType(type, false); }
  void SelectPreviousTabOfType(int type) { m_strip->SelectNextOfType(type, true); }
  void ClearSelection() { m_strip->ClearSelection(); }
  void SetTabText(int type, int number, const QString& text, const QString& tooltip);
  void RenameTab(int type, int number, const QString& text, const QString& tooltip);
  void UpdateViewTitle();
  void GetSelectedTab(int& type, int& number) const;
  void GetSelectedKey(int& key, int& setId) const;
  QString GetTabText(int type, int number) const;
  int GetTabCount(int type) const;
  int GetFirstKey(int type) const;
  int GetKeyAt(int type, int index) const;
  std::vector<int> GetTabNumbers(int type) const;
  int GetLastTabPosition(int type) const { return m_strip->GetLastSetOfType(type); }
  bool IsTabClosable(int type, int number) const;
  void RefreshTabFlags();
  bool IsSingleLine() const { return m_singleLine; }

  static int MakeKey(int type, int number) { return type * 10 + number; }
  static int TypeOfKey(int key) { return key / 10; }
  static int NumberOfKey(int key) { return key % 10; }

  // ----- Ctrl+Tab -----
  void SwitchTab(int direction) override;
  void EndTabSwitch() override;

  LRESULT onAppMessage(zui::AppMessage& message) override;

 protected:
  bool OnInitDialog() override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  LRESULT OnTabSelChanged(const TabRecord& record);
  LRESULT OnTabClosed(const TabRecord& record);
  // True when the folder's deletion is the header's: the tab then goes once the server has deleted it.
  bool OnDeleteFolderTab(const TabRecord& record);
  LRESULT OnQueryDeleteTab(BYTE* answer, const TabRecord& record);
  void OnNewTab(int position, int type);
  // The new folder tab goes on once the folders' names have come: a folder of
  // the name is replaced (deleted on a worker) only when the user agrees.
  void GoOnWithNewFolderTab();
  QString TitleOfTab(int type, int number) const;
  bool Bitmaps(QImage& underline, QImage& product, QImage& company) const;
  void Trace(const char* step) const;

  CTabGroupDlg* m_strip; // child window
  IHeaderView* m_view = nullptr;
  CZavDoc* m_document = nullptr;
  bool m_switching = false;
  bool m_removing = false;
  int m_lastProgramSelection = -1;
  bool m_singleLine = true;
  // The folder tab asked for while its check or its replacement runs on a worker.
  struct NewFolderTab {
    QString name;
    int position = -1;
    unsigned generation = 0;
    bool deleting = false;
  };
  std::optional<NewFolderTab> m_newFolderTab;
  unsigned m_newFolderGeneration = 0;
  QSet<QString> m_deletingFolders; // folders whose tabs were deleted, while the server deletes them
};
