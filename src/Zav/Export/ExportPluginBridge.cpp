#include "Export/ExportPluginBridge.h"

#include "Export/ExportStrings.h"
#include "Export/PluginRecords.h"
#include "Export/PluginSession.h"
#include "Output/OutputServices.h"
#include "app/bridges/AppCore.h"
#include "app/bridges/SearchThreadWork.h"
#include "middleware/interfaces/IZavConnection.h"
#include "uikit/Commands.h"
#include "uikit/Strings.h"

#include <QAction>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>
#include <QToolBar>
#include <QWidget>

#include <string>

// The bridge's own window, never shown: the worker's messages arrive here,
// and while a progress window is up its Cancel is asked for now and then.
// The bridge may end within a message it hands on (the progress window lets
// a new sign-in through): the window then outlives that message.
class CPluginRunWindow : public QWidget, public zui::AppMessageHandler {
 public:
  explicit CPluginRunWindow(CExportPluginBridge& bridge) : m_bridge(&bridge) {
    m_poll.setInterval(100);
    QObject::connect(&m_poll, &QTimer::timeout, this, [this] { HandOn(m_tick); });
  }
  LRESULT onAppMessage(zui::AppMessage& message) override {
    if (message.message != WM_PLUGIN_RUN_PROGRESS && message.message != WM_PLUGIN_RUN_DONE) return 0;
    HandOn(message);
    return 1;
  }
  void Poll(bool on) {
    if (on) m_poll.start();
    else m_poll.stop();
  }
  // The bridge ends: the window goes now, or after the message it is in.
  static void Dispose(std::unique_ptr<CPluginRunWindow> window) {
    window->m_bridge = nullptr;
    window->m_poll.stop();
    if (window->m_handling > 0) window.release()->deleteLater();
  }

 private:
  void HandOn(zui::AppMessage& message) {
    if (!m_bridge) return;
    // A box opened within the message runs a loop of its own, which may
    // carry out the deferred delete of a bridge that ended meanwhile.
    const QPointer<CPluginRunWindow> self(this);
    ++m_handling;
    try {
      m_bridge->OnRunMessage(message);
    } catch (...) {
      // Nothing crosses the event handler; the export's own failures come in its result.
    }
    if (self) --m_handling;
  }

  CExportPluginBridge* m_bridge;
  int m_handling = 0;
  QTimer m_poll;
  zui::AppMessage m_tick; // message 0: only the cancel is asked
};

namespace {

constexpr UINT kLastPluginTargetId = 33798;
// A button of the plug-in's bar carries its target's parameter; the bar's
// separator before its own last button is marked the same way.
constexpr char kTargetParamProperty[] = "zavPluginTarget";
constexpr char kGroupProperty[] = "zavPluginGroup";

// The worker's side of the progress: steps left in the run's slot (a
// message posted when none is on its way), the cancel read from the flag the
// window's thread sets.
class CPostedProgress : public IOutputProgress {
 public:
  CPostedProgress(HWND target, WPARAM generation, std::shared_ptr<std::atomic<bool>> cancel,
                  std::shared_ptr<CPluginStepSlot> steps)
      : m_target(target), m_generation(generation), m_cancel(std::move(cancel)), m_steps(std::move(steps)) {}
  void Show() { Post(PluginRunStep{true, false, {}, 0}); }
  bool IsCancelled() override { return m_cancel->load(); }
  void SetTextAndPosition(const QString& text, int position) override {
    Post(PluginRunStep{false, true, text, position});
  }

 private:
  void Post(const PluginRunStep& step) {
    if (m_steps->Put(step)) zui::postAppMessage(m_target, WM_PLUGIN_RUN_PROGRESS, m_generation, 0);
  }
  HWND m_target;
  WPARAM m_generation;
  std::shared_ptr<std::atomic<bool>> m_cancel;
  std::shared_ptr<CPluginStepSlot> m_steps;
};

// The conversation's hold on the plug-in, given back once: by the worker
// before it posts its result, or when the work is dropped unrun.
class CClaimHeld {
 public:
  explicit CClaimHeld(std::shared_ptr<CPluginSession> session) : m_session(std::move(session)) {}
  ~CClaimHeld() { Drop(); }
  CClaimHeld(const CClaimHeld&) = delete;
  CClaimHeld& operator=(const CClaimHeld&) = delete;
  void Drop() {
    if (!m_dropped.exchange(true)) m_session->Release();
  }

 private:
  std::shared_ptr<CPluginSession> m_session;
  std::atomic<bool> m_dropped{false};
};

PluginRunResult FailedRun(UINT text) {
  PluginRunResult result;
  result.outcome = PluginRunOutcome::Failed;
  result.failure = zui::loadString(text);
  return result;
}

} // namespace

std::pair<QString, QString> SplitTargetParam(const QString& param) {
  const qsizetype mark = param.indexOf(u'?');
  if (param.isEmpty() || mark == 0) return {};
  if (mark > 0 && mark < param.size() - 1) return {param.left(mark), param.mid(mark + 1)};
  QString profile = param;
  while (profile.endsWith(u'?')) profile.chop(1);
  return {profile, {}};
}

int PluginStateCode(int32_t code) { return code >= 1 && code <= 3 ? code : 0; }

CExportPluginBridge::CExportPluginBridge(std::unique_ptr<CExportPlugin> plugin, Host host)
    : m_session(std::make_shared<CPluginSession>(std::move(plugin), host.postRecall)), m_host(std::move(host)) {
  if (!m_host.runWorker)
    m_host.runWorker = [](std::function<void()> work) { return RunOnSearchThread(std::move(work), u"ExportPlugin"); };
  if (!m_host.connection)
    m_host.connection = [] {
      IAppCore* app = AppCore();
      return CComPtr<IZavConnection>(app ? app->Connection() : nullptr);
    };
  UINT id = kFirstPluginTargetId;
  for (const ExportPluginProfile& profile : Plugin().Profiles())
    for (const ExportPluginTarget& target : profile.targets) {
      if (id > kLastPluginTargetId) break;
      m_targets.push_back({id++, profile.name + u'?' + target.name, &target});
    }
  m_session->Init();
}

// The plug-in ends now, or once the running export has stopped at its next
// batch or request; that export's result then finds no bridge and is
// dropped. Its library goes with the session's last holder, and only then
// may a new sign-in open it again.
CExportPluginBridge::~CExportPluginBridge() {
  StopRun();
  m_session->Shutdown();
  if (m_window) CPluginRunWindow::Dispose(std::move(m_window));
}

const CExportPlugin& CExportPluginBridge::Plugin() const { return m_session->Plugin(); }

const CExportPluginBridge::Target* CExportPluginBridge::TargetOf(UINT id) const {
  for (const Target& target : m_targets)
    if (target.id == id) return &target;
  return nullptr;
}

QString CExportPluginBridge::ParamOfCommand(UINT id) const {
  const Target* target = TargetOf(id);
  return target ? target->param : QString();
}

bool CExportPluginBridge::IsProfileCommand(UINT id) const {
  const Target* target = TargetOf(id);
  return target && SplitTargetParam(target->param).second.isEmpty();
}

// Only a picture file beside the plug-in, never a path it names elsewhere.
QIcon CExportPluginBridge::IconOf(const Target& target) const {
  if (target.target->iconPath.isEmpty() || m_host.pluginFolder.isEmpty()) return {};
  return QIcon(m_host.pluginFolder + u'/' + QFileInfo(target.target->iconPath).fileName());
}

std::vector<CTavexCommand> CExportPluginBridge::Commands() {
  std::vector<CTavexCommand> commands;
  std::size_t first = 0; // where the profile's commands begin
  QString profile;
  for (const Target& target : m_targets) {
    if (target.target->caption.isEmpty()) continue;
    const QString own = SplitTargetParam(target.param).first;
    if (commands.empty() || own != profile) {
      first = commands.size();
      profile = own;
    }
    CTavexCommand command{target.id, target.target->caption, IconOf(target)};
    if (commands.size() > first) {
      commands[first].opensSubmenu = true;
      command.inSubmenuOf = commands[first].id;
    }
    commands.push_back(std::move(command));
  }
  return commands;
}

void CExportPluginBridge::SetupToolbar(QToolBar* bar) {
  zui::CommandRouter* router = zui::CommandRouter::forWindow(bar);
  if (!bar || !router) return;
  // A button stays while its id still names the same target with a picture;
  // one of a target gone (or of a plug-in before) goes.
  for (QAction* action : bar->actions()) {
    if (action->property(kGroupProperty).toBool()) {
      bar->removeAction(action);
      continue;
    }
    const QString param = action->property(kTargetParamProperty).toString();
    if (param.isEmpty()) continue;
    const Target* target = TargetOf(action->data().toUInt());
    if (target && target->param == param && !target->target->iconPath.isEmpty()) {
      // The router's texts are the resources' after a change of language.
      action->setText(target->target->caption);
      action->setToolTip(target->target->caption);
      action->setIcon(IconOf(*target));
      continue;
    }
    bar->removeAction(action);
    action->setProperty(kTargetParamProperty, QVariant());
  }
  for (const Target& target : m_targets) {
    if (target.target->iconPath.isEmpty()) continue;
    QAction* action = router->action(target.id);
    if (bar->actions().contains(action)) continue;
    action->setProperty(kTargetParamProperty, target.param);
    action->setText(target.target->caption);
    action->setToolTip(target.target->caption);
    action->setIcon(IconOf(target));
    const QList<QAction*> actions = bar->actions();
    if (actions.isEmpty()) bar->addAction(action);
    else bar->insertAction(actions.back(), action);
  }
  // The bar's own last button (the settings) stands apart from the targets.
  const QList<QAction*> actions = bar->actions();
  if (actions.size() > 1) {
    QAction* group = bar->insertSeparator(actions.back());
    group->setProperty(kGroupProperty, true);
  }
}

bool CExportPluginBridge::CanConfigure() { return !Running() && !m_session->EndAsked(); }

void CExportPluginBridge::Configure() {
  if (CanConfigure()) Plugin().Entries().configure();
}

void CExportPluginBridge::Execute(UINT id, const std::vector<CComPtr<IZavTreffer>>& hits) {
  const QString param = ParamOfCommand(id);
  if (param.isEmpty() || Running()) return;
  const auto [profile, target] = SplitTargetParam(param);
  StartExport(0, hits, 0, profile, target, {});
}

void CExportPluginBridge::Export(int mode, const std::vector<CComPtr<IZavTreffer>>& hits) {
  if (!Running()) StartExport(0, hits, mode == 2 ? 2u : 1u, {}, {}, {});
}

void CExportPluginBridge::Recall(LPARAM request, bool withoutHits, std::function<void()> ended) {
  if (m_sessionGone) {
    if (ended) ended();
    return;
  }
  if (Running()) {
    // Only a user's export can run here (the recall queue sends one at a
    // time); the recall starts after it. One kept before is over unstarted.
    std::optional<WaitingRecall> replaced =
        std::exchange(m_waitingRecall, WaitingRecall{request, withoutHits, std::move(ended)});
    if (replaced && replaced->ended) replaced->ended();
    return;
  }
  const std::vector<CComPtr<IZavTreffer>> hits = withoutHits ? std::vector<CComPtr<IZavTreffer>>{} : m_recallHits;
  StartExport(static_cast<int64_t>(request), hits, 0, m_recallProfile, {}, std::move(ended));
}

void CExportPluginBridge::Shutdown() {
  StopRun();
  m_session->Shutdown();
}

void CExportPluginBridge::StopRun() {
  if (m_run) m_run->stop->store(true);
}

bool CExportPluginBridge::NeedsSelection(UINT id, int mode) {
  if (mode != 0) return true;
  const Target* target = TargetOf(id);
  return !target || (target->target->flags & ZAV_EXPORT_TARGET_NEEDS_HITS);
}

TavexEnabling CExportPluginBridge::Enabling(UINT id) {
  const Target* target = TargetOf(id);
  // While an export runs the plug-in is asked nothing on this thread, nor after its end.
  if (!target || Running() || m_session->EndAsked()) return TavexEnabling::Never;
  // Another profile at work keeps this one's targets back.
  const QString own = SplitTargetParam(target->param).first;
  for (const ExportPluginProfile& profile : Plugin().Profiles())
    if (profile.name != own && Plugin().Entries().active(profile.name.toStdString().c_str()))
      return TavexEnabling::Never;
  return TavexEnabling::Ask;
}

bool CExportPluginBridge::EnabledWithoutHits(UINT id) {
  const Target* target = TargetOf(id);
  return target && (IsProfileCommand(id) || (target->target->flags & ZAV_EXPORT_TARGET_ALWAYS_ENABLED));
}

int CExportPluginBridge::CheckCommand(UINT id) { return UpdateFor(id, {}); }

int CExportPluginBridge::UpdateFor(UINT id, const std::vector<CComPtr<IZavTreffer>>& hits) {
  const QString param = ParamOfCommand(id);
  if (param.isEmpty()) return 0;
  if (Running() || m_session->EndAsked()) return 2;
  const auto [profile, target] = SplitTargetParam(param);
  CPluginRecords records; // this check's own, freed when it returns
  records.AddArticles(hits, false);
  return PluginStateCode(Plugin().Entries().check(profile.toStdString().c_str(), target.toStdString().c_str(),
                                                   records.Articles(), records.ArticleCount()));
}

void CExportPluginBridge::StartExport(int64_t request, const std::vector<CComPtr<IZavTreffer>>& given, uint32_t mode,
                                      const QString& profile, const QString& target, std::function<void()> ended) {
  const auto over = [&ended] {
    if (ended) ended();
  };
  if (mode == 0 && Plugin().Profiles().empty()) {
    // A plug-in without profiles offers the two fixed exports only.
    m_lastOutcome = Outcome::NotInstalled;
    if (m_host.warn) m_host.warn(zui::loadString(exportstrings::kPluginNotInstalled));
    return over();
  }
  if (!m_window) m_window = std::make_unique<CPluginRunWindow>(*this);
  if (!m_session->Claim(m_host.connection ? m_host.connection() : CComPtr<IZavConnection>())) {
    // The plug-in was told to end.
    m_lastOutcome = Outcome::Failed;
    if (m_host.warn) m_host.warn(zui::loadString(exportstrings::kPluginNotStarted));
    return over();
  }
  auto claim = std::make_shared<CClaimHeld>(m_session);
  PluginRunInput input;
  input.request = request;
  if (!given.empty() && given.front()) input.hits = given;
  input.mode = mode;
  input.profile = profile;
  input.target = target;
  input.tavexCustom = m_host.tavexCustom;
  const WPARAM generation = ++m_generation;
  auto cancel = std::make_shared<std::atomic<bool>>(false);
  auto stop = std::make_shared<std::atomic_bool>(false);
  auto steps = std::make_shared<CPluginStepSlot>();
  m_run = Run{generation, cancel, stop, steps, input.hits, nullptr, std::move(ended)};
  // The sign-out waits for this worker: it stops the export first, whether
  // or not a progress window offers a Cancel.
  if (m_host.stopAtLogout) m_host.stopAtLogout(stop);
  if (m_host.busyChanged) m_host.busyChanged();
  const HWND window = zui::windowId(m_window.get());
  auto work = [session = m_session, claim, input = std::move(input), window, generation, cancel, stop, steps] {
    PluginRunResult result;
    try {
      CPostedProgress progress(window, generation, cancel, steps);
      const auto show = [&progress]() -> IOutputProgress* {
        progress.Show();
        return &progress;
      };
      result = RunPluginConversation(session->Plugin().Entries(), input, show, *stop);
    } catch (...) {
      // Nothing of the plug-in's or the server's failure leaves this thread.
      result = FailedRun(exportstrings::kPluginFailed);
    }
    claim->Drop();
    zui::postAppMessage(window, WM_PLUGIN_RUN_DONE, generation, 0,
                        std::make_unique<zui::PayloadOf<PluginRunResult>>(std::move(result)));
  };
  bool started = false;
  try {
    started = m_host.runWorker(std::move(work));
  } catch (...) {
    // A thread that cannot be made is a worker that did not start.
  }
  if (!started) {
    // No worker: the export does not happen here either, and the user hears so.
    claim->Drop();
    Finish(FailedRun(exportstrings::kPluginNotStarted));
  }
}

// Cancel of the progress window becomes the worker's flag: it stops after the
// request it is answering and removes that batch's files.
void CExportPluginBridge::PollCancel() {
  if (m_run && m_run->progress && m_run->progress->CancelPressed()) m_run->cancel->store(true);
}

void CExportPluginBridge::OnRunMessage(zui::AppMessage& message) {
  if (message.message == 0) return PollCancel();
  if (!m_run || message.wParam != m_run->generation) return; // an export before
  if (message.message == WM_PLUGIN_RUN_DONE) {
    if (const PluginRunResult* result = message.payloadAs<PluginRunResult>()) Finish(*result);
    return;
  }
  TakeSteps();
}

// Shows the steps the worker left. The progress window's calls let events
// through, so within one the export may end, a waiting recall start, or the
// bridge go; a step message then is left to this loop, which takes the slot
// of whichever export runs when the call returns.
void CExportPluginBridge::TakeSteps() {
  if (m_takingSteps) return;
  const std::weak_ptr<int> alive = m_alive;
  struct Taking {
    const std::weak_ptr<int>& alive;
    bool& flag;
    ~Taking() {
      if (!alive.expired()) flag = false;
    }
  } taking{alive, m_takingSteps};
  m_takingSteps = true;
  while (m_run) {
    const std::optional<PluginRunStep> step = m_run->steps->Take();
    if (!step) break;
    const WPARAM generation = m_run->generation;
    const auto same = [&] { return m_run && m_run->generation == generation; };
    // A stopped export's window would open for a user who has gone.
    if (step->show && !m_run->progress && m_host.showProgress && !m_run->stop->load()) {
      // A copy: the host's own must outlive its call even when the bridge does not.
      const auto showProgress = m_host.showProgress;
      IOutputProgress* shown = showProgress(zui::loadString(exportstrings::kPluginCaption));
      if (alive.expired()) return;
      if (!same()) {
        // The export ended while its window opened: nobody else hides it.
        if (shown && m_host.hideProgress) m_host.hideProgress();
        continue;
      }
      m_run->progress = shown;
      if (shown && m_window) m_window->Poll(true);
    }
    if (step->stepped && m_run->progress) {
      m_run->progress->SetTextAndPosition(step->text, step->position);
      if (alive.expired()) return;
      if (!same()) continue;
    }
    PollCancel();
  }
}

void CExportPluginBridge::Finish(const PluginRunResult& result) {
  if (!m_run) return;
  Run run = std::move(*m_run);
  m_run.reset();
  if (m_window) m_window->Poll(false);
  if (run.progress && m_host.hideProgress) m_host.hideProgress();
  m_lastOutcome = result.outcome;
  if (result.started) m_recallProfile = result.recallProfile;
  if (result.started && result.keepForRecall && !Plugin().Profiles().empty()) m_recallHits = run.hits;
  // An export stopped by the sign-out or the program's end tells nobody:
  // the user who started it has gone.
  if (m_host.warn && !run.stop->load()) {
    for (const QString& warning : result.warnings) m_host.warn(warning);
    if (result.outcome == Outcome::Failed && !result.failure.isEmpty()) m_host.warn(result.failure);
  }
  if (m_host.busyChanged) m_host.busyChanged();
  // After a stop the bridge's session has gone: a recall the plug-in asked
  // for meanwhile, or later, would export the kept hits for nobody.
  if (run.stop->load()) m_sessionGone = true;
  const std::weak_ptr<int> alive = m_alive;
  if (run.ended) run.ended();
  if (alive.expired()) return;
  if (m_sessionGone) {
    if (std::optional<WaitingRecall> dropped = std::exchange(m_waitingRecall, std::nullopt); dropped && dropped->ended)
      dropped->ended();
    return;
  }
  StartWaitingRecall();
}

void CExportPluginBridge::StartWaitingRecall() {
  if (!m_waitingRecall || Running()) return;
  WaitingRecall waiting = std::move(*m_waitingRecall);
  m_waitingRecall.reset();
  const std::function<void()> ended = waiting.ended;
  try {
    Recall(waiting.request, waiting.withoutHits, std::move(waiting.ended));
  } catch (...) {
    // Within the worker's result message: the recall is over, the queue goes on.
    if (ended) ended();
  }
}
