/*
 * Declares the IPicture interface with the handle, unit and constant types its signatures need; it
 * contains no behaviour of its own. Sizes and source rectangles are in HIMETRIC units, while
 * device contexts and handles pass through as opaque values.
 */
#pragma once
// The picture interface subset the picture object implements. Device contexts
// and GDI handles are opaque here: the middleware hands them through unchanged.
#include "platform/com/StreamInterfaces.h"

// Left incomplete on purpose of type checking: an HDC can be passed around but not dereferenced or
// mixed up with other pointers.
struct HDC__;
using HDC = HDC__*;
using OLE_HANDLE = std::uintptr_t; // wide enough to carry a pointer-sized handle
using OLE_XPOS_HIMETRIC = LONG;
using OLE_YPOS_HIMETRIC = LONG;
using OLE_XSIZE_HIMETRIC = LONG;
using OLE_YSIZE_HIMETRIC = LONG;
using PICTYPE = SHORT;

struct RECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};
using LPCRECT = const RECT*;

// Negative, so PICTYPE has to stay a signed type.
inline constexpr PICTYPE PICTYPE_UNINITIALIZED = -1;
inline constexpr PICTYPE PICTYPE_NONE = 0;
inline constexpr PICTYPE PICTYPE_BITMAP = 1;
// Attribute bits that can be combined: a picture with both reports 3.
inline constexpr DWORD PICTURE_SCALABLE = 1;
inline constexpr DWORD PICTURE_TRANSPARENT = 2;

// The order of the methods fixes their vtable slots, so inserting or reordering one breaks callers
// compiled separately.
struct IPicture : IUnknown {
  virtual HRESULT get_Handle(OLE_HANDLE* pHandle) = 0;
  virtual HRESULT get_hPal(OLE_HANDLE* phPal) = 0;
  virtual HRESULT get_Type(SHORT* pType) = 0;
  virtual HRESULT get_Width(OLE_XSIZE_HIMETRIC* pWidth) = 0;
  virtual HRESULT get_Height(OLE_YSIZE_HIMETRIC* pHeight) = 0;
  // The source rectangle is in HIMETRIC, hundredths of a millimetre, so one inch is 2540; the
  // target rectangle is in the units of hDC.
  virtual HRESULT Render(HDC hDC, LONG x, LONG y, LONG cx, LONG cy, OLE_XPOS_HIMETRIC xSrc,
                         OLE_YPOS_HIMETRIC ySrc, OLE_XSIZE_HIMETRIC cxSrc, OLE_YSIZE_HIMETRIC cySrc,
                         LPCRECT pRcWBounds) = 0;
  virtual HRESULT set_hPal(OLE_HANDLE hPal) = 0;
  virtual HRESULT get_CurDC(HDC* phDC) = 0;
  virtual HRESULT SelectPicture(HDC hDCIn, HDC* phDCOut, OLE_HANDLE* phBmpOut) = 0;
  virtual HRESULT get_KeepOriginalFormat(BOOL* pKeep) = 0;
  virtual HRESULT put_KeepOriginalFormat(BOOL keep) = 0;
  virtual HRESULT PictureChanged() = 0;
  virtual HRESULT SaveAsFile(LPSTREAM pStream, BOOL fSaveMemCopy, LONG* pCbSize) = 0;
  virtual HRESULT get_Attributes(DWORD* pDwAttr) = 0;
};
ZAV_DECLARE_INTERFACE_ID(IPicture, u"{7BF80980-BF32-101A-8BBB-00AA00300CAB}");
inline constexpr IID IID_IPicture = iid_of<IPicture>();
