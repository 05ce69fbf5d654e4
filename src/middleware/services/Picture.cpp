/*
 * Holds one image and serves it as bitmap handle, palette, drawing, clipboard content or copy. One
 * of the Create methods has to supply the image first; until then, most requests end in E_FAIL,
 * while type and size report none and zero. The handle and the palette are derived lazily from the
 * image under one mutex, and Render uses a palette only if get_hPal or set_hPal has put one there.
 * Work that may throw runs inside Guard, which gives the HRESULT back to the COM caller.
 */
#include "middleware/services/Picture.h"

#include "middleware/connection/ComValues.h"

using zavnet::View;

namespace {

template <class T>
HRESULT Put(T* out, T value) {
  if (!out) return E_POINTER;
  *out = value;
  return S_OK;
}

// The colour table of a palette image as palette entries; empty for deeper images.
std::vector<PALETTEENTRY> PaletteOf(HBITMAP bitmap) {
  const BITMAPINFOHEADER* info = BitmapInfo(bitmap);
  std::vector<PALETTEENTRY> entries;
  // Planes times bits gives the depth: 1 plane of 4 bits makes 16 colours, while 24 bits exceed 8
  // and give no palette.
  if (!info || info->biPlanes * info->biBitCount > 8) return entries;
  const std::size_t colours = std::size_t{1} << (info->biPlanes * info->biBitCount);
  // A biClrUsed of 0 means a full table. If a 16-colour image stores only 10, entries 10 to 15
  // become black instead of being read from the pixel data behind the table.
  const std::size_t stored = info->biClrUsed != 0 ? info->biClrUsed : colours;
  const auto* table = reinterpret_cast<const RGBQUAD*>(bitmap->dib.data() + info->biSize);
  for (std::size_t i = 0; i < colours; ++i) {
    const RGBQUAD c = i < stored ? table[i] : RGBQUAD{0, 0, 0, 0};
    entries.push_back({c.rgbRed, c.rgbGreen, c.rgbBlue, 0});
  }
  return entries;
}

} // namespace

// The former image is gone before the new one is loaded, so a failed load cannot fall back to it.
// References to the old bitmap become invalid here.
CDIBitmap& CPicture::NewBitmap() {
  m_bitmap = std::make_unique<CDIBitmap>();
  return *m_bitmap;
}

HBITMAP CPicture::Handle() {
  // Threads share a picture (an attachment's, for the film view and a print
  // run): the handle is made once, under the lock.
  std::lock_guard lock(m_madeMutex);
  if (!m_handle && m_bitmap) m_handle.reset(m_bitmap->CreateHBITMAP());
  return m_handle.get();
}

HRESULT CPicture::get_Handle(OLE_HANDLE* pHandle) {
  if (!m_bitmap) return E_FAIL;
  if (!pHandle) return E_POINTER;
  return zav::com::Guard([&] {
    HBITMAP handle = Handle();
    if (!handle) return E_FAIL;
    *pHandle = ToOleHandle(handle);
    return S_OK;
  });
}

HRESULT CPicture::get_hPal(OLE_HANDLE* phPal) {
  if (!phPal) return E_POINTER;
  if (!m_bitmap) return E_FAIL;
  return zav::com::Guard([&] {
    // Handle takes m_madeMutex itself and the mutex is not recursive, so this call must finish
    // before the lock below is taken.
    const HBITMAP bitmap = Handle();
    std::lock_guard lock(m_madeMutex);
    if (!m_palette) {
      std::vector<PALETTEENTRY> entries = PaletteOf(bitmap);
      // An image without a colour table leaves m_palette empty; the caller then gets a null handle
      // together with S_OK.
      if (!entries.empty()) m_palette = zav::UniquePalette(std::make_unique<HPALETTE__>(std::move(entries)).release());
    }
    *phPal = ToOleHandle(m_palette.get());
    return S_OK;
  });
}

HRESULT CPicture::get_Type(SHORT* pType) { return Put<SHORT>(pType, m_bitmap ? PICTYPE_BITMAP : PICTYPE_NONE); }
HRESULT CPicture::get_Width(OLE_XSIZE_HIMETRIC* pWidth) { return Put<LONG>(pWidth, m_bitmap ? m_bitmap->getWidth() : 0); }
HRESULT CPicture::get_Height(OLE_YSIZE_HIMETRIC* pHeight) {
  return Put<LONG>(pHeight, m_bitmap ? m_bitmap->getHeight() : 0);
}

HRESULT CPicture::Render(HDC hDC, LONG x, LONG y, LONG cx, LONG cy, OLE_XPOS_HIMETRIC xSrc, OLE_YPOS_HIMETRIC ySrc,
                         OLE_XSIZE_HIMETRIC cxSrc, OLE_YSIZE_HIMETRIC cySrc, LPCRECT) {
  if (!m_bitmap) return E_FAIL;
  // A null hDC falls back to the context last given to SelectPicture.
  HDC dc = hDC ? hDC : m_currentDC;
  // Without any device context there is nothing to draw on.
  if (!dc || !dc->canvas) return E_INVALIDARG;
  return zav::com::Guard([&] {
    HPALETTE previous = nullptr;
    if (m_palette) {
      // The palette has to be selected and realized before drawing; the one found in the context
      // is put back afterwards, so the caller's context does not keep ours.
      previous = SelectPalette(dc, m_palette.get(), FALSE);
      if (previous) RealizePalette(dc);
    }
    const UINT flags = m_Transparent ? CDIBitmap::kShowMasked : 0;
    // The rectangles take corners, not sizes: x = 10 with cx = 50 gives a right edge of 60.
    m_bitmap->Show(*dc->canvas, CRect{x, y, x + cx, y + cy}, flags, CRect{xSrc, ySrc, xSrc + cxSrc, ySrc + cySrc});
    if (m_palette) SelectPalette(dc, previous, FALSE);
    return S_OK;
  });
}

HRESULT CPicture::set_hPal(OLE_HANDLE hPal) {
  // The object takes over the palette. A null handle, or one of another kind, comes out of the
  // cast as null and drops the palette held so far.
  HPALETTE palette = dynamic_cast<HPALETTE>(reinterpret_cast<GdiObject*>(hPal));
  // Handing back the palette held already keeps it: deleting it would leave it dangling.
  if (palette != m_palette.get()) m_palette.reset(palette);
  return S_OK;
}

HRESULT CPicture::get_CurDC(HDC* phDC) { return Put(phDC, m_currentDC); }

HRESULT CPicture::SelectPicture(HDC hDCIn, HDC* phDCOut, OLE_HANDLE* phBmpOut) {
  if (!phBmpOut) return E_POINTER;
  if (!m_bitmap) return E_FAIL;
  return zav::com::Guard([&] {
    HBITMAP handle = Handle();
    // The context is switched only after both checks, so a failure leaves m_currentDC as it was.
    if (!handle || !phDCOut) return E_FAIL;
    *phDCOut = m_currentDC;
    // The former context has been handed out just before, as this overwrites it. The bitmap handle
    // stays owned by the picture.
    m_currentDC = hDCIn;
    SelectObject(hDCIn, handle);
    *phBmpOut = ToOleHandle(handle);
    return S_OK;
  });
}

HRESULT CPicture::get_KeepOriginalFormat(BOOL* pKeep) { return Put(pKeep, m_keepFormat); }

HRESULT CPicture::put_KeepOriginalFormat(BOOL keep) {
  m_keepFormat = keep;
  return S_OK;
}

HRESULT CPicture::get_Attributes(DWORD* pDwAttr) {
  return Put<DWORD>(pDwAttr, PICTURE_SCALABLE | (m_Transparent ? PICTURE_TRANSPARENT : 0));
}

HRESULT CPicture::CreateImage(const BYTE* blob, LONG size) {
  return zav::com::Guard([&] {
    // The tests on blob and size come first, so NewBitmap runs only for usable input. Either kind
    // of failure ends with no image at all, not with the former one.
    if (blob && size > 0 && NewBitmap().LoadFromMem(blob, static_cast<UINT>(size))) return S_OK;
    m_bitmap.reset();
    return E_FAIL;
  });
}

HRESULT CPicture::CreateBitmapFromResource(BSTR name, OLE_HANDLE) {
  return zav::com::Guard([&] {
    // The resource is looked up by its upper-case name; the module argument is ignored.
    CString upper = View(name);
    upper.MakeUpper();
    NewBitmap().LoadFromRes(upper.c_str());
    return S_OK;
  });
}

HRESULT CPicture::CreateBitmapFromResourceID(LONG id, OLE_HANDLE) {
  return zav::com::Guard([&] {
    NewBitmap().LoadFromRes(static_cast<UINT>(id));
    return S_OK;
  });
}

HRESULT CPicture::CreateBitmapFromFile(BSTR fileName) {
  // The former image is lost even when the file cannot be loaded.
  return zav::com::Guard([&] { return NewBitmap().LoadFromFile(View(fileName).c_str()) ? S_OK : E_FAIL; });
}

HRESULT CPicture::get_m_Transparent(LONG* pVal) { return Put(pVal, m_Transparent); }

HRESULT CPicture::put_m_Transparent(LONG newVal) {
  m_Transparent = newVal;
  return S_OK;
}

// The copy takes only the pixels: handle, palette, transparency and device context start at their
// defaults. QueryInterface adds the caller's reference before the local pointer releases its own.
HRESULT CPicture::MakeCopy(const CDIBitmap& image, bool grey, IZavPicture** picture) {
  CComPtr<CComObject<CPicture>> copy;
  const HRESULT hr = zav::com::MakeObject<CPicture>(copy);
  if (FAILED(hr)) return hr;
  copy->m_bitmap = std::make_unique<CDIBitmap>(image, grey ? TRUE : FALSE);
  return copy->QueryInterface(picture);
}

CComPtr<IZavPicture> CPicture::FromFile(const CString& path) {
  CComPtr<CComObject<CPicture>> picture;
  CComPtr<IZavPicture> result;
  if (FAILED(zav::com::MakeObject<CPicture>(picture))) return result;
  CComBSTR name(path.c_str());
  // If loading fails, result stays null and the half-made picture is released with the local
  // pointer.
  if (picture->CreateBitmapFromFile(name) == S_OK) picture->QueryInterface(&result);
  return result;
}

HRESULT CPicture::CreateGrayedBitmap(IZavPicture** picture) {
  if (!picture) return E_POINTER;
  *picture = nullptr;
  if (!m_bitmap) return E_FAIL;
  return zav::com::Guard([&] { return MakeCopy(*m_bitmap, true, picture); });
}

HRESULT CPicture::CopyBitmap(IZavPicture** picture) {
  if (!picture) return E_POINTER;
  *picture = nullptr;
  if (!m_bitmap) return E_FAIL;
  return zav::com::Guard([&] { return MakeCopy(*m_bitmap, false, picture); });
}

HRESULT CPicture::CopyToClipboard() {
  if (!m_bitmap) return E_FAIL;
  return zav::com::Guard([&] {
    m_bitmap->Copy(); // a busy clipboard is no error of the picture
    return S_OK;
  });
}

HRESULT CPicture::Rotate(LONG left) {
  if (!m_bitmap) return E_FAIL;
  // The flag is inverted: a nonzero left passes FALSE.
  return zav::com::Guard([&] { return m_bitmap->Rotate(left ? FALSE : TRUE) ? S_OK : E_FAIL; });
}

HRESULT CPicture::AlphaBlending(LONG bAlpha, ULONG clrFadeto, LONG nTransparency) {
  if (!m_bitmap) return E_FAIL;
  return zav::com::Guard([&] {
    m_bitmap->AlphaBlending(bAlpha, static_cast<COLORREF>(clrFadeto), static_cast<int>(nTransparency));
    return S_OK;
  });
}

HRESULT CPicture::CreateBitmapFromHBitmap(OLE_HANDLE bitmap) {
  return zav::com::Guard([&] {
    // A handle that is not a bitmap arrives here as null; S_OK is returned whatever the load
    // gives.
    NewBitmap().LoadFromHBITMAP(BitmapFromOleHandle(bitmap));
    return S_OK;
  });
}
