// What the HTML print batch of gathered hits prints, and the program's copy of
// an HTML document to the clipboard: each hit a document of its own in the
// page template (a mail its page as it came), and the copy's HTML without
// anything that runs or loads, with its plain text beside it.
#include "Output/HtmlBatchPages.h"
#include "Output/HtmlClipboard.h"
#include "support/UiTest.h"

#include <gtest/gtest.h>

#include <QMimeData>

namespace {

// The results keep the order of the items, so a mail between hits stays where it was gathered.
TEST(HtmlBatchDocuments, EachHitAndEachMailIsADocumentOfItsOwnInOrder) {
  const QString page = u"<html><body>%%INHALT%%</body></html>"_qs;
  // A hit fills only the last member and a mail only the first two. That difference decides
  // whether the page template is used.
  auto hit = [](const char* text) { return HtmlPrintItem{{}, {}, QString::fromUtf8(text)}; };
  const HtmlPrintItem mail{u"Post"_qs, u"<html><body>Mail</body></html>"_qs, {}};
  // The 2 asks for two copies. They are joined inside one document, so hit "a" becomes "a", the
  // separator and "a" again in a single template, while the mail's page appears once and
  // unchanged.
  const std::vector<HtmlBatchJob> documents = BuildHtmlBatchDocuments({hit("a"), hit("b"), mail, hit("c")}, page, 2);
  const std::vector<HtmlBatchJob> expected{{u"<html><body>a"_qs + kArticleSeparator + u"a</body></html>"_qs, false},
                                           {u"<html><body>b"_qs + kArticleSeparator + u"b</body></html>"_qs, false},
                                           {mail.mailPage, false},
                                           {u"<html><body>c"_qs + kArticleSeparator + u"c</body></html>"_qs, false}};
  // Fatal, because the loop below indexes both lists by the expected size.
  ASSERT_EQ(documents.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(documents[i].html, expected[i].html) << i;
    EXPECT_FALSE(documents[i].plain) << "the service's template heads every document";
  }
  // No items give no documents, not one empty template.
  EXPECT_TRUE(BuildHtmlBatchDocuments({}, page).empty());
}

TEST(HtmlClipboard, TheCopyKeepsTextAndSafeLinksAndDropsScriptsAndOutsidePicturesAndBackgrounds) {
  // Each way of loading something has its own host name (table, cell, style, block, span and so
  // on), so a failure shows by its name which one got through.
  const QString html = u"<html><head><script>alert('head')</script><link rel=stylesheet href=\"http://x.example/s.css\">"
                       u"</head><body><p>Der <b>Text</b><script>document.write('body')</script></p>"
                       u"<img src=\"http://tracker.example/pixel.gif\"><img src=\"file:///etc/passwd\">"
                       u"<p><a href=\"https://www.example.org/\">Netz</a> <a href=\"javascript:alert(1)\">Klick</a> "
                       u"<a href=\"mailto:presse@example.org\">Post</a></p>"
                       u"<table background=\"http://table.example/t.png\"><tr><td background=\"http://cell.example/c.png\">Zelle</td>"
                       u"<td style=\"background-image:url(http://style.example/s.png)\">Stil</td></tr></table>"
                       u"<p style=\"background-image:url(http://block.example/b.png)\">Absatz</p>"
                       u"<p>a<span style=\"background-image:url(http://span.example/p.png)\">Spanne</span>a "
                       u"b<a href=\"file:///etc/hosts\">Datei</a>b</p></body></html>"_qs;
  // The caller owns the returned data. The test reads it directly and leaves the system clipboard
  // untouched.
  const std::unique_ptr<QMimeData> data = HtmlClipboardData(html);
  ASSERT_TRUE(data->hasHtml());
  ASSERT_TRUE(data->hasText());
  const QString copied = data->html();
  for (const char* gone : {"alert", "document.write", "tracker.example", "/etc/passwd", "x.example", "javascript:",
                           "table.example", "cell.example", "style.example", "block.example", "span.example",
                           "/etc/hosts"})
    EXPECT_FALSE(copied.contains(QString::fromUtf8(gone))) << gone << "\n" << copied.toStdString();
  // Refused links lose their target but not their words: "Klick" and "Datei" must still be there,
  // as must the text of elements whose background was removed.
  for (const char* kept : {"Text", "https://www.example.org/", "mailto:presse@example.org", "Klick", "Zelle", "Stil",
                           "Absatz", "Spanne", "Datei"})
    EXPECT_TRUE(copied.contains(QString::fromUtf8(kept))) << kept << "\n" << copied.toStdString();
  const QString text = data->text();
  EXPECT_TRUE(text.contains(u"Der Text"_qs)) << text.toStdString();
  EXPECT_TRUE(text.contains(u"Netz Klick Post"_qs)) << text.toStdString();
  // The letters touch the span and the link without a space. Cleaning a format must not swallow,
  // repeat or separate the characters next to it.
  EXPECT_TRUE(text.contains(u"aSpannea bDateib"_qs)) << "text beside a changed format stays whole\n" << text.toStdString();
  // Script content must not reappear as visible words in the plain text either.
  EXPECT_FALSE(text.contains(u"alert"_qs)) << text.toStdString();
}

} // namespace
