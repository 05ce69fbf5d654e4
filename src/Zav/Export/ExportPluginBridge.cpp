#include "Export/ExportPluginBridge.h"

#include "Export/ExportStrings.h"
#include "Export/PluginRecords.h"
#include "Export/PluginResponses.h"
#include "Output/OutputServices.h"
#include "uikit/Strings.h"

#include <QDateTime>
#include <QFileInfo>
#include <QSet>

#include <string>

namespace {

constexpr UINT kLastPluginTargetId = 33798;

// The plug-in's requests, given back to it whatever way the export ends.
class CRequestsHeld {
 public:
  explicit CRequestsHeld(ZavExportFreeFn release) : m_release(release) {}
  ~CRequestsHeld() { Drop(); }
  CRequestsHeld(const CRequestsHeld&) = delete;
  CRequestsHeld& operator=(const CRequestsHeld&) = delete;
  void Drop() {
    if (requests) m_release(requests);
    requests = nullptr;
    count = 0;
  }
  const ZavExportRequest* requests = nullptr;
  uint32_t count = 0;

 private:
  ZavExportFreeFn m_release;
};

// The progress window of one export, hidden again at its end.
class CProgressShown {
 public:
  CProgressShown(const CExportPluginBridge::Host& host, bool show) : m_host(host) {
    if (show && m_host.showProgress) m_progress = m_host.showProgress(zui::loadString(exportstrings::kPluginCaption));
  }
  ~CProgressShown() {
    if (m_progress && m_host.hideProgress) m_host.hideProgress();
  }
  CProgressShown(const CProgressShown&) = delete;
  CProgressShown& operator=(const CProgressShown&) = delete;
  IOutputProgress* Get() const { return m_progress; }
  void Step(UINT id, const QString& name) {
    if (m_progress) m_progress->SetTextAndPosition(zui::loadString(id).replace(u"%s"_qs, name), 0);
  }

 private:
  const CExportPluginBridge::Host& m_host;
  IOutputProgress* m_progress = nullptr;
};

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
    : m_plugin(std::move(plugin)), m_host(std::move(host)) {
  UINT id = kFirstPluginTargetId;
  for (const ExportPluginProfile& profile : m_plugin->Profiles())
    for (const ExportPluginTarget& target : profile.targets) {
      if (id > kLastPluginTargetId) break;
      m_targets.push_back({id++, profile.name + u'?' + target.name, &target});
    }
  m_abiHost.context = this;
  m_abiHost.requestRecall = &CExportPluginBridge::HostRecall;
  m_plugin->Entries().init(&m_abiHost);
}

// The plug-in was told to end by Shutdown, when it was; its library goes with m_plugin.
CExportPluginBridge::~CExportPluginBridge() = default;

void CExportPluginBridge::HostRecall(void* context, int64_t request, uint32_t withoutHits) {
  auto* bridge = static_cast<CExportPluginBridge*>(context);
  if (bridge && bridge->m_host.postRecall) bridge->m_host.postRecall(static_cast<LPARAM>(request), withoutHits != 0);
}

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
  if (param.isEmpty()) return;
  const auto [profile, target] = SplitTargetParam(param);
  RunExport(0, hits, 0, profile, target);
}

void CExportPluginBridge::Export(int mode, const std::vector<CComPtr<IZavTreffer>>& hits) {
  RunExport(0, hits, mode == 2 ? 2u : 1u, {}, {});
}

void CExportPluginBridge::Recall(LPARAM request, bool withoutHits) {
  const std::vector<CComPtr<IZavTreffer>> hits = withoutHits ? std::vector<CComPtr<IZavTreffer>>{} : m_recallHits;
  RunExport(static_cast<int64_t>(request), hits, 0, m_recallProfile, {});
}

void CExportPluginBridge::Shutdown() { m_plugin->Entries().shutdown(); }

bool CExportPluginBridge::NeedsSelection(UINT id, int mode) {
  if (mode != 0) return true;
  const Target* target = TargetOf(id);
  return !target || (target->target->flags & ZAV_EXPORT_TARGET_NEEDS_HITS);
}

TavexEnabling CExportPluginBridge::Enabling(UINT id) {
  const Target* target = TargetOf(id);
  if (!target) return TavexEnabling::Never;
  // Another profile at work keeps this one's targets back.
  const QString own = SplitTargetParam(target->param).first;
  for (const ExportPluginProfile& profile : m_plugin->Profiles())
    if (profile.name != own && m_plugin->Entries().active(profile.name.toStdString().c_str()))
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
  const auto [profile, target] = SplitTargetParam(param);
  CPluginRecords records; // this check's own, freed when it returns
  records.AddArticles(hits, false);
  return PluginStateCode(m_plugin->Entries().check(profile.toStdString().c_str(), target.toStdString().c_str(),
                                                   records.Articles(), records.ArticleCount()));
}

void CExportPluginBridge::RunExport(int64_t request, const std::vector<CComPtr<IZavTreffer>>& given, uint32_t mode,
                                    const QString& profile, const QString& target) {
  const ExportPluginEntries& entries = m_plugin->Entries();
  if (mode == 0 && m_plugin->Profiles().empty()) {
    // A plug-in without profiles offers the two fixed exports only.
    m_lastOutcome = Outcome::NotInstalled;
    if (m_host.warn) m_host.warn(zui::loadString(exportstrings::kPluginNotInstalled));
    return;
  }
  const std::vector<CComPtr<IZavTreffer>> hits =
      given.empty() || !given.front() ? std::vector<CComPtr<IZavTreffer>>{} : given;
  CPluginRecords articles;
  articles.AddArticles(hits, true);
  ZavExportStartResult start{};
  CRequestsHeld held(entries.release);
  const std::string profileText = profile.toStdString(), targetText = target.toStdString();
  int32_t level = entries.start(mode, profileText.c_str(), targetText.c_str(), request, articles.Articles(),
                                articles.ArticleCount(), &start, &held.requests, &held.count);
  m_recallProfile = start.profile ? QString::fromUtf8(start.profile) : QString();
  if (request == 0 && start.keepForRecall && !m_plugin->Profiles().empty()) m_recallHits = hits;

  const bool windowThread = !m_host.onWindowThread || m_host.onWindowThread();
  CProgressShown progress(m_host, start.showProgress && windowThread);
  progress.Step(exportstrings::kPluginStep1, m_recallProfile);
  m_lastOutcome = Outcome::Done;
  if (progress.Get() && progress.Get()->IsCancelled()) {
    m_lastOutcome = Outcome::Cancelled;
    return;
  }
  PluginResponseSettings settings{m_host.tavexCustom, QDateTime::currentDateTime().toString(u"_yyyyMMddHHmmss"_qs)};
  while (held.requests && level == 0) {
    CPluginRecords answers; // this batch's texts, freed after the plug-in took them
    settings.stamp = QDateTime::currentDateTime().toString(u"_yyyyMMddHHmmss"_qs);
    PluginResponseBatch batch = AnswerRequests(hits, held.requests, held.count, settings, answers, progress.Get());
    held.Drop();
    QSet<QString> shown;
    for (const QString& warning : batch.warnings)
      if (m_host.warn && !shown.contains(warning)) shown.insert(warning), m_host.warn(warning);
    if (batch.outcome == ResponseOutcome::Cancelled) {
      m_lastOutcome = Outcome::Cancelled;
      return;
    }
    if (batch.outcome == ResponseOutcome::Failed) {
      m_lastOutcome = Outcome::Failed;
      if (m_host.warn) m_host.warn(batch.failure);
      return;
    }
    progress.Step(exportstrings::kPluginStep3, m_recallProfile);
    level = entries.send(batch.responses.data(), static_cast<uint32_t>(batch.responses.size()), &held.requests,
                         &held.count);
  }
  if (level != 0) m_lastOutcome = Outcome::PluginLevel;
}
