#pragma once
// The functions of ImageMagick's core the picture codec calls, from the
// library loaded at their first use (see LoadedLibrary.h).
#include <magick/MagickCore.h>

namespace zav::magick {

struct Api {
  decltype(&::MagickCoreGenesis) CoreGenesis;
  decltype(&::SetMagickResourceLimit) SetResourceLimit;
  decltype(&::AcquireImageInfo) AcquireImageInfo;
  decltype(&::DestroyImageInfo) DestroyImageInfo;
  decltype(&::AcquireExceptionInfo) AcquireExceptionInfo;
  decltype(&::DestroyExceptionInfo) DestroyExceptionInfo;
  decltype(&::SetImageInfoProgressMonitor) SetImageInfoProgressMonitor;
  decltype(&::SetImageOption) SetImageOption;
  decltype(&::BlobToImage) BlobToImage;
  decltype(&::DestroyImageList) DestroyImageList;
  decltype(&::TransformImageColorspace) TransformImageColorspace;
  decltype(&::ExportImagePixels) ExportImagePixels;
  decltype(&::ScaleImage) ScaleImage;
  decltype(&::RotateImage) RotateImage;
};

// Loads the library once (thread-safe); null when it cannot be loaded.
const Api* Library();

} // namespace zav::magick
