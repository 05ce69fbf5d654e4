// libFuzzer target of the server's request decoding: whatever arrives, the
// server answers with a reply and never crashes, and outside text reaches the
// store only as bound parameters.
//
// Input: byte 0 picks the interface (bits 0-1: Login, Globals, Reche) and bit 2
// puts the live session's id into the first argument, so that the research
// handlers behind the session check are reached; the rest is the request
// message before sealing (header and arguments), which the target seals.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "middleware/rpc/message/RpcMessage.h"
#include "server/auth/PasswordHash.h"
#include "server/protocol/ProtocolEndpoint.h"
#include "server/store/CorpusGenerator.h"
#include "server/store/ValueListCatalogue.h"

using namespace zav::server;

namespace {

struct Server {
  Server() {
    char pattern[] = "/tmp/zavfuzz-XXXXXX";
    const char* dir = mkdtemp(pattern);
    if (!dir) std::abort();
    directory = dir;
    store = std::make_unique<CNewsStore>(directory + "/news.db");
    CorpusOptions corpus;
    corpus.count = 200;
    GenerateCorpus(corpus, 200, [&](std::vector<NewsDocument>& batch) { store->Insert(batch); });
    CUserDirectory users;
    users.Put(UserRecord{"demo", HashPassword("demo", 1), "", "Demo", "1", "G"});
    catalogue = std::make_unique<CValueListCatalogue>(directory + "/news.db");
    catalogue->Replace(DemoCatalogue(store->Sources()));
    core = std::make_unique<CServerCore>(*store, *catalogue, users, ProtocolSettings{}, log);
    endpoint = std::make_unique<CProtocolEndpoint>(*core);
    session = core->Sessions().Create(*users.Find("demo"), core->Now())->id;
  }
  ~Server() { std::filesystem::remove_all(directory); }

  std::string directory;
  CServerLog log;
  std::unique_ptr<CNewsStore> store;
  std::unique_ptr<CValueListCatalogue> catalogue;
  std::unique_ptr<CServerCore> core;
  std::unique_ptr<CProtocolEndpoint> endpoint;
  std::uint32_t session = 0;
};

} // namespace

// The reply's room: a growing byte vector (its data is aligned for any type).
class ReplyBytes final : public zav::rpc::IRpcReplyMemory {
 public:
  BYTE* Resize(std::size_t size) override {
    m_bytes.resize(size);
    return m_bytes.data();
  }

 private:
  std::vector<BYTE> m_bytes;
};

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Server server;
  if (size < 1) return 0;
  const auto iface = static_cast<zav::rpc::RpcInterface>((data[0] & 3) % 3);
  std::vector<BYTE> message(data + 1, data + size);
  if (message.size() >= 5) {
    message[0] = zav::rpc::kMessageTypeCall;
    if ((data[0] & 4) && iface == zav::rpc::RpcInterface::Reche && message.size() >= 56)
      RpcStoreLe32(message.data() + 52, server.session);
    RpcSegment segment{nullptr, message.data(), static_cast<DWORD>(message.size())};
    RpcSealRequest(&segment);
  }
  const std::string body(message.begin(), message.end());
  ReplyBytes reply;
  const std::size_t length = server.endpoint->Serve(iface, "127.0.0.1", body, reply);
  if (length < zav::rpc::kReplyHeaderSize) __builtin_trap(); // every request gets an answer
  // Keep the session alive for the next input.
  if (!server.core->Sessions().Find(server.session, server.core->Now()))
    server.session = server.core->Sessions().Create(*server.core->Users()->users.Find("demo"), server.core->Now())->id;
  return 0;
}
