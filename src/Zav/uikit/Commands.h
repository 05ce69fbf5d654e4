#pragma once
// Commands by numeric id. A command goes along the routing chain of its
// top-level window until a target handles it; the update pass asks the same
// chain for enable, check and text state and applies it to the command's
// QAction. Update passes run before a menu shows, after focus changes and
// after every command.
#include "uikit/WinDefs.h"

#include <QAction>
#include <QKeySequence>
#include <QObject>
#include <QPointer>

#include <functional>
#include <map>
#include <optional>
#include <vector>

class QMenu;

namespace zui {

// What an update handler sets for one command.
class CmdUI {
 public:
  explicit CmdUI(UINT id) : m_nID(id) {}
  UINT m_nID;
  void Enable(bool on = true) { m_enabled = on; }
  void SetCheck(int check = 1) { m_check = check; } // 0 off, 1 on, 2 indeterminate
  void SetRadio(bool on = true) { m_check = on ? 1 : 0; }
  void SetText(const QString& text) { m_text = text; }
  // What a toolbar button shows under the pointer and the status bar says of the command.
  void SetToolTip(const QString& tip) { m_toolTip = tip; }
  void SetDescription(const QString& description) { m_description = description; }
  bool enabled() const { return m_enabled; }
  int check() const { return m_check; }
  const std::optional<QString>& text() const { return m_text; }
  const std::optional<QString>& toolTip() const { return m_toolTip; }
  const std::optional<QString>& description() const { return m_description; }

 private:
  bool m_enabled = true;
  int m_check = 0;
  std::optional<QString> m_text;
  std::optional<QString> m_toolTip;
  std::optional<QString> m_description;
};

class CommandTarget {
 public:
  virtual ~CommandTarget() = default;
  // True when handled; the chain stops at the first target that handles.
  virtual bool onCommand(UINT id) = 0;
  // True when this target decides the command's state.
  virtual bool onUpdateCommand(CmdUI& cmdUI) { (void)cmdUI; return false; }
};

// The routing chain of one top-level window and its QActions, one per id.
class CommandRouter : public QObject {
  Q_OBJECT
 public:
  explicit CommandRouter(QWidget* window);
  ~CommandRouter() override;

  // The chain, asked afresh for every command (it follows the active view).
  void setChain(std::function<std::vector<CommandTarget*>()> chain);
  std::vector<CommandTarget*> chain() const;

  // Routes the command; false when no target handled it. Runs an update pass after.
  bool execute(UINT id);
  // The state of one command as the chain decides it; a command that no
  // target handles and none updates is disabled.
  CmdUI query(UINT id) const;

  // The action of id (created on first use, text, icon and shortcut from the
  // resources; its trigger executes the command).
  QAction* action(UINT id);
  bool hasAction(UINT id) const { return m_actions.count(id) != 0; }
  // Applies the chain's state to every action.
  void updateActions();
  // The actions' texts and tips anew from the resources (another language).
  void retranslate();
  // Runs an update pass whenever the menu is about to show.
  void watchMenu(QMenu* menu);

  static CommandRouter* forWindow(QWidget* widget);

 protected:
  // Before a key of the window is matched against the shortcuts, the state
  // of the commands bound to it is asked afresh: a command that came on
  // since the last update pass (a message just shown) answers its key.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<QWidget> m_window;
  std::function<std::vector<CommandTarget*>()> m_chain;
  std::map<UINT, QAction*> m_actions;
  bool m_updating = false;
};

} // namespace zui
