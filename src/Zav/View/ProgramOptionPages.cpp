#include "View/ProgramOptionPages.h"

#include "DragDrop/OptDragDrop.h"
#include "FrameManager/AppServices.h"
#include "app/startup/ZavApp.h"
#include "utility/Registry.h"

void InstallProgramOptionPages() {
  SetOptionPageFactory([](OptionPage page) -> std::unique_ptr<IOptionPage> {
    CZavApp* app = theAppPtr();
    if (!app) return nullptr;
    if (page == OptionPage::DragDrop) {
      const bool exportMode = CRegistry::GetPrivateProfileLong(u"USERTYPE", u"EXPORTMODE", 0) != 0;
      return std::make_unique<COptDragDrop>(app->Parameters(), AppServices().IsInternalMode(), exportMode);
    }
    return nullptr;
  });
}
