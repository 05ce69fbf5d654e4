#include "middleware/hits/TrefferRecord.h"

#include <cstdint>

namespace {

CString Text(const char16_t* text) { return text ? CString(text) : CString(); }

std::size_t Length(const char16_t* text) { return text ? std::char_traits<char16_t>::length(text) : 0; }

constexpr std::u16string_view kNote = u"NOTIZ";

// What an item needs: nothing (kept as it is), a change of its line feeds,
// or to be left out.
enum class ItemUse { Keep, Mark, Drop };

ItemUse UseOf(std::u16string_view item, std::size_t& equals) {
  equals = item.find(u'=');
  if (equals == std::u16string_view::npos || equals == 0 || equals + 1 == item.size()) return ItemUse::Drop;
  if (item.find(u'\n', equals) == std::u16string_view::npos || item.substr(0, equals) == kNote) return ItemUse::Keep;
  return ItemUse::Mark;
}

template <class Source>
bool Parse(Source&& record, CString& titel, CString& vorschau, CString& umgebung, char16_t& art,
           CTrefferFields& fields) {
  auto take = [](auto& from, CString& to) {
    if constexpr (std::is_const_v<std::remove_reference_t<decltype(from)>>) to = from;
    else to = std::move(from);
    MarkLineBreaks(to);
  };
  take(record.title, titel);
  take(record.preview, vorschau);
  take(record.context, umgebung);
  art = record.kind;
  if constexpr (std::is_const_v<std::remove_reference_t<Source>>) fields.Assign(record.fields);
  else fields.Assign(std::move(record.fields));
  return true;
}

} // namespace

void MarkLineBreaks(CString& text) {
  if (text.str().find(u'\n') != std::u16string::npos) text.Replace(u"\n", kMarkupBreak);
}

std::vector<CString> CTrefferItems::ToVector() const {
  std::vector<CString> items;
  items.reserve(size());
  for (std::size_t i = 0; i < size(); ++i) items.emplace_back((*this)[i]);
  return items;
}

TrefferRecord TrefferRecordFromWire(const zav::wire::_CTrefferListe& node) {
  TrefferRecord record;
  record.title = Text(node.Title);
  record.preview = Text(node.Preview2);
  record.context = Text(node.Preview3);
  // One pass for the lengths, then one buffer for all items.
  std::u16string_view items[64];
  std::size_t count = 0, chars = 0;
  const auto* item = node.Attributes;
  for (; item && count < std::size(items); item = item->pNext) {
    items[count] = std::u16string_view(item->Text ? item->Text : u"", Length(item->Text));
    chars += items[count++].size();
  }
  record.fields.Reserve(count, chars);
  for (std::size_t i = 0; i < count; ++i) record.fields.Add(items[i]);
  for (; item; item = item->pNext) record.fields.Add(std::u16string_view(item->Text ? item->Text : u"", Length(item->Text)));
  record.kind = static_cast<char16_t>(static_cast<std::int16_t>(node.HitType));
  record.affinity = node.Relevance;
  record.anhaenge = AnhangRecords(node.Attachments);
  record.read = node.Read != 0;
  for (const auto* name = node.MutationNames; name; name = name->pNext) record.mutationNames.push_back(Text(name->Text));
  return record;
}

const CTrefferFields::Item* CTrefferFields::Find(std::u16string_view name) const {
  if (name.find(u'=') != std::u16string_view::npos) return nullptr; // no name holds one
  for (const Item& item : m_Items)
    if (HasName(m_Buffer.data(), item, name)) return &item;
  return nullptr;
}

std::u16string_view CTrefferFields::Lookup(std::u16string_view name) const {
  const Item* item = Find(name);
  if (!item) return {};
  return std::u16string_view(m_Buffer).substr(item->start + name.size() + 1, item->length - name.size() - 1);
}

void CTrefferFields::Append(std::u16string_view name, std::u16string_view value) {
  const Item added{static_cast<std::uint32_t>(m_Buffer.size()), static_cast<std::uint32_t>(name.size() + 1 + value.size())};
  m_Buffer += name;
  m_Buffer += u'=';
  m_Buffer += value;
  for (Item& kept : m_Items)
    if (name.find(u'=') == std::u16string_view::npos && HasName(m_Buffer.data(), kept, name)) {
      kept = added; // the earlier text stays unused in the buffer
      return;
    }
  m_Items.push_back(added);
}

void CTrefferFields::Set(std::u16string_view name, std::u16string_view value) {
  // The value may lie in this buffer, which the append may move.
  const std::u16string copy(value);
  Append(name, copy);
}

void CTrefferFields::Assign(const CTrefferItems& items) {
  Clear();
  m_Buffer.reserve(items.m_Buffer.size());
  m_Items.reserve(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    const std::u16string_view item = items[i];
    std::size_t equals = 0;
    const ItemUse use = UseOf(item, equals);
    if (use == ItemUse::Drop) continue;
    if (use == ItemUse::Keep) {
      Append(item.substr(0, equals), item.substr(equals + 1));
    } else {
      CString value(item.substr(equals + 1));
      MarkLineBreaks(value);
      Append(item.substr(0, equals), value.str());
    }
  }
}

void CTrefferFields::Assign(CTrefferItems&& items) {
  // The record's buffer serves as it is when every item is kept unchanged
  // and no name comes twice: the usual record.
  std::vector<Item> taken;
  taken.reserve(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    const std::u16string_view item = items[i];
    std::size_t equals = 0;
    if (UseOf(item, equals) != ItemUse::Keep) return Assign(static_cast<const CTrefferItems&>(items));
    for (const Item& kept : taken)
      if (HasName(items.m_Buffer.data(), kept, item.substr(0, equals)))
        return Assign(static_cast<const CTrefferItems&>(items));
    taken.push_back({items.m_Spans[i].start, items.m_Spans[i].length});
  }
  m_Buffer = std::move(items.m_Buffer);
  m_Items = std::move(taken);
  items.Clear();
}

std::size_t CTrefferFields::HeapBytes() const {
  const std::size_t text = m_Buffer.capacity() > 7 ? (m_Buffer.capacity() + 1) * sizeof(char16_t) : 0;
  return text + m_Items.capacity() * sizeof(Item);
}

bool ParseTrefferMeta(const TrefferRecord* record, CString& titel, CString& vorschau, CString& umgebung,
                      char16_t& art, CTrefferFields& fields) {
  if (!record) return false;
  return Parse(*record, titel, vorschau, umgebung, art, fields);
}

bool ParseTrefferMeta(TrefferRecord&& record, CString& titel, CString& vorschau, CString& umgebung, char16_t& art,
                      CTrefferFields& fields) {
  return Parse(record, titel, vorschau, umgebung, art, fields);
}
