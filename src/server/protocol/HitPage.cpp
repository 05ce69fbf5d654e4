#include "server/protocol/HitPage.h"

#include "server/store/MailOwner.h"

#include <cassert>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zav::server {
namespace {

// The texts of one record laid end to end in one piece of the pool, each
// ending in its null, and their list's nodes side by side in another: a hit
// page holds a dozen texts per hit and variant, and one piece each cost more
// than writing them.
class CFieldBlock {
 public:
  // Room for sixteen units more than the texts take: a short piece is widened
  // as a whole block.
  CFieldBlock(CWireBuilder& b, std::size_t units, std::size_t nodes)
      : m_at(b.Units(units + 16)), m_end(m_at + units), m_nodes(b.NewArray<wire::_CTextList>(nodes)), m_capacity(nodes) {}

  CFieldBlock& Put(std::u16string_view name) {
    std::memcpy(m_at, name.data(), name.size() * sizeof(char16_t));
    m_at += name.size();
    return *this;
  }
  CFieldBlock& Put(std::string_view utf8) {
    m_at += CWireBuilder::Widen(utf8, m_at);
    m_counted = m_counted && !CWireBuilder::HoldsZero(utf8);
    return *this;
  }
  // ASCII of our own making (digits, the date column), at most sixteen bytes
  // in a buffer of at least sixteen: one block widened whole, the units past
  // the text written over by the next (the block has room for that).
  CFieldBlock& PutShortAscii(std::string_view ascii) {
    assert(ascii.size() <= 16);
#if defined(__SSE2__)
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ascii.data()));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(m_at), _mm_unpacklo_epi8(bytes, _mm_setzero_si128()));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(m_at + 8), _mm_unpackhi_epi8(bytes, _mm_setzero_si128()));
    m_at += ascii.size();
#else
    for (const char c : ascii) *m_at++ = static_cast<unsigned char>(c);
#endif
    return *this;
  }
  CFieldBlock& Put(char16_t unit) {
    *m_at++ = unit;
    return *this;
  }
  // Ends the text begun at the last End and lists it.
  // Its length goes with it unless a piece held a zero, which ends it early.
  void End() {
    const auto units = static_cast<std::size_t>(m_at - m_text);
    *m_at++ = u'\0';
    Add(m_counted ? wire::CWireText::Known(m_text, units) : wire::CWireText(m_text));
    m_text = m_at;
    m_counted = true;
  }
  // Lists a text of its own (null for an empty one).
  void Add(wire::CWireText text) {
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
  bool m_counted = true;  // no piece of the text begun held a zero
  wire::_CTextList* m_nodes;
  std::size_t m_capacity;
  std::size_t m_used = 0;
};

// The line ends of a text, sixteen bytes at a time.
std::size_t LineEnds(std::string_view text) {
  std::size_t ends = 0;
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i newline = _mm_set1_epi8('\n');
  for (; i + 16 <= text.size(); i += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
    // A few line ends a block: cleared one by one (no call to count bits).
    for (auto found = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, newline))); found != 0;
         found &= found - 1)
      ++ends;
  }
#endif
  for (; i < text.size(); ++i) ends += text[i] == '\n' ? 1 : 0;
  return ends;
}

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

wire::CWireText CHitPageBuilder::Constant(wire::CWireText& text, std::u16string_view value) {
  if (!text) text = m_b.Field(value, {});
  return text;
}

// The hit's fields as "NAME=value" texts, widened straight into the reply: a
// page holds a dozen per hit and variant. A title-only page leaves a message's
// attachments out and marks them "GETEXTATTACHMENTINFO" for a request of their own.
// `sourceField`: the "QUELLE=" text of the story's lead, which a variant shares;
// the fields that are the same for every hit are one text each for the page.
wire::_CTextList* CHitPageBuilder::HitFields(const StoredHeader& h, bool withAttachments, wire::CWireText sourceField) {
  const CDecimal number(h.number);
  const CDecimal stamp(h.timestamp);
  char datum[32];
  const std::string_view date = m_days.Of(h.timestamp, datum);
  std::string slowDate;
  char column[16];
  const std::string_view header = HeaderDate(date, h.timestamp, column, slowDate);
  const bool attachmentsApart = h.hasPictures && !withAttachments;
  const std::string_view section = ShownSection(h.source, h.section);
  const std::size_t lines = LineEnds(h.attributes) + 1; // at most

  // The message's key and its number, which the list shows, are both the store's number.
  constexpr std::u16string_view kSource = u"QUELLE=", kSection = u"RESSORT=", kKeyNumber = u"MELDUNGSKEY=",
                                kNumber = u"MELDUNGSNR=", kKey = u"UNIKEY=", kDate = u"DATUM=", kStamp = u"TSTAMP=",
                                kHeader = u"HEADER=";
  // UTF-16 never takes more units than UTF-8 takes bytes; each text its null.
  const std::size_t units = (sourceField ? 0 : kSource.size() + h.source.size() + 1) + kSection.size() +
                            section.size() + 1 + kKeyNumber.size() + number.View().size() + 1 + kNumber.size() +
                            number.View().size() + 1 + kKey.size() + h.source.size() + 1 + number.View().size() + 1 +
                            kDate.size() + date.size() + 1 + kStamp.size() + stamp.View().size() + 1 +
                            kHeader.size() + header.size() + 1 + h.source.size() + 1 + section.size() + 1 +
                            h.attributes.size() + lines;
  CFieldBlock fields(m_b, units, 11 + (attachmentsApart ? 1 : 0) + lines);
  if (sourceField) fields.Add(sourceField);
  else fields.Put(kSource).Put(h.source).End();
  fields.Put(kSection).Put(section).End();
  fields.Put(kKeyNumber).PutShortAscii(number.View()).End();
  fields.Put(kNumber).PutShortAscii(number.View()).End();
  fields.Put(kKey).Put(h.source).Put(u'-').PutShortAscii(number.View()).End();
  fields.Put(kDate).Put(date).End();
  fields.Put(kStamp).PutShortAscii(stamp.View()).End();
  fields.Add(Constant(m_priority, u"PRIO=5"));
  fields.Add(h.hasPictures ? Constant(m_withPictures, u"TYP=B") : Constant(m_textOnly, u"TYP=T"));
  fields.Put(kHeader).Put(header).Put(u'\t').Put(h.source).Put(u'\t').Put(section).End();
  if (attachmentsApart) fields.Add(Constant(m_attachmentsApart, u"GETEXTATTACHMENTINFO=1"));
  // The message's own fields come last: a client takes the last of a name, so
  // a number an imported message brought stands over the store's.
  ForEachLine(h.attributes, [&](std::string_view attribute) {
    if (attribute.empty()) fields.Add(nullptr);
    else fields.Put(attribute).End();
  });
  assert(fields.Fits());
  return fields.Head();
}

wire::_CTrefferListe* CHitPageBuilder::Record(const StoredHeader& h, bool isLead, wire::CWireText variantName,
                                              std::uint16_t score) {
  auto* node = m_b.New<wire::_CTrefferListe>();
  // A variant has its lead's title and source: their texts are the lead's
  // (the reply encodes each record's texts wherever they lie in the pool).
  node->Title = isLead ? m_b.Text(h.title) : m_tail->Title;
  if (isLead && m_wants.preview) node->Preview2 = m_b.Text(h.preview);
  if (isLead && m_wants.surroundings) node->Preview3 = m_b.Text(h.preview2);
  node->Attributes = HitFields(h, isLead && m_wants.preview, isLead ? wire::CWireText(nullptr) : m_tail->Attributes->Text);
  node->HitType = h.kind;
  node->Relevance = score;
  node->MutationNames = m_b.TextNode(variantName);
  return node;
}

void CHitPageBuilder::Lead(const StoredHeader& lead) {
  const auto score =
      static_cast<std::uint16_t>(m_byRelevance ? (m_place >= 0 && m_place < 1000 ? 1000 - m_place : 1) : 0);
  m_place += m_step;
  wire::CWireText name = nullptr;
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
  if (m_count++ == 0) {
    m_firstNumber = lead.number;
    m_firstTimestamp = lead.timestamp;
  }
  m_lastNumber = lead.number;
  m_lastTimestamp = lead.timestamp;
  m_leads.push_back(lead.number);
}

void CHitPageBuilder::Variant(const StoredHeader& variant) {
  // Variants go without previews: the list shows them by title under their hit.
  // An edition goes by its name, another version by its place in the story.
  const std::int64_t place = m_version++;
  wire::CWireText name = nullptr;
  if (!variant.variant.empty()) name = m_b.Text(variant.variant);
  else if (place >= 0 && place < static_cast<std::int64_t>(m_versionNames.size())) {
    wire::CWireText& kept = m_versionNames[static_cast<std::size_t>(place)]; // one text per place for the page
    if (!kept) kept = m_b.Joined({"Version ", CDecimal(place).View()});
    name = kept;
  } else {
    name = m_b.Joined({"Version ", CDecimal(place).View()});
  }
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
