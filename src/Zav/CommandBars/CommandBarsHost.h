#pragma once
// What the customise dialog needs of the window whose command bars it edits.
#include "uikit/WinDefs.h"

#include <vector>

class QAction;
class QToolBar;

// The command bars' own options (the dialog's options page).
struct CommandBarsOptions {
  bool largeIcons = false;
  bool screenTips = true;
  friend bool operator==(const CommandBarsOptions&, const CommandBarsOptions&) = default;
};

class ICommandBarsHost {
 public:
  virtual ~ICommandBarsHost() = default;
  // The bars the user may show, hide and fill, in the window's order.
  virtual std::vector<QToolBar*> CommandBars() = 0;
  // The one action of a command (its text and picture).
  virtual QAction* CommandAction(UINT id) = 0;
  // Appends the command's control (button, wide button, combo) to the bar.
  virtual void AddCommandToBar(QToolBar* bar, UINT id) = 0;
  // Removes the command's control from the bar; false when it holds none.
  virtual bool RemoveCommandFromBar(QToolBar* bar, UINT id) = 0;
  // Fills the bar again from its resource.
  virtual void ResetBar(QToolBar* bar) = 0;
  virtual CommandBarsOptions Options() = 0;
  virtual void SetOptions(const CommandBarsOptions& options) = 0;
};
