#pragma once
// CPicture (coclass ZavPicture): a picture held as a CDIBitmap. The bitmap
// handle is made from the image on first request (by one thread when several
// ask at once) and kept, with the palette, for the object's life; later changes of the image do not renew them, so
// handles handed out stay valid. Drawing goes to the canvas of the device
// context given, the clipboard to the desktop adapter of the bitmap class.
#include "middleware/interfaces/IZavPicture.h"
#include "middleware/interfaces/ZavnetClasses.h"
#include "utility/DIBitmap.h"
#include "utility/GdiObjects.h"

#include <memory>
#include <mutex>

class CPicture : public CComObjectRootEx<CComMultiThreadModel>,
                 public CComCoClass<CPicture, &CLSID_ZavPicture>,
                 public IZavPicture {
 public:
  using ComInterfaces = zav::com::ComMap<zav::com::ComEntry<IZavPicture>, zav::com::ComEntry<IPicture, IZavPicture>>;

  // IPicture
  HRESULT get_Handle(OLE_HANDLE* pHandle) override;
  HRESULT get_hPal(OLE_HANDLE* phPal) override;
  HRESULT get_Type(SHORT* pType) override;
  HRESULT get_Width(OLE_XSIZE_HIMETRIC* pWidth) override;
  HRESULT get_Height(OLE_YSIZE_HIMETRIC* pHeight) override;
  HRESULT Render(HDC hDC, LONG x, LONG y, LONG cx, LONG cy, OLE_XPOS_HIMETRIC xSrc, OLE_YPOS_HIMETRIC ySrc,
                 OLE_XSIZE_HIMETRIC cxSrc, OLE_YSIZE_HIMETRIC cySrc, LPCRECT pRcWBounds) override;
  HRESULT set_hPal(OLE_HANDLE hPal) override;
  HRESULT get_CurDC(HDC* phDC) override;
  HRESULT SelectPicture(HDC hDCIn, HDC* phDCOut, OLE_HANDLE* phBmpOut) override;
  HRESULT get_KeepOriginalFormat(BOOL* pKeep) override;
  HRESULT put_KeepOriginalFormat(BOOL keep) override;
  HRESULT PictureChanged() override { return S_OK; }
  HRESULT SaveAsFile(LPSTREAM, BOOL, LONG*) override { return E_NOTIMPL; }
  HRESULT get_Attributes(DWORD* pDwAttr) override;
  // IZavPicture
  HRESULT CreateImage(const BYTE* blob, LONG size) override;
  HRESULT CreateBitmapFromResource(BSTR name, OLE_HANDLE module) override;
  HRESULT CreateBitmapFromResourceID(LONG id, OLE_HANDLE module) override;
  HRESULT CreateBitmapFromFile(BSTR fileName) override;
  HRESULT get_m_Transparent(LONG* pVal) override;
  HRESULT put_m_Transparent(LONG newVal) override;
  HRESULT CreateGrayedBitmap(IZavPicture** picture) override;
  HRESULT CopyBitmap(IZavPicture** picture) override;
  HRESULT CopyToClipboard() override;
  HRESULT Rotate(LONG left) override;
  HRESULT AlphaBlending(LONG bAlpha, ULONG clrFadeto, LONG nTransparency) override;
  HRESULT CreateBitmapFromHBitmap(OLE_HANDLE bitmap) override;

  // A picture of a copy of the image (greyed when asked); one reference for the caller.
  static HRESULT MakeCopy(const CDIBitmap& image, bool grey, IZavPicture** picture);
  // A new picture loaded from a file; null when the file gives no image.
  static CComPtr<IZavPicture> FromFile(const CString& path);

 private:
  // Drops the image held so far and starts an empty one.
  CDIBitmap& NewBitmap();
  // The bitmap handle, made on first request; null when the image gives none.
  HBITMAP Handle();

  std::unique_ptr<CDIBitmap> m_bitmap;
  zav::UniquePalette m_palette;
  zav::UniqueBitmap m_handle;
  std::mutex m_madeMutex; // guards making the handle and the palette
  HDC m_currentDC = nullptr;
  BOOL m_keepFormat = TRUE;
  LONG m_Transparent = 1;
};

// A bitmap handle carried in an OLE_HANDLE and back.
inline OLE_HANDLE ToOleHandle(GdiObject* object) { return reinterpret_cast<OLE_HANDLE>(object); }
// A handle of another kind (a palette) gives null.
inline HBITMAP BitmapFromOleHandle(OLE_HANDLE handle) {
  return dynamic_cast<HBITMAP>(reinterpret_cast<GdiObject*>(handle));
}
