/*
 * Gives the search input dialogs what they need by passing each request on to the search center's
 * services.
 */
#include "SearchCenter/SearchInputs.h"

#include "SearchCenter/SearchCenterServices.h"
#include "SearchCenter/ZavSuchbegriffCtrlDlg.h"
#include "SearchControls/SearchInputServices.h"

namespace {

class CSearchCenterInputs : public ISearchInputServices {
 public:
  CSearchTermBox* MakeTermBox(QWidget* parent) override { return new CZavSuchbegriffCtrlDlg(parent); }
  IZavConnection* Connection() override { return SearchCenterServices().Connection(); }
  bool RunWorker(std::function<void()> work) override { return SearchCenterServices().RunWorker(std::move(work)); }
  const SuchzeitSource& TimeSource() override { return SearchCenterServices().TimeSource(); }
  CSourceTreeCache& SourceTrees() override { return SearchCenterServices().SourceTrees(); }
};

} // namespace

void InstallSearchInputs() {
  // Keeps no services itself: they are looked up on every call, so a later SetSearchCenterServices
  // takes effect here too. Static, since only its address is handed over.
  static CSearchCenterInputs inputs;
  SetSearchInputServices(&inputs);
}
