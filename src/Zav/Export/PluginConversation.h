#pragma once
// One export as a conversation with the plug-in, run on a worker: the hits
// handed over, the plug-in's requests answered (texts fetched, attachments
// downloaded, files written) until it is satisfied, ended by its error level
// or by a cancel. It touches no window: the progress it reports and the
// cancel it reads go through the given progress, and what the user must be
// told comes back in the result.
#include "Export/ExportPluginLoader.h"
#include "platform/com/ComPtr.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <vector>

class IOutputProgress;
struct IZavTreffer;

enum class PluginRunOutcome { Done, PluginLevel, Failed, Cancelled, NotInstalled };

struct PluginRunInput {
  int64_t request = 0; // the plug-in's recall request, 0 for a user's export
  std::vector<CComPtr<IZavTreffer>> hits;
  uint32_t mode = 0;
  QString profile, target;
  bool tavexCustom = false;
};

struct PluginRunResult {
  PluginRunOutcome outcome = PluginRunOutcome::Done;
  bool started = false;  // the plug-in took the start (its recall profile below is its answer)
  QStringList warnings;  // in the order they came, each once per batch
  QString failure;       // the message of a failed export
  QString recallProfile; // the profile a recall repeats
  bool keepForRecall = false;
};

// Runs the conversation; showProgress is asked once the plug-in wants a
// progress (null: none), and the user's cancel comes through that progress.
// stop (sign-out, the program's or the bridge's end) is read before the
// start, each batch and each request, with or without a progress: it ends
// the export as cancelled, the files of the batch under way removed.
PluginRunResult RunPluginConversation(const ExportPluginEntries& entries, const PluginRunInput& input,
                                      const std::function<IOutputProgress*()>& showProgress,
                                      const std::atomic_bool& stop);
