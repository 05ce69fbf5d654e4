/*
 * Gives callers one shared services object, with built-in defaults while the pointer is null; only
 * the pointer is stored, so an installed object must outlive its use.
 */
#include "Output/OutputServices.h"

namespace {

class CDefaultOutputServices : public IOutputServices {
 public:
  zui::Rect PrintMargins() override { return {1000, 1000, 1000, 1000}; }
  bool AttachmentWarn() override { return true; }
  bool IsKivEdition() override { return false; }
  IOutputProgress* Progress() override { return nullptr; }
};

IOutputServices* g_services = nullptr;

} // namespace

IOutputServices& OutputServices() {
  static CDefaultOutputServices defaults;
  return g_services ? *g_services : defaults;
}

void SetOutputServices(IOutputServices* services) { g_services = services; }
