#include "Output/HtmlClipboard.h"

#include "Output/HtmlPrintJobs.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextFrame>
#include <QTextTable>
#include <QUrl>

#include <vector>

namespace {

// A picture carried in the document itself; any other is fetched from where it names.
bool Embedded(const QString& name) { return name.startsWith(QLatin1String("data:"), Qt::CaseInsensitive); }

bool SafeLink(const QString& href) {
  const QString scheme = QUrl(href).scheme().toLower();
  return scheme == u"http" || scheme == u"https" || scheme == u"mailto" || href.startsWith(u'#');
}

// A background picture from elsewhere goes from the format; true when one went.
bool DropOutsideBackground(QTextFormat& format) {
  if (!format.hasProperty(QTextFormat::BackgroundImageUrl) ||
      Embedded(format.stringProperty(QTextFormat::BackgroundImageUrl)))
    return false;
  format.clearProperty(QTextFormat::BackgroundImageUrl);
  return true;
}

// The backgrounds of the frames, tables and their cells, which the copy's
// HTML writes out as "background" attributes a receiving program would load.
void DropFrameBackgrounds(QTextFrame& frame) {
  QTextFrameFormat format = frame.frameFormat();
  if (DropOutsideBackground(format)) frame.setFrameFormat(format);
  if (auto* table = qobject_cast<QTextTable*>(&frame))
    for (int row = 0; row < table->rows(); ++row)
      for (int column = 0; column < table->columns(); ++column) {
        QTextTableCell cell = table->cellAt(row, column);
        if (cell.row() != row || cell.column() != column) continue; // a spanned cell, met at its start
        QTextCharFormat cellFormat = cell.format();
        if (DropOutsideBackground(cellFormat)) cell.setFormat(cellFormat);
      }
  for (QTextFrame* child : frame.childFrames()) DropFrameBackgrounds(*child);
}

// Pictures from elsewhere go, backgrounds too; links elsewhere than the web
// or mail lose their target.
void RemoveOutsideReferences(QTextDocument& document) {
  DropFrameBackgrounds(*document.rootFrame());
  // The fragments are only looked at on the walk: a changed format can merge
  // a fragment with its neighbour under the walk's feet. The changes follow.
  struct Restyle {
    int position, length;
    QTextCharFormat format;
  };
  std::vector<Restyle> restyles;
  std::vector<std::pair<int, int>> pictures; // position, length
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    QTextBlockFormat blockFormat = block.blockFormat();
    if (DropOutsideBackground(blockFormat)) QTextCursor(block).setBlockFormat(blockFormat);
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      if (!fragment.isValid()) continue;
      QTextCharFormat format = fragment.charFormat();
      if (format.isImageFormat() && !Embedded(format.toImageFormat().name())) {
        pictures.emplace_back(fragment.position(), fragment.length());
        continue;
      }
      bool changed = DropOutsideBackground(format);
      if (format.isAnchor() && !SafeLink(format.anchorHref())) {
        format.setAnchor(false);
        format.setAnchorHref(QString());
        changed = true;
      }
      if (changed) restyles.push_back({fragment.position(), fragment.length(), format});
    }
  }
  // Formats change no position; the pictures go from the end, so that the
  // positions still to come stay right.
  for (const Restyle& restyle : restyles) {
    QTextCursor cursor(&document);
    cursor.setPosition(restyle.position);
    cursor.setPosition(restyle.position + restyle.length, QTextCursor::KeepAnchor);
    cursor.setCharFormat(restyle.format);
  }
  for (auto it = pictures.rbegin(); it != pictures.rend(); ++it) {
    QTextCursor cursor(&document);
    cursor.setPosition(it->first);
    cursor.setPosition(it->first + it->second, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
  }
}

} // namespace

std::unique_ptr<QMimeData> HtmlClipboardData(const QString& html) {
  // Read by a document that loads nothing; it keeps no script it reads.
  CSafeHtmlDocument document;
  document.setHtml(html);
  RemoveOutsideReferences(document);
  auto data = std::make_unique<QMimeData>();
  data->setHtml(document.toHtml());
  data->setText(document.toPlainText());
  return data;
}

void CopyHtmlToClipboard(const QString& html) {
  if (QClipboard* clipboard = QApplication::clipboard()) clipboard->setMimeData(HtmlClipboardData(html).release());
}
