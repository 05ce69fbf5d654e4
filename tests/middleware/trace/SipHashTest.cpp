/*
 * Checks SipHash24 with one fixed key against known 64-bit results for an empty, an 8-byte and a
 * 15-byte message.
 */
#include "middleware/trace/SipHash.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

using zav::trace::SipHash24;
using zav::trace::SipHashKey;

// The reference vectors of the algorithm's authors: key 00..0f, messages 00..(n-1).
TEST(SipHash, MatchesTheReferenceVectors) {
  SipHashKey key;
  std::iota(key.begin(), key.end(), std::uint8_t{0});
  std::vector<std::uint8_t> message(15);
  std::iota(message.begin(), message.end(), std::uint8_t{0});
  EXPECT_EQ(SipHash24(key, {}), 0x726fdb47dd0e0e31ULL);
  // Eight bytes fill one block exactly; the 15 below add the longest possible tail, seven bytes.
  EXPECT_EQ(SipHash24(key, std::span(message).first(8)), 0x93f5f5799a932462ULL);
  EXPECT_EQ(SipHash24(key, message), 0xa129ca6149be45e5ULL);
}
