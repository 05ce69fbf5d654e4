#pragma once
// The byte tables of the 8-bit wire character sets, generated as constant data
// (tools/gen_rpc_charsets.py), so there is nothing to build at run time and nothing
// to race on.
namespace zav::rpc {

inline constexpr int kByteCharsetTableCount = 19;
// Indexed by character-set number; null for numbers that are not 8-bit sets.
extern const char16_t* const kByteCharsetTables[kByteCharsetTableCount];

} // namespace zav::rpc
