#include "Send/ZorbExportRunner.h"

#include "uikit/MessageBox.h"
#include "uikit/Strings.h"

namespace {
// Every box says what failed, not only that the export did.
constexpr UINT kZorbExportCaption = 26180, kZorbExportNotStarted = 52906, kZorbExportFailed = 52907;
}

CZorbExportRunner::CZorbExportRunner(QWidget* owner, BackgroundStarter start)
    : QWidget(owner), m_start(std::move(start)) {
  // A message target only: never drawn, never in a layout.
  setObjectName(QStringLiteral("zorbExportRunner"));
  setAttribute(Qt::WA_DontShowOnScreen);
  hide();
}

bool CZorbExportRunner::Start(IZavConnection* connection, const std::vector<CComPtr<IZavTreffer>>& hits,
                              ZorbExportSettings settings, ZorbExportKind kind,
                              std::function<void(const ZorbExportOutcome&)> then) {
  if (!connection || hits.empty()) return false;
  const WPARAM generation = ++m_generation;
  const HWND self = zui::windowId(this);
  ZorbExportSettings onWorker = settings;
  onWorker.deferStart = true; // a program is started from the user-interface thread only
  std::function<void()> body = [connection = CComPtr<IZavConnection>(connection), hits, onWorker, kind, self,
                                generation] {
    ZorbExportOutcome outcome;
    CZorbExport exporter(onWorker);
    try {
      outcome.done = exporter.ExportHits(connection, std::vector<IZavTreffer*>(hits.begin(), hits.end()), nullptr, kind);
      outcome.errors = exporter.m_errors;
    } catch (const _com_error& error) {
      outcome.errors = exporter.m_errors;
      const QString reason = QString::fromStdU16String(error.ErrorMessage().str()).trimmed();
      outcome.errors << (reason.isEmpty() ? zui::loadString(kZorbExportFailed)
                                          : zui::loadString(kZorbExportCaption) + u" "_qs + reason);
    } catch (...) {
      outcome.errors = exporter.m_errors;
      outcome.errors << zui::loadString(kZorbExportFailed);
    }
    outcome.start = exporter.m_startWanted;
    zui::postAppMessage(self, WM_ZORB_EXPORTED, generation, 0,
                        std::make_unique<zui::PayloadOf<ZorbExportOutcome>>(std::move(outcome)));
  };
  const bool started = m_start ? m_start(ReleasedOnAppThread(std::move(body))) : StartBackgroundWork(std::move(body));
  if (!started) {
    zui::messageBox(parentWidget(), zui::loadString(kZorbExportNotStarted), QString(), MB_OK | MB_ICONSTOP);
    return false;
  }
  m_pending.emplace(generation, Pending{std::move(settings), std::move(then)});
  return true;
}

void CZorbExportRunner::Cancel() { m_pending.clear(); }

LRESULT CZorbExportRunner::onAppMessage(zui::AppMessage& message) {
  if (message.message != WM_ZORB_EXPORTED) return 0;
  const ZorbExportOutcome* outcome = message.payloadAs<ZorbExportOutcome>();
  const auto found = m_pending.find(message.wParam);
  if (!outcome || found == m_pending.end()) return 1; // a cancelled round's
  Pending pending = std::move(found->second);
  m_pending.erase(found);
  if (onOutcome) onOutcome(*outcome);
  if (outcome->start) CZorbExport(pending.settings).StartAndFocusZorb();
  for (const QString& error : outcome->errors) zui::messageBox(parentWidget(), error, QString(), MB_OK | MB_ICONSTOP);
  if (pending.then) pending.then(*outcome);
  return 1;
}
