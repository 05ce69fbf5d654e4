#include "middleware/rpc/transport/PathToken.h"

#include "middleware/rpc/message/RpcProtocol.h"
#include "middleware/rpc/message/RpcStatus.h"

#include <sys/random.h>

namespace {

constexpr std::u16string_view kPrefix = u"__1";
constexpr char16_t kSuffix = u'O';
constexpr int kGroupsStart = 3;
constexpr int kCheckStart = 18;

char16_t Digit(std::uint32_t value) { return static_cast<char16_t>(u'0' + value % 10); }

std::uint32_t CheckNumber(const char16_t* token) {
  std::uint32_t value = zav::rpc::kPathTokenSeed;
  for (int i = kGroupsStart; i < kCheckStart; ++i)
    value = zav::rpc::ChecksumStep(value, static_cast<std::uint8_t>(token[i]));
  return value % 1000000;
}

std::uint32_t EncodedPort(int port) {
  const auto p = static_cast<std::uint16_t>(port);
  return static_cast<std::uint32_t>(static_cast<std::uint16_t>((p << 8) | (p >> 8))) + zav::rpc::kPathTokenPortOffset;
}

} // namespace

int MakePathTokenWith(int port, std::uint32_t random, char16_t* token) {
  if (!token || port < 1 || port > 65535) return RPC_ERR_ILLEGAL_VALUE;
  for (int i = 0; i < 3; ++i) token[i] = kPrefix[static_cast<size_t>(i)];
  std::uint32_t p = EncodedPort(port);
  for (int group = 0; group < 5; ++group) {
    token[kGroupsStart + 3 * group] = Digit(random);
    random /= 10;
    token[kGroupsStart + 3 * group + 1] = Digit(random);
    random /= 10;
    token[kGroupsStart + 3 * group + 2] = Digit(p);
    p /= 10;
  }
  std::uint32_t check = CheckNumber(token);
  for (int i = kCheckStart; i < kCheckStart + 6; ++i) {
    token[i] = Digit(check);
    check /= 10;
  }
  token[24] = kSuffix;
  token[kPathTokenLength] = u'\0';
  return RPC_OK;
}

int MakePathToken(int port, char16_t* token) {
  std::uint32_t random = 0;
  if (::getrandom(&random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) return RPC_ERR_ILLEGAL_VALUE;
  return MakePathTokenWith(port, random, token);
}

bool ReadPathToken(std::u16string_view token, int* port) {
  if (token.size() != kPathTokenLength || token.substr(0, 3) != kPrefix || token[24] != kSuffix) return false;
  for (int i = kGroupsStart; i < 24; ++i)
    if (token[static_cast<size_t>(i)] < u'0' || token[static_cast<size_t>(i)] > u'9') return false;
  std::uint32_t check = 0;
  for (int i = kCheckStart + 5; i >= kCheckStart; --i) check = check * 10 + (token[static_cast<size_t>(i)] - u'0');
  if (check != CheckNumber(token.data())) return false;
  std::uint32_t p = 0;
  for (int group = 4; group >= 0; --group) p = p * 10 + (token[static_cast<size_t>(kGroupsStart + 3 * group + 2)] - u'0');
  if (p < zav::rpc::kPathTokenPortOffset || p - zav::rpc::kPathTokenPortOffset > 0xFFFF) return false;
  const auto swapped = static_cast<std::uint16_t>(p - zav::rpc::kPathTokenPortOffset);
  const int decoded = static_cast<std::uint16_t>((swapped << 8) | (swapped >> 8));
  if (decoded == 0) return false;
  if (port) *port = decoded;
  return true;
}
