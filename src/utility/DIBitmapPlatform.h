#pragma once
// What the bitmap class needs of the desktop it runs on. The user interface
// fills these in; the library itself draws nothing and owns no clipboard.
#include <cstddef>
#include <string_view>
#include <vector>

#include "platform/WinTypes.h"
#include "utility/DIBitmapTypes.h"

// A drawing target: stands for a device context.
class ZAV_EXPORT IDibCanvas {
 public:
  virtual ~IDibCanvas() = default;
  virtual void SetStretchMode(int mode) = 0;
  // Draws the `source` part of the packed DIB into `dest` with the raster
  // operation; the pixel rows start at `bits` and hold `bitsSize` bytes.
  virtual void StretchDIBits(const CRect& dest, const CRect& source, const BITMAPINFOHEADER* info,
                             const BYTE* bits, std::size_t bitsSize, DWORD rop) = 0;
  virtual void SetPixel(int x, int y, COLORREF colour) = 0;
};

// Desktop services: the 3D face colour, bitmap resources and the clipboard.
class ZAV_EXPORT IDibDesktop {
 public:
  virtual ~IDibDesktop() = default;
  virtual COLORREF Face3DColour() = 0;
  // A bitmap resource as a packed DIB; empty when there is none.
  virtual std::vector<BYTE> BitmapResource(std::u16string_view name) = 0;
  virtual std::vector<BYTE> BitmapResource(UINT id) = 0;
  // Places a packed DIB on the clipboard; false when the clipboard is busy.
  virtual bool PutDibOnClipboard(const std::vector<BYTE>& dib) = 0;
};
