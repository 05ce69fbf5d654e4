/*
 * Copies one node of a decoded hit list into owned memory and packs its texts and fields into a
 * single block of char16_t units. TrefferRecordFromWire gathers the items in list order,
 * ParseTrefferRecord hands them to Assign, which filters and merges them as views, and Build
 * measures those views, writes a new block and puts it in place of the old one. Set and SetText go
 * the same way: they split the present block into pieces, change one and build anew. A view got
 * from Text or Lookup therefore dies with the next change.
 */
#include "middleware/hits/TrefferRecord.h"

#include <algorithm>
#include <cstdint>

namespace {

CString Text(const char16_t* text) { return text ? CString(text) : CString(); }

std::size_t Length(const char16_t* text) { return text ? std::char_traits<char16_t>::length(text) : 0; }

constexpr std::u16string_view kNote = u"NOTIZ";

// What an item needs: nothing (kept as it is), a change of its line feeds,
// or to be left out.
enum class ItemUse { Keep, Mark, Drop };

// Finds the first '=' and sorts the item by it: "ORT=Bonn" gives equals 3 and Keep, while "ORT",
// "=Bonn" and "ORT=" (equals + 1 is the size, 4) are dropped. Line feeds are looked for from the
// '=' on, so one in the name does not count. After Drop, equals may be npos and must not be used
// to cut the item.
ItemUse UseOf(std::u16string_view item, std::size_t& equals) {
  equals = item.find(u'=');
  if (equals == std::u16string_view::npos || equals == 0 || equals + 1 == item.size()) return ItemUse::Drop;
  if (item.find(u'\n', equals) == std::u16string_view::npos || item.substr(0, equals) == kNote) return ItemUse::Keep;
  return ItemUse::Mark;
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
  // Stops after 64 items with item on the first one not yet taken, and the last loop over the
  // items goes on from there. A list of 70 gets room for 64 in advance; the other six are appended
  // and the buffer grows as needed.
  for (; item && count < std::size(items); item = item->pNext) {
    // An absent text still becomes an item, of length zero; Assign leaves it out later because it
    // has no '='.
    items[count] = std::u16string_view(item->Text ? item->Text.Get() : u"", Length(item->Text));
    chars += items[count++].size();
  }
  record.fields.Reserve(count, chars);
  for (std::size_t i = 0; i < count; ++i) record.fields.Add(items[i]);
  for (; item; item = item->pNext) record.fields.Add(std::u16string_view(item->Text ? item->Text.Get() : u"", Length(item->Text)));
  record.kind = static_cast<char16_t>(static_cast<std::int16_t>(node.HitType));
  record.affinity = node.Relevance;
  record.anhaenge = AnhangRecords(node.Attachments);
  record.read = node.Read != 0;
  for (const auto* name = node.MutationNames; name; name = name->pNext) record.mutationNames.push_back(Text(name->Text));
  return record;
}

// The end of the last piece is also the number of all characters, so no total is stored. Two
// fields with 20 characters in all take 8 + 4 + 20 = 32 units.
std::size_t CTrefferFields::Units() const {
  if (!m_Block) return 0;
  const std::size_t count = Size();
  return kHeader + 2 * count + End(2 + count);
}

// A piece starts where the one before it ends; only the title has none before it and starts at 0.
std::u16string_view CTrefferFields::Text(TextSlot slot) const {
  if (!m_Block) return {};
  const std::uint32_t start = slot == kTitle ? 0 : End(slot - 1);
  return {Chars() + start, End(slot) - start};
}

// Piece 2 is the context, so item 0 runs from End(2) to End(3). The block must exist and at must
// be below Size(); neither is checked here.
std::u16string_view CTrefferFields::Item(std::size_t at) const {
  const std::uint32_t start = End(2 + at), end = End(3 + at);
  return {Chars() + start, end - start};
}

// A name with a '=' has to be turned away first: "A=B" would otherwise match the item "A=B=C",
// whose name is "A". The result points into the block.
std::u16string_view CTrefferFields::Lookup(std::u16string_view name) const {
  if (name.find(u'=') != std::u16string_view::npos) return {}; // no name holds one
  for (std::size_t i = 0, count = Size(); i < count; ++i)
    if (const std::u16string_view item = Item(i); HasName(item, name)) return item.substr(name.size() + 1);
  return {};
}

CTrefferFields& CTrefferFields::operator=(const CTrefferFields& other) {
  if (this == &other) return *this;
  const std::size_t units = other.Units();
  if (units == 0) {
    m_Block.reset();
  } else {
    // The copy is complete before m_Block changes, so a failed allocation leaves this object as it
    // was.
    auto block = std::make_unique_for_overwrite<char16_t[]>(units);
    std::char_traits<char16_t>::copy(block.get(), other.m_Block.get(), units);
    m_Block = std::move(block);
  }
  return *this;
}

// The pieces are views into the present block, which must stay until Build has copied them. Build
// writes a '=' into every item, so the find succeeds. The one place reserved beyond the need is
// for the field that Set may append.
void CTrefferFields::Pieces(std::vector<Piece>& into) const {
  into.clear();
  into.reserve(3 + Size() + 1);
  for (TextSlot slot : {kTitle, kPreview, kContext}) into.push_back({{}, Text(slot)});
  for (std::size_t i = 0, count = Size(); i < count; ++i) {
    const std::u16string_view item = Item(i);
    const std::size_t equals = item.find(u'=');
    into.push_back({item.substr(0, equals), item.substr(equals + 1), true});
  }
}

void CTrefferFields::Build(const std::vector<Piece>& pieces) {
  // Has to agree unit for unit with the writing loop below, since the buffer has no slack. A
  // marked line feed takes three units instead of one: "a", line feed, "b" counts 3 + 2 = 5.
  auto length = [](const Piece& piece) {
    std::size_t units = piece.value.size();
    if (piece.mark) units += (kMarkupBreak.size() - 1) * std::count(piece.value.begin(), piece.value.end(), u'\n');
    return units + (piece.hasName ? piece.name.size() + 1 : 0);
  };
  // Callers pass the three texts first, even when they are empty; with fewer pieces this would
  // wrap around.
  const std::size_t count = pieces.size() - 3;
  std::size_t chars = 0;
  for (const Piece& piece : pieces) chars += length(piece);
  // Nothing to keep means no block at all, the state that Size, Units and Text answer for without
  // reading memory.
  if (chars == 0 && count == 0) {
    m_Block.reset();
    return;
  }
  const std::size_t header = kHeader + 2 * count;
  auto block = std::make_unique_for_overwrite<char16_t[]>(header + chars);
  // Low half first, as Read32 joins them: 70000 is stored as 4464 and 1, and 4464 + 65536 gives
  // 70000 again.
  auto write32 = [&](std::size_t at, std::size_t value) {
    block[at] = static_cast<char16_t>(value & 0xFFFF);
    block[at + 1] = static_cast<char16_t>(value >> 16);
  };
  write32(0, count);
  char16_t* out = block.get() + header;
  const char16_t* const begin = out;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const Piece& piece = pieces[i];
    if (piece.hasName) {
      out = std::copy(piece.name.begin(), piece.name.end(), out);
      *out++ = u'=';
    }
    if (!piece.mark) {
      out = std::copy(piece.value.begin(), piece.value.end(), out);
    } else {
      for (char16_t c : piece.value)
        if (c == u'\n') out = std::copy(kMarkupBreak.begin(), kMarkupBreak.end(), out);
        else *out++ = c;
    }
    // The end of piece i goes to the two units that End(i) reads, counted from the first character
    // and not from the start of the block.
    write32(2 + 2 * i, static_cast<std::size_t>(out - begin));
  }
  m_Block = std::move(block);
}

// Replaces the value at the field's place or appends a new field at the end. Unlike Assign it
// marks no line feeds and also stores an empty value. Each call rebuilds the whole block, so
// Assign is the cheaper way to store many fields.
void CTrefferFields::Set(std::u16string_view name, std::u16string_view value) {
  std::vector<Piece> pieces;
  Pieces(pieces);
  for (Piece& piece : pieces) piece.mark = false; // kept as they are
  bool replaced = false;
  if (name.find(u'=') == std::u16string_view::npos)
    for (std::size_t i = 3; i < pieces.size() && !replaced; ++i)
      if (pieces[i].name == name) {
        pieces[i].value = value;
        replaced = true;
      }
  if (!replaced) pieces.push_back({name, value, true});
  Build(pieces);
}

void CTrefferFields::SetText(TextSlot slot, std::u16string_view text) {
  std::vector<Piece> pieces;
  Pieces(pieces);
  for (Piece& piece : pieces) piece.mark = false;
  pieces[slot].value = text;
  Build(pieces);
}

// Titles, texts and items are only viewed until Build copies them, so the texts may come from this
// object's own block, as in the overload that takes items alone. A text that was marked before
// holds no line feed and passes through unchanged.
void CTrefferFields::Assign(std::u16string_view title, std::u16string_view preview, std::u16string_view context,
                            const CTrefferItems& items) {
  std::vector<Piece> pieces;
  pieces.reserve(3 + items.size());
  for (std::u16string_view text : {title, preview, context}) pieces.push_back({{}, text, false, true});
  for (std::size_t i = 0; i < items.size(); ++i) {
    const std::u16string_view item = items[i];
    std::size_t equals = 0;
    const ItemUse use = UseOf(item, equals);
    // Comes before the merge, so a later "ORT=" does not clear an earlier "ORT=Bonn".
    if (use == ItemUse::Drop) continue;
    Piece piece{item.substr(0, equals), item.substr(equals + 1), true, use == ItemUse::Mark};
    bool replaced = false;
    // The search starts behind the three texts. "ORT=Bonn", "RESSORT=Sport", "ORT=Ulm" ends as
    // ORT=Ulm, RESSORT=Sport.
    for (std::size_t kept = 3; kept < pieces.size() && !replaced; ++kept)
      if (pieces[kept].name == piece.name) {
        pieces[kept] = piece; // the earlier place, the later value
        replaced = true;
      }
    if (!replaced) pieces.push_back(piece);
  }
  Build(pieces);
}

// The kind letter is set last, so art keeps its old value if Assign throws.
bool ParseTrefferRecord(const TrefferRecord* record, char16_t& art, CTrefferFields& fields) {
  if (!record) return false;
  fields.Assign(record->title, record->preview, record->context, record->fields);
  art = record->kind;
  return true;
}

bool ParseTrefferMeta(const TrefferRecord* record, CString& titel, CString& vorschau, CString& umgebung,
                      char16_t& art, CTrefferFields& fields) {
  if (!ParseTrefferRecord(record, art, fields)) return false;
  // The texts are read back from the block and not from the record, so they carry the markup
  // breaks in place of line feeds.
  titel = CString(fields.Text(CTrefferFields::kTitle));
  vorschau = CString(fields.Text(CTrefferFields::kPreview));
  umgebung = CString(fields.Text(CTrefferFields::kContext));
  return true;
}

// The record is only read, not moved from; its address is needed just for the length of the call.
bool ParseTrefferMeta(TrefferRecord&& record, CString& titel, CString& vorschau, CString& umgebung, char16_t& art,
                      CTrefferFields& fields) {
  return ParseTrefferMeta(&record, titel, vorschau, umgebung, art, fields);
}
