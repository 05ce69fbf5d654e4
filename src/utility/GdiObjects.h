#pragma once
// The drawing handles of the whole system. A bitmap handle owns one image (a
// packed DIB), a palette handle owns a colour table; both are freed with
// DeleteObject, exactly once, by whoever owns them. A device context names
// the canvas that draws (the user interface provides it) and what is selected
// into it. Nothing here draws or depends on a window system.
#include <memory>
#include <vector>

#include "platform/WinTypes.h"
#include "utility/DIBitmapPlatform.h"
#include "utility/DIBitmapTypes.h"

struct ZAV_EXPORT GdiObject {
  virtual ~GdiObject() = default;
};

struct ZAV_EXPORT HBITMAP__ final : GdiObject {
  explicit HBITMAP__(std::vector<BYTE> packedDib) : dib(std::move(packedDib)) {}
  // Header, colour table and pixel rows; always a plausible DIB (CDIBitmap made it).
  const std::vector<BYTE> dib;
};

struct PALETTEENTRY {
  BYTE peRed;
  BYTE peGreen;
  BYTE peBlue;
  BYTE peFlags;
};

struct ZAV_EXPORT HPALETTE__ final : GdiObject {
  explicit HPALETTE__(std::vector<PALETTEENTRY> colours) : entries(std::move(colours)) {}
  const std::vector<PALETTEENTRY> entries;
};

using HGDIOBJ = GdiObject*;
using HBITMAP = HBITMAP__*;
using HPALETTE = HPALETTE__*;

// A device context: the canvas it draws on (not owned) and the objects
// selected into it (not owned either; selecting never frees anything).
struct HDC__ {
  explicit HDC__(IDibCanvas* target) : canvas(target) {}
  IDibCanvas* canvas;
  HBITMAP bitmap = nullptr;
  HPALETTE palette = nullptr;
};
using HDC = HDC__*;

// Frees a bitmap or palette handle; FALSE for null. The handle is gone afterwards.
ZAV_EXPORT BOOL DeleteObject(HGDIOBJ object);
// The bitmap's packed DIB, or null for a null handle.
ZAV_EXPORT const BITMAPINFOHEADER* BitmapInfo(HBITMAP bitmap);
// Selects a bitmap or palette into the context; the object selected there before.
ZAV_EXPORT HBITMAP SelectObject(HDC dc, HBITMAP bitmap);
ZAV_EXPORT HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL forceBackground);
// Palettes need no realizing on a true-colour canvas: the number of entries mapped.
ZAV_EXPORT UINT RealizePalette(HDC dc);

namespace zav {
struct GdiObjectDeleter {
  void operator()(GdiObject* object) const { ::DeleteObject(object); }
};
// An owned handle for code that keeps one (the handle goes back with release()).
using UniqueBitmap = std::unique_ptr<HBITMAP__, GdiObjectDeleter>;
using UniquePalette = std::unique_ptr<HPALETTE__, GdiObjectDeleter>;
} // namespace zav
