#pragma once
// The program's side of the export plug-in: its targets as commands
// (33600 on, one per target), the state of each for the hits, and one export
// at a time as a conversation run on a worker. The window's thread keeps the
// progress window and its Cancel; the worker's progress steps and its result
// (warnings, failure, the hits kept for a recall) come back as messages
// posted to the bridge's own window with the export's generation.
// The progress window lets events through, so the export's end, a newer
// export or the bridge's own end can come within any of its calls: each is
// checked for when such a call returns.
#include "Export/ExportPluginLoader.h"
#include "Export/PluginConversation.h"
#include "Export/PluginStepSlot.h"
#include "Output/TavexCaller.h"
#include "uikit/AppMessage.h"

#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class CPluginRunWindow;
struct IZavConnection;
class CPluginSession;
class IOutputProgress;

inline constexpr UINT WM_PLUGIN_RUN_PROGRESS = 0xA705; // wParam: generation; the steps wait in the run's slot
inline constexpr UINT WM_PLUGIN_RUN_DONE = 0xA706;     // wParam: generation; payload PluginRunResult

// The first command id of a target; the last one is 33798.
inline constexpr UINT kFirstPluginTargetId = 33600;

// "profile?target" into its two names; a text without a target (no question
// mark, or one at its end) names the whole profile.
std::pair<QString, QString> SplitTargetParam(const QString& param);
// The plug-in's state code as the program takes it: 1, 2 or 3, else 0.
int PluginStateCode(int32_t code);

class CExportPluginBridge : public CTavexCaller {
 public:
  struct Host {
    // The progress window (null: none shown), and its end; the window's thread.
    std::function<IOutputProgress*(const QString& caption)> showProgress;
    std::function<void()> hideProgress;
    // Shows a failure or warning of the plug-in's export; the window's thread.
    std::function<void(const QString& text)> warn;
    // Hands the plug-in's recall request to the main frame; any thread.
    std::function<void(LPARAM request, bool withoutHits)> postRecall;
    // Runs the conversation on a worker; false when none starts (default: a search thread).
    std::function<bool(std::function<void()>)> runWorker;
    // The connection the plug-in's web-service calls of an export go over,
    // taken when the export starts; the window's thread (default: the program's).
    std::function<CComPtr<IZavConnection>()> connection;
    // Keeps an export's stop flag for the sign-out and the program's end,
    // which set it before they wait for the workers; the window's thread.
    std::function<void(const std::shared_ptr<std::atomic_bool>& stop)> stopAtLogout;
    // An export started or ended: the commands' states in the windows follow; the window's thread.
    std::function<void()> busyChanged;
    // Whether the plug-in's texts are the customer's own form.
    bool tavexCustom = false;
    // The plug-in's folder: its icons are taken from there only.
    QString pluginFolder;
  };

  CExportPluginBridge(std::unique_ptr<CExportPlugin> plugin, Host host);
  // Stops a running export and tells the plug-in to end if nobody did (a
  // bridge a newer sign-in overtook).
  ~CExportPluginBridge() override;

  void Recall(LPARAM request, bool withoutHits, std::function<void()> ended) override;
  bool Running() const override { return m_run.has_value(); }
  void Shutdown() override;
  void SetupToolbar(QToolBar* bar) override;
  void Configure() override;
  bool CanConfigure() override;
  std::vector<CTavexCommand> Commands() override;
  void Execute(UINT id, const std::vector<CComPtr<IZavTreffer>>& hits) override;
  void Export(int mode, const std::vector<CComPtr<IZavTreffer>>& hits) override;
  bool NeedsSelection(UINT id, int mode) override;
  TavexEnabling Enabling(UINT id) override;
  bool EnabledWithoutHits(UINT id) override;
  int CheckCommand(UINT id) override;
  int UpdateFor(UINT id, const std::vector<CComPtr<IZavTreffer>>& hits) override;

  // How the last export ended, once its result arrived (for the tests and the log).
  using Outcome = PluginRunOutcome;
  Outcome LastOutcome() const { return m_lastOutcome; }
  // The worker's messages (the bridge's window hands them on).
  void OnRunMessage(zui::AppMessage& message);
  // The parameter of a target ("profile?target"), empty for another id.
  QString ParamOfCommand(UINT id) const;
  bool IsProfileCommand(UINT id) const;
  const QString& RecallProfile() const { return m_recallProfile; }
  std::size_t RecallHitCount() const { return m_recallHits.size(); }

 private:
  struct Target {
    UINT id;
    QString param;
    const ExportPluginTarget* target;
  };
  const Target* TargetOf(UINT id) const;
  QIcon IconOf(const Target& target) const;
  // The export that runs, as the window's thread knows it.
  struct Run {
    WPARAM generation = 0;
    std::shared_ptr<std::atomic<bool>> cancel; // the user's Cancel
    std::shared_ptr<std::atomic_bool> stop;    // the session's or the bridge's end: nobody is told
    std::shared_ptr<CPluginStepSlot> steps;
    std::vector<CComPtr<IZavTreffer>> hits;
    IOutputProgress* progress = nullptr;
    std::function<void()> ended;
  };
  struct WaitingRecall {
    LPARAM request = 0;
    bool withoutHits = false;
    std::function<void()> ended;
  };
  const CExportPlugin& Plugin() const;
  void StartExport(int64_t request, const std::vector<CComPtr<IZavTreffer>>& hits, uint32_t mode,
                   const QString& profile, const QString& target, std::function<void()> ended);
  void TakeSteps();
  void Finish(const PluginRunResult& result);
  void StartWaitingRecall();
  void PollCancel();
  void StopRun();

  std::shared_ptr<CPluginSession> m_session;
  Host m_host;
  std::vector<Target> m_targets;
  QString m_recallProfile;
  std::vector<CComPtr<IZavTreffer>> m_recallHits;
  Outcome m_lastOutcome = Outcome::Done;
  std::unique_ptr<CPluginRunWindow> m_window; // made on the window's thread at the first export
  WPARAM m_generation = 0;
  std::optional<Run> m_run;
  std::optional<WaitingRecall> m_waitingRecall; // a recall asked for while a user's export ran
  bool m_takingSteps = false;                   // within TakeSteps, which takes what comes meanwhile
  bool m_sessionGone = false;                   // an export was stopped: the sign-out came, no recall runs
  std::shared_ptr<int> m_alive = std::make_shared<int>(0); // gone with the bridge, for the calls that let events through
};
