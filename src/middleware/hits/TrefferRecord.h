#pragma once
// One hit record of a hit-list reply (r_GetTreffer), copied out of the reply
// so that a list can fill its hits after it has released the client that
// decoded it; the block of texts and fields a hit keeps of it; and
// ParseTrefferRecord, which turns the record's texts, kind letter and field
// list into the hit's.
#include "middleware/attachments/Anhang.h"
#include "middleware/rpc/wire/WireTypes.h"
#include "platform/CString.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The line break of the message markup.
inline constexpr std::u16string_view kMarkupBreak = u"\u00BFBR";

// The field list of a record: its items ("NAME=value") in list order, kept
// in one buffer (a record's dozen short texts cost one allocation, not a dozen).
class CTrefferItems {
 public:
  CTrefferItems() = default;
  CTrefferItems(std::initializer_list<std::u16string_view> items) {
    for (std::u16string_view item : items) Add(item);
  }
  explicit CTrefferItems(const std::vector<CString>& items) { *this = items; }
  CTrefferItems& operator=(const std::vector<CString>& items) {
    Clear();
    std::size_t chars = 0;
    for (const CString& item : items) chars += item.str().size();
    Reserve(items.size(), chars);
    for (const CString& item : items) Add(item);
    return *this;
  }
  CTrefferItems& operator=(std::initializer_list<std::u16string_view> items) {
    Clear();
    for (std::u16string_view item : items) Add(item);
    return *this;
  }

  void Add(std::u16string_view item) {
    m_Spans.push_back({static_cast<std::uint32_t>(m_Buffer.size()), static_cast<std::uint32_t>(item.size())});
    m_Buffer += item;
  }
  void Reserve(std::size_t items, std::size_t chars) {
    m_Spans.reserve(items);
    m_Buffer.reserve(chars);
  }
  void Clear() {
    m_Spans.clear();
    m_Buffer.clear();
  }
  std::size_t size() const { return m_Spans.size(); }
  bool empty() const { return m_Spans.empty(); }
  std::u16string_view operator[](std::size_t at) const {
    return std::u16string_view(m_Buffer).substr(m_Spans[at].start, m_Spans[at].length);
  }
  std::vector<CString> ToVector() const;

 private:
  friend class CTrefferFields;
  struct Span {
    std::uint32_t start, length;
  };
  std::u16string m_Buffer;
  std::vector<Span> m_Spans;
};

// One hit record (one variant) of a reply, in owned memory.
struct TrefferRecord {
  CString title; // the record's three texts (an absent text is empty)
  CString preview;
  CString context;
  CTrefferItems fields; // "NAME=value", in record order
  // The kind letter ('A', 'Z', 'T', 'F', 'M', 'R', …; widened with its sign
  // from the wire, so a letter above 127 is none of them); 0: none.
  char16_t kind = 0;
  // The number of places found, or the similarity in percent.
  USHORT affinity = 0;
  std::vector<AnhangRecord> anhaenge;
  bool read = false;
  std::vector<CString> mutationNames;
};

// The record of one node of a hit list (its own members, not its grouped hits).
TrefferRecord TrefferRecordFromWire(const zav::wire::_CTrefferListe& node);

// A hit's record texts: its title, preview and context, and its fields
// (name → text, names compared exactly), each field item kept whole and
// split at its first '='. All of them and their index live in one block: a
// hit keeps a few dozen short texts, and a string object and an allocation
// each would cost more than the texts themselves.
class CTrefferFields {
 public:
  enum TextSlot : std::uint8_t { kTitle, kPreview, kContext };

  CTrefferFields() = default;
  CTrefferFields(const CTrefferFields& other) { *this = other; }
  CTrefferFields& operator=(const CTrefferFields& other);
  CTrefferFields(CTrefferFields&&) noexcept = default;
  CTrefferFields& operator=(CTrefferFields&&) noexcept = default;

  // The value under the name; empty when there is none.
  std::u16string_view Lookup(std::u16string_view name) const;
  CString Get(std::u16string_view name) const { return CString(Lookup(name)); }
  // Stores the value under the name, replacing an earlier value.
  void Set(std::u16string_view name, std::u16string_view value);
  // One of the record's three texts.
  std::u16string_view Text(TextSlot slot) const;
  void SetText(TextSlot slot, std::u16string_view text);
  // Drops the fields and the texts.
  void Clear() { m_Block.reset(); }
  bool Empty() const { return Size() == 0; }
  // The number of fields.
  std::size_t Size() const { return m_Block ? Read32(m_Block.get()) : 0; }
  // The bytes the block takes (for the benchmark).
  std::size_t HeapBytes() const { return Units() * sizeof(char16_t); }

  // The three texts and the fields of a record's items, every line feed as
  // "¿BR" except in the field "NOTIZ": an item without a name or a value is
  // left out, and a later item of a name replaces the earlier one's value.
  void Assign(std::u16string_view title, std::u16string_view preview, std::u16string_view context,
              const CTrefferItems& items);
  // The fields of the items; the texts stay as they are.
  void Assign(const CTrefferItems& items) { Assign(Text(kTitle), Text(kPreview), Text(kContext), items); }

 private:
  // A text of the block to be: the piece before the '=' (none for the three
  // texts), the text, and whether its line feeds become "¿BR".
  struct Piece {
    std::u16string_view name;
    std::u16string_view value;
    bool hasName = false;
    bool mark = false;
  };
  // The block, in char16_t units: the field count (two units), the ends of
  // the three texts and then of every item (two units each, counted from the
  // start of the characters), the characters. Numbers are split in halves
  // so that the block is one array of one type.
  static constexpr std::size_t kHeader = 2 + 2 * 3;
  static std::uint32_t Read32(const char16_t* at) { return at[0] | (static_cast<std::uint32_t>(at[1]) << 16); }
  std::uint32_t End(std::size_t piece) const { return Read32(m_Block.get() + 2 + 2 * piece); }
  const char16_t* Chars() const { return m_Block.get() + kHeader + 2 * Size(); }
  std::size_t Units() const;
  // The item at, whole ("NAME=value").
  std::u16string_view Item(std::size_t at) const;
  // Whether the item has the name (which holds no '='). The first letters
  // tell most names apart: they are compared first.
  static bool HasName(std::u16string_view item, std::u16string_view name) {
    const std::size_t n = name.size();
    return item.size() > n && (n == 0 || item[0] == name[0]) && item[n] == u'=' &&
           std::char_traits<char16_t>::compare(item.data(), name.data(), n) == 0;
  }
  // The pieces of this block: its three texts and its items.
  void Pieces(std::vector<Piece>& into) const;
  // Makes the block of the pieces (the first three are the texts). The
  // pieces may lie in the old block, which goes only after.
  void Build(const std::vector<Piece>& pieces);
  std::unique_ptr<char16_t[]> m_Block;
};

// The texts, kind letter and fields of a record into the hit's block, every
// line feed as "¿BR" (the note field "NOTIZ" keeps its line feeds); items
// without a name or a value are left out. False, and nothing changed, for no
// record.
bool ParseTrefferRecord(const TrefferRecord* record, char16_t& art, CTrefferFields& fields);
// The same with the three texts handed out apart.
bool ParseTrefferMeta(const TrefferRecord* record, CString& titel, CString& vorschau, CString& umgebung,
                      char16_t& art, CTrefferFields& fields);
bool ParseTrefferMeta(TrefferRecord&& record, CString& titel, CString& vorschau, CString& umgebung, char16_t& art,
                      CTrefferFields& fields);

// Every line feed of the text as "¿BR".
void MarkLineBreaks(CString& text);
