// Blobs: the 32-bit length goes into the main part, the bytes into the blob area
// behind it (a segment of their own when writing, read from the blob position).
#include <cstring>

#include "middleware/rpc/stream/RpcStream.h"
#include "utility/MemPool.h"

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

constexpr char kHexDigits[] = "0123456789ABCDEF";

} // namespace

int CRpcStream::PutBlob(RpcBlob* blob) {
  if (!blob) return RPC_ERR_ILLEGAL_VALUE;
  if (!m_attached) return RPC_ERR_NOT_INITIALIZED;
  const DWORD length = blob->length;
  if (length != 0 && !blob->bytes) return RPC_ERR_ILLEGAL_BLOB;

  BYTE* bytes = nullptr;
  if (length != 0) {
    bytes = static_cast<BYTE*>(m_pool->Alloc(length, 8));
    if (!bytes) return RPC_ERR_NO_MEMORY;
    if (m_blobsAsHex) {
      // The text stops at the first non-digit, so a short text is never read past its end.
      const auto* text = reinterpret_cast<const char*>(blob->bytes);
      for (DWORD i = 0; i < length; ++i) {
        const int high = HexValue(text[2 * std::size_t(i)]);
        if (high < 0) return RPC_ERR_PARSE;
        const int low = HexValue(text[2 * std::size_t(i) + 1]);
        if (low < 0) return RPC_ERR_PARSE;
        bytes[i] = static_cast<BYTE>(high << 4 | low);
      }
      blob->bytes = bytes;
    } else {
      std::memcpy(bytes, blob->bytes, length);
    }
  }

  if (const int status = PutValue<DWORD>(length)) return status;
  // A measured main part counts a blob field's full share; a grown one adds it at the end.
  if (m_growing) m_growShare += BlobSize(blob) - sizeof(DWORD);
  if (length == 0) return RPC_OK;
  return LinkSegment(bytes, length);
}

int CRpcStream::GetBlob(RpcBlob* blob) {
  if (!blob) return RPC_ERR_ILLEGAL_VALUE;
  blob->length = 0;
  blob->bytes = nullptr;
  DWORD length = 0;
  if (const int status = GetValue(&length)) return status;
  if (length == 0) return RPC_OK;
  if (m_blobPosition > m_size || length > m_size - m_blobPosition) return RPC_ERR_PARSE;
  BYTE* source = m_message + m_blobPosition;
  BYTE* bytes = source;
  if (m_blobsAsHex) {
    const std::size_t digits = 2 * std::size_t(length);
    auto* text = static_cast<char*>(AllocCopyMemory(digits + 1, 8));
    if (!text) return RPC_ERR_NO_MEMORY;
    for (DWORD i = 0; i < length; ++i) {
      text[2 * std::size_t(i)] = kHexDigits[source[i] >> 4];
      text[2 * std::size_t(i) + 1] = kHexDigits[source[i] & 0x0F];
    }
    text[digits] = '\0';
    bytes = reinterpret_cast<BYTE*>(text);
  } else if (m_heapCopies) {
    bytes = static_cast<BYTE*>(AllocCopyMemory(length, 8));
    if (!bytes) return RPC_ERR_NO_MEMORY;
    std::memcpy(bytes, source, length);
  }
  m_blobPosition += length;
  blob->length = length;
  blob->bytes = bytes;
  return RPC_OK;
}
