/*
 * Loads the GL module on first use, looks up its two entry points, and creates a surface only once
 * the module's probe has reported a context.
 */
#include "Visualisation/ThreeD/HillsSurface.h"

#include "utility/LoadedLibrary.h"

namespace {

struct CGlModule {
  ProbeGlContextFunction* probe = nullptr;
  CreateHillsSurfaceFunction* create = nullptr;
};

const CGlModule& Module() {
  static const CGlModule module = [] {
    // Static, so the library object outlives this lambda together with the function pointers taken
    // from it.
    static const zav::CLoadedLibrary library(zav::CLoadedLibrary::BesideUtilityLibrary(kGlModuleFileName).c_str());
    return CGlModule{library.Get<ProbeGlContextFunction>(kProbeGlContextName),
                     library.Get<CreateHillsSurfaceFunction>(kCreateHillsSurfaceName)};
  }();
  return module;
}

} // namespace

HillsGl HillsGlState() {
  // The display does not change while the program runs: asked once.
  static const HillsGl state = [] {
    // One missing entry point counts as no module, so neither pointer is called while null.
    if (!Module().probe || !Module().create) return HillsGl::NoModule;
    return Module().probe() ? HillsGl::Ready : HillsGl::NoContext;
  }();
  return state;
}

std::unique_ptr<IHillsSurface> MakeHillsSurface(QWidget* parent, IHillsScene* scene) {
  if (HillsGlState() != HillsGl::Ready) return nullptr;
  return std::unique_ptr<IHillsSurface>(Module().create(parent, scene));
}
