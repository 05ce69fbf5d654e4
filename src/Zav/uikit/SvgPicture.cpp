#include "uikit/SvgPicture.h"

#include "utility/LoadedLibrary.h"

namespace zui {

std::unique_ptr<ISvgPicture> LoadSvgPicture(const QString& file) {
  static LoadSvgPictureFunction* const load = [] {
    static const zav::CLoadedLibrary module(zav::CLoadedLibrary::BesideUtilityLibrary(kSvgModuleFileName).c_str());
    return module.Get<LoadSvgPictureFunction>(kLoadSvgPictureName);
  }();
  return std::unique_ptr<ISvgPicture>(load ? load(file) : nullptr);
}

} // namespace zui
