#pragma once
// The records of a hit page, built in the call's pool while the store reads
// the page's stories: no message is copied out of the store's rows first.
#include <array>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include "middleware/rpc/wire/WireTypes.h"
#include "server/protocol/AttachmentFormats.h"
#include "server/protocol/WireBuilder.h"
#include "server/store/NewsStore.h"

namespace zav::server {

// What a page request asks for beside the titles and fields: the first preview
// with the attachments, and the second preview (the hit's surroundings).
struct PageWants {
  bool preview = false;
  bool surroundings = false;
};

class CHitPageBuilder : public CStoryReader {
 public:
  // `firstPlace`: the first hit's place in the result's order, the next
  // hits' places `step` apart; in relevance order the score falls with the
  // place (a hit with no place there, one that came later, scores least).
  CHitPageBuilder(CWireBuilder& b, PageWants wants, bool byRelevance, std::int64_t firstPlace, int step = 1)
      : m_b(b), m_wants(wants), m_byRelevance(byRelevance), m_place(firstPlace), m_step(step) {}

  void Lead(const StoredHeader& lead) override;
  void Variant(const StoredHeader& variant) override;
  void Picture(std::string_view mimeType, std::string_view caption) override;
  void PictureSized(std::string_view mimeType, std::string_view caption, std::int64_t bytes,
                    std::string_view address) override;

  wire::_CTrefferListe* Hits() const { return m_head; }
  std::size_t Count() const { return m_count; }
  // The first and the last hit's number and time stamp (where a walk's next page begins).
  StoreCursor First() const { return StoreCursor{0, m_firstNumber, m_firstTimestamp}; }
  StoreCursor Last() const { return StoreCursor{0, m_lastNumber, m_lastTimestamp}; }
  // The numbers of the page's hits in page order (a station's storage adds its fields by them).
  const std::vector<std::int64_t>& Leads() const { return m_leads; }
  // The numbers of the page's messages, leads and variants, in page order.
  std::vector<std::int64_t> Numbers() const;
  // Marks the records of these messages read.
  void MarkRead(const std::set<std::int64_t>& read);

 private:
  wire::_CTrefferListe* Record(const StoredHeader& h, bool isLead, wire::CWireText variantName, std::uint16_t score);
  wire::_CTextList* HitFields(const StoredHeader& h, bool withAttachments, wire::CWireText sourceField);
  // A field every hit of the page may carry: one text, made at its first use.
  wire::CWireText Constant(wire::CWireText& text, std::u16string_view value);

  CWireBuilder& m_b;
  PageWants m_wants;
  bool m_byRelevance;
  std::int64_t m_place;
  int m_step;
  wire::_CTrefferListe* m_head = nullptr;
  wire::_CTrefferListe* m_tail = nullptr;
  wire::_CTrefferListe* m_childTail = nullptr;
  wire::_CAnhangInfo* m_attachmentTail = nullptr;
  wire::CWireText m_current = nullptr; // the leads' variant name
  wire::CWireText m_priority = nullptr;
  wire::CWireText m_withPictures = nullptr;
  wire::CWireText m_textOnly = nullptr;
  wire::CWireText m_attachmentsApart = nullptr;
  std::array<wire::CWireText, 8> m_versionNames{}; // "Version n" of the first places
  CUtcDayDigits m_days; // DATUM's digits (a page's hits lie on few days)
  bool m_inLead = false; // the pictures handed on belong to the current lead
  std::int64_t m_version = 0;
  std::int64_t m_picture = 0;
  std::size_t m_count = 0;
  std::int64_t m_firstNumber = 0;
  std::int64_t m_firstTimestamp = 0;
  std::int64_t m_lastNumber = 0;
  std::int64_t m_lastTimestamp = 0;
  std::vector<std::int64_t> m_leads;
  std::vector<std::pair<std::int64_t, wire::_CTrefferListe*>> m_shown; // each record of the page
};

} // namespace zav::server
