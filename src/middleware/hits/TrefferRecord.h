#pragma once
// One hit record of a hit-list reply (r_GetTreffer), copied out of the reply
// so that a list can fill its hits after it has released the client that
// decoded it; the field map a hit keeps of it; and ParseTrefferMeta, which
// turns the record's texts, kind letter and field list into the hit's.
#include "middleware/attachments/Anhang.h"
#include "middleware/rpc/wire/WireTypes.h"
#include "platform/CString.h"

#include <cstdint>
#include <initializer_list>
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

// A hit's fields: name → text, names compared exactly. The items stay whole
// in one buffer, each split at its first '='.
class CTrefferFields {
 public:
  // The value under the name; empty when there is none.
  std::u16string_view Lookup(std::u16string_view name) const;
  CString Get(std::u16string_view name) const { return CString(Lookup(name)); }
  // Stores the value under the name, replacing an earlier value.
  void Set(std::u16string_view name, std::u16string_view value);
  void Clear() {
    m_Items.clear();
    m_Buffer.clear();
  }
  bool Empty() const { return m_Items.empty(); }
  std::size_t Size() const { return m_Items.size(); }
  // The bytes the fields take beside the object itself (for the benchmark).
  std::size_t HeapBytes() const;

  // The fields of a record's items: an item without a name or a value is
  // left out, a later item of a name replaces the earlier one, and line feeds
  // become "¿BR" except in "NOTIZ". The rvalue form takes the buffer over
  // when nothing needs changing.
  void Assign(const CTrefferItems& items);
  void Assign(CTrefferItems&& items);

 private:
  // An item of m_Buffer: its name runs to its first '=' (names hold none,
  // so a name is found by its length and the '=' after it).
  struct Item {
    std::uint32_t start, length;
  };
  // Whether the item of the buffer has the name (which holds no '='). The
  // first letters tell most names apart: they are compared first.
  static bool HasName(const char16_t* buffer, const Item& item, std::u16string_view name) {
    const char16_t* at = buffer + item.start;
    const std::size_t n = name.size();
    return item.length > n && (n == 0 || at[0] == name[0]) && at[n] == u'=' &&
           std::char_traits<char16_t>::compare(at, name.data(), n) == 0;
  }
  const Item* Find(std::u16string_view name) const;
  // Appends an item, replacing the item of the same name.
  void Append(std::u16string_view name, std::u16string_view value);
  std::u16string m_Buffer;
  std::vector<Item> m_Items;
};

// The texts, kind letter and fields of a record into the outputs, every line
// feed as "¿BR" (the note field "NOTIZ" keeps its line feeds); items without
// a name or a value are left out. False, and nothing changed, for no record.
// The rvalue form takes the record's texts over.
bool ParseTrefferMeta(const TrefferRecord* record, CString& titel, CString& vorschau, CString& umgebung,
                      char16_t& art, CTrefferFields& fields);
bool ParseTrefferMeta(TrefferRecord&& record, CString& titel, CString& vorschau, CString& umgebung, char16_t& art,
                      CTrefferFields& fields);

// Every line feed of the text as "¿BR".
void MarkLineBreaks(CString& text);
