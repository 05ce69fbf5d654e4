#include "utility/MemPool.h"

#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

char CMemPool::EmptyString[1] = {'\0'};

namespace {

constexpr std::size_t kMinBlock = 256;
constexpr std::size_t kMaxBlock = std::numeric_limits<std::uint32_t>::max() - CMemPool::kHeaderSize;

// max(n + alignment - 1, 256), or max(n, 256) for alignments below 2; 0 on overflow.
std::size_t BlockBytesFor(std::size_t n, std::uint32_t alignment) {
  std::size_t bytes = n;
  if (alignment >= 2) {
    if (alignment - 1 > kMaxBlock || n > kMaxBlock - (alignment - 1)) return 0;
    bytes = n + alignment - 1;
  }
  if (bytes > kMaxBlock) return 0;
  return std::max(bytes, kMinBlock);
}

bool IsPowerOfTwo(std::uint32_t v) { return v != 0 && (v & (v - 1)) == 0; }

} // namespace

CMemPool::Block* CMemPool::NewBlock(std::size_t dataBytes) {
  if (dataBytes == 0 || dataBytes > kMaxBlock) return nullptr;
  const std::uint64_t newTotal = std::uint64_t(m_total) + dataBytes + kHeaderSize;
  if (newTotal > std::numeric_limits<std::uint32_t>::max()) return nullptr;
  void* raw = std::malloc(kHeaderSize + dataBytes);
  if (!raw) return nullptr;
  auto* block = static_cast<Block*>(raw);
  block->next = nullptr;
  block->size = static_cast<std::uint32_t>(dataBytes);
  block->used = 0;
  m_total = static_cast<std::uint32_t>(newTotal);
  return block;
}

CMemPool::Block* CMemPool::ObtainBlock(std::size_t dataBytes) {
  if (dataBytes == 0) return nullptr;
  for (Block** link = &m_kept; *link; link = &(*link)->next) {
    Block* block = *link;
    if (block->size < dataBytes || block->size - dataBytes > dataBytes) continue;
    const std::uint64_t newTotal = std::uint64_t(m_total) + block->size + kHeaderSize;
    if (newTotal > std::numeric_limits<std::uint32_t>::max()) return nullptr;
    *link = block->next;
    m_keptBytes -= block->size + kHeaderSize;
    block->next = nullptr;
    block->used = 0;
    m_total = static_cast<std::uint32_t>(newTotal);
    return block;
  }
  return NewBlock(dataBytes);
}

void CMemPool::FreeKept() {
  while (m_kept) {
    Block* next = m_kept->next;
    std::free(m_kept);
    m_kept = next;
  }
  m_keptBytes = 0;
}

int CMemPool::CreateEx(std::uint32_t size, std::uint32_t growSize, int growable, std::uint32_t alignment) {
  if (alignment == 0) alignment = 4;
  // Made again at the size it has (a client opened anew): the first block is
  // emptied instead of going back to the heap and being asked for again.
  if (const std::size_t bytes = size != 0 ? BlockBytesFor(size, alignment) : 0;
      bytes != 0 && m_first && m_first->size == bytes) {
    Reset();
    FreeKept();
    m_keepLimit = 0;
    m_growSize = growSize;
    m_growable = growable;
    m_alignment = alignment;
    return 1;
  }
  FreeAll();
  m_keepLimit = 0;
  if (size == 0) return 0;
  m_growSize = growSize;
  m_growable = growable;
  m_alignment = alignment;
  Block* block = NewBlock(BlockBytesFor(size, alignment));
  if (!block) return 0;
  m_first = m_active = block;
  return 1;
}

void* CMemPool::TakeFrom(Block* block, std::size_t n, std::uint32_t alignment) {
  std::uintptr_t base = reinterpret_cast<std::uintptr_t>(block->Data());
  std::size_t used = block->used;
  if (alignment > 1) {
    const std::uintptr_t address = base + used;
    if (IsPowerOfTwo(alignment)) {
      const std::uintptr_t aligned = (address + alignment - 1) & ~std::uintptr_t(alignment - 1);
      used += aligned - address;
    } else {
      used += (alignment - address % alignment) % alignment; // any other multiple, e.g. 12
    }
  }
  if (used > block->size || n > block->size - used) return nullptr;
  block->used = static_cast<std::uint32_t>(used + n);
  return block->Data() + used;
}

void* CMemPool::AllocSlow(std::size_t n, std::uint32_t alignment) {
  if (n == 0) return nullptr;
  if (alignment == 0) alignment = m_alignment;
  if (!m_first) return nullptr; // never created, or creation failed
  // Compact may have retired every block; a growable pool then grows again.
  if (m_active)
    if (void* p = TakeFrom(m_active, n, alignment)) return p;
  if (m_growSize == 0) return nullptr;
  for (Block* b = m_active ? m_active->next : nullptr; b; b = b->next)
    if (void* p = TakeFrom(b, n, alignment)) return p;

  if (n > m_growSize) {
    if (!m_growable) return nullptr;
    Block* dedicated = ObtainBlock(BlockBytesFor(n, alignment));
    if (!dedicated) return nullptr;
    dedicated->next = m_retired;
    m_retired = dedicated;
    return TakeFrom(dedicated, n, alignment);
  }

  Block* fresh = ObtainBlock(BlockBytesFor(m_growSize, alignment));
  if (!fresh) return nullptr;
  RebuildActiveList();
  fresh->next = m_active;
  m_active = fresh;
  return TakeFrom(fresh, n, alignment);
}

// Retires nearly full blocks; keeps the one with the most free bytes in front.
void CMemPool::RebuildActiveList() {
  Block* staying = nullptr;
  std::uint32_t bestFree = 0;
  Block* b = m_active;
  while (b) {
    Block* next = b->next;
    const std::uint32_t freeBytes = b->size - b->used;
    if (freeBytes < 16 || std::uint64_t(freeBytes) * 50 <= b->size) {
      b->next = m_retired;
      m_retired = b;
    } else if (!staying || freeBytes > bestFree) {
      b->next = staying;
      staying = b;
      bestFree = freeBytes;
    } else {
      b->next = staying->next;
      staying->next = b;
    }
    b = next;
  }
  m_active = staying;
}

void CMemPool::Compact() { RebuildActiveList(); }

void* CMemPool::AllocZero(std::size_t n, std::uint32_t alignment) {
  void* p = Alloc(n, alignment);
  if (p) std::memset(p, 0, n);
  return p;
}

void* CMemPool::MemDup(const void* src, std::size_t n) {
  if (!src || n == 0) return nullptr;
  void* p = Alloc(n, 0);
  if (p) std::memcpy(p, src, n);
  return p;
}

char* CMemPool::AllocStr(std::size_t n) {
  if (n == std::numeric_limits<std::size_t>::max()) return nullptr;
  auto* p = static_cast<char*>(Alloc(n + 1, 1));
  if (p) p[n] = '\0';
  return p;
}

char* CMemPool::StrDup(const char* src, std::size_t n) {
  if (!src) return nullptr;
  if (n == 0) n = std::strlen(src);
  if (n == 0) return EmptyString;
  char* p = AllocStr(n);
  if (p) std::memcpy(p, src, n);
  return p;
}

char* CMemPool::StrCat(const char* a, const char* b) {
  const bool aEmpty = !a || !*a;
  const bool bEmpty = !b || !*b;
  if (aEmpty && bEmpty) return b ? EmptyString : nullptr;
  if (aEmpty) return StrDup(b);
  if (bEmpty) return StrDup(a);
  const std::size_t la = std::strlen(a);
  const std::size_t lb = std::strlen(b);
  char* p = AllocStr(la + lb);
  if (p) {
    std::memcpy(p, a, la);
    std::memcpy(p + la, b, lb);
  }
  return p;
}

char16_t* CMemPool::AllocWStr(std::size_t n) {
  if (n >= std::numeric_limits<std::size_t>::max() / sizeof(char16_t) - 1) return nullptr;
  auto* p = static_cast<char16_t*>(Alloc((n + 1) * sizeof(char16_t), 2));
  if (p) p[n] = u'\0';
  return p;
}

char16_t* CMemPool::WcsDup(const char16_t* src, std::size_t n) {
  if (!src) return nullptr;
  if (n == 0) n = std::char_traits<char16_t>::length(src);
  char16_t* p = AllocWStr(n);
  if (p && n) std::memcpy(p, src, n * sizeof(char16_t));
  return p;
}

int CMemPool::FreeAll() {
  FreeKept();
  for (Block* list : {m_active, m_retired}) {
    while (list) {
      Block* next = list->next;
      std::free(list);
      list = next;
    }
  }
  m_active = m_retired = m_first = nullptr;
  m_total = 0;
  return 1;
}

int CMemPool::Reset() {
  if (!m_first) return 0;
  FreeKept();  // what the ended use did not take again
  for (Block* list : {m_active, m_retired}) {
    while (list) {
      Block* next = list->next;
      if (list != m_first) {
        if (std::uint64_t(m_keptBytes) + list->size + kHeaderSize <= m_keepLimit) {
          list->next = m_kept;
          m_kept = list;
          m_keptBytes += list->size + kHeaderSize;
        } else {
          std::free(list);
        }
      }
      list = next;
    }
  }
  m_first->next = nullptr;
  m_first->used = 0;
  m_active = m_first;
  m_retired = nullptr;
  m_total = m_first->size + kHeaderSize;
  return 1;
}

void CMemPool::PrepareProcessHeap() {
  // Pool blocks, also the dedicated ones of a large message's main part, come
  // from the heap, never from a mapping of their own: glibc's mmap threshold
  // stops at 32 MiB, and a main part above it (a 100,000-hit list) would be
  // mapped, faulted in page by page and unmapped again at every call. The
  // memory Reset frees at the heap's top is kept up to the trim threshold, which
  // the pool of a 100,000-hit message fits into, and goes back to the kernel
  // beyond it. Fixed values also end glibc's own adjusting of the thresholds.
  static const bool done = [] {
    mallopt(M_MMAP_THRESHOLD, kHeapMmapThreshold);
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, kHeapTrimThreshold);
    return true;
  }();
  (void)done;
}
