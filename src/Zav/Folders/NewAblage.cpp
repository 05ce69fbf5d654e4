#include "Folders/NewAblage.h"

#include "Document/SearchTab.h"
#include "Document/ZavDoc.h"
#include "FrameManager/AppServices.h"
#include "FrameManager/FormatText.h"
#include "TabStrip/DlgHeader.h"
#include "app/bridges/SearchThreadWork.h"
#include "middleware/interfaces/IZavConnection.h"
#include "platform/com/ComError.h"
#include "uikit/AppMessage.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"

#include <algorithm>

namespace {
constexpr UINT kReplaceQuestion = 582;
constexpr UINT WM_NEW_ABLAGE_MADE = 0xA5F7; // wParam: generation; payload: FolderChangeOutcome
constexpr WPARAM kAnswerGeneration = 1;          // each request has a window of its own
constexpr int kFolderTabType = 5;

// Waits, hidden in the parent, for the worker's answer: the parent gone, the answer is dropped with it.
class CNewAblageAnswer : public QWidget, public zui::AppMessageHandler {
 public:
  CNewAblageAnswer(QWidget* parent, CZavDoc& doc, QString name, bool replaces)
      : QWidget(parent), m_doc(doc), m_name(std::move(name)), m_replaces(replaces) {
    hide();
  }
  LRESULT onAppMessage(zui::AppMessage& message) override {
    if (message.message != WM_NEW_ABLAGE_MADE || message.wParam != kAnswerGeneration) return 0;
    if (const FolderChangeOutcome* outcome = message.payloadAs<FolderChangeOutcome>()) {
      if (outcome->succeeded) {
        // The replaced folder's tab goes only now the server has replaced
        // it: a refusal leaves the folder, and its tab, as they were.
        if (m_replaces) CloseFolderTab();
        m_doc.OpenSearchTab(kFolderTabType, -1, m_name, true, true);
      } else if (!outcome->refusal.isEmpty())
        zui::messageBox(parentWidget(), outcome->refusal, {}, MB_OK | MB_ICONERROR);
    }
    deleteLater();
    return 1;
  }

 private:
  // As the user's own close of the tab (its frames go with it), without
  // deleting the folder: the server has replaced it already.
  void CloseFolderTab() {
    if (CSearchTab* open = m_doc.FindSearchTabByTitle(m_name, kFolderTabType))
      if (CDlgHeader* header = CDlgHeader::ExistingInstance())
        header->RemoveTabByKey(CDlgHeader::MakeKey(kFolderTabType, open->GetNumber()));
  }

  CZavDoc& m_doc;
  QString m_name;
  bool m_replaces;
};
} // namespace

bool StartNewAblage(CZavDoc& doc, QWidget* parent, const std::vector<QString>& knownNames, IZavConnection* connection,
                    AblageWorker run) {
  if (!connection) return false;
  if (!run) run = [](std::function<void()> work) { return RunOnSearchThread(std::move(work), u"NewAblage"); };
  IAppServices& app = AppServices();
  QString name;
  // The names the caller's worker read: the window's thread asks no server.
  const QStringList known(knownNames.begin(), knownNames.end());
  if (!app.AskAblageName(parent, name, {}, nullptr, &known)) return false;
  name = name.trimmed();
  if (name.isEmpty()) return false;
  const bool replaces = std::ranges::find(knownNames, name) != knownNames.end();
  if (replaces) {
    if (zui::messageBox(parent, zui::FormatText(zui::loadString(kReplaceQuestion), name), {}, MB_YESNO | MB_ICONQUESTION) !=
        IDYES)
      return false;
  }
  auto* answer = new CNewAblageAnswer(parent, doc, name, replaces);
  const HWND window = zui::windowId(answer);
  CComPtr<IZavConnection> on(connection);
  const bool started = run([on, window, name, replaces, costCentre = app.GetKostenstelle()] {
    FolderChangeOutcome outcome = RunFolderChange([&] { MakeAblageOnServer(on, name, costCentre, replaces); });
    zui::postAppMessage(window, WM_NEW_ABLAGE_MADE, kAnswerGeneration, 0,
                        std::make_unique<zui::PayloadOf<FolderChangeOutcome>>(std::move(outcome)));
  });
  if (started) return true;
  answer->deleteLater();
  zui::messageBox(parent, QString::fromStdU16String(std::u16string(_com_error(E_FAIL).ErrorMessage().str())), {},
                  MB_OK | MB_ICONERROR);
  return false;
}
