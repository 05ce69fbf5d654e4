// A message written in one pass into a main part that grows must carry the
// bytes of one measured first: texts measured while they are copied (whatever
// their length, parity and place in memory), the main part moved as it fills,
// and the header's body length settled at the end.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "middleware/rpc/wire/WireTextCopy.h"
#include "support/WireTestSupport.h"

namespace zav::wire::test {
namespace {

using Bytes = std::vector<BYTE>;

struct Stream {
  explicit Stream(std::uint32_t block = 1 << 16) {
    pool.Create(block);
    EXPECT_EQ(stream.Attach(&pool, RpcStreamOptions{}), 0);
  }
  CMemPool pool;
  CRpcStream stream;
};

// The unscrambled bytes of a text list behind `lead` bytes, measured first or
// grown (from `room` bytes more than the lead).
Bytes Encoded(const _CTextList* list, DWORD lead, bool grown, DWORD room = 0) {
  Stream out(grown ? 4096 : 1 << 16);
  CRpcStream& s = out.stream;
  if (grown) {
    EXPECT_EQ(s.BeginMessageToGrow(lead + room), 0);
  } else {
    EXPECT_EQ(s.BeginMessageToSeal(lead + WirePointerSize(s, list)), 0);
  }
  const Bytes before(lead, 0x5A);
  EXPECT_EQ(s.PutBytes(before.data(), lead), 0);
  EXPECT_EQ(WireEncodePointer(s, list), 0);
  RpcSegment* chain = nullptr;
  EXPECT_EQ(s.ScrambleMessage(&chain, nullptr), 0);
  Bytes clear = Flatten(chain);
  RpcUnscrambleBytes(clear.data(), static_cast<DWORD>(clear.size()));
  return clear;
}

std::u16string Letters(std::size_t units) {
  std::u16string text;
  for (std::size_t i = 0; i < units; ++i) text += static_cast<char16_t>(i % 3 ? u'a' + i % 26 : 0x4E00 + i);
  return text;
}

// Every length up to past the five-byte count from 254 units on (so every
// place of the terminator in the copy's chunks of 16 units and past its short
// run of 80), both parities of the start, texts in pool memory one behind
// another, which puts some near the end of a page and some near the room's.
TEST(WireGrownMessage, TextsOfEveryLengthAroundTheBoundariesAsMeasured) {
  std::vector<std::size_t> lengths;
  for (std::size_t units = 0; units <= 260; ++units) lengths.push_back(units);
  lengths.push_back(1000);
  CMemPool values;
  values.Create(1 << 18);
  std::vector<_CTextList> nodes(std::size(lengths) + 1);
  for (std::size_t i = 0; i < std::size(lengths); ++i) {
    const std::u16string text = Letters(lengths[i]);
    nodes[i].Text = values.WcsDup(text.c_str(), text.size());
    nodes[i].pNext = &nodes[i + 1];
  }
  nodes.back().Text = nullptr;
  for (const DWORD room : {0u, 1u << 17})
    for (const DWORD lead : {5u, 6u, 7u, 8u}) {
      SCOPED_TRACE(testing::Message() << "lead " << lead << ", room " << room);
      EXPECT_EQ(Encoded(nodes.data(), lead, true, room), Encoded(nodes.data(), lead, false));
    }
}

// `readable` pages of memory with an unmapped one behind them.
struct PagesBeforeAGap {
  explicit PagesBeforeAGap(std::size_t readable)
      : page(static_cast<std::size_t>(sysconf(_SC_PAGESIZE))), length((readable + 1) * page) {
    mapping = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping != MAP_FAILED && mprotect(static_cast<char*>(mapping) + readable * page, page, PROT_NONE) != 0) {
      munmap(mapping, length);
      mapping = MAP_FAILED;
    }
  }
  ~PagesBeforeAGap() {
    if (mapping != MAP_FAILED) munmap(mapping, length);
  }
  PagesBeforeAGap(const PagesBeforeAGap&) = delete;
  PagesBeforeAGap& operator=(const PagesBeforeAGap&) = delete;
  // The end of the n-th page (from 1).
  char16_t* End(std::size_t n) const { return reinterpret_cast<char16_t*>(static_cast<char*>(mapping) + n * page); }

  std::size_t page;
  std::size_t length;
  void* mapping;
};

// A text of `units` letters placed at `at` is grown, from a small room and from
// a large one, into the bytes it is measured into.
void ExpectGrownAsMeasured(char16_t* at, std::size_t units) {
  const std::u16string letters = Letters(units);
  std::memcpy(at, letters.c_str(), 2 * (units + 1));
  _CTextList node{at, nullptr};
  for (const DWORD room : {0u, 4096u}) EXPECT_EQ(Encoded(&node, 6, true, room), Encoded(&node, 6, false));
}

// A text that ends on the last bytes of a readable page, or starts close enough
// to its end that the copy may not run its short chunks unchecked: the copy
// must not read ahead into the next page, which is not mapped.
TEST(WireGrownMessage, TextNearThePageEndIsNotReadPast) {
  const PagesBeforeAGap pages(1);
  ASSERT_NE(pages.mapping, MAP_FAILED);
  struct Case {
    std::size_t units;
    std::size_t startBeforeEnd;  // in units
  };
  const Case cases[] = {{0, 1},     {1, 2},     {5, 6},     {15, 16},   {16, 17},   {40, 41},   {127, 128},
                        {128, 129}, {200, 201}, {253, 254}, {300, 301}, {10, 127},  {10, 128},  {10, 129},
                        {100, 128}, {100, 140}, {126, 129}, {127, 130}, {140, 200}, {250, 500},
                        {79, 80},   {80, 81},   {10, 79},   {10, 80},   {10, 81},   {78, 81},   {90, 100}};
  for (const auto [units, startBeforeEnd] : cases) {
    SCOPED_TRACE(testing::Message() << units << " units from " << startBeforeEnd << " before the end");
    ExpectGrownAsMeasured(pages.End(1) - startBeforeEnd, units);
  }
}

// A text that starts near a page's end and goes on into the next page: the copy
// finishes the first page with its last chunk and goes on in the next, which it
// must not read past either (the page behind it is not mapped).
TEST(WireGrownMessage, TextGoingOnIntoTheNextPageIsCopiedWhole) {
  const PagesBeforeAGap pages(2);
  ASSERT_NE(pages.mapping, MAP_FAILED);
  struct Case {
    std::size_t units;
    std::size_t startBeforeEnd;  // of the first page, in units
  };
  // Starts inside the last chunk of the page and before it, inside and behind
  // the short run; terminators on the next page's first unit, inside and behind
  // its first chunk, and texts too long for a one-byte count.
  const Case cases[] = {{1, 1},     {16, 15},   {17, 16},  {20, 17},   {17, 17},   {40, 20},   {100, 64},
                        {127, 100}, {128, 127}, {150, 128}, {200, 129}, {253, 200}, {254, 200}, {400, 129},
                        {80, 79},   {90, 80},   {100, 81},  {120, 90}};
  for (const auto [units, startBeforeEnd] : cases) {
    SCOPED_TRACE(testing::Message() << units << " units from " << startBeforeEnd << " before the page's end");
    ExpectGrownAsMeasured(pages.End(1) - startBeforeEnd, units);
  }
  SCOPED_TRACE("ending on the second page's last unit");
  ExpectGrownAsMeasured(pages.End(2) - 151, 150);
}

// A request far longer than its first room and than the blocks scrambled while
// writing: the server side finds the checksum and the body length it expects,
// and the list decodes whole.
TEST(WireGrownMessage, LongRequestSettlesItsBodyLength) {
  CMemPool values;
  values.Create(1 << 16);
  std::vector<_CTextList> nodes(3000);
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const std::u16string text = Letters(i % 40);
    nodes[i].Text = values.WcsDup(text.c_str(), text.size());
    nodes[i].pNext = i + 1 < nodes.size() ? &nodes[i + 1] : nullptr;
  }
  Stream out;
  CRpcStream& s = out.stream;
  ASSERT_EQ(s.BeginMessageToGrow(CRpcStream::HeaderSize()), 0);
  UvoRpcRequestHeader header{};
  header.type = 1;
  header.procedure = 7;
  ASSERT_EQ(s.WriteRequestHeader(header), 0);
  ASSERT_EQ(WireEncodePointer(s, nodes.data()), 0);
  const DWORD written = s.WritePosition();
  ASSERT_GT(written, 64u * 1024);
  RpcSegment* chain = nullptr;
  DWORD total = 0;
  ASSERT_EQ(s.ScrambleMessage(&chain, &total), 0);
  ASSERT_EQ(RpcStoreChecksum(chain), 0);
  EXPECT_EQ(total, written);
  EXPECT_EQ(chain->length, written);

  Bytes sent = Flatten(chain);
  Stream in;
  ASSERT_EQ(in.stream.AttachRequest(sent.data(), static_cast<DWORD>(sent.size())), 0);
  UvoRpcRequestHeader read{};
  ASSERT_EQ(in.stream.ReadRequestHeader(read), 0);
  EXPECT_EQ(read.bodyLength, written);
  _CTextList* decoded = nullptr;
  ASSERT_EQ(WireDecodePointer(in.stream, &decoded), 0);
  std::size_t count = 0;
  for (const _CTextList* node = decoded; node; node = node->pNext, ++count)
    ASSERT_EQ(TextOf(node->Text), TextOf(nodes[count].Text)) << count;
  EXPECT_EQ(count, nodes.size());
}

// The pass runs with AVX2 where the processor has it, unless the environment
// keeps the baseline copy (as the second run of the wire tests does): each
// copy of the text loop meets the tests above on a machine with AVX2.
TEST(WireGrownMessage, PassRunsWithTheChosenInstructionSet) {
  const char* forced = std::getenv("ZAV_WIRE_COPY");
  const bool baseline = forced && std::string_view(forced) == "baseline";
#if defined(ZAV_TEXT_COPY_AVX2)
  __builtin_cpu_init();
  const bool avx2 = __builtin_cpu_supports("avx2") && !baseline;
#else
  const bool avx2 = false;
  (void)baseline;
#endif
  EXPECT_STREQ(WireGrowPassInstructionSet(), avx2 ? "avx2" : "baseline");
}

// Only the usual message grows: a stream of 8-bit texts or with pointer ids
// measures first.
TEST(WireGrownMessage, OtherStreamsDoNotGrow) {
  CMemPool pool;
  pool.Create(4096);
  for (const RpcStreamOptions options : {RpcStreamOptions{RPC_CHARSET_ISO8859_1, FALSE, FALSE, FALSE},
                                         RpcStreamOptions{RPC_CHARSET_UTF16, FALSE, FALSE, TRUE}}) {
    CRpcStream stream;
    ASSERT_EQ(stream.Attach(&pool, options), 0);
    EXPECT_FALSE(stream.CanGrowMessages());
    EXPECT_EQ(stream.BeginMessageToGrow(64), RPC_ERR_ILLEGAL_VALUE);
  }
}

}  // namespace
}  // namespace zav::wire::test
