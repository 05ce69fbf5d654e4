/*
 * Builds the legend of a search and turns a view into the formats of a copy.
 * BuildVisualisationText writes the legend in the program's markup, and LegendPlainText and
 * LegendRtf later parse such markup again, each with a formatter of its own. In CopyOfView one
 * painting routine serves both the image and the SVG recording. The PNG made from the image is
 * used twice, as a format of its own and as hex digits inside the RTF, so it has to be encoded
 * before LegendRtf is called.
 */
#include "SearchPanes/VisualisationExport.h"

#include "Output/PngEncoder.h"
#include "Output/TripString.h"
#include "Output/TripStringFormatterRTF.h"
#include "Visualisation/ComCheck.h"
#include "Visualisation/GenericVisualisationWnd.h"
#include "Visualisation/TimeSlices.h"
#include "middleware/interfaces/IZavTimeSlice.h"
#include "uikit/Color.h"
#include "uikit/Strings.h"
#include "uikit/SvgPicture.h"

#include <QImage>
#include <QPainter>

namespace zvisexp {

namespace {
constexpr UINT kArticle = 301;
constexpr UINT kArticles = 300;

// The legend's lines, with "Article" and "Articles" loaded once for all of
// them: the legend is read at every Copy, forty lines for a clustered search.
class CLegendLines {
 public:
  CLegendLines() : m_article(zui::loadString(kArticle)), m_articles(zui::loadString(kArticles)) {}
  // "¿BR", the hit count right-aligned in four, the word and the description on one line.
  void Add(QString& text, long hits, QString what) const {
    // A line break within a description would split its entry. The pair is replaced before the
    // single characters, so "A\r\nB" becomes "A B" with one blank and not two.
    if (what.contains(u'\r') || what.contains(u'\n')) {
      what.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
      what.replace(u'\r', u' ');
      what.replace(u'\n', u' ');
    }
    text += u'\u00BF';
    text += QLatin1String("BR");
    // A count of 7 becomes three blanks and the 7. A count of five digits is not cut; it only
    // pushes the rest of its line to the right.
    text += QString::number(hits).rightJustified(4, u' ');
    text += u' ';
    // A count of 0 takes the plural too.
    text += hits == 1 ? m_article : m_articles;
    text += QLatin1String(" - ");
    text += what;
  }

 private:
  const QString m_article, m_articles;
};
} // namespace

QString BuildVisualisationText(IZavSuche* search, int form) {
  QString text;
  if (!search) return text;
  const CLegendLines lines;
  if (form == kClusterForm) {
    LONG count = 0;
    zvis::Check(search->get_m_NrOfClusters(&count));
    for (LONG i = 0; i < count; ++i) {
      CComPtr<IZavSuche> cluster;
      zvis::Check(search->get_m_Cluster(i, &cluster));
      // An index that yields no cluster gets no line, so the legend can have fewer lines than the
      // count.
      if (!cluster) continue;
      LONG hits = 0;
      zvis::Check(cluster->get_m_NrOfTreffer(&hits));
      CComBSTR description;
      zvis::Check(cluster->get_m_Description(&description));
      // The length is passed along, so fromUtf16 does not look for a terminating zero.
      lines.Add(text, hits, QString::fromUtf16(description.view().data(), static_cast<qsizetype>(description.view().size())));
    }
  } else if (form == kTimeForm) {
    ULONG count = 0;
    zvis::Check(search->get_m_NrOfTimeSlices(&count));
    for (ULONG i = 0; i < count; ++i) {
      CComPtr<IZavTimeSlice> slice;
      zvis::Check(search->get_m_TimeSlice(i, &slice));
      const std::optional<TimeSliceInfo> info = ReadTimeSlice(slice.get());
      if (info) lines.Add(text, static_cast<long>(info->count), FormatSliceDescription(*info));
    }
  }
  return text;
}

std::string RtfPictureGroup(const QByteArray& png, int viewWidth, int viewHeight) {
  // Without this test a width of 0 would be a division by zero below.
  if (png.isEmpty() || viewWidth <= 0) return {};
  std::string group = "{\\*\\shppict {\\pict\\pngblip\\picwgoal10000\\pichgoal";
  // The product is formed in 64 bits, so a large height cannot overflow it. A view of 800 by 600
  // gives 10000 * 600 / 800 = 7500; a fraction is dropped.
  group += std::to_string(static_cast<long long>(10000) * viewHeight / viewWidth);
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (int i = 0; i < png.size(); ++i) {
    // The blank at i = 0 also ends the number of \pichgoal. Without it the first hex digits would
    // be read as part of the height.
    if (i % 40 == 0) group += ' ';
    // A plain char may be signed, and a byte from 0x80 on would then give a negative index into
    // kHex. The first byte of a PNG, 0x89, comes out as "89".
    const auto byte = static_cast<unsigned char>(png[i]);
    group += kHex[byte >> 4];
    group += kHex[byte & 0x0F];
  }
  group += " }}";
  return group;
}

std::string ClipboardRtf(const std::u16string& header, const std::string& picture, const std::u16string& body) {
  // The RTF writer escapes every character beyond ASCII: the text is 8-bit as it stands.
  auto narrow = [](const std::u16string& text) {
    std::string out;
    out.reserve(text.size());
    // Each UTF-16 unit gives exactly one byte, a question mark from 0x80 on, so the reserved size
    // fits.
    for (char16_t c : text) out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
  };
  return narrow(header) + picture + narrow(body) + "}";
}

QByteArray EncodePng(const QImage& picture) { return zout::EncodeOpaquePng(picture); }

QString LegendPlainText(const QString& legend) {
  // The formatter is of the same type as in LegendRtf, so both texts come from the same way of
  // parsing the markup.
  CTripStringFormatterRTF formatter;
  CTripString parsed;
  parsed.Parse(CString(legend.toStdU16String()), &formatter);
  return QString::fromStdU16String(parsed.ToPlainText(TRIP_PLAIN_ALL_BREAKS | TRIP_PLAIN_LF).str());
}

QByteArray LegendRtf(const QString& legend, const QByteArray& png, QSize size) {
  CTripStringFormatterRTF formatter;
  CTripString parsed;
  parsed.Parse(CString(legend.toStdU16String()), &formatter);
  std::u16string header, body;
  formatter.GetRtfHeader(header);
  formatter.GetRtfBody(body, parsed, nullptr, RTF_PARAGRAPHS, kTripFontProportional, CString());
  // The size serves only for the proportion of the picture. With an empty PNG the picture group is
  // empty and the document holds just the legend.
  const std::string rtf = ClipboardRtf(header, RtfPictureGroup(png, size.width(), size.height()), body);
  return QByteArray(rtf.data(), static_cast<qsizetype>(rtf.size()));
}

std::unique_ptr<QMimeData> CopyOfView(IGenericVisualisationWnd& view, QSize size, const QString& caption,
                                      const QString& legend) {
  if (size.isEmpty()) return nullptr;
  const QColor back = zui::toQColor(view.GetBackColor());
  // The background comes first because the view draws on top of it. Everything is captured by
  // reference, so the routine must not outlive this call.
  auto paint = [&](QPainter& painter) {
    painter.fillRect(QRect(QPoint(0, 0), size), back);
    zui::Dc dc(painter);
    view.DrawToDC(&dc, &view.m_formatter, nullptr);
  };
  // A new QImage has undefined pixels; the fill in paint covers the whole size.
  QImage picture(size, QImage::Format_RGB32);
  {
    // The painter lives in a block of its own, so painting has ended before the image is encoded.
    QPainter painter(&picture);
    paint(painter);
  }
  const QByteArray png = EncodePng(picture);
  auto data = std::make_unique<QMimeData>();
  data->setData(QStringLiteral("image/png"), png);
  // The same drawing as scalable lines and text for programs that take SVG.
  const QByteArray svg = zui::RecordSvg(size, caption, paint);
  if (!svg.isEmpty()) data->setData(QStringLiteral("image/svg+xml"), svg);
  // Without a legend the copy carries no text and no RTF, just the picture formats.
  if (legend.isEmpty()) return data;
  data->setText(LegendPlainText(legend));
  // Both RTF names get the same bytes, so a program can ask for either.
  const QByteArray rtf = LegendRtf(legend, png, size);
  data->setData(QStringLiteral("text/rtf"), rtf);
  data->setData(QStringLiteral("application/rtf"), rtf);
  return data;
}

} // namespace zvisexp
