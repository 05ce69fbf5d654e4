#include "utility/MagickApi.h"

#include "utility/LoadedLibrary.h"

#include <optional>
#include <type_traits>

namespace zav::magick {

const Api* Library() {
  static const std::optional<Api> api = []() -> std::optional<Api> {
    static const CLoadedLibrary library(ZAV_MAGICKCORE_SONAME);
    const auto get = [](auto& slot, const char* name) {
      slot = library.Get<std::remove_pointer_t<std::remove_reference_t<decltype(slot)>>>(name);
      return slot != nullptr;
    };
    Api found{};
    const bool complete = get(found.CoreGenesis, "MagickCoreGenesis") &&
                          get(found.SetResourceLimit, "SetMagickResourceLimit") &&
                          get(found.AcquireImageInfo, "AcquireImageInfo") &&
                          get(found.DestroyImageInfo, "DestroyImageInfo") &&
                          get(found.AcquireExceptionInfo, "AcquireExceptionInfo") &&
                          get(found.DestroyExceptionInfo, "DestroyExceptionInfo") &&
                          get(found.SetImageInfoProgressMonitor, "SetImageInfoProgressMonitor") &&
                          get(found.BlobToImage, "BlobToImage") && get(found.DestroyImageList, "DestroyImageList") &&
                          get(found.TransformImageColorspace, "TransformImageColorspace") &&
                          get(found.ExportImagePixels, "ExportImagePixels") && get(found.ScaleImage, "ScaleImage") &&
                          get(found.RotateImage, "RotateImage");
    if (!complete) return std::nullopt;
    return found;
  }();
  return api ? &*api : nullptr;
}

} // namespace zav::magick
