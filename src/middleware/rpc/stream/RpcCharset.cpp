#include "middleware/rpc/stream/RpcCharset.h"

#include <cstring>
#include <string>

#include "middleware/rpc/message/RpcStatus.h"
#include "middleware/rpc/stream/RpcCharsetTables.h"
#include "middleware/rpc/stream/RpcUtf.h"
#include "utility/MemPool.h"

namespace {

using zav::rpc::kByteCharsetTableCount;
using zav::rpc::kByteCharsetTables;

bool IsSupported(int charset) {
  return RpcIsByteCharset(charset) || charset == RPC_CHARSET_UTF8 || charset == RPC_CHARSET_UTF16;
}

// Reads one code point of a NUL-terminated text in any supported source set.
// Returns the code point and advances *position, or a status (34/35) in *status.
struct SourceReader {
  int charset;
  const void* text;
  std::size_t position = 0;

  bool AtEnd() const {
    if (charset == RPC_CHARSET_UTF16) return static_cast<const char16_t*>(text)[position] == 0;
    return static_cast<const unsigned char*>(text)[position] == 0;
  }

  // -1 with *status set when the text is malformed.
  std::int32_t Next(int* status) {
    int length = 0;
    std::int32_t cp;
    if (charset == RPC_CHARSET_UTF16) {
      cp = Utf16Decode(static_cast<const char16_t*>(text) + position, &length);
      if (cp < 0) *status = RPC_ERR_UTF16;
    } else if (charset == RPC_CHARSET_UTF8) {
      cp = Utf8Decode(static_cast<const unsigned char*>(text) + position, &length);
      if (cp < 0) *status = RPC_ERR_UTF8;
    } else {
      cp = kByteCharsetTables[charset][static_cast<const unsigned char*>(text)[position]];
      length = 1;
    }
    position += static_cast<std::size_t>(length);
    return cp;
  }
};

int ByteToUtf16(CMemPool& pool, int charset, const unsigned char* text, const void** result) {
  const std::size_t n = std::strlen(reinterpret_cast<const char*>(text));
  char16_t* out = pool.AllocWStr(n);
  if (!out) return RPC_ERR_NO_MEMORY;
  const char16_t* table = kByteCharsetTables[charset];
  for (std::size_t i = 0; i < n; ++i) out[i] = table[text[i]];
  *result = out;
  return RPC_OK;
}

// Two passes: measure, then allocate once at the exact size and fill.
int ToUtf16(CMemPool& pool, int source, const void* text, const void** result) {
  std::size_t units = 0;
  int status = RPC_OK;
  for (SourceReader reader{source, text}; !reader.AtEnd();) {
    const std::int32_t cp = reader.Next(&status);
    if (cp < 0) return status;
    const int length = Utf16EncodedLength(cp);
    if (length < 1) return RPC_ERR_UTF16;
    units += static_cast<std::size_t>(length);
  }
  char16_t* out = pool.AllocWStr(units);
  if (!out) return RPC_ERR_NO_MEMORY;
  std::size_t written = 0;
  for (SourceReader reader{source, text}; !reader.AtEnd();) {
    const std::int32_t cp = reader.Next(&status);
    if (cp < 0) return status;
    const int length = Utf16Encode(cp, out + written, static_cast<int>(units - written));
    if (length < 1) return RPC_ERR_UTF16;
    written += static_cast<std::size_t>(length);
  }
  *result = out;
  return RPC_OK;
}

int ToUtf8(CMemPool& pool, int source, const void* text, const void** result) {
  std::size_t bytes = 0;
  int status = RPC_OK;
  for (SourceReader reader{source, text}; !reader.AtEnd();) {
    const std::int32_t cp = reader.Next(&status);
    if (cp < 0) return status;
    const int length = Utf8EncodedLength(cp);
    if (length < 1) return RPC_ERR_UTF8;
    bytes += static_cast<std::size_t>(length);
  }
  char* out = pool.AllocStr(bytes);
  if (!out) return RPC_ERR_NO_MEMORY;
  std::size_t written = 0;
  for (SourceReader reader{source, text}; !reader.AtEnd();) {
    const std::int32_t cp = reader.Next(&status);
    if (cp < 0) return status;
    const int length = Utf8Encode(cp, reinterpret_cast<unsigned char*>(out) + written,
                                  static_cast<int>(bytes - written));
    if (length < 1) return RPC_ERR_UTF8;
    written += static_cast<std::size_t>(length);
  }
  *result = out;
  return RPC_OK;
}

} // namespace

bool RpcIsByteCharset(int charset) {
  return charset >= 1 && charset < kByteCharsetTableCount && kByteCharsetTables[charset] != nullptr;
}

int RpcCheckCharset(unsigned charset) {
  return charset <= 255 && IsSupported(static_cast<int>(charset)) ? RPC_OK : RPC_ERR_CHARSET;
}

const char16_t* RpcCharsetTable(int charset) {
  return RpcIsByteCharset(charset) ? kByteCharsetTables[charset] : nullptr;
}

int RpcConvertString(CMemPool* pool, int sourceCharset, int targetCharset, const void* text,
                     const void** result) {
  if (!result) return RPC_ERR_ILLEGAL_VALUE;
  *result = text;
  if (!text) return RPC_OK;
  if (sourceCharset == targetCharset) return RPC_OK;
  if (!IsSupported(sourceCharset) || !IsSupported(targetCharset)) return RPC_ERR_CHARSET;
  if (!pool) return RPC_ERR_ILLEGAL_VALUE;
  *result = nullptr;
  if (targetCharset == RPC_CHARSET_UTF16) {
    if (RpcIsByteCharset(sourceCharset))
      return ByteToUtf16(*pool, sourceCharset, static_cast<const unsigned char*>(text), result);
    return ToUtf16(*pool, sourceCharset, text, result);
  }
  if (targetCharset == RPC_CHARSET_UTF8) return ToUtf8(*pool, sourceCharset, text, result);
  return RPC_ERR_CHARSET; // no 8-bit target: nothing in this system converts into one
}
