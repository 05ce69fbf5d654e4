// The pointer table of pointer-id mode: record address -> id on the request side,
// id -> decoded record on the reply side. Entries come from the call's pool and go
// with it; the table only remembers that it must be cleared.
#include <algorithm>
#include <cstring>
#include <new>

#include "middleware/rpc/stream/RpcStream.h"
#include "utility/MemPool.h"

struct CRpcStream::PointerEntry {
  PointerEntry* next;
  DWORD id;
  DWORD typeTag;
  void* object;
  std::size_t size;
};

namespace {

// Zero bytes of a record's head would all hash alike; they are replaced by values
// that depend on their neighbours.
void ReplaceZeroBytes(BYTE b[4]) {
  const bool zero0 = b[0] == 0, zero1 = b[1] == 0, zero2 = b[2] == 0, zero3 = b[3] == 0;
  const BYTE f1 = zero0 ? 42 : 13;
  const BYTE f2 = zero1 ? BYTE(f1 + 29) : f1;
  const BYTE f3 = zero2 ? BYTE(f2 + 29) : f2;
  if (zero0) b[0] = 13;
  if (zero1) b[1] = f1;
  if (zero2) b[2] = f2;
  if (zero3) b[3] = f3;
}

} // namespace

DWORD CRpcStream::RecordBucket(const void* object) {
  BYTE head[4];
  std::memcpy(head, object, 4);
  ReplaceZeroBytes(head);
  std::uint32_t value = zav::rpc::kPointerHashSeed;
  for (BYTE b : head) value = zav::rpc::ChecksumStep(value, b);
  return value % kPointerBuckets;
}

void CRpcStream::ClearPointerTable() {
  if (!m_tableUsed || !m_buckets) return;
  std::fill_n(m_buckets.get(), kPointerBuckets, nullptr);
  m_tableUsed = false;
  m_tableEntries = 0;
}

int CRpcStream::AddPointerEntry(DWORD bucket, DWORD id, void* object, std::size_t size, DWORD typeTag) {
  if (!m_buckets) {
    // Large: kept off the stack of whoever holds the stream.
    m_buckets.reset(new (std::nothrow) PointerEntry*[kPointerBuckets]());
    if (!m_buckets) return RPC_ERR_NO_MEMORY;
  }
  auto* entry = static_cast<PointerEntry*>(m_pool->Alloc(sizeof(PointerEntry), 8));
  if (!entry) return RPC_ERR_NO_MEMORY;
  entry->next = m_buckets[bucket];
  entry->id = id;
  entry->typeTag = typeTag;
  entry->object = object;
  entry->size = size;
  m_buckets[bucket] = entry;
  m_tableUsed = true;
  ++m_tableEntries;
  return RPC_OK;
}

int CRpcStream::PointerId(const void* object, DWORD* id) {
  DWORD ignored = 0;
  if (!id) id = &ignored;
  *id = 0;
  if (!object) return RPC_DONE;
  if (!m_attached) return RPC_ERR_NOT_INITIALIZED;
  const DWORD bucket = RecordBucket(object);
  for (const PointerEntry* e = m_buckets ? m_buckets[bucket] : nullptr; e; e = e->next) {
    if (e->object == object) {
      *id = e->id;
      m_repeatSeen = true;
      return RPC_DONE;
    }
  }
  const DWORD newId = m_nextPointerId;
  if (const int status = AddPointerEntry(bucket, newId, const_cast<void*>(object), 0, 0)) return status;
  ++m_nextPointerId;
  *id = newId;
  return RPC_OK;
}

int CRpcStream::ObjectForId(DWORD id, std::size_t size, DWORD alignment, void** object, DWORD typeTag) {
  if (!object) return RPC_ERR_ILLEGAL_VALUE;
  *object = nullptr;
  if (id == 0) return RPC_DONE;
  if (!m_attached) return RPC_ERR_NOT_INITIALIZED;
  const DWORD bucket = IdBucket(id);
  DWORD walked = 0;
  for (const PointerEntry* e = m_buckets ? m_buckets[bucket] : nullptr; e; e = e->next, ++walked) {
    if (e->id == id) {
      // One id naming records of two kinds would alias unrelated memory.
      if (e->size != size || e->typeTag != typeTag) return RPC_ERR_PARSE;
      *object = e->object;
      return RPC_DONE;
    }
  }
  // Ids numbered by a writer spread evenly over the buckets; a chain far longer
  // than the average is a reply whose ids were chosen to make every lookup walk
  // it (quadratic time), so it is malformed.
  if (walked > 2 * (m_tableEntries / kPointerBuckets) + kMaxIdChainSurplus) return RPC_ERR_PARSE;
  void* record = AllocObject(size, alignment);
  if (!record) return RPC_ERR_NO_MEMORY;
  if (const int status = AddPointerEntry(bucket, id, record, size, typeTag)) {
    if (m_heapCopies) RpcHeapFree(record);
    return status;
  }
  *object = record;
  return RPC_OK;
}
