#pragma once
// The article page: links, pictures and PDFs beside the article, folders
// opened on adding, the end-of-text sound, linked pictures, HTML
// attachments, cost warnings, the Outlook events' duration and state, the
// PDF resolution the server offers, the edition settings and the inbox's
// deletion after processing.
#include "Options/OptionPageBase.h"

#include <QString>

class COptMessage : public COptionPageBase {
  Q_OBJECT
 public:
  enum : UINT {
    IDC_SEMANTIC = 1237, IDC_LAYOUT = 1258, IDC_SKIP_PDF = 1259, IDC_PDF_IN_ZAV = 1261, IDC_ABLAGE_OPEN = 1260,
    IDC_END_SOUND = 1262, IDC_IMAGE_CHAIN = 1356, IDC_HTML_OPEN = 1837, IDC_COST_WARN = 1838,
    IDC_OUTLOOK_GROUP = 11219, IDC_DURATION_LABEL = 11220, IDC_DURATION = 1219, IDC_MINUTES = 11221,
    IDC_BUSY_LABEL = 11191, IDC_BUSY = 1191, IDC_PDF_LABEL = 11746, IDC_PDF = 1746, IDC_ABSTRACT_LABEL = 1438,
    IDC_ABSTRACT = 1192, IDC_MUTATION = 1440, IDC_INBOX_DELETE = 1194,
  };
  static constexpr int kDurationMin = 1, kDurationMax = 1439;
  explicit COptMessage(const COptionsContext& context);

 protected:
  void InitDialog() override;
  void Load(bool defaultsOnly) override;
  void ToControls() override;
  void FromControls() override;
  bool Write() override;
  QString RangeError() override;

 private:
  int m_checks[9] = {};
  int m_duration = 60, m_busy = 1, m_abstract = 0, m_mutation = 0, m_inboxDelete = 0;
  QString m_pdfResolution;
};
