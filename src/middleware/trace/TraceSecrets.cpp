#include "middleware/trace/TraceSecrets.h"

#include "middleware/trace/SipHash.h"

#include <array>
#include <chrono>
#include <exception>
#include <random>

namespace zav::trace {
namespace {

constexpr std::array<std::u16string_view, 7> kSecretWords{
    u"password", u"passwort", u"kennwort", u"token", u"appkey", u"ticket", u"sessionid"};

// The words are ASCII, so folding ASCII letters is all the comparison needs.
char16_t FoldAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c; }

const SipHashKey& ProcessKey() {
  static const SipHashKey key = [] {
    SipHashKey k{};
    try {
      std::random_device random;
      for (std::size_t i = 0; i < k.size(); i += 4) {
        const std::uint32_t r = random();
        for (std::size_t j = 0; j < 4; ++j) k[i + j] = static_cast<std::uint8_t>(r >> (8 * j));
      }
    } catch (const std::exception&) {
      // No entropy source: a key from the clock still keeps ids out of the log,
      // and tracing must not fail the call it records.
      std::seed_seq seed{static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()),
                         static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count())};
      std::array<std::uint32_t, 4> words{};
      seed.generate(words.begin(), words.end());
      for (std::size_t i = 0; i < k.size(); ++i) k[i] = static_cast<std::uint8_t>(words[i / 4] >> (8 * (i % 4)));
    }
    return k;
  }();
  return key;
}

}  // namespace

bool IsSecretParamName(const char16_t* name) {
  if (!name) return false;
  // Blanks around the name cannot hide a word that is looked for inside it.
  std::u16string folded(name);
  for (char16_t& c : folded) c = FoldAscii(c);
  for (std::u16string_view word : kSecretWords)
    if (folded.find(word) != std::u16string::npos) return true;
  return false;
}

std::u16string SessionTag(std::uint32_t sessionId) {
  const std::array<std::uint8_t, 4> bytes{static_cast<std::uint8_t>(sessionId), static_cast<std::uint8_t>(sessionId >> 8),
                                          static_cast<std::uint8_t>(sessionId >> 16),
                                          static_cast<std::uint8_t>(sessionId >> 24)};
  const std::uint64_t hash = SipHash24(ProcessKey(), bytes);
  static constexpr char16_t kHex[] = u"0123456789abcdef";
  std::u16string tag(u"#");
  for (int shift = 60; shift >= 32; shift -= 4) tag += kHex[(hash >> shift) & 0xf];
  return tag;
}

}  // namespace zav::trace
