#pragma once
// The program's side of the export plug-in: its targets as commands
// (33600 on, one per target), the state of each for the hits, and one export
// as a conversation: the hits handed over, the plug-in's requests answered
// until it is satisfied, ended by its error level or by a cancel.
#include "Export/ExportPluginLoader.h"
#include "Output/TavexCaller.h"

#include <QString>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class IOutputProgress;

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
    // The progress window (null: none shown), and its end; asked on the window's thread only.
    std::function<IOutputProgress*(const QString& caption)> showProgress;
    std::function<void()> hideProgress;
    // Shows a failure of the plug-in's export; may be called from any thread.
    std::function<void(const QString& text)> warn;
    // Hands the plug-in's recall request to the main frame; any thread.
    std::function<void(LPARAM request, bool withoutHits)> postRecall;
    // Whether the plug-in's texts are the customer's own form.
    bool tavexCustom = false;
    // Whether the calling thread is the window's (progress only there).
    std::function<bool()> onWindowThread;
    // The plug-in's folder: its icons are taken from there only.
    QString pluginFolder;
  };

  CExportPluginBridge(std::unique_ptr<CExportPlugin> plugin, Host host);
  ~CExportPluginBridge() override;

  void Recall(LPARAM request, bool withoutHits) override;
  void Shutdown() override;
  std::vector<CTavexCommand> Commands() override;
  void Execute(UINT id, const std::vector<CComPtr<IZavTreffer>>& hits) override;
  void Export(int mode, const std::vector<CComPtr<IZavTreffer>>& hits) override;
  bool NeedsSelection(UINT id, int mode) override;
  TavexEnabling Enabling(UINT id) override;
  bool EnabledWithoutHits(UINT id) override;
  int CheckCommand(UINT id) override;
  int UpdateFor(UINT id, const std::vector<CComPtr<IZavTreffer>>& hits) override;

  // How the last export ended (for the tests and the log).
  enum class Outcome { Done, PluginLevel, Failed, Cancelled, NotInstalled };
  Outcome LastOutcome() const { return m_lastOutcome; }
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
  void RunExport(int64_t request, const std::vector<CComPtr<IZavTreffer>>& hits, uint32_t mode,
                 const QString& profile, const QString& target);
  static void HostRecall(void* context, int64_t request, uint32_t withoutHits);

  std::unique_ptr<CExportPlugin> m_plugin;
  Host m_host;
  ZavExportHost m_abiHost{};
  std::vector<Target> m_targets;
  QString m_recallProfile;
  std::vector<CComPtr<IZavTreffer>> m_recallHits;
  Outcome m_lastOutcome = Outcome::Done;
};
