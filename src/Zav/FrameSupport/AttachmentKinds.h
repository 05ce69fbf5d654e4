#pragma once
// The attachment kinds the options pane lists for the article and for the
// hit list's articles. Reading a hit's attachments may ask its server, so
// the source hands the pane a job that a worker runs; the pane shows the
// kinds when the job's answer arrives.
#ifndef Q_MOC_RUN
#include "Output/OutputOptions.h"
#endif
#include "uikit/WinDefs.h"

#include <functional>
#include <memory>

// The options pane's message: a gathering of kinds is done (wParam: its
// generation; payload: std::shared_ptr<COutputOptions> whose catalogues and
// hits with pictures hold the kinds).
constexpr UINT WM_FILEOPTIONS_ATTACHMENTS = 0xA5F9;

class IAttachmentKindSource {
 public:
  virtual ~IAttachmentKindSource() = default;
  using Gathering = std::function<std::shared_ptr<COutputOptions>()>;
  // UI thread: the job that reads the kinds of the article (area 1) and of
  // the hit list's hits (area 4, each kind marked with the selections it is
  // met in); run on a worker, it may not touch widgets.
  virtual Gathering Gatherer() = 0;
  // Runs the work on a worker; false when there is none.
  virtual bool RunOnWorker(std::function<void()> work) = 0;
};
