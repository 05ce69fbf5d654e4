#include "Export/ExportPluginBridge.h"

#include "Export/ExportStrings.h"
#include "Export/PluginRecords.h"
#include "Export/PluginSession.h"
#include "Output/OutputServices.h"
#include "app/bridges/SearchThreadWork.h"
#include "uikit/Strings.h"

#include <QFileInfo>
#include <QTimer>
#include <QWidget>

#include <string>

// The bridge's own window, never shown: the worker's messages arrive here,
// and while a progress window is up its Cancel is asked for now and then.
class CPluginRunWindow : public QWidget, public zui::AppMessageHandler {
 public:
  explicit CPluginRunWindow(CExportPluginBridge& bridge) : m_bridge(bridge) {
    m_poll.setInterval(100);
    QObject::connect(&m_poll, &QTimer::timeout, this, [this] { m_bridge.OnRunMessage(m_tick); });
  }
  LRESULT onAppMessage(zui::AppMessage& message) override {
    if (message.message != WM_PLUGIN_RUN_PROGRESS && message.message != WM_PLUGIN_RUN_DONE) return 0;
    m_bridge.OnRunMessage(message);
    return 1;
  }
  void Poll(bool on) {
    if (on) m_poll.start();
    else m_poll.stop();
  }

 private:
  CExportPluginBridge& m_bridge;
  QTimer m_poll;
  zui::AppMessage m_tick; // message 0: only the cancel is asked
};

namespace {

constexpr UINT kLastPluginTargetId = 33798;

// The worker's side of the progress: steps posted to the bridge's window,
// the cancel read from the flag the window's thread sets.
class CPostedProgress : public IOutputProgress {
 public:
  CPostedProgress(HWND target, WPARAM generation, std::shared_ptr<std::atomic<bool>> cancel)
      : m_target(target), m_generation(generation), m_cancel(std::move(cancel)) {}
  void Show() { Post(PluginRunStep{true, {}, 0}); }
  bool IsCancelled() override { return m_cancel->load(); }
  void SetTextAndPosition(const QString& text, int position) override { Post(PluginRunStep{false, text, position}); }

 private:
  void Post(PluginRunStep step) {
    zui::postAppMessage(m_target, WM_PLUGIN_RUN_PROGRESS, m_generation, 0,
                        std::make_unique<zui::PayloadOf<PluginRunStep>>(std::move(step)));
  }
  HWND m_target;
  WPARAM m_generation;
  std::shared_ptr<std::atomic<bool>> m_cancel;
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
  UINT id = kFirstPluginTargetId;
  for (const ExportPluginProfile& profile : Plugin().Profiles())
    for (const ExportPluginTarget& target : profile.targets) {
      if (id > kLastPluginTargetId) break;
      m_targets.push_back({id++, profile.name + u'?' + target.name, &target});
    }
  m_session->Init();
}

// The plug-in was told to end by Shutdown, when it was; its library goes
// with the session's last holder, which may be an export still running. Its
// result then finds no window and is dropped.
CExportPluginBridge::~CExportPluginBridge() = default;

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

std::vector<CTavexCommand> CExportPluginBridge::Commands() {
  std::vector<CTavexCommand> commands;
  for (const Target& target : m_targets) {
    if (target.target->caption.isEmpty()) continue;
    CTavexCommand command{target.id, target.target->caption, {}};
    // Only a picture file beside the plug-in, never a path it names elsewhere.
    if (!target.target->iconPath.isEmpty() && !m_host.pluginFolder.isEmpty())
      command.icon = QIcon(m_host.pluginFolder + u'/' + QFileInfo(target.target->iconPath).fileName());
    commands.push_back(std::move(command));
  }
  return commands;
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

void CExportPluginBridge::Shutdown() { m_session->Shutdown(); }

bool CExportPluginBridge::NeedsSelection(UINT id, int mode) {
  if (mode != 0) return true;
  const Target* target = TargetOf(id);
  return !target || (target->target->flags & ZAV_EXPORT_TARGET_NEEDS_HITS);
}

TavexEnabling CExportPluginBridge::Enabling(UINT id) {
  const Target* target = TargetOf(id);
  // While an export runs the plug-in is asked nothing on this thread.
  if (!target || Running()) return TavexEnabling::Never;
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
  if (Running()) return 2;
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
  if (!m_session->Claim()) {
    // The plug-in is ending, or the conversation of a bridge before is still on.
    m_lastOutcome = Outcome::Failed;
    if (m_host.warn) m_host.warn(zui::loadString(exportstrings::kPluginNotStarted));
    return over();
  }
  if (!m_window) m_window = std::make_unique<CPluginRunWindow>(*this);
  PluginRunInput input;
  input.request = request;
  if (!given.empty() && given.front()) input.hits = given;
  input.mode = mode;
  input.profile = profile;
  input.target = target;
  input.tavexCustom = m_host.tavexCustom;
  const WPARAM generation = ++m_generation;
  auto cancel = std::make_shared<std::atomic<bool>>(false);
  m_run = Run{generation, cancel, input.hits, nullptr, std::move(ended)};
  const HWND window = zui::windowId(m_window.get());
  auto work = [session = m_session, input = std::move(input), window, generation, cancel] {
    PluginRunResult result;
    try {
      CPostedProgress progress(window, generation, cancel);
      result = RunPluginConversation(session->Plugin().Entries(), input, [&progress]() -> IOutputProgress* {
        progress.Show();
        return &progress;
      });
    } catch (...) {
      // Nothing of the plug-in's or the server's failure leaves this thread.
      result = FailedRun(exportstrings::kPluginFailed);
    }
    session->Release();
    zui::postAppMessage(window, WM_PLUGIN_RUN_DONE, generation, 0,
                        std::make_unique<zui::PayloadOf<PluginRunResult>>(std::move(result)));
  };
  if (!m_host.runWorker(std::move(work))) {
    // No worker: the export does not happen here either, and the user hears so.
    m_session->Release();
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
  const PluginRunStep* step = message.payloadAs<PluginRunStep>();
  if (!step) return;
  if (step->show) {
    if (!m_run->progress && m_host.showProgress)
      m_run->progress = m_host.showProgress(zui::loadString(exportstrings::kPluginCaption));
    if (m_run && m_run->progress && m_window) m_window->Poll(true);
    return;
  }
  const WPARAM generation = m_run->generation;
  if (m_run->progress) m_run->progress->SetTextAndPosition(step->text, step->position);
  // The progress window lets events through: the end may have come meanwhile.
  if (m_run && m_run->generation == generation) PollCancel();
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
  if (m_host.warn) {
    for (const QString& warning : result.warnings) m_host.warn(warning);
    if (result.outcome == Outcome::Failed && !result.failure.isEmpty()) m_host.warn(result.failure);
  }
  if (run.ended) run.ended();
  if (m_waitingRecall && !Running()) {
    WaitingRecall waiting = std::move(*m_waitingRecall);
    m_waitingRecall.reset();
    Recall(waiting.request, waiting.withoutHits, std::move(waiting.ended));
  }
}
