#pragma once
// IZavPicture: the picture interface plus the operations of the middleware's
// picture object (load, copy, grey, rotate, fade, clipboard). Sizes are in
// pixels of the image. Bitmap handles cross as OLE_HANDLE values that carry
// an HBITMAP (utility/GdiObjects.h).
#include "platform/com/Com.h"
#include "platform/com/PictureInterfaces.h"

struct IZavPicture : IPicture {
  virtual HRESULT CreateImage(const BYTE* blob, LONG size) = 0;
  // module: a resource module; 0 names the middleware's own resources.
  virtual HRESULT CreateBitmapFromResource(BSTR name, OLE_HANDLE module) = 0;
  virtual HRESULT CreateBitmapFromResourceID(LONG id, OLE_HANDLE module) = 0;
  virtual HRESULT CreateBitmapFromFile(BSTR fileName) = 0;
  virtual HRESULT get_m_Transparent(LONG* pVal) = 0;
  virtual HRESULT put_m_Transparent(LONG newVal) = 0;
  virtual HRESULT CreateGrayedBitmap(IZavPicture** picture) = 0;
  virtual HRESULT CopyBitmap(IZavPicture** picture) = 0;
  virtual HRESULT CopyToClipboard() = 0;
  virtual HRESULT Rotate(LONG left) = 0;
  virtual HRESULT AlphaBlending(LONG bAlpha, ULONG clrFadeto, LONG nTransparency) = 0;
  // The caller keeps the handle.
  virtual HRESULT CreateBitmapFromHBitmap(OLE_HANDLE bitmap) = 0;
};
ZAV_DECLARE_INTERFACE_ID(IZavPicture, u"{3C6E8F21-5A4B-4D07-9E13-B8F2C7A60D54}");
