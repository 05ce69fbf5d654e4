/*
 * Binds the callbacks of a similar-documents window to one pane. Document, search center and
 * connection are looked up anew at the time of the call, so nothing is held between calls, and a
 * missing one gives an empty result or no action instead of a failure.
 */
#include "SearchPanes/SimilarDocumentsServices.h"

#include "Document/ZavDoc.h"
#include "FrameManager/FrameServices.h"
#include "FrameManager/ProgramPanes.h"
#include "Panes/ZavDialogBase.h"
#include "SearchPanes/SucheRefs.h"
#include "app/bridges/AppCore.h"
#include "app/bridges/SearchThreadWork.h"
#include "middleware/interfaces/IZavConnection.h"

#include <utility>

namespace {
constexpr int kSimilarPreviewOption = 5; // "ZavList\TrefferVorschau"
} // namespace

// The lambdas keep workerName as a bare pointer and do not copy the text, so the string must live
// as long as the returned services; a literal does.
CSimilarDocumentsDlg::Services SimilarDocumentsServices(CZavDialogBase& pane, const char16_t* workerName) {
  CSimilarDocumentsDlg::Services services;
  services.recherche = [&pane](const QString&) -> CComPtr<IZavRechercheCross> {
    CZavDoc* document = pane.GetDocument();
    if (!document) return {};
    auto* center = PaneAs<ISearchCenterTabPane>(pane.FrameSet().GetDlgSearchCenter<CFMDialogBase>());
    // Without a search center the cross search is still made, with an empty Kostenstelle.
    const SearchRef made = document->GetRechercheCross(center ? center->GetKostenstelle() : QString());
    return CComPtr<IZavRechercheCross>(CComQIPtr<IZavRechercheCross>(made.get()).get());
  };
  services.runWorker = [workerName](std::function<void()> work) { return RunOnSearchThread(std::move(work), workerName); };
  services.showList = [&pane](IZavSuche* result, IZavTreffer* hit) {
    if (CZavDoc* document = pane.GetDocument()) document->ShowRelatedSearch(result, hit);
  };
  services.editTemplate = [&pane](IZavRechercheCross* recherche, IZavSuchvorlageCross* vorlage, QWidget* parent) {
    if (auto* center = PaneAs<ISearchCenterTabPane>(pane.FrameSet().GetDlgSearchCenter<CFMDialogBase>()))
      center->EditSimilarTemplate(recherche, vorlage, parent);
  };
  services.previewType = [] { return static_cast<VorschauType>(FrameServices().GetDWORD(kSimilarPreviewOption)); };
  services.cancelSearch = [](USHORT serverRechercheId) {
    IAppCore* app = AppCore();
    if (IZavConnection* connection = app ? app->Connection() : nullptr)
      connection->CancelServerRecherche(serverRechercheId);
  };
  return services;
}
