#pragma once
// The one picture type the program passes around: a packed device-independent
// bitmap (header, colour table, pixel rows) in one block. Pictures are decoded
// by ImageMagick; drawing and the clipboard go through the adapters of
// DIBitmapPlatform.h, which the user interface provides.
#include <cstddef>
#include <ostream>
#include <vector>

#include "platform/WinTypes.h"
#include "utility/DIBitmapPlatform.h"
#include "utility/DIBitmapTypes.h"
#include "utility/GdiObjects.h"

class ZAV_EXPORT CDIBitmap {
 public:
  // Show flags.
  static constexpr UINT kShowSunken = 0x1;
  static constexpr UINT kShowInverted = 0x10;
  static constexpr UINT kShowMasked = 0x100;

  CDIBitmap() = default;
  CDIBitmap(const CDIBitmap& other, BOOL adjustGrey);
  CDIBitmap(const CDIBitmap& other);
  explicit CDIBitmap(UINT resourceId);
  CDIBitmap(const char16_t* name, BOOL isFile);
  explicit CDIBitmap(const BITMAPINFOHEADER* dib);
  virtual ~CDIBitmap();

  CDIBitmap& operator=(const CDIBitmap& other);
  CDIBitmap& operator=(const BITMAPINFOHEADER* dib);
  // Only an object compared with itself is equal.
  BOOL operator==(const CDIBitmap& other) const;
  BOOL operator!=(const CDIBitmap& other) const;

  // The desktop services (3D face colour, resources, clipboard); null for none.
  static void SetDesktop(IDibDesktop* desktop);

  // JPEG, PNG, GIF, BMP, TIFF or WEBP, recognised by content.
  BOOL LoadFromFile(const char16_t* path);
  BOOL LoadFromMem(const void* data, UINT size);
  BOOL LoadFromRes(const char16_t* name);
  BOOL LoadFromRes(UINT id);
  // A copy of the bitmap handle's image; the caller keeps the handle.
  BOOL LoadFromHBITMAP(HBITMAP bitmap);

  // Writes a BMP file (file header included).
  BOOL Save(std::ostream& file) const;
  BOOL Save(const char16_t* path) const;
  // Writes the whole BMP in one call; TRUE when all of it was written.
  BOOL Save(std::ostream& stream, DWORD& written) const;
  // A quarter turn clockwise, or the other way.
  BOOL Rotate(BOOL clockwise);
  void Show(IDibCanvas& canvas, CRect dest, UINT flags, CRect source) const;
  BOOL Copy() const;
  // A new bitmap handle with a copy of the image, owned by the caller
  // (DeleteObject); null without an image.
  HBITMAP CreateHBITMAP() const;
  void AdjustGrayLevels(BOOL all);
  void AlphaBlending(BOOL enable, COLORREF colour, int percent);

  BOOL IsValid() const { return m_bValid; }
  const BITMAPINFOHEADER* getInfo() const;
  LONG getWidth() const;
  LONG getHeight() const;
  std::size_t getMemSize() const { return m_block.size(); }
  static const BYTE* getBits(const BITMAPINFOHEADER* dib);

 protected:
  COLORREF FindMatchingGray(COLORREF colour) const;
  void Cleanup();

 private:
  bool HasImage() const;
  BITMAPINFOHEADER* Header();
  BOOL StoreBitmapInfo(const BYTE* dib, std::size_t available);
  std::vector<BYTE> BmpFile() const;
  template <typename Recolour>
  void ForEachColour(Recolour recolour);

  std::vector<BYTE> m_block; // the packed DIB; empty when there is none
  BOOL m_bValid = FALSE;
};
