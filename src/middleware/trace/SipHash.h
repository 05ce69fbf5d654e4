#pragma once
// SipHash-2-4: a keyed hash that cannot be inverted or forged without its key.
#include <array>
#include <cstdint>
#include <span>

namespace zav::trace {

using SipHashKey = std::array<std::uint8_t, 16>;

std::uint64_t SipHash24(const SipHashKey& key, std::span<const std::uint8_t> data);

}  // namespace zav::trace
