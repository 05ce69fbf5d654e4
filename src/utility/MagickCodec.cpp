/*
 * Recognises a picture by its leading bytes, decodes its first frame with the matching ImageMagick
 * decoder and returns plain pixels as a DIB, grey cells or RGB cells. The three decoding functions
 * share one path: sniff the format, let Magick() set the library up, start a deadline, call
 * Decode, then scale or export. Rotation skips the sniffing and forces the BMP decoder. Magick()
 * must have succeeded before Decode or a deleter runs, because these dereference Library()
 * directly. The deadline lives in the caller's frame and has to outlive the images made under it.
 */
#include "utility/MagickCodec.h"

#include "utility/MagickApi.h"
#include "utility/RasterPrecheck.h"

#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <string_view>

#include "utility/DIBitmapTypes.h"

namespace zav::magick {
namespace {

// The library, loaded and set up at the first picture; null without it
// (then no picture is decoded).
const Api* Magick() {
  static const Api* const api = [] {
    const Api* loaded = Library();
    if (!loaded) return loaded;
    // Genesis comes first because it initialises the resource settings that the calls after it
    // override. MagickFalse keeps ImageMagick from installing its own signal handlers in the host
    // process.
    loaded->CoreGenesis(nullptr, MagickFalse);
    loaded->SetResourceLimit(WidthResource, kMaxWidth);
    loaded->SetResourceLimit(HeightResource, kMaxHeight);
    loaded->SetResourceLimit(AreaResource, kMaxArea);
    loaded->SetResourceLimit(MemoryResource, kMaxMemory);
    loaded->SetResourceLimit(MapResource, kMaxMemory);
    loaded->SetResourceLimit(DiskResource, 0); // never spill a picture to disk
    loaded->SetResourceLimit(ListLengthResource, 16);
    loaded->SetResourceLimit(ThreadResource, 1);
    // ImageMagick 6 counts its time limit from the first pixel cache of the
    // whole process and ends the process when it runs out, so the time bound
    // is kept per call by the progress monitor below instead.
    return loaded;
  }();
  return api;
}

struct ImageInfoDeleter {
  // Library() is not null here: unique_ptr skips the deleter for a null pointer, and a non-null
  // one was obtained through the same table.
  void operator()(ImageInfo* info) const { Library()->DestroyImageInfo(info); }
};
struct ImageDeleter {
  void operator()(Image* image) const { Library()->DestroyImageList(image); }
};
struct ExceptionDeleter {
  void operator()(ExceptionInfo* exception) const { Library()->DestroyExceptionInfo(exception); }
};
using ImageInfoPtr = std::unique_ptr<ImageInfo, ImageInfoDeleter>;
using ImagePtr = std::unique_ptr<Image, ImageDeleter>;
using ExceptionPtr = std::unique_ptr<ExceptionInfo, ExceptionDeleter>;

using Clock = std::chrono::steady_clock;

// Returning false makes ImageMagick abandon the decode or rotation.
MagickBooleanType WithinDeadline(const char*, const MagickOffsetType, const MagickSizeType, void* context) {
  // The context is the address of the caller's local time point, so it is read afresh at each
  // progress report; a step that reports no progress is not interrupted.
  const auto* deadline = static_cast<const Clock::time_point*>(context);
  return Clock::now() < *deadline ? MagickTrue : MagickFalse;
}

// An image info that reads exactly one frame with the named decoder.
ImageInfoPtr ForcedDecoder(const char* magick, Clock::time_point* deadline) {
  ImageInfoPtr info(Library()->AcquireImageInfo());
  if (!info) return info;
  info->filename[0] = '\0';
  // Copies at most size - 1 characters; the last byte stays the zero that AcquireImageInfo put
  // there.
  std::strncpy(info->magick, magick, sizeof info->magick - 1);
  // Makes ImageMagick keep the decoder named above instead of choosing one from the content.
  info->affirm = MagickTrue;
  // Scene 0 with a count of 1 limits reading to the first frame, so an animated GIF of 50 frames
  // yields one image.
  info->scene = 0;
  info->number_scenes = 1;
  Library()->SetImageInfoProgressMonitor(info.get(), &WithinDeadline, deadline);
  // The BMP reader refuses a header whose file size differs from the bytes
  // given, and loses its copy of the image info each time; many writers put
  // a wrong size there. Without the check the pixels are still read within
  // the bytes, and a short picture is refused as truncated.
  if (!Library()->SetImageOption(info.get(), "bmp:ignore-filesize", "true")) return nullptr;
  return info;
}

ImagePtr Decode(const BYTE* data, std::size_t size, const char* magick, Clock::time_point* deadline) {
  ImageInfoPtr info = ForcedDecoder(magick, deadline);
  ExceptionPtr exception(Library()->AcquireExceptionInfo());
  if (!info || !exception) return nullptr;
  // The prepared bytes stay in this local until BlobToImage has returned, since it reads from them
  // directly.
  const std::optional<CPreparedRaster> bytes = PrepareForDecoder(magick, data, size);
  if (!bytes) return nullptr;
  ImagePtr image(Library()->BlobToImage(info.get(), bytes->Data(), bytes->Size(), exception.get()));
  // BlobToImage can return an image together with an error, for instance a partly read one. Such
  // an image is dropped, while mere warnings let it through.
  if (image && exception->severity >= ErrorException) image.reset();
  return image;
}

// Exports the pixels into tightly packed rows first, then copies them row by row into the padded,
// bottom-up layout of a DIB. The output vector is replaced only after the export has succeeded, so
// on false it keeps its former content.
bool ExportDib(Image* image, std::vector<BYTE>& dib) {
  const std::size_t width = image->columns;
  const std::size_t height = image->rows;
  // The bounds also keep the sizes below within 32 bits: 16000 x 16000 pixels give 48000 x 16000 =
  // 768000000 bytes, which fits biSizeImage.
  if (width == 0 || height == 0 || width > kMaxWidth || height > kMaxHeight) return false;
  // The listed colour spaces are exported as they are; others, such as CMYK, are converted first
  // because the export below asks for blue, green and red.
  if (image->colorspace != sRGBColorspace && image->colorspace != RGBColorspace &&
      image->colorspace != GRAYColorspace && image->colorspace != Rec709LumaColorspace)
    Library()->TransformImageColorspace(image, sRGBColorspace);
  // Rounds a row up to a multiple of 4 bytes, as a DIB requires: 5 pixels take 15 bytes and get a
  // stride of 16.
  const std::size_t stride = (width * 3 + 3) & ~std::size_t{3};
  const std::size_t imageSize = stride * height;
  std::vector<BYTE> pixels(width * 3 * height);
  ExceptionPtr exception(Library()->AcquireExceptionInfo());
  if (!exception) return false;
  if (!Library()->ExportImagePixels(image, 0, 0, width, height, "BGR", CharPixel, pixels.data(), exception.get()))
    return false;

  // Zero filling also sets the padding at the end of each row, which the row copy below does not
  // write.
  dib.assign(sizeof(BITMAPINFOHEADER) + imageSize, 0);
  BITMAPINFOHEADER header{};
  header.biSize = sizeof(BITMAPINFOHEADER);
  header.biWidth = static_cast<LONG>(width);
  // A positive height marks the rows as bottom-up, which has to agree with the copy loop at the
  // end.
  header.biHeight = static_cast<LONG>(height);
  header.biPlanes = 1;
  header.biBitCount = 24;
  header.biCompression = BI_RGB;
  header.biSizeImage = static_cast<DWORD>(imageSize);
  std::memcpy(dib.data(), &header, sizeof header);
  BYTE* bits = dib.data() + sizeof header;
  for (std::size_t row = 0; row < height; ++row) // the DIB stores the bottom row first
    std::memcpy(bits + row * stride, pixels.data() + (height - 1 - row) * width * 3, width * 3);
  return true;
}

// Based on the steady clock, so setting the system time neither shortens nor extends the limit.
Clock::time_point Deadline() { return Clock::now() + std::chrono::seconds(kMaxSeconds); }

} // namespace

const char* SniffRasterFormat(const BYTE* data, std::size_t size) {
  if (data == nullptr) return nullptr;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // substr cuts the prefix to the data there is, so input shorter than a signature simply compares
  // unequal.
  auto starts = [&](std::string_view prefix) { return bytes.substr(0, prefix.size()) == prefix; };
  if (starts("\xFF\xD8\xFF")) return "JPEG";
  if (starts("\x89PNG\r\n\x1A\n")) return "PNG";
  if (starts("GIF87a") || starts("GIF89a")) return "GIF";
  // Two letters alone are a weak signature, so room for the 14-byte file header and the 40-byte
  // info header is required too, 54 bytes in all.
  if (starts("BM") && size >= 14 + sizeof(BITMAPINFOHEADER)) return "BMP";
  // The explicit length 4 is needed because the signatures contain a zero byte; without it "MM\0*"
  // would shrink to "MM".
  if (starts(std::string_view("II*\0", 4)) || starts(std::string_view("MM\0*", 4))) return "TIFF";
  // The size test must come first: substr(8, 4) throws when there are fewer than 8 bytes.
  if (size >= 12 && starts("RIFF") && bytes.substr(8, 4) == "WEBP") return "WEBP";
  return nullptr;
}

bool DecodeToDib(const BYTE* data, std::size_t size, std::vector<BYTE>& dib) {
  const char* format = SniffRasterFormat(data, size);
  if (format == nullptr || !Magick()) return false;
  // The clock starts after Magick(), so loading the library at the first picture does not use up
  // decoding time.
  Clock::time_point deadline = Deadline();
  ImagePtr image = Decode(data, size, format, &deadline);
  return image && ExportDib(image.get(), dib);
}

bool DecodeToGrey(const BYTE* data, std::size_t size, unsigned width, unsigned height, std::vector<BYTE>& grey) {
  const char* format = SniffRasterFormat(data, size);
  if (format == nullptr || width == 0 || height == 0 || width > kMaxWidth || height > kMaxHeight) return false;
  if (!Magick()) return false;
  Clock::time_point deadline = Deadline();
  ImagePtr image = Decode(data, size, format, &deadline);
  ExceptionPtr exception(Library()->AcquireExceptionInfo());
  if (!image || !exception || image->columns == 0 || image->rows == 0) return false;
  // Scales to exactly the requested size without keeping the aspect ratio, so 400 x 300 asked for
  // as 8 x 8 is squeezed unevenly.
  ImagePtr scaled(Library()->ScaleImage(image.get(), width, height, exception.get()));
  if (!scaled || exception->severity >= ErrorException) return false;
  // From here on the former content is gone, even if the export then fails and the result is
  // false.
  grey.assign(std::size_t{width} * height, 0);
  return Library()->ExportImagePixels(scaled.get(), 0, 0, width, height, "I", CharPixel, grey.data(),
                                      exception.get()) != MagickFalse;
}

bool DecodeToRgb(const BYTE* data, std::size_t size, unsigned width, unsigned height, std::vector<BYTE>& rgb,
                 unsigned& columns, unsigned& rows) {
  const char* format = SniffRasterFormat(data, size);
  if (format == nullptr || width == 0 || height == 0 || width > kMaxWidth || height > kMaxHeight) return false;
  if (!Magick()) return false;
  Clock::time_point deadline = Deadline();
  ImagePtr image = Decode(data, size, format, &deadline);
  ExceptionPtr exception(Library()->AcquireExceptionInfo());
  if (!image || !exception || image->columns == 0 || image->rows == 0) return false;
  // Set before scaling, so the caller gets the original size, say 400 x 300 for an 8 x 8 result.
  // They may be set even when the function returns false afterwards.
  columns = static_cast<unsigned>(image->columns);
  rows = static_cast<unsigned>(image->rows);
  ImagePtr scaled(Library()->ScaleImage(image.get(), width, height, exception.get()));
  if (!scaled || exception->severity >= ErrorException) return false;
  rgb.assign(std::size_t{width} * height * 3, 0);
  return Library()->ExportImagePixels(scaled.get(), 0, 0, width, height, "RGB", CharPixel, rgb.data(),
                                      exception.get()) != MagickFalse;
}

bool RotateBmpToDib(const std::vector<BYTE>& bmp, bool clockwise, std::vector<BYTE>& dib, bool& decoded) {
  // Tells two failures apart: false with decoded false means no image was obtained, also when the
  // library is absent; false with decoded true means the turn or the export failed.
  decoded = false;
  if (!Magick()) return false;
  Clock::time_point deadline = Deadline();
  ImagePtr image = Decode(bmp.data(), bmp.size(), "BMP", &deadline);
  decoded = image != nullptr;
  if (!image) return false;
  ExceptionPtr exception(Library()->AcquireExceptionInfo());
  if (!exception) return false;
  // ImageMagick turns clockwise for positive angles, so 270 degrees is the quarter turn the other
  // way. Width and height swap, and ExportDib takes them from the turned image.
  ImagePtr rotated(Library()->RotateImage(image.get(), clockwise ? 90.0 : 270.0, exception.get()));
  return rotated && ExportDib(rotated.get(), dib);
}

} // namespace zav::magick
