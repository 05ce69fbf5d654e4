// The hits' HTML page of a save or copy: the service's markup made safe, any
// other text escaped, the fragments in the save template, written as UTF-16.
#include "Output/HitsHtmlPage.h"

#include "OutputTestSupport.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {

// Covers both inputs of SafeHitHtmlFragment: a whole page, which is filtered, and bare text, which
// is escaped.
TEST(HitsHtmlPage, AHitsMarkupKeepsItsTextButNothingThatRunsOrLeadsAway) {
  const QString page = QStringLiteral(
      "<!DOCTYPE html><html><head><script>steal()</script></head><body onload=\"x()\">"
      "<h1 onclick=\"evil()\">Wahl &amp; &lt;Kanzler&gt;</h1><script>alert(1)</script>"
      "<p><a href=\"javascript:alert(2)\">Skript</a> <a href=\"https://example.org/a\">Web</a>"
      " <a href=\"file:///etc/passwd\">Datei</a> <a href=\"mailto:r@example.org\">Post</a>"
      "<img src=\"file:///etc/passwd\"><img src=\"https://example.org/b.png\"></p>"
      "<form action=\"https://evil.example/\"><input value=\"x\"></form><iframe src=\"https://evil.example/\"></iframe>"
      "</body></html>");
  const QString fragment = SafeHitHtmlFragment(page);
  // "steal" and "alert" show that a script's content goes together with its tag. <html> and <body>
  // must go because the fragment is placed inside the body of another page.
  for (const char* gone : {"<script", "steal", "alert", "onclick", "onload", "javascript:", "file:", "<form",
                           "<input", "<iframe", "evil.example", "<body", "<html"})
    EXPECT_FALSE(fragment.contains(QLatin1String(gone), Qt::CaseInsensitive)) << gone << "\n" << fragment.toStdString();
  // A link with a refused target loses the target but keeps its words, as "Skript" and "Datei"
  // show. The escaped <Kanzler> has to stay escaped, or it would turn into a tag.
  for (const char* kept : {"Wahl &amp; &lt;Kanzler&gt;", "href=\"https://example.org/a\"", "href=\"mailto:r@example.org\"",
                           "src=\"https://example.org/b.png\"", ">Skript<", ">Datei<"})
    EXPECT_TRUE(fragment.contains(QLatin1String(kept))) << kept << "\n" << fragment.toStdString();

  // A text that is no page is text: every character of it escaped.
  const QString text = SafeHitHtmlFragment(QStringLiteral("a < b & <script>c</script>"));
  // A <script> tag inside the text does not make it a page, so it comes out as readable
  // characters.
  EXPECT_FALSE(text.contains(u"<script"));
  EXPECT_TRUE(text.contains(u"a &lt; b &amp; &lt;script&gt;c&lt;/script&gt;")) << text.toStdString();
}

TEST(HitsHtmlPage, TheFragmentsTakeTheTemplatesMarkerOnceAndThePageIsWrittenAsUtf16) {
  // The second paragraph carries the marker itself, which shows that inserted text is not searched
  // again.
  EXPECT_EQ(HitsHtmlPage(u"<html><title>S</title><body>%%INHALT%%</body></html>"_qs, u"<p>1</p><p>%%INHALT%%</p>"_qs),
            u"<html><title>S</title><body><p>1</p><p>%%INHALT%%</p></body></html>"_qs);
  // Without a marker the fragments take the place of the whole body content, so no hit is lost.
  EXPECT_EQ(HitsHtmlPage(u"<html><body>kein Platz</body></html>"_qs, u"<p>1</p>"_qs), u"<html><body><p>1</p></body></html>"_qs);

  const QString path = outtest::TempFolder() + u"/Seite.html"_qs;
  ASSERT_EQ(WriteUtf16Page(path, u"<p>Grüße €</p>"_qs), 0);
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  // Two bytes of byte order mark and 14 UTF-16 units of two bytes each make 30, with no terminator
  // or line end added.
  ASSERT_EQ(bytes.size(), 2 + 2 * 14);
  // FF FE marks little-endian order, so "<" follows as 3C 00. The explicit length keeps that zero
  // byte in the comparison.
  EXPECT_EQ(bytes.left(4), QByteArray("\xFF\xFE<\0", 4));
  EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2), 14), u"<p>Grüße €</p>"_qs);
  // A missing folder is not created. The call reports it with a value other than 0.
  EXPECT_NE(WriteUtf16Page(outtest::TempFolder() + u"/kein/Ordner/x.html"_qs, u"x"_qs), 0);
}

} // namespace
