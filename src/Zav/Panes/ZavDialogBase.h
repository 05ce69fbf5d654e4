#pragma once
// The base of every pane dialog of the program: the main view and document
// it serves, the search-tab kind (display mode) and tab number with the help
// context id derived from them, typed access to its sibling panes, Ctrl+Tab
// between the open tabs, the link look of its title bar and a hook through
// which it can take the shared menu and toolbar commands.
#include "FrameManager/FMDialogBase.h"
#include "FrameManager/MainView.h"
#include "FrameManager/ZavFrameSetInfo.h"
#include "uikit/Commands.h"

class CZavDoc;
class ITabHeader;

constexpr int kHelpContextBase = 0x20000;

class CZavDialogBase : public CFMDialogBase {
  Q_OBJECT
 public:
  explicit CZavDialogBase(QWidget* parent = nullptr);
  ~CZavDialogBase() override;

  void SetMainView(IMainView* view) { m_mainView = view; }
  IMainView* GetMainView() const { return m_mainView; }
  CZavDoc* GetDocument() const { return m_document; }

  // Display mode := mode; help id := 0x20000 + 16 × mode + help base.
  virtual bool SetDisplayMode(unsigned mode);
  int GetDisplayMode() const { return m_displayMode; }
  void SetTabNumber(int number) { m_tabNumber = number; }
  int GetTabNumber() const { return m_tabNumber; }
  // The find commands of the main frame: nothing is found here.
  virtual bool FindText(const QString& text, int flags);
  // The find dialog's events; null when the dialog closes.
  virtual bool OnFindReplace(QWidget* findDialog);
  virtual int GetHelpId() const { return m_helpId; }
  // The shared commands: not handled here, so they travel on.
  virtual bool OnCommandEx(UINT id);
  // Disables the command unless the pane overrides it.
  virtual void OnUpdateCommand(zui::CmdUI* ui);
  // Whether the pane takes part in the shared commands at all.
  static bool IsSharedCommand(UINT id);

  void SetFrameInfo(CFMFrameInfo* root) override;
  bool UpdateAppearance() override;
  CZavFrameSetInfo& FrameSet() { return m_frameSet; }

  // The keyboard step every key of the pane passes first (Ctrl+Tab); true
  // when it took the key.
  bool PreTranslateKey(QKeyEvent* event);
  // The tab header a pane of this view switches (tests may replace it).
  static void SetTabHeaderSource(std::function<ITabHeader*(QWidget* hostView)> source);
  static bool IsTabSwitchInProgress();

 protected:
  void SetHelpBase(int base) { m_helpBase = base; }
  bool eventFilter(QObject* watched, QEvent* event) override;
  // The same, for a pane whose focus stays where it was when Ctrl+Tab switches the tab.
  bool FilterKeepingFocus(QObject* watched, QEvent* event);
  bool event(QEvent* event) override;

 private:
  IMainView* m_mainView;
  CZavDoc* m_document;
  int m_displayMode = 0;
  int m_tabNumber = -1;
  int m_helpBase = 0;
  int m_helpId = kHelpContextBase;
  CZavFrameSetInfo m_frameSet;
};

// The empty pane: a place in a layout where no real pane belongs.
class CDlgDummy : public CZavDialogBase {
  Q_OBJECT
 public:
  using CZavDialogBase::CZavDialogBase;
};

// The plain pane that stands in for a pane kind not built yet (its object
// name is the kind), so one missing pane never fails a layout.
class CDlgPlaceholder : public CZavDialogBase {
  Q_OBJECT
 public:
  CDlgPlaceholder(int frameId, QString kind);
  int GetFrameId() const { return m_frameId; }
  const QString& GetKind() const { return m_kind; }

 private:
  int m_frameId;
  QString m_kind;
};
