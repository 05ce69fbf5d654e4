#pragma once
// The bridge to the export plug-in, as the rest of the program reaches it:
// one bridge per process (none while no plug-in is installed), and the
// plug-in lock that keeps a recall and the bridge's end from running into
// each other. The lock may be taken again by the thread that holds it, so a
// recall asked for while one runs on the same thread runs nested.
#include "uikit/WinDefs.h"

#include <memory>

class QToolBar;

class CTavexCaller {
 public:
  virtual ~CTavexCaller() = default;

  // Repeats the plug-in's last export as it asked (withoutHits: the plug-in
  // fetches what it needs itself).
  virtual void Recall(LPARAM request, bool withoutHits) = 0;
  // Tells the plug-in that the bridge ends.
  virtual void Shutdown() = 0;
  // The main frame's Plugins bar (null without one) after a sign-in: the
  // bridge shows and hides its buttons itself.
  virtual void SetupToolbar(QToolBar* bar) { (void)bar; }

  // The one bridge, or null while there is none.
  static CTavexCaller* GetInstance();
  // The plug-in's recall under the plug-in lock; the plug-in's failures are
  // swallowed, and nothing happens without a bridge.
  static void DoRecall(LPARAM request, bool withoutHits);
  // Shuts the bridge down under the plug-in lock and drops it.
  static void DestroyTavexInst();
  // Installs the bridge once the plug-in is loaded; one already there ends first.
  static void SetInstance(std::unique_ptr<CTavexCaller> bridge);
};
