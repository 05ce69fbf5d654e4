#include "Export/PluginConversation.h"

#include "Export/ExportStrings.h"
#include "Export/PluginRecords.h"
#include "Export/PluginResponses.h"
#include "Output/OutputServices.h"
#include "uikit/Strings.h"

#include <QDateTime>
#include <QSet>

#include <string>

namespace {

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

void Step(IOutputProgress* progress, UINT id, const QString& name) {
  if (progress) progress->SetTextAndPosition(zui::loadString(id).replace(u"%s"_qs, name), 0);
}

QString Stamp() { return QDateTime::currentDateTime().toString(u"_yyyyMMddHHmmss"_qs); }

} // namespace

PluginRunResult RunPluginConversation(const ExportPluginEntries& entries, const PluginRunInput& input,
                                      const std::function<IOutputProgress*()>& showProgress,
                                      const std::atomic_bool& stop) {
  PluginRunResult result;
  if (stop.load()) {
    // Stopped before it began (held back while the session ended): the plug-in is not asked.
    result.outcome = PluginRunOutcome::Cancelled;
    return result;
  }
  const std::vector<CComPtr<IZavTreffer>>& hits = input.hits;
  CPluginRecords articles;
  articles.AddArticles(hits, true);
  ZavExportStartResult start{};
  CRequestsHeld held(entries.release);
  const std::string profileText = input.profile.toStdString(), targetText = input.target.toStdString();
  int32_t level = entries.start(input.mode, profileText.c_str(), targetText.c_str(), input.request,
                                articles.Articles(), articles.ArticleCount(), &start, &held.requests, &held.count);
  result.started = true;
  result.recallProfile = start.profile ? QString::fromUtf8(start.profile) : QString();
  result.keepForRecall = input.request == 0 && start.keepForRecall;

  IOutputProgress* progress = start.showProgress && showProgress ? showProgress() : nullptr;
  Step(progress, exportstrings::kPluginStep1, result.recallProfile);
  if (progress && progress->IsCancelled()) {
    result.outcome = PluginRunOutcome::Cancelled;
    return result;
  }
  PluginResponseSettings settings{input.tavexCustom, Stamp()};
  while (held.requests && level == 0) {
    if (stop.load()) {
      result.outcome = PluginRunOutcome::Cancelled;
      return result;
    }
    CPluginRecords answers; // this batch's texts, freed after the plug-in took them
    settings.stamp = Stamp();
    PluginResponseBatch batch = AnswerRequests(hits, held.requests, held.count, settings, answers, progress, stop);
    held.Drop();
    QSet<QString> shown;
    for (const QString& warning : batch.warnings)
      if (!shown.contains(warning)) shown.insert(warning), result.warnings << warning;
    if (batch.outcome == ResponseOutcome::Cancelled) {
      result.outcome = PluginRunOutcome::Cancelled;
      return result;
    }
    if (batch.outcome == ResponseOutcome::Failed) {
      result.outcome = PluginRunOutcome::Failed;
      result.failure = batch.failure;
      return result;
    }
    Step(progress, exportstrings::kPluginStep3, result.recallProfile);
    level = entries.send(batch.responses.data(), static_cast<uint32_t>(batch.responses.size()), &held.requests,
                         &held.count);
  }
  if (level != 0) result.outcome = PluginRunOutcome::PluginLevel;
  return result;
}
