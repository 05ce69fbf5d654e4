#include "middleware/hits/TrefferRecord.h"

#include <algorithm>
#include <cstdint>

namespace {

CString Text(const char16_t* text) { return text ? CString(text) : CString(); }

template <class Source>
bool Parse(Source&& record, CString& titel, CString& vorschau, CString& umgebung, char16_t& art,
           CTrefferFields& fields) {
  auto take = [](auto& from, CString& to) {
    if constexpr (std::is_const_v<std::remove_reference_t<decltype(from)>>) to = from;
    else to = std::move(from);
    MarkLineBreaks(to);
  };
  take(record.titel, titel);
  take(record.vorschau, vorschau);
  take(record.umgebung, umgebung);
  art = record.art;
  fields.Clear();
  for (auto& item : record.fields) {
    const std::u16string_view text = item.str();
    const std::size_t equals = text.find(u'=');
    if (equals == std::u16string_view::npos || equals == 0 || equals + 1 == text.size()) continue;
    const bool keepsLineFeeds = text.substr(0, equals) == u"NOTIZ";
    CString kept;
    if constexpr (std::is_const_v<std::remove_reference_t<decltype(item)>>) kept = item;
    else kept = std::move(item);
    if (!keepsLineFeeds && kept.str().find(u'\n', equals) != std::u16string::npos) {
      CString value = kept.Mid(static_cast<int>(equals + 1));
      MarkLineBreaks(value);
      kept = kept.Left(static_cast<int>(equals + 1)) + value;
    }
    fields.AddItem(std::move(kept), equals);
  }
  return true;
}

} // namespace

void MarkLineBreaks(CString& text) {
  if (text.str().find(u'\n') != std::u16string::npos) text.Replace(u"\n", kMarkupBreak);
}

TrefferRecord TrefferRecordFromWire(const zav::wire::_CTrefferListe& node) {
  TrefferRecord record;
  record.titel = Text(node.Title);
  record.vorschau = Text(node.Preview2);
  record.umgebung = Text(node.Preview3);
  for (const auto* item = node.Attributes; item; item = item->pNext) record.fields.push_back(Text(item->Text));
  record.art = static_cast<char16_t>(static_cast<std::int16_t>(node.HitType));
  record.affinity = node.Relevance;
  record.anhaenge = AnhangRecords(node.Attachments);
  record.gelesen = node.Read != 0;
  for (const auto* name = node.MutationNames; name; name = name->pNext) record.mutationNames.push_back(Text(name->Text));
  return record;
}

const CTrefferFields::Item* CTrefferFields::Find(std::u16string_view name) const {
  for (const Item& item : m_Items)
    if (item.equals == name.size() && item.Name() == name) return &item;
  return nullptr;
}

std::u16string_view CTrefferFields::Lookup(std::u16string_view name) const {
  const Item* item = Find(name);
  return item ? item->Value() : std::u16string_view();
}

void CTrefferFields::Set(std::u16string_view name, std::u16string_view value) {
  CString text(name);
  text += u'=';
  text += value;
  AddItem(std::move(text), name.size());
}

void CTrefferFields::AddItem(CString item, std::size_t equals) {
  const std::u16string_view name = std::u16string_view(item.str()).substr(0, equals);
  for (Item& kept : m_Items)
    if (kept.equals == equals && kept.Name() == name) {
      kept.text = std::move(item);
      return;
    }
  m_Items.push_back(Item{std::move(item), static_cast<std::uint32_t>(equals)});
}

std::size_t CTrefferFields::HeapBytes() const {
  std::size_t bytes = m_Items.capacity() * sizeof(Item);
  for (const Item& item : m_Items)
    if (item.text.str().capacity() > 7) bytes += (item.text.str().capacity() + 1) * sizeof(char16_t);
  return bytes;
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
