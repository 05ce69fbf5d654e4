/*
 * Binds the ImageMagick functions by name into one table on the first call and hands out a pointer
 * to that table from then on. The outcome is settled once per process: a failure is remembered as
 * well, so later calls return null without another attempt.
 */
#include "utility/MagickApi.h"

#include "utility/LoadedLibrary.h"

#include <optional>

namespace zav::magick {

const Api* Library() {
  static const std::optional<Api> api = []() -> std::optional<Api> {
    // Static, so the library object is not destroyed when the lambda returns while the table still
    // points into the library.
    static const CLoadedLibrary library(ZAV_MAGICKCORE_SONAME);
    Api found{};
    // The chain stops at the first name that fails to bind, and a partly filled table is never
    // handed out, so callers need to test only the table pointer.
    const bool complete = library.Bind(found.CoreGenesis, "MagickCoreGenesis") &&
                          library.Bind(found.SetResourceLimit, "SetMagickResourceLimit") &&
                          library.Bind(found.AcquireImageInfo, "AcquireImageInfo") &&
                          library.Bind(found.DestroyImageInfo, "DestroyImageInfo") &&
                          library.Bind(found.AcquireExceptionInfo, "AcquireExceptionInfo") &&
                          library.Bind(found.DestroyExceptionInfo, "DestroyExceptionInfo") &&
                          library.Bind(found.SetImageInfoProgressMonitor, "SetImageInfoProgressMonitor") &&
                          library.Bind(found.SetImageOption, "SetImageOption") &&
                          library.Bind(found.BlobToImage, "BlobToImage") &&
                          library.Bind(found.DestroyImageList, "DestroyImageList") &&
                          library.Bind(found.TransformImageColorspace, "TransformImageColorspace") &&
                          library.Bind(found.ExportImagePixels, "ExportImagePixels") &&
                          library.Bind(found.ScaleImage, "ScaleImage") &&
                          library.Bind(found.RotateImage, "RotateImage");
    if (!complete) return std::nullopt;
    return found;
  }();
  return api ? &*api : nullptr;
}

} // namespace zav::magick
