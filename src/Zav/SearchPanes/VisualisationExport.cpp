#include "SearchPanes/VisualisationExport.h"

#include "Visualisation/ComCheck.h"
#include "Visualisation/TimeSlices.h"
#include "middleware/interfaces/IZavTimeSlice.h"
#include "uikit/Strings.h"

namespace zvisexp {

namespace {
constexpr UINT kArticle = 301;
constexpr UINT kArticles = 300;

QString LegendLine(long hits, const QString& what) {
  QString text = what;
  text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  text.replace(u'\r', u' ');
  text.replace(u'\n', u' ');
  return QStringLiteral("\u00BFBR%1 %2 - %3")
      .arg(hits, 4)
      .arg(zui::loadString(hits == 1 ? kArticle : kArticles))
      .arg(text);
}
} // namespace

QString BuildVisualisationText(IZavSuche* search, int form) {
  QString text;
  if (!search) return text;
  if (form == kClusterForm) {
    LONG count = 0;
    zvis::Check(search->get_m_NrOfClusters(&count));
    for (LONG i = 0; i < count; ++i) {
      CComPtr<IZavSuche> cluster;
      zvis::Check(search->get_m_Cluster(i, &cluster));
      if (!cluster) continue;
      LONG hits = 0;
      zvis::Check(cluster->get_m_NrOfTreffer(&hits));
      CComBSTR description;
      zvis::Check(cluster->get_m_Description(&description));
      text += LegendLine(hits, QString::fromStdU16String(std::u16string(description.view())));
    }
  } else if (form == kTimeForm) {
    ULONG count = 0;
    zvis::Check(search->get_m_NrOfTimeSlices(&count));
    for (ULONG i = 0; i < count; ++i) {
      CComPtr<IZavTimeSlice> slice;
      zvis::Check(search->get_m_TimeSlice(i, &slice));
      const std::optional<TimeSliceInfo> info = ReadTimeSlice(slice.get());
      if (info) text += LegendLine(static_cast<long>(info->count), FormatSliceDescription(*info));
    }
  }
  return text;
}

std::string RtfPictureGroup(const QByteArray& png, int viewWidth, int viewHeight) {
  if (png.isEmpty() || viewWidth <= 0) return {};
  std::string group = "{\\*\\shppict {\\pict\\pngblip\\picwgoal10000\\pichgoal";
  group += std::to_string(static_cast<long long>(10000) * viewHeight / viewWidth);
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (int i = 0; i < png.size(); ++i) {
    if (i % 40 == 0) group += ' ';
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
    for (char16_t c : text) out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
  };
  return narrow(header) + picture + narrow(body) + "}";
}

} // namespace zvisexp
