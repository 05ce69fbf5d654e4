/*
 * Puts a visualisation on the clipboard as a picture object and renders a format only when a paste
 * asks for it. The const getters fill a cache on first use, so later requests get the same bytes,
 * and the RTF embeds the cached PNG. When the application is about to quit, the formats still
 * missing are made and the picture is released; from then on the caches alone answer.
 */
#include "SearchPanes/VisualisationCopyData.h"

#include "SearchPanes/VisualisationExport.h"
#include "Visualisation/GenericVisualisationWnd.h"
#include "uikit/SvgPicture.h"

#include <QCoreApplication>
#include <QDebug>
#include <QImage>
#include <QPainter>

#include <exception>
#include <utility>

namespace zvisexp {

namespace {
const QString kPng = QStringLiteral("image/png");
const QString kSvg = QStringLiteral("image/svg+xml");
const QString kText = QStringLiteral("text/plain");
const QString kRtf = QStringLiteral("text/rtf");
const QString kAppRtf = QStringLiteral("application/rtf");
} // namespace

// The size is read from the member because the parameter has already been moved from, so m_picture
// must be declared before m_size. Keeping the size lets the RTF be built without the picture.
CVisualisationCopyData::CVisualisationCopyData(std::unique_ptr<IVisualisationPicture> picture, QString caption,
                                               QString legend)
    : m_picture(std::move(picture)), m_size(m_picture ? m_picture->Size() : QSize()), m_caption(std::move(caption)),
      m_legend(std::move(legend)) {
  if (QCoreApplication* app = QCoreApplication::instance())
    connect(app, &QCoreApplication::aboutToQuit, this, &CVisualisationCopyData::MakeAllFormats);
}

CVisualisationCopyData::~CVisualisationCopyData() = default;

QStringList CVisualisationCopyData::formats() const {
  QStringList list{kPng};
  if (zui::CanRecordSvg()) list << kSvg;
  // An empty legend withdraws both RTF names too, leaving only the picture formats.
  if (!m_legend.isEmpty()) list << kText << kRtf << kAppRtf;
  return list;
}

bool CVisualisationCopyData::hasFormat(const QString& mimeType) const { return formats().contains(mimeType); }

QVariant CVisualisationCopyData::retrieveData(const QString& mimeType, QMetaType) const {
  // Qt calls this from its event handling (a paste, the X11 selection request): nothing may leave it.
  try {
    if (!hasFormat(mimeType)) return {};
    if (mimeType == kPng) return Png();
    if (mimeType == kSvg) return Svg();
    if (mimeType == kText) return Text();
    // Both RTF names end here and share one cached result.
    return Rtf();
  } catch (const std::exception& error) {
    qWarning().noquote() << "Copied visualisation: no" << mimeType << "-" << error.what();
  } catch (...) {
    qWarning().noquote() << "Copied visualisation: no" << mimeType;
  }
  return {};
}

void CVisualisationCopyData::MakeAllFormats() {
  // Makes a repeated call do nothing.
  if (!m_picture) return;
  // The results are dropped, as the call matters for filling the caches. A format that throws is
  // logged in retrieveData and does not stop the others.
  for (const QString& format : formats()) (void)retrieveData(format, QMetaType());
  m_picture.reset();
}

const QByteArray& CVisualisationCopyData::Png() const {
  if (!m_png && !m_picture) m_png.emplace(); // a format that failed before the end stays empty
  if (!m_png) {
    QImage picture(m_picture->Size(), QImage::Format_RGB32);
    {
      // The inner block ends the painter before the image is encoded.
      QPainter painter(&picture);
      m_picture->Paint(painter);
    }
    m_png = EncodePng(picture);
  }
  return *m_png;
}

const QByteArray& CVisualisationCopyData::Svg() const {
  if (!m_svg) m_svg = m_picture ? m_picture->Svg(m_caption) : QByteArray();
  return *m_svg;
}

const QByteArray& CVisualisationCopyData::Rtf() const {
  if (!m_rtf) m_rtf = LegendRtf(m_legend, Png(), m_size);
  return *m_rtf;
}

const QString& CVisualisationCopyData::Text() const {
  if (!m_text) m_text = LegendPlainText(m_legend);
  return *m_text;
}

std::unique_ptr<QMimeData> LazyCopyOfView(IGenericVisualisationWnd& view, QSize size, const QString& caption,
                                          const QString& legend) {
  std::unique_ptr<IVisualisationPicture> picture = view.TakePicture(size, caption);
  // Without a picture the caller gets null rather than an empty clipboard object.
  if (!picture) return nullptr;
  return std::make_unique<CVisualisationCopyData>(std::move(picture), caption, legend);
}

} // namespace zvisexp
