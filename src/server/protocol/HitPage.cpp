#include "server/protocol/HitPage.h"

#include <cassert>
#include <cstring>

namespace zav::server {
namespace {

// The texts of one record laid end to end in one piece of the pool, each
// ending in its null, and their list's nodes side by side in another: a hit
// page holds a dozen texts per hit and variant, and one piece each cost more
// than writing them.
class CFieldBlock {
 public:
  CFieldBlock(CWireBuilder& b, std::size_t units, std::size_t nodes)
      : m_at(b.Units(units)), m_end(m_at + units), m_nodes(b.NewArray<wire::_CTextList>(nodes)), m_capacity(nodes) {}

  CFieldBlock& Put(std::u16string_view name) {
    std::memcpy(m_at, name.data(), name.size() * sizeof(char16_t));
    m_at += name.size();
    return *this;
  }
  CFieldBlock& Put(std::string_view utf8) {
    m_at += CWireBuilder::Widen(utf8, m_at);
    return *this;
  }
  // Ends the text begun at the last End and lists it.
  void End() {
    *m_at++ = u'\0';
    Add(m_text);
    m_text = m_at;
  }
  // Lists a text of its own (null for an empty one).
  void Add(char16_t* text) {
    wire::_CTextList* node = m_nodes + m_used;
    node->Text = text;
    if (m_used > 0) m_nodes[m_used - 1].pNext = node;
    ++m_used;
  }
  wire::_CTextList* Head() const { return m_used > 0 ? m_nodes : nullptr; }
  bool Fits() const { return m_at <= m_end && m_used <= m_capacity; }

 private:
  char16_t* m_at;
  char16_t* m_end;
  char16_t* m_text = m_at;
  wire::_CTextList* m_nodes;
  std::size_t m_capacity;
  std::size_t m_used = 0;
};

// The hit list's date column, "DD.MM.YYYY hh:mm", rearranged from DATUM's
// digits where they hold a four-digit year (strftime otherwise, into `slow`).
std::string_view HeaderDate(std::string_view digits, std::int64_t seconds, char (&out)[16], std::string& slow) {
  if (digits.size() != 14 || digits[0] < '0' || digits[0] > '9') {
    slow = UtcText(seconds, "%d.%m.%Y %H:%M");
    return slow;
  }
  const char* d = digits.data(); // YYYYMMDDhhmmss
  const char text[16] = {d[6], d[7], '.', d[4], d[5], '.', d[0], d[1], d[2], d[3], ' ', d[8], d[9], ':', d[10], d[11]};
  std::memcpy(out, text, sizeof text);
  return {out, sizeof text};
}

} // namespace

char16_t* CHitPageBuilder::Constant(char16_t*& text, std::u16string_view value) {
  if (!text) text = m_b.Field(value, {});
  return text;
}

// The hit's fields as "NAME=value" texts, widened straight into the reply: a
// page holds a dozen per hit and variant. A title-only page leaves a message's
// attachments out and marks them "GETEXTATTACHMENTINFO" for a request of their own.
// `sourceField`: the "QUELLE=" text of the story's lead, which a variant shares;
// the fields that are the same for every hit are one text each for the page.
wire::_CTextList* CHitPageBuilder::HitFields(const StoredHeader& h, bool withAttachments, char16_t* sourceField) {
  const CDecimal number(h.number);
  const CDecimal stamp(h.timestamp);
  const CUtcDigits date(h.timestamp);
  std::string slowDate;
  char column[16];
  const std::string_view header = HeaderDate(date.View(), h.timestamp, column, slowDate);
  const bool attachmentsApart = h.hasPictures && !withAttachments;
  std::size_t lines = 0;
  ForEachLine(h.attributes, [&](std::string_view) { ++lines; });
  constexpr std::u16string_view kSource = u"QUELLE=", kSection = u"RESSORT=", kNumber = u"MELDUNGSKEY=",
                                kKey = u"UNIKEY=", kDate = u"DATUM=", kStamp = u"TSTAMP=", kHeader = u"HEADER=";
  // UTF-16 never takes more units than UTF-8 takes bytes; each text its null.
  const std::size_t units = (sourceField ? 0 : kSource.size() + h.source.size() + 1) + kSection.size() +
                            h.section.size() + 1 + kNumber.size() + number.View().size() + 1 + kKey.size() +
                            h.source.size() + 1 + number.View().size() + 1 + kDate.size() + date.View().size() + 1 +
                            kStamp.size() + stamp.View().size() + 1 + kHeader.size() + header.size() + 1 +
                            h.source.size() + 1 + h.section.size() + 1 + h.attributes.size() + lines;
  CFieldBlock fields(m_b, units, 10 + (attachmentsApart ? 1 : 0) + lines);
  if (sourceField) fields.Add(sourceField);
  else fields.Put(kSource).Put(h.source).End();
  fields.Put(kSection).Put(h.section).End();
  fields.Put(kNumber).Put(number.View()).End();
  fields.Put(kKey).Put(h.source).Put(std::string_view("-")).Put(number.View()).End();
  fields.Put(kDate).Put(date.View()).End();
  fields.Put(kStamp).Put(stamp.View()).End();
  fields.Add(Constant(m_priority, u"PRIO=5"));
  fields.Add(h.hasPictures ? Constant(m_withPictures, u"TYP=B") : Constant(m_textOnly, u"TYP=T"));
  fields.Put(kHeader).Put(header).Put(std::string_view("\t")).Put(h.source).Put(std::string_view("\t")).Put(h.section).End();
  if (attachmentsApart) fields.Add(Constant(m_attachmentsApart, u"GETEXTATTACHMENTINFO=1"));
  ForEachLine(h.attributes, [&](std::string_view attribute) {
    if (attribute.empty()) fields.Add(nullptr);
    else fields.Put(attribute).End();
  });
  assert(fields.Fits());
  return fields.Head();
}

wire::_CTrefferListe* CHitPageBuilder::Record(const StoredHeader& h, bool isLead, char16_t* variantName,
                                              std::uint16_t score) {
  auto* node = m_b.New<wire::_CTrefferListe>();
  // A variant has its lead's title and source: their texts are the lead's
  // (the reply encodes each record's texts wherever they lie in the pool).
  node->Title = isLead ? m_b.Text(h.title) : m_tail->Title;
  if (isLead && m_wants.preview) node->Preview2 = m_b.Text(h.preview);
  if (isLead && m_wants.surroundings) node->Preview3 = m_b.Text(h.preview2);
  node->Attributes = HitFields(h, isLead && m_wants.preview, isLead ? nullptr : m_tail->Attributes->Text);
  node->HitType = h.kind;
  node->Relevance = score;
  node->MutationNames = m_b.TextNode(variantName);
  return node;
}

void CHitPageBuilder::Lead(const StoredHeader& lead) {
  const auto score = static_cast<std::uint16_t>(m_byRelevance ? (m_place < 1000 ? 1000 - m_place : 1) : 0);
  ++m_place;
  char16_t* name = nullptr;
  if (!lead.variant.empty()) name = m_b.Text(lead.variant);
  else {
    if (!m_current) m_current = m_b.Text("Aktuell"); // one text for every lead of the page
    name = m_current;
  }
  auto* node = Record(lead, true, name, score);
  CWireBuilder::Append(m_head, m_tail, node);
  m_shown.emplace_back(lead.number, node);
  m_childTail = nullptr;
  m_attachmentTail = nullptr;
  m_inLead = true;
  m_version = 1;
  m_picture = 0;
  ++m_count;
  m_lastNumber = lead.number;
  m_lastTimestamp = lead.timestamp;
  m_leads.push_back(lead.number);
}

void CHitPageBuilder::Variant(const StoredHeader& variant) {
  // Variants go without previews: the list shows them by title under their hit.
  // An edition goes by its name, another version by its place in the story.
  const CDecimal place(m_version++);
  char16_t* name = variant.variant.empty() ? m_b.Joined({"Version ", place.View()}) : m_b.Text(variant.variant);
  auto* child = Record(variant, false, name, 0);
  CWireBuilder::Append(m_tail->pChild, m_childTail, child);
  m_shown.emplace_back(variant.number, child);
  m_inLead = false;
}

void CHitPageBuilder::Picture(std::string_view mimeType, std::string_view caption) {
  PictureSized(mimeType, caption, 0, {});
}

void CHitPageBuilder::PictureSized(std::string_view mimeType, std::string_view caption, std::int64_t bytes,
                                   std::string_view address) {
  if (!m_inLead || !m_wants.preview) return;
  CWireBuilder::Append(m_tail->Attachments, m_attachmentTail,
                       AttachmentRecord(m_b, m_lastNumber, m_picture++, mimeType, caption, bytes, address));
}

std::vector<std::int64_t> CHitPageBuilder::Numbers() const {
  std::vector<std::int64_t> numbers;
  numbers.reserve(m_shown.size());
  for (const auto& [number, node] : m_shown) numbers.push_back(number);
  return numbers;
}

void CHitPageBuilder::MarkRead(const std::set<std::int64_t>& read) {
  if (read.empty()) return;
  for (const auto& [number, node] : m_shown)
    if (read.contains(number)) node->Read = 1;
}

} // namespace zav::server
