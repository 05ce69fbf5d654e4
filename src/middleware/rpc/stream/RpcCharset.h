#pragma once
// Character sets of the wire: the number in a message header names the encoding of
// every string in it. Conversions always produce UTF-16 (or UTF-8) in the call's pool.
#include <cstdint>

#include "platform/WinTypes.h"

class CMemPool;

enum RpcCharsetNumber : int {
  RPC_CHARSET_ISO8859_1 = 1,
  RPC_CHARSET_ISO8859_2 = 2,
  RPC_CHARSET_ISO8859_3 = 3,
  RPC_CHARSET_ISO8859_4 = 4,
  RPC_CHARSET_ISO8859_5 = 5,
  RPC_CHARSET_ISO8859_6 = 6,
  RPC_CHARSET_ISO8859_7 = 7,
  RPC_CHARSET_ISO8859_8 = 8,
  RPC_CHARSET_ISO8859_9 = 9,
  RPC_CHARSET_ISO8859_10 = 10,
  RPC_CHARSET_ISO8859_11 = 11,
  RPC_CHARSET_ISO8859_13 = 13,
  RPC_CHARSET_ISO8859_14 = 14,
  RPC_CHARSET_ISO8859_15 = 15,
  RPC_CHARSET_ISO8859_16 = 16,
  RPC_CHARSET_CP1252 = 17,
  RPC_CHARSET_LATIN1_ALIAS = 18, // same table as number 1
  RPC_CHARSET_UTF8 = 30,
  RPC_CHARSET_UTF16 = 31,
};

// True for the numbers 1..11 and 13..18, whose strings are one byte per character.
bool RpcIsByteCharset(int charset);

// 0 when the number is supported, 7 otherwise.
int RpcCheckCharset(unsigned charset);

// The 256 code points of an 8-bit set (every entry below U+D800), or null for any
// other number.
const char16_t* RpcCharsetTable(int charset);

// Converts a NUL-terminated text of the source set into the target set.
// - text null: status 0, result null.
// - source == target: status 0, result is the text itself (no copy).
// - targets: UTF-16 (31) from every supported set, UTF-8 (30) from every supported set.
//   Any other target gives 7.
// The new string comes from the pool (UTF-16 2-byte aligned). Texts of an 8-bit set or
// UTF-8 are byte strings (const char*), UTF-16 texts are const char16_t*.
// Statuses: 0, 7 unsupported set, 15 pool exhausted, 18 no pool, 34 bad UTF-16,
// 35 bad UTF-8. On failure the result must not be used.
int RpcConvertString(CMemPool* pool, int sourceCharset, int targetCharset, const void* text,
                     const void** result);
