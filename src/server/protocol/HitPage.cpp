#include "server/protocol/HitPage.h"

namespace zav::server {
namespace {

// A text list built front to back.
struct TextChain {
  wire::_CTextList* head = nullptr;
  wire::_CTextList* tail = nullptr;
  void Add(CWireBuilder& b, char16_t* text) { CWireBuilder::Append(head, tail, b.TextNode(text)); }
};

// The hit's fields as "NAME=value" texts, widened straight into the reply: a
// page holds a dozen per hit and variant. A title-only page leaves a message's
// attachments out and marks them "GETEXTATTACHMENTINFO" for a request of their own.
// `sourceField`: the "QUELLE=" text of the story's lead, which a variant shares.
wire::_CTextList* HitFields(CWireBuilder& b, const StoredHeader& h, bool withAttachments, char16_t* sourceField) {
  TextChain fields;
  const CDecimal number(h.number);
  fields.Add(b, sourceField ? sourceField : b.Field(u"QUELLE=", h.source));
  fields.Add(b, b.Field(u"RESSORT=", h.section));
  fields.Add(b, b.Field(u"MELDUNGSKEY=", number.View()));
  fields.Add(b, b.Joined({"UNIKEY=", h.source, "-", number.View()}));
  fields.Add(b, b.Field(u"DATUM=", CUtcDigits(h.timestamp).View()));
  fields.Add(b, b.Field(u"TSTAMP=", CDecimal(h.timestamp).View()));
  fields.Add(b, b.Field(u"PRIO=5", {}));
  fields.Add(b, b.Field(h.hasPictures ? u"TYP=B" : u"TYP=T", {}));
  if (h.hasPictures && !withAttachments) fields.Add(b, b.Field(u"GETEXTATTACHMENTINFO=1", {}));
  ForEachLine(h.attributes, [&](std::string_view attribute) { fields.Add(b, b.Text(attribute)); });
  return fields.head;
}

// The attachment's type word: a GIF is a graphic, other pictures are photos.
const char* AttachmentType(std::string_view mimeType) {
  if (mimeType == "image/gif" || mimeType == "image/svg+xml") return "GRAFIK";
  if (mimeType.starts_with("image/")) return "BILD";
  if (mimeType.starts_with("video/")) return "VIDEO";
  if (mimeType.starts_with("audio/")) return "AUDIO";
  return "X";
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
  node->HitType = 'A';
  node->Relevance = score;
  node->MutationNames = m_b.TextNode(variantName);
  return node;
}

void CHitPageBuilder::Lead(const StoredHeader& lead) {
  const auto score = static_cast<std::uint16_t>(m_byRelevance ? (m_place < 1000 ? 1000 - m_place : 1) : 0);
  ++m_place;
  if (!m_current) m_current = m_b.Text("Aktuell"); // one text for every lead of the page
  auto* node = Record(lead, true, m_current, score);
  CWireBuilder::Append(m_head, m_tail, node);
  m_childTail = nullptr;
  m_attachmentTail = nullptr;
  m_inLead = true;
  m_version = 1;
  m_picture = 0;
  ++m_count;
  m_lastNumber = lead.number;
  m_lastTimestamp = lead.timestamp;
}

void CHitPageBuilder::Variant(const StoredHeader& variant) {
  // Variants go without previews: the list shows them by title under their hit.
  auto* child = Record(variant, false, m_b.Joined({"Version ", CDecimal(m_version++).View()}), 0);
  CWireBuilder::Append(m_tail->pChild, m_childTail, child);
  m_inLead = false;
}

void CHitPageBuilder::Picture(std::string_view mimeType, std::string_view caption) {
  if (!m_inLead || !m_wants.preview) return;
  CWireBuilder::Append(m_tail->Attachments, m_attachmentTail,
                       AttachmentRecord(m_b, m_lastNumber, m_picture++, mimeType, caption));
}

wire::_CAnhangInfo* AttachmentRecord(CWireBuilder& b, std::int64_t number, std::int64_t index,
                                     std::string_view mimeType, std::string_view caption) {
  auto* node = b.New<wire::_CAnhangInfo>();
  node->Text1 = b.Text(AttachmentType(mimeType));
  node->Text2 = b.Joined({CDecimal(number).View(), ":", CDecimal(index).View()});
  node->Text3 = b.Text(caption);
  node->Flag = 1;
  return node;
}

} // namespace zav::server
