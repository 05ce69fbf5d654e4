#include "middleware/rpc/stream/RpcTextLengths.h"

#include <algorithm>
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
  m_cursor = m_tail ? m_tail->lengths : nullptr;
  m_tailStart = 0;
  CloseCursor();
}

void CRpcTextLengths::BeginMessage() {
  EndRecord();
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
    m_cursor = m_tail ? m_tail->lengths : nullptr;
    m_tailStart = 0;
    CloseCursor();
  }
}

void CRpcTextLengths::StartRecord(const Key& key) {
  EndRecord();
  if (m_recordCount == kMaxRecords) return;
  m_open = m_recordCount++;
  const auto index = m_tail ? static_cast<std::uint32_t>(m_cursor - m_tail->lengths) : 0;
  m_records[m_open] = Record{key, m_tail, index, Noted(), 0, false, false, false};
  OpenCursor();
}

void CRpcTextLengths::EndRecord() {
  if (m_open >= 0) {
    Record& record = m_records[m_open];
    record.count = static_cast<std::uint32_t>(std::min<std::uint64_t>(Noted() - record.start, 0xFFFFFFFFu));
  }
  m_open = -1;
  CloseCursor();
}

// Reached when no record is open, when the record is broken, or at the end of a chunk.
void CRpcTextLengths::NoteSlow(std::size_t units) {
  if (m_open < 0) return;
  Record& record = m_records[m_open];
  if (record.broken) return;
  if (m_tail && m_cursor != m_tail->lengths + kChunkUnits) {
    *m_cursor++ = Short(units);
    return;
  }
  Chunk* next = m_tail ? m_tail->next.get() : m_head.get();
  if (!next) {
    auto fresh = std::unique_ptr<Chunk>(new (std::nothrow) Chunk);
    if (!fresh) {
      record.broken = true;
      CloseCursor();
      return;
    }
    fresh->next = nullptr;
    next = fresh.get();
    (m_tail ? m_tail->next : m_head) = std::move(fresh);
  }
  if (m_tail) m_tailStart += kChunkUnits;
  // A record that began at the end of a chunk (or before the first) starts here.
  if (record.start == m_tailStart) {
    record.chunk = next;
    record.index = 0;
  }
  m_tail = next;
  m_cursor = m_tail->lengths;
  OpenCursor();
  *m_cursor++ = Short(units);
}

CRpcTextLengths::Replay CRpcTextLengths::Take(const Key& key) {
  Replay replay;
  for (int i = 0; i < m_recordCount; ++i) {
    Record& record = m_records[i];
    if (!record.usable || record.taken || !(record.key == key)) continue;
    record.taken = true;
    if (record.broken || record.count == 0) break;
    const std::uint32_t first = std::min(record.count, kChunkUnits - record.index);
    replay.m_chunk = record.chunk;
    replay.m_cursor = record.chunk->lengths + record.index;
    replay.m_limit = replay.m_cursor + first;
    replay.m_left = record.count - first;
    break;
  }
  return replay;
}

bool CRpcTextLengths::Replay::NextSlow(std::size_t* units) {
  if (m_left == 0) return false;
  m_chunk = m_chunk->next.get();
  const std::uint32_t take = std::min(m_left, kChunkUnits);
  m_cursor = m_chunk->lengths;
  m_limit = m_cursor + take;
  m_left -= take;
  return Next(units);
}
