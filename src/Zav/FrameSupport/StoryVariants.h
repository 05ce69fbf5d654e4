#pragma once
// The story variants (editions) of the hits a save or print takes. The hit
// list knows them and owns the control that edits the choice; the options
// pane reaches both only through these interfaces. Asking the hits for their
// editions goes to the server, so the gathering runs on a worker.
#include "uikit/WinDefs.h"

#include <cstddef>
#include <functional>
#include <memory>

class QWidget;

// The options pane's message: a gathering is done (wParam: its generation;
// payload: std::shared_ptr<CStoryVariants>).
constexpr UINT WM_FILEOPTIONS_VARIANTS = 0xA5F8;

// A gathered list of pairs {hit, variant text}, opaque to the pane.
class CStoryVariants {
 public:
  virtual ~CStoryVariants() = default;
  virtual std::size_t Count() const = 0;
};

// The control over a gathered list: a mode box (all, none, the detailed
// choice) and the report of the hits' chosen variants.
class IStoryVariantControl {
 public:
  virtual ~IStoryVariantControl() = default;
  virtual QWidget* Widget() = 0;
  // A new gathering replaces the list the report shows.
  virtual void SetVariants(std::shared_ptr<CStoryVariants> variants) = 0;
  // twoOnly: all and none alone, without the detailed choice.
  virtual void SetModeItems(bool twoOnly) = 0;
  virtual int GetModeIndex() const = 0;
  // An index no longer offered selects the stored mode.
  virtual void SelectMode(int index) = 0;
  // The report is edited only in the detailed mode; enable false shuts all.
  virtual void EnableControls(bool enable) = 0;
  // Stores the mode and writes the edited choice back into the list.
  virtual void SaveSelection() = 0;
};

class IStoryVariantSource {
 public:
  virtual ~IStoryVariantSource() = default;
  using Gathering = std::function<std::shared_ptr<CStoryVariants>()>;
  // UI thread: the job gathering the variants of the selected (1) or pinned
  // (2) hits; it is run on a worker and may not touch widgets.
  virtual Gathering Gatherer(int titlesSelection) = 0;
  // Runs the work on a worker; false when there is none.
  virtual bool RunOnWorker(std::function<void()> work) = 0;
  // UI thread: the control over the list, a child of parent (which owns it).
  virtual IStoryVariantControl* CreateControl(std::shared_ptr<CStoryVariants> variants, QWidget* parent) = 0;
};
