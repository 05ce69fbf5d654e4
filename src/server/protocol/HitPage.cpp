#include "server/protocol/HitPage.h"

#include <cstring>

namespace zav::server {
namespace {

// A text list built front to back.
struct TextChain {
  wire::_CTextList* head = nullptr;
  wire::_CTextList* tail = nullptr;
  void Add(CWireBuilder& b, char16_t* text) { CWireBuilder::Append(head, tail, b.TextNode(text)); }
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

// The hit's fields as "NAME=value" texts, widened straight into the reply: a
// page holds a dozen per hit and variant. A title-only page leaves a message's
// attachments out and marks them "GETEXTATTACHMENTINFO" for a request of their own.
// `sourceField`: the "QUELLE=" text of the story's lead, which a variant shares.
wire::_CTextList* HitFields(CWireBuilder& b, const StoredHeader& h, bool withAttachments, char16_t* sourceField) {
  TextChain fields;
  const CDecimal number(h.number);
  const CUtcDigits date(h.timestamp);
  std::string slowDate;
  fields.Add(b, sourceField ? sourceField : b.Field(u"QUELLE=", h.source));
  fields.Add(b, b.Field(u"RESSORT=", h.section));
  fields.Add(b, b.Field(u"MELDUNGSKEY=", number.View()));
  fields.Add(b, b.Joined({"UNIKEY=", h.source, "-", number.View()}));
  fields.Add(b, b.Field(u"DATUM=", date.View()));
  fields.Add(b, b.Field(u"TSTAMP=", CDecimal(h.timestamp).View()));
  fields.Add(b, b.Field(u"PRIO=5", {}));
  fields.Add(b, b.Field(h.hasPictures ? u"TYP=B" : u"TYP=T", {}));
  char column[16];
  fields.Add(b, b.Joined({"HEADER=", HeaderDate(date.View(), h.timestamp, column, slowDate), "\t", h.source, "\t",
                          h.section}));
  if (h.hasPictures && !withAttachments) fields.Add(b, b.Field(u"GETEXTATTACHMENTINFO=1", {}));
  ForEachLine(h.attributes, [&](std::string_view attribute) { fields.Add(b, b.Text(attribute)); });
  return fields.head;
}

} // namespace

wire::_CTrefferListe* CHitPageBuilder::Record(const StoredHeader& h, bool isLead, char16_t* variantName,
                                              std::uint16_t score) {
  auto* node = m_b.New<wire::_CTrefferListe>();
  // A variant has its lead's title and source: their texts are the lead's
  // (the reply encodes each record's texts wherever they lie in the pool).
  node->Title = isLead ? m_b.Text(h.title) : m_tail->Title;
  if (isLead && m_wants.preview) node->Preview2 = m_b.Text(h.preview);
  if (isLead && m_wants.surroundings) node->Preview3 = m_b.Text(h.preview2);
  node->Attributes = HitFields(m_b, h, isLead && m_wants.preview, isLead ? nullptr : m_tail->Attributes->Text);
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
