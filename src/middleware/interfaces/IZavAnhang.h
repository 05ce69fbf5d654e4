#pragma once
// IZavAnhang: one attachment of a hit (a picture, graphic, audio or video
// clip, PDF, text, table or document): its type word, description, formats
// with their sizes, values and file extensions, whether a preview exists,
// the user's permission and download warning, its pictures and saving.
// Members in the order of the type library. A format named by a null BSTR
// is the empty word.
#include "platform/com/Com.h"
#include "platform/com/PictureInterfaces.h"
#include "platform/com/StreamInterfaces.h"

struct IZavAnhang : IUnknown {
  // The attachment's picture in the format, null when there is none. For the
  // mini picture or the snapshot with displayWhileLoading, it is shown in the
  // window displayWnd (the program's window id) within displayRect while it loads.
  virtual HRESULT get_m_Image(BSTR format, DWORD displayWnd, RECT displayRect, LONG displayWhileLoading,
                              LONG parallelCall, IPicture** picture) = 0;
  // The same as a technical fetch that is not charged.
  virtual HRESULT get_m_ImageTechnicalFetch(BSTR format, DWORD displayWnd, RECT displayRect,
                                            LONG displayWhileLoading, LONG parallelCall, IPicture** picture) = 0;
  // The type word ("BILD", "GRAFIK", "AUDIO", "VIDEO", "PDF", …).
  virtual HRESULT get_m_Typ(BSTR* val) = 0;
  // The description in the message markup ("¿BR" for line breaks).
  virtual HRESULT get_m_Beschreibung(BSTR* beschreibung) = 0;
  // The size of the format (0 for one the attachment does not have).
  virtual HRESULT get_m_Groesse(BSTR format, LONG* val) = 0;
  // The value of the format (for a video its address).
  virtual HRESULT get_m_Wert(BSTR format, BSTR* val) = 0;
  // The file extension of the format; a null BSTR for one it does not have.
  virtual HRESULT get_m_FileExtension(BSTR format, BSTR* val) = 0;
  // Whether a preview picture (mini picture or snapshot) exists.
  virtual HRESULT get_m_Preview(LONG* val) = 0;
  // 1 when the user may have every format, 0 for the previews only.
  virtual HRESULT get_m_Vollberechtigung(LONG* val) = 0;
  // Whether a download of a full format warns with the source's warning text.
  virtual HRESULT get_m_Warnen(LONG* val) = 0;
  virtual HRESULT put_m_Warnen(LONG val) = 0;
  virtual HRESULT get_m_WarnText(BSTR* val) = 0;
  // Writes the attachment in the format to the stream.
  virtual HRESULT Save(BSTR format, IStream* stream, UINT* dataLength, UINT* recDataLength, LONG* success) = 0;
  // The permitted format words joined by "|".
  virtual HRESULT GetFormats(BSTR* bstrFormats) = 0;
  // 1 when the format has a value.
  virtual HRESULT IsFormatAvailable(BSTR format, LONG* val) = 0;
  // The picture of the format only as far as it is at hand without the
  // server: one fetched before, or the kind icon standing for the mini
  // picture of an attachment without a preview. Null otherwise and while
  // another thread is fetching this attachment's pictures: it never waits,
  // so the window can read it while a worker fetches.
  virtual HRESULT get_m_CachedImage(BSTR format, IPicture** picture) = 0;
};
ZAV_DECLARE_INTERFACE_ID(IZavAnhang, u"{92273625-D136-4FBB-81C8-16013D64CAC2}");
