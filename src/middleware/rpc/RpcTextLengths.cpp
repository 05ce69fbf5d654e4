#include "middleware/rpc/RpcTextLengths.h"

#include <new>

CRpcTextLengths::CRpcTextLengths() = default;

CRpcTextLengths::~CRpcTextLengths() { FreeChunksAfterFirst(); }

// Iteratively: a long chain must not unwind recursively.
void CRpcTextLengths::FreeChunksAfterFirst() {
  if (!m_head) return;
  std::unique_ptr<Chunk> rest = std::move(m_head->next);
  while (rest) rest = std::move(rest->next);
}

void CRpcTextLengths::Reset() {
  m_recordCount = 0;
  m_open = -1;
  FreeChunksAfterFirst();
  m_tail = m_head.get();
  m_tailUsed = 0;
}

void CRpcTextLengths::BeginMessage() {
  m_open = -1;
  int kept = 0;
  for (int i = 0; i < m_recordCount; ++i) {
    if (m_records[i].usable) continue;
    m_records[kept] = m_records[i];
    m_records[kept].usable = true;
    ++kept;
  }
  m_recordCount = kept;
  // With nothing kept, the chunks can be filled again from the start.
  if (kept == 0) {
    m_tail = m_head.get();
    m_tailUsed = 0;
  }
}

void CRpcTextLengths::StartRecord(const Key& key) {
  m_open = -1;
  if (m_recordCount == kMaxRecords) return;
  m_open = m_recordCount++;
  m_records[m_open] = Record{key, m_tail, m_tailUsed, 0, false, false, false};
}

void CRpcTextLengths::NoteSlow(std::size_t units) {
  Record& record = m_records[m_open];
  if (!m_tail || m_tailUsed == kChunkUnits) {
    Chunk* next = m_tail ? m_tail->next.get() : m_head.get();
    if (!next) {
      auto fresh = std::unique_ptr<Chunk>(new (std::nothrow) Chunk);
      if (!fresh) {
        record.broken = true;
        return;
      }
      fresh->next = nullptr;
      next = fresh.get();
      (m_tail ? m_tail->next : m_head) = std::move(fresh);
    }
    // A record that began at the end of a chunk (or before the first) starts here.
    if (record.count == 0) {
      record.chunk = next;
      record.index = 0;
    }
    m_tail = next;
    m_tailUsed = 0;
  }
  m_tail->lengths[m_tailUsed++] = Short(units);
  ++record.count;
}

CRpcTextLengths::Replay CRpcTextLengths::Take(const Key& key) {
  Replay replay;
  for (int i = 0; i < m_recordCount; ++i) {
    Record& record = m_records[i];
    if (!record.usable || record.taken || !(record.key == key)) continue;
    record.taken = true;
    if (record.broken || record.count == 0) break;
    replay.m_chunk = record.chunk;
    replay.m_index = record.index;
    replay.m_left = record.count;
    break;
  }
  return replay;
}
