// What one instance of the program takes from another of the same user, and
// the request file a command line names: byte 0 chooses, the rest is the input.
// 0: the bytes of the instance channel as the running instance receives them
// (in pieces of byte 1's size), one frame decoded and its payload read as the
// kind says; 1: a display request's block (padded to its size, the size word
// set), as a CopyData frame carries it; 2: a request file (INI, section ZAV68).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include <unistd.h>

#include "app/instance/CommandLine.h"
#include "app/instance/InstanceProtocol.h"

namespace {

void CheckRequest(const CDisplaySearchRequest& request) {
  for (int f = 0; f < CDisplaySearchRequest::kFieldCount; ++f) {
    const auto field = static_cast<CDisplaySearchRequest::Field>(f);
    if (request.Get(field).GetLength() >= CDisplaySearchRequest::Capacity(field)) __builtin_trap();
  }
  int year = 0, month = 0, day = 0, hour = 0, minute = 0;
  CDisplaySearchRequest::SplitDateTime(request.Get(CDisplaySearchRequest::DatumMeldung), year, month, day, hour, minute);
  (void)request.GetQuellenList();
  (void)request.GetSuchvorlageDisplayName();
  // What is read back must travel unchanged to the other instance.
  const std::optional<CDisplaySearchRequest> again = CDisplaySearchRequest::FromBytes(request.ToBytes());
  if (!again) __builtin_trap();
  for (int f = 0; f < CDisplaySearchRequest::kFieldCount; ++f) {
    const auto field = static_cast<CDisplaySearchRequest::Field>(f);
    if (again->Get(field) != request.Get(field)) __builtin_trap();
  }
}

void Channel(std::string_view bytes, std::size_t piece) {
  std::string received;
  instance::Decoded decoded;
  for (std::size_t at = 0; at < bytes.size(); at += piece) {
    received.append(bytes.substr(at, piece));
    decoded = instance::Decode(received);
    if (decoded.status != instance::DecodeStatus::NeedMore) break;
  }
  if (decoded.status != instance::DecodeStatus::Complete) return;
  if (decoded.consumed > received.size()) __builtin_trap();
  const std::string& payload = decoded.frame.payload;
  switch (decoded.frame.kind) {
    case instance::Kind::CopyData:
      if (const auto request = instance::DecodeCopyData(payload)) CheckRequest(*request);
      break;
    case instance::Kind::DdeCommand:
      if (const auto command = instance::DecodeText(payload, instance::kMaxDdeCommandUnits))
        (void)ParseDdeCommand(*command);
      break;
    case instance::Kind::Reply: // what the asking instance reads
      (void)instance::DecodeText(payload, instance::kMaxUserNameUnits);
      (void)instance::DecodeNumber(payload);
      break;
    default: break;
  }
}

void Block(std::string_view bytes) {
  std::string block(bytes.substr(0, CDisplaySearchRequest::kSize));
  block.resize(CDisplaySearchRequest::kSize, '\0');
  const std::string word = instance::EncodeNumber(CDisplaySearchRequest::kSize);
  block.replace(0, 4, word);
  if (const auto request = instance::DecodeCopyData(instance::EncodeNumber(instance::kCopyDataWord) + block))
    CheckRequest(*request);
}

void RequestFile(std::string_view bytes) {
  static const std::string path = "/tmp/zav-fuzz-request-" + std::to_string(::getpid()) + ".ini";
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return;
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
  CDisplaySearchRequest request;
  request.ReadFromFile(CString::FromUtf8(path));
  std::remove(path.c_str());
  CheckRequest(request);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 2), size - 2);
  switch (data[0] % 3) {
    case 0: Channel(bytes, data[1] ? data[1] : 4096); break;
    case 1: Block(bytes); break;
    default: RequestFile(bytes); break;
  }
  return 0;
}
