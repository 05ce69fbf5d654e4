// Wire strings: a count of code units (terminator included), then the units. A UTF-16
// string carries one pad byte so that its characters start at an odd message offset.
#include <cstring>
#include <limits>
#include <string>

#include "middleware/rpc/stream/RpcCopyText.h"
#include "middleware/rpc/stream/RpcStream.h"
#include "middleware/rpc/stream/RpcUtf.h"
#include "utility/MemPool.h"

namespace {

constexpr std::uint32_t kLongCountMark = CRpcStream::kLongCount;
constexpr std::uint64_t kMaxDword = std::numeric_limits<DWORD>::max();

// Code units before the terminator.
std::uint64_t UnitCount(const void* text, bool utf16) {
  if (utf16) return Utf16Length(static_cast<const char16_t*>(text));
  return std::strlen(static_cast<const char*>(text));
}

} // namespace

DWORD CRpcStream::StringSize(const void* text) const {
  if (!text) return 1;
  const bool utf16 = m_ownCharset == RPC_CHARSET_UTF16;
  const std::uint64_t size = EncodedStringSize(UnitCount(text, utf16), utf16);
  // Saturates: such a size can never be allocated, so the message fails cleanly.
  return size > kMaxDword ? static_cast<DWORD>(kMaxDword) : static_cast<DWORD>(size);
}

int CRpcStream::PutString(const void* text) {
  if (!text) return PutValue<BYTE>(0);
  return PutStringOfLength(text, UnitCount(text, m_ownCharset == RPC_CHARSET_UTF16));
}

int CRpcStream::ReadCount(std::uint32_t* count) {
  BYTE first = 0;
  if (const int status = GetByte(&first)) return status;
  if (first != kLongCountMark) {
    *count = first;
    return RPC_OK;
  }
  std::uint32_t n = 0;
  if (const int status = GetValue(&n)) return status;
  if (n == 0) return RPC_ERR_PARSE; // the long form never announces a null string
  *count = n;
  return RPC_OK;
}

int CRpcStream::GetString(void** text) {
  if (!text) return RPC_ERR_ILLEGAL_VALUE;
  *text = nullptr;
  // The usual case, straight: UTF-16 on both sides, short count, same byte order,
  // pool memory. One bounds check, one allocation, one copy.
  if (m_readPosition < m_size && m_message[m_readPosition] != kLongCountMark &&
      m_peerCharset == RPC_CHARSET_UTF16 && m_ownCharset == RPC_CHARSET_UTF16 && !m_swap && !m_heapCopies) {
    const std::uint32_t n = m_message[m_readPosition++];
    if (n == 0) return RPC_OK;
    const bool padFirst = (m_readPosition % 2) == 0;
    const std::size_t needed = 2 * std::size_t(n) + (padFirst ? 1 : 0);
    if (needed > Remaining()) return RPC_ERR_PARSE;
    auto* units = static_cast<char16_t*>(m_pool->Alloc(2 * std::size_t(n), 2));
    if (!units) return RPC_ERR_NO_MEMORY;
    RpcCopyShortText(units, m_message + m_readPosition + (padFirst ? 1 : 0), 2 * std::size_t(n - 1));
    units[n - 1] = 0;
    m_readPosition += static_cast<DWORD>(needed);
    if (!padFirst && m_readPosition < m_size) ++m_readPosition; // trailing pad
    *text = units;
    return RPC_OK;
  }

  std::uint32_t n = 0;
  if (const int status = ReadCount(&n)) return status;
  if (n == 0) return RPC_OK;

  const void* result = nullptr;
  std::size_t resultBytes = 0; // including the terminator
  if (m_peerCharset == RPC_CHARSET_UTF16) {
    const bool padFirst = (m_readPosition % 2) == 0;
    const std::uint64_t needed = 2 * std::uint64_t(n) + (padFirst ? 1 : 0);
    if (needed > Remaining()) return RPC_ERR_PARSE;
    const BYTE* characters = m_message + m_readPosition + (padFirst ? 1 : 0);
    // The characters sit at an odd address: copy them to aligned memory.
    char16_t* units = m_pool->AllocWStr(n - 1);
    if (!units) return RPC_ERR_NO_MEMORY;
    std::memcpy(units, characters, 2 * std::size_t(n - 1));
    units[n - 1] = 0;
    if (m_swap)
      for (std::uint32_t i = 0; i + 1 < n; ++i)
        units[i] = static_cast<char16_t>((units[i] >> 8) | (units[i] << 8));
    m_readPosition += static_cast<DWORD>(needed);
    if (!padFirst && m_readPosition < m_size) ++m_readPosition; // trailing pad
    result = units;
    resultBytes = 2 * std::size_t(n);
  } else {
    if (n > Remaining()) return RPC_ERR_PARSE;
    BYTE* characters = m_message + m_readPosition;
    characters[n - 1] = 0;
    m_readPosition += n;
    result = characters;
    resultBytes = n;
  }

  if (m_peerCharset != m_ownCharset) {
    const void* converted = nullptr;
    if (const int status = RpcConvertString(m_pool, m_peerCharset, m_ownCharset, result, &converted))
      return status;
    result = converted;
    resultBytes = m_ownCharset == RPC_CHARSET_UTF16
                      ? 2 * (std::char_traits<char16_t>::length(static_cast<const char16_t*>(result)) + 1)
                      : std::strlen(static_cast<const char*>(result)) + 1;
  }

  if (m_heapCopies) {
    void* copy = AllocCopyMemory(resultBytes, 8);
    if (!copy) return RPC_ERR_NO_MEMORY;
    std::memcpy(copy, result, resultBytes);
    result = copy;
  }
  *text = const_cast<void*>(result);
  return RPC_OK;
}
