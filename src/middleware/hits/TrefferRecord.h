#pragma once
// One hit record of a hit-list reply (r_GetTreffer), copied out of the reply
// so that a list can fill its hits after it has released the client that
// decoded it; the field map a hit keeps of it; and ParseTrefferMeta, which
// turns the record's texts, kind letter and field list into the hit's.
#include "middleware/attachments/Anhang.h"
#include "middleware/rpc/wire/WireTypes.h"
#include "platform/CString.h"

#include <cstdint>
#include <string_view>
#include <vector>

// The line break of the message markup.
inline constexpr std::u16string_view kMarkupBreak = u"\u00BFBR";

struct TrefferRecord {
  // The title, preview and hit-context texts (an absent text is empty).
  CString titel, vorschau, umgebung;
  // The field list's items as they came ("NAME=value"), in list order.
  std::vector<CString> fields;
  // The kind letter, widened with its sign ('A', 'Z', 'T', 'F', 'M', 'R', …).
  char16_t art = u' ';
  // The number of places found, or the similarity in percent.
  USHORT affinity = 0;
  std::vector<AnhangRecord> anhaenge;
  bool gelesen = false;
  std::vector<CString> mutationNames;
};

// The record of one node of a hit list (its own members, not its grouped hits).
TrefferRecord TrefferRecordFromWire(const zav::wire::_CTrefferListe& node);

// A hit's fields: name → text, names compared exactly. It keeps each item
// whole, its name and value split at the first '='.
class CTrefferFields {
 public:
  // The value under the name; empty when there is none.
  std::u16string_view Lookup(std::u16string_view name) const;
  CString Get(std::u16string_view name) const { return CString(Lookup(name)); }
  // Stores the value under the name, replacing an earlier value.
  void Set(std::u16string_view name, std::u16string_view value);
  void Clear() { m_Items.clear(); }
  bool Empty() const { return m_Items.empty(); }
  std::size_t Size() const { return m_Items.size(); }
  // The bytes the fields take beside the object itself (for the benchmark).
  std::size_t HeapBytes() const;

  // Adds an item "NAME=value" whose '=' is at `equals`; a later item of a
  // name replaces the earlier one.
  void AddItem(CString item, std::size_t equals);

 private:
  struct Item {
    CString text;
    std::uint32_t equals;
    std::u16string_view Name() const { return std::u16string_view(text.str()).substr(0, equals); }
    std::u16string_view Value() const { return std::u16string_view(text.str()).substr(equals + 1); }
  };
  const Item* Find(std::u16string_view name) const;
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
