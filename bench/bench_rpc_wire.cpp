// Throughput of the hot paths of one RPC call: sealing a request and decoding strings.
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "middleware/rpc/message/RpcMessage.h"
#include "middleware/rpc/stream/RpcStream.h"
#include "utility/MemPool.h"

namespace {

// Sealing and opening work on the same buffer, so the time is that of the pair, while the
// throughput counts the message once: 1024 bytes an iteration for the smaller argument.
void BM_SealAndOpenRequest(benchmark::State& state) {
  std::vector<BYTE> message(static_cast<std::size_t>(state.range(0)), 0x41);
  message[0] = 1;
  for (auto _ : state) {
    RpcSegment segment{nullptr, message.data(), DWORD(message.size())};
    RpcSealRequest(&segment);
    benchmark::DoNotOptimize(RpcOpenRequest(message.data(), DWORD(message.size())));
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SealAndOpenRequest)->Arg(1024)->Arg(64 * 1024);

// A reply of many UTF-16 strings decoded into the pool, as a search result list is.
void BM_DecodeUtf16Strings(benchmark::State& state) {
  CMemPool pool;
  pool.Create(100000);
  CRpcStream writer;
  writer.Attach(&pool, RpcStreamOptions{});
  const std::u16string text(40, u'x');
  const int count = 1000;
  // The size is fixed before anything is written: the header plus 1000 times one string's size,
  // which holds because every string put below is the same text.
  writer.BeginMessage(writer.ReplyHeaderSize() + count * writer.StringSize(text.c_str()));
  UvoRpcReplyHeader header{};
  writer.WriteReplyHeader(header);
  for (int i = 0; i < count; ++i) writer.PutString(text.c_str());
  std::vector<BYTE> wire(writer.Message(), writer.Message() + writer.Size());

  CMemPool readPool;
  readPool.Create(100000);
  CRpcStream reader;
  reader.Attach(&readPool, RpcStreamOptions{});
  for (auto _ : state) {
    // Drops the strings of the previous iteration, so the pool does not grow with the iteration
    // count.
    readPool.Reset();
    // The scrambling below rewrites its buffer, so each iteration needs a fresh copy of the reply;
    // copy and scrambling are part of the measured time.
    std::vector<BYTE> received = wire;
    RpcScrambleBytes(received.data(), DWORD(received.size()));
    reader.AttachReply(received.data(), DWORD(received.size()));
    reader.ReadReplyHeader(header);
    char16_t* decoded = nullptr;
    for (int i = 0; i < count; ++i) reader.GetString(&decoded);
    benchmark::DoNotOptimize(decoded);
  }
  // Items are strings, 1000 an iteration.
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_DecodeUtf16Strings);

} // namespace
BENCHMARK_MAIN();
