/*
 * Turns hit texts into HTML fragments, puts them into a page and saves that page as UTF-16.
 * SafeHitHtmlFragment chooses the way: an HTML page is read and rewritten by QTextDocument,
 * anything else is parsed and rendered by the trip string formatter. A text can need both, when
 * more follows the closing html tag.
 */
#include "Output/HitsHtmlPage.h"

#include "Output/HtmlPage.h"
#include "Output/TripString.h"
#include "Output/TripStringFormatterHTML.h"

#include <QSaveFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

#include <cerrno>
#include <utility>
#include <vector>

namespace {

// A relative address has no scheme and fails like file: or data:. Callers allow mailto for links
// but not for pictures.
bool IsWebAddress(const QString& address, bool mailToo) {
  const QString scheme = QUrl(address.trimmed()).scheme().toLower();
  return scheme == u"http" || scheme == u"https" || (mailToo && scheme == u"mailto");
}

// The reader keeps its own subset of the markup and writes it out anew: what
// it does not draw (scripts, handlers, forms, frames, objects) is gone. Links
// and pictures that lead elsewhere than the web lose their address.
QString SafeMarkup(const QString& markup) {
  QTextDocument document;
  document.setHtml(markup);
  // Pictures are only noted during the walk, because removing them there would shift the positions
  // still to be visited.
  std::vector<std::pair<int, int>> pictures; // position and length of pictures to drop
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      QTextCharFormat format = fragment.charFormat();
      if (format.isImageFormat() && !IsWebAddress(format.toImageFormat().name(), false)) {
        pictures.emplace_back(fragment.position(), fragment.length());
        continue;
      }
      if (format.isAnchor() && !IsWebAddress(format.anchorHref(), true)) {
        // Only the link goes; its words and their other formatting stay, since the changed copy of
        // the fragment's own format is set back.
        format.setAnchor(false);
        format.setAnchorHref(QString());
        QTextCursor cursor(&document);
        cursor.setPosition(fragment.position());
        cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
        cursor.setCharFormat(format);
      }
    }
  }
  // From the back, so that earlier positions stay valid: with pictures at 5 and 9, removing 5
  // first would move the other to 8.
  for (auto it = pictures.rbegin(); it != pictures.rend(); ++it) {
    QTextCursor cursor(&document);
    cursor.setPosition(it->first);
    cursor.setPosition(it->first + it->second, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
  }
  return HtmlBodyContent(document.toHtml()).trimmed();
}

QString EscapedRendering(const QString& text) {
  CTripStringFormatterHTML formatter;
  CTripString parsed;
  parsed.Parse(CString(text.toStdU16String()), &formatter);
  std::u16string body;
  formatter.GetHtmlBody(body, parsed, false, false);
  return QString::fromStdU16String(body);
}

} // namespace

QString SafeHtmlMarkup(const QString& markup) { return SafeMarkup(markup); }

QString SafeHitHtmlFragment(const QString& text) {
  if (!IsHtmlPage(text)) return EscapedRendering(text);
  // The meta text, when asked for, follows the page in the text's own codes.
  const qsizetype end = text.lastIndexOf(QStringLiteral("</html>"), -1, Qt::CaseInsensitive);
  if (end < 0) return SafeMarkup(text);
  // 7 is the length of "</html>", so the tag itself stays with the page.
  const qsizetype after = end + 7;
  const QString rest = text.mid(after);
  return SafeMarkup(text.left(after)) + (rest.trimmed().isEmpty() ? QString() : EscapedRendering(rest));
}

QString HitsHtmlPage(const QString& saveTemplate, const QString& content) {
  return PageWithContent(saveTemplate, content);
}

int WriteUtf16Page(const QString& path, const QString& page) {
  // The byte order mark for little endian. The loop writes the low byte first whatever the
  // machine's own order: U+00E4 becomes E4 00.
  QByteArray bytes("\xFF\xFE", 2);
  bytes.reserve(2 + page.size() * 2);
  for (const QChar c : page) {
    const char16_t unit = c.unicode();
    bytes.append(static_cast<char>(unit & 0xFF));
    bytes.append(static_cast<char>(unit >> 8));
  }
  // QSaveFile replaces the target only in commit(), so a failure before that leaves an existing
  // file as it was.
  QSaveFile file(path);
  // Cleared so that an older error is not reported as this one; EIO stands in when a step fails
  // without setting errno.
  errno = 0;
  if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit()) return 0;
  return errno != 0 ? errno : EIO;
}
