/*
 * Builds a one-coloured bitmap file in memory and lets the middleware's picture class load it, so
 * tests get a real picture object without a file on disk.
 */
#include "TestPicture.h"

#include "middleware/services/Picture.h"

#include <cstdint>
#include <vector>

IPicture* MakeTestPicture(int width, int height) {
  // A 24-bit bottom-up BMP, rows padded to four bytes.
  const std::uint32_t stride = (static_cast<std::uint32_t>(width) * 3 + 3) & ~3u;
  // 54 bytes of headers come before the pixels. A picture 3 wide and 2 high has rows of 9 bytes
  // padded to 12, so 54 + 2 * 12 = 78.
  const std::uint32_t size = 54 + stride * static_cast<std::uint32_t>(height);
  std::vector<BYTE> bmp;
  auto put = [&](std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) bmp.push_back(static_cast<BYTE>(v >> (8 * i)));
  };
  bmp.push_back('B');
  bmp.push_back('M');
  put(size, 4), put(0, 4), put(54, 4);
  put(40, 4), put(static_cast<std::uint32_t>(width), 4), put(static_cast<std::uint32_t>(height), 4);
  put(1, 2), put(24, 2), put(0, 4), put(stride * static_cast<std::uint32_t>(height), 4);
  put(2835, 4), put(2835, 4), put(0, 4), put(0, 4);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) put(0x208040, 3);
    for (std::uint32_t pad = static_cast<std::uint32_t>(width) * 3; pad < stride; ++pad) bmp.push_back(0);
  }
  CComPtr<CComObject<CPicture>> picture;
  if (zav::com::MakeObject<CPicture>(picture) != S_OK ||
      picture->CreateImage(bmp.data(), static_cast<LONG>(bmp.size())) != S_OK)
    return nullptr;
  IPicture* out = static_cast<IZavPicture*>(picture.get());
  // The local smart pointer gives up its reference on return, so the caller needs one of its own.
  out->AddRef();
  return out;
}
