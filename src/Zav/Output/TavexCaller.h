#pragma once
// The bridge to the export plug-in, as the rest of the program reaches it:
// one bridge per process (none while no plug-in is installed), and the
// plug-in lock that keeps a recall and the bridge's end from running into
// each other. Recalls run one at a time: one asked for while another runs is
// kept (the newest wins) and starts once the running one has ended, so no
// caller waits for one.
#include "platform/com/ComPtr.h"
#include "uikit/WinDefs.h"

#include <QIcon>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

// Posted by the export plug-in to the main frame: repeat its export without
// the kept hits (the plug-in fetches what it needs), or with them (lParam:
// its request). Either runs on a worker like every export.
constexpr UINT WM_TAVEX_RESTART_RECALL = 0xA27F;
constexpr UINT WM_TAVEX_RECALL = 0xA280;
// Posted to the main frame once a sign-in's plug-in is installed: its bar
// takes the plug-in's buttons.
constexpr UINT WM_TAVEX_INSTALLED = 0xA281;
// Posted to the main frame when an export of the plug-in starts or ends: the
// plug-in's commands in its bars come on or go off with it.
constexpr UINT WM_TAVEX_BUSY_CHANGED = 0xA284;

class QToolBar;
struct IZavTreffer;

// One command the plug-in adds to a menu. A profile of several targets is a
// submenu under its first target's caption, holding the others.
struct CTavexCommand {
  UINT id = 0; // 33600 to 33799
  QString caption;
  QIcon icon;
  bool opensSubmenu = false; // the profile's submenu, no command of its own
  UINT inSubmenuOf = 0;      // the id of the submenu this command stands in
};

// How the plug-in enables one of its commands.
enum class TavexEnabling { Ask, Always, Never };

class CTavexCaller {
 public:
  virtual ~CTavexCaller() = default;

  // Repeats the plug-in's last export as it asked (withoutHits: the plug-in
  // fetches what it needs itself). ended is called once on the window's
  // thread when the recall is over, also when it never started; that may
  // happen before Recall returns.
  virtual void Recall(LPARAM request, bool withoutHits, std::function<void()> ended) = 0;
  // Whether an export runs now: the plug-in's commands wait until it ended.
  virtual bool Running() const { return false; }
  // Tells the plug-in that the bridge ends.
  virtual void Shutdown() = 0;
  // The main frame's Plugins bar (null without one) after a sign-in and
  // once the plug-in is installed: the bridge puts its targets' buttons
  // before the bar's last one and takes away those of targets gone. The
  // buttons are the window's commands, so they run and update like its others.
  virtual void SetupToolbar(QToolBar* bar) { (void)bar; }
  // Opens the plug-in's own settings; whether it can now.
  virtual void Configure() {}
  virtual bool CanConfigure() { return false; }

  // The plug-in's own commands for the row menu; none by default.
  virtual std::vector<CTavexCommand> Commands() { return {}; }
  // Runs one of its commands on the hits.
  virtual void Execute(UINT id, const std::vector<CComPtr<IZavTreffer>>& hits) { (void)id, (void)hits; }
  // Exports the hits in mode 1 or 2.
  virtual void Export(int mode, const std::vector<CComPtr<IZavTreffer>>& hits) { (void)mode, (void)hits; }
  // Whether a command (by id when mode is 0, else the export of that mode) needs hits.
  virtual bool NeedsSelection(UINT id, int mode) { (void)id, (void)mode; return true; }
  // The command's enabling, and whether it is enabled without hits.
  virtual TavexEnabling Enabling(UINT id) { (void)id; return TavexEnabling::Ask; }
  virtual bool EnabledWithoutHits(UINT id) { (void)id; return false; }
  // The plug-in's own check (1 enable, 2 disable, 0 no answer), then its
  // decision for the hits; by default it enables a command with hits.
  virtual int CheckCommand(UINT id) { (void)id; return 0; }
  virtual int UpdateFor(UINT id, const std::vector<CComPtr<IZavTreffer>>& hits) {
    (void)id;
    return hits.empty() ? 2 : 1;
  }

  // The one bridge, or null while there is none.
  static CTavexCaller* GetInstance();
  // The plug-in's recall started under the plug-in lock, or kept for later
  // while one runs; the plug-in's failures are swallowed, and nothing
  // happens without a bridge. The window's thread only.
  static void DoRecall(LPARAM request, bool withoutHits);
  // Shuts the bridge down under the plug-in lock and drops it.
  static void DestroyTavexInst();
  // Installs the bridge once the plug-in is loaded; one already there ends
  // first. A new or no bridge starts with an empty recall queue.
  static void SetInstance(std::unique_ptr<CTavexCaller> bridge);
};
