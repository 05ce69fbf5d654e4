#pragma once
// The text lengths a size pass measured, kept for the write pass of the same
// message so that every text is measured once.
//
// A size pass of one value (its type, address and passing form) records the
// lengths of its texts in walking order; BeginMessage makes the records of the
// passes since the previous message usable; the write pass of the same value
// takes them back in the same order. The caller owns the values from the size
// pass to the last write, so a walk meets the same texts again. A write with no
// matching record, or one that asks for more lengths than were recorded,
// measures its texts itself. A length takes one byte: texts of 255 units or more
// are noted as long and measured again when written (their copy costs more than
// the measuring). The store keeps its first chunk between calls and frees the
// others at Reset.
#include <cstddef>
#include <cstdint>
#include <memory>

class CRpcTextLengths {
 public:
  static constexpr std::uint32_t kChunkUnits = 16384;
  // The one-byte length of a text measured again when written.
  static constexpr std::uint8_t kLong = 0xFF;
  struct Chunk {
    std::uint8_t lengths[kChunkUnits];
    std::unique_ptr<Chunk> next;
  };

  // Which size pass: a value of a wire type, passed by value or by pointer.
  struct Key {
    int type;
    const void* value;
    bool byPointer;
    bool operator==(const Key&) const = default;
  };

  // Lengths of one recorded pass, in walking order.
  class Replay {
   public:
    // False when the record has none left or the text is long: the caller measures.
    bool Next(std::size_t* units) {
      if (m_cursor == m_limit) return NextSlow(units);
      const std::uint8_t length = *m_cursor++;
      *units = length;
      return length != kLong;
    }

   private:
    friend class CRpcTextLengths;
    bool NextSlow(std::size_t* units);
    // The lengths of the current chunk still to be taken, [m_cursor, m_limit),
    // and how many follow in the chunks behind it.
    const std::uint8_t* m_cursor = nullptr;
    const std::uint8_t* m_limit = nullptr;
    const Chunk* m_chunk = nullptr;
    std::uint32_t m_left = 0;
  };

  CRpcTextLengths();
  ~CRpcTextLengths();
  CRpcTextLengths(const CRpcTextLengths&) = delete;
  CRpcTextLengths& operator=(const CRpcTextLengths&) = delete;

  // Drops every record and every chunk but the first.
  void Reset();
  // The records made since the previous message become usable for this one;
  // older ones go.
  void BeginMessage();

  // Opens the record of one size pass; without room for another record the pass
  // just measures.
  void StartRecord(const Key& key);
  // Notes one text's length in the open record.
  void Note(std::size_t units) {
    if (m_cursor == m_limit) return NoteSlow(units);
    *m_cursor++ = Short(units);
  }
  void EndRecord();

  // The lengths recorded for this value by a size pass before this message
  // began, once; an empty replay when there are none.
  Replay Take(const Key& key);

 private:
  struct Record {
    Key key;
    const Chunk* chunk;  // where its first length stands
    std::uint32_t index;
    std::uint64_t start;  // the number of lengths noted before it since the first chunk
    std::uint32_t count;
    bool usable;         // made before this message's BeginMessage
    bool taken;
    bool broken;         // a length could not be kept: replay none of it
  };
  static constexpr int kMaxRecords = 32;
  static std::uint8_t Short(std::size_t units) { return units < kLong ? static_cast<std::uint8_t>(units) : kLong; }

  void NoteSlow(std::size_t units);
  void FreeChunksAfterFirst();
  // Lengths noted since the first chunk began.
  std::uint64_t Noted() const { return m_tailStart + (m_tail ? std::uint64_t(m_cursor - m_tail->lengths) : 0); }
  // Notes go to the slow path until a record opens or while it cannot keep them.
  void CloseCursor() { m_limit = m_cursor; }
  void OpenCursor() { m_limit = m_tail ? m_tail->lengths + kChunkUnits : m_cursor; }

  Record m_records[kMaxRecords];
  int m_recordCount = 0;
  int m_open = -1;
  std::unique_ptr<Chunk> m_head;
  Chunk* m_tail = nullptr;            // the chunk being filled
  std::uint8_t* m_cursor = nullptr;   // its next free length
  std::uint8_t* m_limit = nullptr;    // its end while a record is open; else m_cursor
  std::uint64_t m_tailStart = 0;      // lengths in the chunks before the tail
};
