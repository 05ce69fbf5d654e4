// The folder commands' server part on a worker: the window gathers the
// selection as plain copies, the worker puts it on the search and asks the
// server under the search's hold, and the answer comes back as a message to
// the window's id. A list closed meanwhile drops the answer; the server's
// part is done all the same.
#include "FrameManager/AppServices.h"
#include "HitList/Shared/HitListMessages.h"
#include "HitList/Shared/ListDialog/ZavTrefferListeDlg.h"
#include "app/procedures/SearchSelectionHold.h"
#include "middleware/interfaces/IZavRecherche.h"
#include "middleware/interfaces/IZavSuche.h"
#include "uikit/AppThreadPost.h"
#include "uikit/MessageBox.h"

// What the worker holds: never the window. The search's session is held
// beside the search, so that the search never outlives what it belongs to.
struct CZavTrefferListeDlg::TLFolderJob {
  CComPtr<IZavRecherche> owner;
  CComPtr<IZavSuche> suche;
  TLFolderSelection selection;
  std::function<void(IZavSuche&)> onServer;
};

namespace {

using FolderJob = CZavTrefferListeDlg::TLFolderJob;

TLFolderDone RunFolderJob(FolderJob& job) {
  TLFolderDone done;
  try {
    IZavSuche& suche = *job.suche;
    zav::com::Check(suche.ClearSelectedTL());
    for (const auto& [from, to] : job.selection.runs) zav::com::Check(suche.AddSelectedTL(from, to));
    for (IZavTreffer* hit : job.selection.hits) zav::com::Check(suche.AddTrefferSelectedTL(hit));
    job.onServer(suche);
  } catch (const _com_error& error) {
    // A bare code: the connection has told the server's refusal through its error callback.
    done.failed = true;
    if (!error.Description().IsEmpty()) done.untold = CZavTrefferListeDlg::ServerFailureText(error);
  } catch (...) {
    done.failed = true;
    done.untold = CZavTrefferListeDlg::ServerFailureText(_com_error(E_FAIL));
  }
  return done;
}

// The job's objects go on the application's thread, queued before the answer
// is posted: whoever has the answer knows the worker holds nothing any more.
void LetGoOnAppThread(std::shared_ptr<FolderJob> job) {
  if (zui::onAppThread()) return;
  zui::postToAppThread([job = std::move(job)]() mutable { job.reset(); });
}

} // namespace

void CZavTrefferListeDlg::ClearSelectionInTurn(CComPtr<IZavSuche> suche) {
  if (!suche) return;
  IZavSuche* const held = suche;
  // Nothing on it and no work at it: nothing to clear, and no work to wait for.
  LONG selected = 0;
  if (!selectionhold::Held(held) && SUCCEEDED(suche->get_m_NrOfSelectedTL(&selected)) && selected == 0) return;
  auto job = std::make_shared<TLFolderJob>();
  if (FAILED(suche->get_m_Recherche(&job->owner))) job->owner.Release();
  job->suche = suche;
  // Without a thread the clear is left out: the works that use the selection
  // cannot start either, and each empties it before it puts its hits there.
  selectionhold::Run(held, &CZavTrefferListeDlg::StartServerWork, [job](bool run) mutable {
    if (run) job->suche->ClearSelectedTL();
    LetGoOnAppThread(std::move(job));
  });
}

void CZavTrefferListeDlg::StartFolderWork(CComPtr<IZavSuche> suche, TLFolderSelection selection,
                                          std::function<void(IZavSuche& suche)> onServer, PendingFolderWork pending) {
  if (!suche) return;
  const WPARAM generation = m_folderGeneration + 1;
  const HWND self = zui::windowId(this);
  const auto workOf = [&](TLFolderSelection taken) -> selectionhold::Work {
    auto job = std::make_shared<TLFolderJob>();
    if (FAILED(suche->get_m_Recherche(&job->owner))) job->owner.Release();
    job->suche = suche;
    job->selection = std::move(taken);
    job->onServer = onServer;
    return [job = std::move(job), self, generation](bool run) mutable {
      TLFolderDone done;
      if (run) {
        done = RunFolderJob(*job);
      } else {
        done.failed = true;
        done.untold = CZavTrefferListeDlg::ServerFailureText(_com_error(E_FAIL));
      }
      LetGoOnAppThread(std::move(job));
      zui::postAppMessage(self, WM_TL_FOLDERDONE, generation, 0, std::make_unique<zui::PayloadOf<TLFolderDone>>(std::move(done)));
    };
  };
  // The search's hold: a work of this list, of another or of the text pane
  // on the same search waits until the one before it is done. A list closed
  // meanwhile drops the answer; the server's part is done all the same.
  IZavSuche* const held = suche;
  bool started = false;
  if (selection.runs.empty()) {
    started = selectionhold::Run(held, &CZavTrefferListeDlg::StartServerWork, workOf(std::move(selection)));
  } else {
    // Rows by their places start only with the search free, in one step:
    // a work that took it since the list looked (a mail's marking) may
    // renumber the rows before this one's turn.
    switch (selectionhold::TryRunOn(held, &CZavTrefferListeDlg::StartServerWork, workOf(selection))) {
      case selectionhold::Tried::Started: started = true; break;
      case selectionhold::Tried::NoThread: break;
      case selectionhold::Tried::Held: {
        // Waiting: the hits the places name now.
        TLFolderSelection hits;
        hits.hits = std::move(selection.hits);
        for (const auto& [from, to] : selection.runs)
          for (int index = from; index <= to; ++index) {
            CComPtr<IZavTreffer> hit;
            if (SUCCEEDED(suche->get_m_Treffer(index, 0, &hit)) && hit) hits.hits.push_back(hit);
          }
        if (hits.hits.empty()) return;
        started = selectionhold::Run(held, &CZavTrefferListeDlg::StartServerWork, workOf(std::move(hits)));
        break;
      }
    }
  }
  if (!started) {
    zui::messageBox(this, ServerFailureText(_com_error(E_FAIL)), QString(), MB_OK | MB_ICONERROR);
    return;
  }
  m_folderGeneration = generation;
  m_folderWork.emplace(generation, std::move(pending));
  if (m_router) m_router->updateActions(); // the folder commands wait for it
}

void CZavTrefferListeDlg::OnFolderDone(zui::AppMessage& message) {
  const auto found = m_folderWork.find(message.wParam);
  const TLFolderDone* done = message.payloadAs<TLFolderDone>();
  if (found == m_folderWork.end() || !done) return;
  const PendingFolderWork pending = std::move(found->second);
  m_folderWork.erase(found);
  // A save may have made its folder: the names are read again.
  FolderNameCache().Refresh(Connection());
  if (m_router) m_router->updateActions();
  if (done->failed) {
    if (!done->untold.isEmpty()) zui::messageBox(this, done->untold, QString(), MB_OK | MB_ICONERROR);
    return;
  }
  if (!pending.openTab.isEmpty())
    AppServices().OpenKnownAblageTab(pending.openTab); // the save made it: no server is asked
  if (pending.agreed) pending.agreed();
}
