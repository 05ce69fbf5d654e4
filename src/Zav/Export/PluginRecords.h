#pragma once
// The records one call of the export plug-in gets: the selected hits as
// articles (with their attachments' formats when asked), and every text
// they point to. Everything lives in one object and goes with it, so each
// call frees what it built, also after a failure.
#include "Export/ExportPluginAbi.h"
#include "platform/com/ComPtr.h"

#include <QString>

#include <array>
#include <deque>
#include <string>
#include <vector>

struct IZavAnhang;
struct IZavTreffer;

// The four format names an attachment of this kind offers (empty: unused).
std::array<QString, 4> AttachmentFormatsOf(const QString& kind, bool fullRight);
// The priority as the plug-in takes it: 1 to 5, anything else 5.
int32_t PluginPriority(long prio);

class CPluginRecords {
 public:
  // A text kept for the life of the records.
  const char* Keep(const QString& text);
  // The articles of the hits; an empty list (or one that starts with an empty
  // element) gives none.
  void AddArticles(const std::vector<CComPtr<IZavTreffer>>& hits, bool withAttachments);

  const ZavExportArticle* Articles() const { return m_articles.empty() ? nullptr : m_articles.data(); }
  uint32_t ArticleCount() const { return static_cast<uint32_t>(m_articles.size()); }

 private:
  void AddAttachments(IZavTreffer* hit, ZavExportArticle& article);

  std::deque<std::string> m_texts;
  std::vector<ZavExportArticle> m_articles;
  std::deque<std::vector<ZavExportAttachment>> m_attachments;
};
