// An attachment that lives at a web address: one GET into a picture (the
// body whole in memory, at most a megabyte for a preview) or, chunk by
// chunk, into the caller's stream, with the counters of the transfer
// written as it runs.
#include "middleware/attachments/Anhang.h"
#include "middleware/attachments/UrlContent.h"

#include <cstdint>

bool CAnhang::LoadFromUrl(IAnhangHost& host, const CString& format, const CString& url, bool https,
                          CComPtr<IZavPicture>* picture, IStream* stream, UINT* dataLength, UINT* recDataLength) {
  if (!picture && !stream) return false;
  host.Log(CString(u"CAnhang::LoadFromUrl strFormat: ") + format + u" Value: " + url, false);
  zav::anhang::UrlSettings settings = zav::anhang::UrlSettings::Read({});
  settings.log = [&host](const CString& line) { host.Log(line, true); };
  const std::size_t limit = picture ? PictureLimit(format) : std::size_t{UINT32_MAX};
  const zav::anhang::UrlLoad load =
      zav::anhang::LoadHttp(url, https, settings, limit, dataLength, recDataLength, picture ? nullptr : stream);
  host.Log(CString::Formatted(u"CAnhang::LoadFromUrl  DoGet dataLength: %d receivedDataLength: %d",
                              dataLength ? static_cast<int>(*dataLength) : 0,
                              recDataLength ? static_cast<int>(*recDataLength) : 0), false);
  if (!load.loaded) return false;
  if (picture) {
    *picture = StorePic(&host, static_cast<UINT>(load.data.size()), load.data.data(), format);
    return *picture != nullptr;
  }
  return true;
}
