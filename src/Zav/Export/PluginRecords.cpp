#include "Export/PluginRecords.h"

#include "Export/BstrText.h"
#include "middleware/interfaces/IZavAnhang.h"
#include "middleware/interfaces/IZavQuelle.h"
#include "middleware/interfaces/IZavSuchzeit.h"
#include "middleware/interfaces/IZavTreffer.h"

namespace {

using exporttext::Bstr;
using exporttext::Text;

template <class Object, class Getter>
QString TextOf(Object* object, Getter getter) {
  CComBSTR text;
  return object && SUCCEEDED((object->*getter)(&text)) ? Text(text) : QString();
}

bool FullRight(IZavAnhang* attachment) {
  LONG full = 0;
  return SUCCEEDED(attachment->get_m_Vollberechtigung(&full)) && full != 0;
}

} // namespace

std::array<QString, 4> AttachmentFormatsOf(const QString& kind, bool fullRight) {
  if (kind == u"BILD" || kind == u"GRAFIK" || kind == u"JPG")
    return {QStringLiteral("RMINP"), QStringLiteral("SNAPS"), fullRight ? QStringLiteral("VOLLB") : QString(),
            fullRight && kind == u"GRAFIK" ? QStringLiteral("GRAPH") : QString()};
  if (kind == u"AUDIO") {
    if (!fullRight) return {QStringLiteral("ALOW"), {}, {}, {}};
    return {QStringLiteral("ALOW"), QStringLiteral("AMID"), QStringLiteral("AHIGH"), QStringLiteral("DALET")};
  }
  return {kind, {}, {}, {}};
}

int32_t PluginPriority(long prio) { return prio >= 1 && prio <= 5 ? static_cast<int32_t>(prio) : 5; }

const char* CPluginRecords::Keep(const QString& text) { return m_texts.emplace_back(text.toStdString()).c_str(); }

void CPluginRecords::AddArticles(const std::vector<CComPtr<IZavTreffer>>& hits, bool withAttachments) {
  if (hits.empty() || !hits.front()) return;
  m_articles.reserve(m_articles.size() + hits.size());
  for (const CComPtr<IZavTreffer>& hit : hits) {
    ZavExportArticle article{};
    article.sourceType = article.sourceMedium = ' ';
    if (!hit) {
      m_articles.push_back(article); // keeps the indices of the hits behind it
      continue;
    }
    article.number = Keep(TextOf(hit.p, &IZavTreffer::get_m_Meldungsnummer));
    article.key = Keep(TextOf(hit.p, &IZavTreffer::get_m_MeldungsKey));
    article.uniqueKey = Keep(TextOf(hit.p, &IZavTreffer::get_m_UniKey));
    article.title = Keep(TextOf(hit.p, &IZavTreffer::get_m_Titel));
    article.chain = Keep(TextOf(hit.p, &IZavTreffer::get_m_Kette));
    CComPtr<IZavSuchzeit> time;
    LONG value = 0;
    if (SUCCEEDED(hit->get_m_Time(&time)) && time) {
      if (SUCCEEDED(time->get_m_Jahr(&value))) article.year = value;
      if (SUCCEEDED(time->get_m_Monat(&value))) article.month = value;
      if (SUCCEEDED(time->get_m_Tag(&value))) article.day = value;
    }
    CComPtr<IZavQuelle> source;
    QString sourceName, sourceShort;
    if (SUCCEEDED(hit->get_m_Quelle(&source)) && source) {
      char type = ' ';
      trefferTyp medium{};
      if (SUCCEEDED(source->get_m_Typ(&type))) article.sourceType = type;
      if (SUCCEEDED(source->get_m_Medium(&medium))) article.sourceMedium = static_cast<char>(medium & 0xFF);
      sourceName = TextOf(source.p, &IZavQuelle::get_m_Name);
      sourceShort = TextOf(source.p, &IZavQuelle::get_m_Kuerzel);
    }
    article.sourceName = Keep(sourceName);
    article.sourceShortName = Keep(sourceShort);
    char chainKind = 0;
    if (SUCCEEDED(hit->get_m_Kettenart(&chainKind))) article.chainKind = chainKind;
    PrioLevel prio{};
    article.priority = SUCCEEDED(hit->get_m_Prio(&prio)) ? PluginPriority(prio) : 5;
    if (withAttachments) AddAttachments(hit, article);
    m_articles.push_back(article);
  }
}

void CPluginRecords::AddAttachments(IZavTreffer* hit, ZavExportArticle& article) {
  LONG count = 0;
  if (FAILED(hit->get_m_NrOfAttachments(&count)) || count < 0) count = 0;
  std::vector<ZavExportAttachment>& list = m_attachments.emplace_back();
  list.reserve(static_cast<std::size_t>(count));
  for (LONG i = 0; i < count; ++i) {
    ZavExportAttachment record{};
    CComPtr<IZavAnhang> attachment;
    if (SUCCEEDED(hit->get_m_Attachment(i, &attachment)) && attachment) {
      record.description = Keep(TextOf(attachment.p, &IZavAnhang::get_m_Beschreibung));
      const QString kind = TextOf(attachment.p, &IZavAnhang::get_m_Typ);
      if (!kind.isEmpty()) {
        const auto formats = AttachmentFormatsOf(kind, FullRight(attachment));
        for (std::size_t f = 0; f < formats.size(); ++f) {
          if (formats[f].isEmpty()) continue;
          CComBSTR extension;
          attachment->get_m_FileExtension(Bstr(formats[f]), &extension);
          record.formats[f] = {Keep(formats[f]), Keep(Text(extension))};
        }
      }
    }
    list.push_back(record);
  }
  article.attachmentCount = static_cast<uint32_t>(list.size());
  article.attachments = list.data();
}
