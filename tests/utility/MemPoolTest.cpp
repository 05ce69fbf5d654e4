#include "utility/MemPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <limits>
#include <random>
#include <vector>

TEST(MemPool, LargeRequestNeedsGrowableFlag) {
  CMemPool fixed;
  ASSERT_EQ(fixed.CreateEx(1000, 1000, 0, 4), 1);
  EXPECT_EQ(fixed.Alloc(2000, 0), nullptr);

  CMemPool growable;
  ASSERT_EQ(growable.CreateEx(1000, 1000, 1, 4), 1);
  void* p = growable.Alloc(2000, 0);
  ASSERT_NE(p, nullptr);
  ASSERT_NE(growable.RetiredList(), nullptr);
  EXPECT_EQ(growable.RetiredList()->size, 2003u);
  EXPECT_EQ(growable.ActiveList(), growable.FirstBlock());
}

TEST(MemPool, AlignmentAfterOddAllocation) {
  CMemPool pool;
  ASSERT_EQ(pool.Create(1000), 1);
  auto* a = static_cast<char*>(pool.Alloc(1, 1));
  auto* b = static_cast<char*>(pool.Alloc(4, 4));
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b) % 4, 0u);
  EXPECT_EQ(b - a, 4);
}

TEST(MemPool, NearlyFullBlocksAreRetired) {
  CMemPool pool;
  ASSERT_EQ(pool.CreateEx(1000, 1000, 1, 1), 1);
  ASSERT_NE(pool.Alloc(990, 1), nullptr); // 10 bytes left in the first block
  ASSERT_NE(pool.Alloc(100, 1), nullptr); // forces a new block
  EXPECT_EQ(pool.RetiredList(), pool.FirstBlock());
  EXPECT_EQ(pool.ActiveList()->next, nullptr);
}

TEST(MemPool, StringsAndReset) {
  CMemPool pool;
  ASSERT_EQ(pool.Create(100), 1);
  const auto usedBefore = pool.FirstBlock()->used;
  EXPECT_EQ(pool.StrDup(""), CMemPool::EmptyString);
  EXPECT_EQ(pool.FirstBlock()->used, usedBefore);
  char16_t* w = pool.WcsDup(u"");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(pool.FirstBlock()->used - usedBefore, 2u);
  EXPECT_STREQ(pool.StrCat("ab", "cd"), "abcd");
  EXPECT_EQ(pool.StrCat(nullptr, nullptr), nullptr);
  EXPECT_EQ(pool.StrCat("", ""), CMemPool::EmptyString);
  for (int i = 0; i < 1000; ++i) ASSERT_NE(pool.Alloc(37), nullptr);
  const auto firstSize = pool.FirstBlock()->size;
  EXPECT_EQ(pool.Reset(), 1);
  EXPECT_EQ(pool.Total(), firstSize + CMemPool::kHeaderSize);
  EXPECT_EQ(pool.Alloc(static_cast<std::size_t>(-1)), nullptr); // impossible size: null, never short
  CMemPool never;
  EXPECT_EQ(never.Alloc(8), nullptr);
}

TEST(MemPool, RandomAllocationsAreAlignedAndDisjoint) {
  std::mt19937 rng(1234);
  CMemPool pool;
  ASSERT_EQ(pool.CreateEx(4096, 4096, 1, 4), 1);
  struct Piece { unsigned char* p; std::size_t n; unsigned char fill; };
  std::vector<Piece> pieces;
  for (int i = 0; i < 5000; ++i) {
    const std::size_t n = 1 + rng() % (i % 50 == 0 ? 10000 : 200);
    static constexpr std::uint32_t kAlignments[] = {1, 2, 3, 4, 6, 8, 12, 16, 24};
    const std::uint32_t align = kAlignments[rng() % std::size(kAlignments)];
    auto* p = static_cast<unsigned char*>(pool.Alloc(n, align));
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(reinterpret_cast<std::uintptr_t>(p) % align, 0u);
    const auto fill = static_cast<unsigned char>(i);
    std::memset(p, fill, n);
    pieces.push_back({p, n, fill});
  }
  for (const auto& piece : pieces)
    for (std::size_t k = 0; k < piece.n; ++k) ASSERT_EQ(piece.p[k], piece.fill);

  // Every piece lies inside the handed-out part of one block, and no two overlap.
  std::vector<std::pair<const unsigned char*, const unsigned char*>> used;
  for (const CMemPool::Block* list : {pool.ActiveList(), pool.RetiredList()})
    for (auto* b = const_cast<CMemPool::Block*>(list); b; b = b->next) used.emplace_back(b->Data(), b->Data() + b->used);
  for (const auto& piece : pieces) {
    const bool inside = std::any_of(used.begin(), used.end(), [&](const auto& range) {
      return piece.p >= range.first && piece.p + piece.n <= range.second;
    });
    ASSERT_TRUE(inside);
  }
  std::sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) { return a.p < b.p; });
  for (std::size_t i = 1; i < pieces.size(); ++i) ASSERT_LE(pieces[i - 1].p + pieces[i - 1].n, pieces[i].p);
}

TEST(MemPool, GrowsAgainAfterCompactRetiredEveryBlock) {
  CMemPool pool;
  ASSERT_EQ(pool.CreateEx(256, 256, 1, 1), 1);
  ASSERT_NE(pool.Alloc(250, 1), nullptr); // 6 bytes left: retired by Compact
  pool.Compact();
  EXPECT_EQ(pool.ActiveList(), nullptr);
  EXPECT_NE(pool.Alloc(100, 1), nullptr);
  EXPECT_NE(pool.ActiveList(), nullptr);

  CMemPool fixed; // a pool that never grows stays full
  ASSERT_EQ(fixed.CreateEx(256, 0, 0, 1), 1);
  ASSERT_NE(fixed.Alloc(250, 1), nullptr);
  fixed.Compact();
  EXPECT_EQ(fixed.Alloc(1, 1), nullptr);
}

TEST(MemPool, ImpossibleSizesGiveNull) {
  CMemPool pool;
  ASSERT_EQ(pool.Create(1000), 1);
  const std::size_t huge = std::numeric_limits<std::size_t>::max();
  EXPECT_EQ(pool.Alloc(std::size_t(std::numeric_limits<std::uint32_t>::max()), 4), nullptr);
  EXPECT_EQ(pool.AllocStr(huge), nullptr);
  EXPECT_EQ(pool.AllocWStr(huge / 2), nullptr);
  EXPECT_EQ(pool.Alloc(huge - 20, std::numeric_limits<std::uint32_t>::max()), nullptr);
  EXPECT_EQ(pool.CreateEx(0, 100, 1, 4), 0);
  EXPECT_EQ(pool.Alloc(8), nullptr);
}

// Any alignment works, not only powers of two: the piece starts at a multiple of
// it, and the pool's blocks are sized for the worst padding.
TEST(MemPool, AlignmentNeedNotBeAPowerOfTwo) {
  struct Case {
    std::uint32_t createSize, alignment, firstBlock;
  };
  for (const Case& c : std::vector<Case>{{100, 3, 256}, {1000, 3, 1002}, {1000, 12, 1011}, {1000, 1, 1000}}) {
    CMemPool pool;
    ASSERT_EQ(pool.CreateEx(c.createSize, c.createSize, 1, c.alignment), 1) << c.alignment;
    EXPECT_EQ(pool.FirstBlock()->size, c.firstBlock) << c.alignment;
    ASSERT_NE(pool.Alloc(1, 1), nullptr);
    for (int i = 0; i < 200; ++i) {
      auto* p = pool.Alloc(7 + i % 5, 0);
      ASSERT_NE(p, nullptr);
      ASSERT_EQ(reinterpret_cast<std::uintptr_t>(p) % c.alignment, 0u) << c.alignment;
    }
    // A dedicated block of the request plus the worst padding still fits it.
    auto* big = pool.Alloc(c.createSize * 3, 0);
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(big) % c.alignment, 0u);
  }
}

// A new block goes in front; of the others, the one with the most free bytes
// comes next, nearly full ones (under 16 free bytes, or at most 2 %) retire.
TEST(MemPool, NewBlockRebuildsTheActiveListMostFreeFirst) {
  CMemPool pool;
  ASSERT_EQ(pool.CreateEx(1000, 1000, 1, 1), 1);
  auto list = [](const CMemPool::Block* b) {
    std::vector<const CMemPool::Block*> blocks;
    for (; b; b = b->next) blocks.push_back(b);
    return blocks;
  };
  const CMemPool::Block* b1 = pool.FirstBlock();
  ASSERT_NE(pool.Alloc(500, 1), nullptr); // b1: 500 free
  ASSERT_NE(pool.Alloc(600, 1), nullptr); // b2: 400 free
  const CMemPool::Block* b2 = pool.ActiveList();
  EXPECT_EQ(list(pool.ActiveList()), (std::vector{b2, b1}));
  ASSERT_NE(pool.Alloc(700, 1), nullptr); // b3: 300 free
  const CMemPool::Block* b3 = pool.ActiveList();
  EXPECT_EQ(list(pool.ActiveList()), (std::vector{b3, b1, b2}));
  ASSERT_NE(pool.Alloc(800, 1), nullptr); // b4: 200 free
  const CMemPool::Block* b4 = pool.ActiveList();
  EXPECT_EQ(list(pool.ActiveList()), (std::vector{b4, b1, b2, b3}));

  ASSERT_NE(pool.Alloc(480, 1), nullptr); // b1: 20 free, exactly 2 %
  ASSERT_NE(pool.Alloc(190, 1), nullptr); // b4: 10 free
  ASSERT_NE(pool.Alloc(390, 1), nullptr); // b2: 10 free
  EXPECT_EQ(pool.RetiredList(), nullptr);
  ASSERT_NE(pool.Alloc(600, 1), nullptr); // nothing fits: b5
  const CMemPool::Block* b5 = pool.ActiveList();
  EXPECT_EQ(list(pool.ActiveList()), (std::vector{b5, b3}));
  EXPECT_EQ(list(pool.RetiredList()), (std::vector{b2, b1, b4}));
  EXPECT_EQ(pool.Total(), 5 * (1000 + CMemPool::kHeaderSize));
}

// A pool made again starts as a fresh one would, whatever it held: grown,
// dedicated and retired blocks are gone, the first block is empty, and the
// new settings hold. Only the first block's memory may stay.
TEST(MemPool, CreatingAgainStartsFromAnEmptyPool) {
  CMemPool pool;
  ASSERT_EQ(pool.CreateEx(1000, 1000, 1, 1), 1);
  const std::uint32_t freshTotal = pool.Total();
  ASSERT_NE(pool.Alloc(995, 1), nullptr); // the first block nearly full
  ASSERT_NE(pool.Alloc(500, 1), nullptr); // a grown block; the first one retired
  ASSERT_NE(pool.Alloc(5000, 1), nullptr); // a dedicated block
  ASSERT_NE(pool.RetiredList(), nullptr);

  ASSERT_EQ(pool.CreateEx(1000, 2000, 0, 1), 1);
  EXPECT_EQ(pool.Total(), freshTotal);
  EXPECT_EQ(pool.ActiveList(), pool.FirstBlock());
  EXPECT_EQ(pool.FirstBlock()->next, nullptr);
  EXPECT_EQ(pool.FirstBlock()->used, 0u);
  EXPECT_EQ(pool.RetiredList(), nullptr);
  EXPECT_EQ(pool.GrowSize(), 2000u);
  EXPECT_EQ(pool.Alloc(2500, 1), nullptr); // above the grow size and not growable any more
  ASSERT_NE(pool.Alloc(1000, 1), nullptr);

  ASSERT_EQ(pool.CreateEx(1000, 1000, 1, 8), 1); // another alignment: another block size
  EXPECT_EQ(pool.Alignment(), 8u);
  EXPECT_EQ(pool.FirstBlock()->size, 1007u);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(pool.Alloc(3)) % 8, 0u);
  EXPECT_EQ(pool.CreateEx(0, 1000, 1, 4), 0);
  EXPECT_EQ(pool.FirstBlock(), nullptr);
  EXPECT_EQ(pool.Total(), 0u);
}

// A pool kept from use to use takes the blocks its last use grew by again
// instead of the heap's, keeps no more than its limit and its last use needed,
// and counts only the blocks in use.
TEST(MemPool, KeptBlocksServeTheNextUseWithinTheLimitAndTheLastUsesNeed) {
  CMemPool pool;
  ASSERT_EQ(pool.CreateEx(1000, 1000, 1, 1), 1);
  const std::uint32_t block = 1000 + CMemPool::kHeaderSize;
  pool.KeepBlocksOnReset(3 * block + 100); // room for three grown blocks
  auto blocksInUse = [&pool] {
    std::vector<const CMemPool::Block*> blocks;
    for (const CMemPool::Block* list : {pool.ActiveList(), pool.RetiredList()})
      for (const CMemPool::Block* b = list; b; b = b->next)
        if (b != pool.FirstBlock()) blocks.push_back(b);
    std::sort(blocks.begin(), blocks.end());
    return blocks;
  };
  auto fill = [&pool](int blocks) {
    for (int i = 0; i < blocks + 1; ++i) ASSERT_NE(pool.Alloc(990, 1), nullptr);
  };

  fill(4); // the first block and four grown ones
  const auto grown = blocksInUse();
  ASSERT_EQ(grown.size(), 4u);
  pool.Reset();
  EXPECT_EQ(pool.KeptBytes(), 3 * block) << "the fourth block is over the limit";
  EXPECT_EQ(pool.Total(), block) << "kept blocks are not in use";

  fill(2);
  const auto again = blocksInUse();
  ASSERT_EQ(again.size(), 2u);
  for (const CMemPool::Block* b : again) EXPECT_TRUE(std::binary_search(grown.begin(), grown.end(), b));
  EXPECT_EQ(pool.KeptBytes(), block);
  EXPECT_EQ(pool.Total(), 3 * block);
  pool.Reset();
  EXPECT_EQ(pool.KeptBytes(), 2 * block) << "the block the last use left is freed";

  // A dedicated block (above the grow size) comes from the kept ones only where
  // one holds it and is at most twice its size.
  ASSERT_NE(pool.Alloc(1500, 1), nullptr); // the kept 1000-byte blocks cannot hold it
  EXPECT_EQ(pool.KeptBytes(), 2 * block);
  pool.Reset(); // keeps the 1500-byte block, frees the two the use did not take
  const std::uint32_t dedicated = 1500 + CMemPool::kHeaderSize;
  EXPECT_EQ(pool.KeptBytes(), dedicated);
  ASSERT_NE(pool.Alloc(3100, 1), nullptr); // more than twice 1500: a new block
  EXPECT_EQ(pool.KeptBytes(), dedicated);
  auto* reused = static_cast<unsigned char*>(pool.Alloc(1200, 1));
  ASSERT_NE(reused, nullptr);
  EXPECT_EQ(pool.KeptBytes(), 0u);
  std::memset(reused, 0xAB, 1200); // the whole piece is the pool's to hand out
  pool.Reset();
  EXPECT_LE(pool.KeptBytes(), 3 * block + 100);

  // Made again, the pool keeps nothing until asked to.
  ASSERT_EQ(pool.CreateEx(1000, 1000, 1, 1), 1);
  EXPECT_EQ(pool.KeptBytes(), 0u);
  fill(2);
  pool.Reset();
  EXPECT_EQ(pool.KeptBytes(), 0u);
}
