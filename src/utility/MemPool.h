#pragma once
// Arena allocator: hands out pieces of a few large heap blocks and frees them
// all at once. Holds XML trees and everything of one RPC call.
// Not thread-safe: a pool belongs to one thread at a time.
#include <cstddef>
#include <cstdint>

class CMemPool {
 public:
  struct Block {
    Block* next;
    std::uint32_t size; // data bytes
    std::uint32_t used; // data bytes handed out
    unsigned char* Data() { return reinterpret_cast<unsigned char*>(this + 1); }
  };

  CMemPool() = default;
  ~CMemPool() { FreeAll(); }
  CMemPool(const CMemPool&) = delete;
  CMemPool& operator=(const CMemPool&) = delete;

  int Create(std::uint32_t size) { return CreateEx(size, size, 1, 4); }
  int CreateEx(std::uint32_t size, std::uint32_t growSize, int growable, std::uint32_t alignment);

  // Bump-pointer fast path in the front block; everything else (another block, a
  // new one, odd alignments, failures) goes to AllocSlow.
  void* Alloc(std::size_t n, std::uint32_t alignment = 0) {
    const std::uint32_t a = alignment ? alignment : m_alignment;
    if (Block* b = m_active; b && n != 0 && (a & (a - 1)) == 0) {
      const std::uintptr_t base = reinterpret_cast<std::uintptr_t>(b->Data());
      const std::uintptr_t start = (base + b->used + (a - 1)) & ~std::uintptr_t(a - 1);
      const std::size_t offset = start - base;
      if (offset <= b->size && n <= b->size - offset) {
        b->used = static_cast<std::uint32_t>(offset + n);
        return b->Data() + offset;
      }
    }
    return AllocSlow(n, alignment);
  }
  void* AllocZero(std::size_t n, std::uint32_t alignment = 0);
  void* MemDup(const void* src, std::size_t n);
  char* AllocStr(std::size_t n);
  char* StrDup(const char* src, std::size_t n = 0);
  char* StrCat(const char* a, const char* b);
  char16_t* AllocWStr(std::size_t n);
  char16_t* WcsDup(const char16_t* src, std::size_t n = 0);

  int FreeAll();
  // Empties the pool down to its first block. Blocks beyond it are freed, or
  // kept for the pool's next use up to the bytes KeepBlocksOnReset allows.
  int Reset();
  void Compact();

  // A pool emptied and filled again call after call (a client's) keeps the
  // blocks a Reset would free, up to `bytes` of them, and takes them again
  // before asking the heap: blocks freed and asked for again at every call cost
  // more than the call's own work where the heap has been cut up by other
  // allocations in between. At a Reset, kept blocks the ended use did not take
  // again are freed, so the pool keeps at most what its last use needed.
  // 0 (the default, also after CreateEx) keeps none.
  void KeepBlocksOnReset(std::uint32_t bytes) { m_keepLimit = bytes; }
  std::uint32_t KeptBytes() const { return m_keptBytes; }

  // Once per process, where the client starts (the middleware library's load):
  // sets the C library's trim threshold and turns its private mappings of large
  // blocks off, so that the blocks Reset hands back stay in the heap for the next
  // call instead of going back to the kernel and being faulted in again. Later
  // calls do nothing.
  static void PrepareProcessHeap();
  static constexpr int kHeapTrimThreshold = 64 << 20;
  static constexpr int kHeapMmapThreshold = 32 << 20;

  std::uint32_t Total() const { return m_total; }
  std::uint32_t GrowSize() const { return m_growSize; }
  std::uint32_t Alignment() const { return m_alignment; }
  const Block* ActiveList() const { return m_active; }
  const Block* RetiredList() const { return m_retired; }
  const Block* FirstBlock() const { return m_first; }
  const Block* KeptList() const { return m_kept; }

  static constexpr std::uint32_t kHeaderSize = sizeof(Block);
  static char EmptyString[1];

 private:
  void* AllocSlow(std::size_t n, std::uint32_t alignment);
  Block* NewBlock(std::size_t dataBytes);
  // A kept block of at least dataBytes and at most twice as many, or a new one.
  Block* ObtainBlock(std::size_t dataBytes);
  void FreeKept();
  static void* TakeFrom(Block* block, std::size_t n, std::uint32_t alignment);
  void RebuildActiveList();

  std::uint32_t m_total = 0;
  std::uint32_t m_growSize = 0;
  int m_growable = 0;
  std::uint32_t m_alignment = 4;
  Block* m_active = nullptr;
  Block* m_retired = nullptr;
  Block* m_first = nullptr;
  Block* m_kept = nullptr;       // blocks kept by Reset, not counted in m_total
  std::uint32_t m_keptBytes = 0; // their bytes with headers
  std::uint32_t m_keepLimit = 0;
};
