// The bytes an attachment turns into a picture, from hostile input: byte 0
// chooses the reader, the rest is its input. 0: picture bytes as the server
// or an address delivers them (decoded within the image library's limits);
// 1: a picture file of the persistent cache (its count, then the bytes).
// Every reader must end in a result, never in a crash or an allocation the
// bytes do not back.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "middleware/attachments/Anhang.h"
#include "middleware/services/PictureCacheFile.h"

#include <unistd.h>

namespace {

void CacheFile(const std::uint8_t* data, std::size_t size) {
  static const std::string path = "/tmp/zav-fuzz-picture-" + std::to_string(::getpid());
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return;
  std::fwrite(data, 1, size, file);
  std::fclose(file);
  CPersistentData record;
  record.SetFileName(CString::FromUtf8(path));
  const std::optional<std::vector<BYTE>> bytes = ReadPictureFile(record, u"fuzz");
  if (bytes) {
    CComPtr<IZavPicture> picture;
    UINT count = static_cast<UINT>(bytes->size());
    CAnhang::CreatePictureFromData(picture, bytes->data(), count);
  }
  std::remove(path.c_str());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::uint8_t* body = data + 1;
  const std::size_t length = size - 1;
  if (data[0] % 2 == 0) {
    CComPtr<IZavPicture> picture;
    UINT count = static_cast<UINT>(length);
    CAnhang::CreatePictureFromData(picture, body, count);
  } else {
    CacheFile(body, length);
  }
  return 0;
}
