#include "utility/GdiObjects.h"

BOOL DeleteObject(HGDIOBJ object) {
  if (object == nullptr) return FALSE;
  // Handles are made by std::make_unique and handed out with release().
  std::unique_ptr<GdiObject> owned(object);
  return TRUE;
}

const BITMAPINFOHEADER* BitmapInfo(HBITMAP bitmap) {
  if (bitmap == nullptr || bitmap->dib.size() < sizeof(BITMAPINFOHEADER)) return nullptr;
  return reinterpret_cast<const BITMAPINFOHEADER*>(bitmap->dib.data());
}

HBITMAP SelectObject(HDC dc, HBITMAP bitmap) {
  if (dc == nullptr) return nullptr;
  HBITMAP previous = dc->bitmap;
  dc->bitmap = bitmap;
  return previous;
}

HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL) {
  if (dc == nullptr) return nullptr;
  HPALETTE previous = dc->palette;
  dc->palette = palette;
  return previous;
}

UINT RealizePalette(HDC dc) {
  return dc && dc->palette ? static_cast<UINT>(dc->palette->entries.size()) : 0;
}
