// The e-mail viewer: the sender line and reply address, a plain body as a
// page, and a mail shown with its header, attachments and embedded picture,
// where nothing else the page names is loaded and the files of the mail
// before are deleted.
#include "Message/EmailViewerRules.h"
#include "Message/MapiEmailViewerDlg.h"
#include "OutputTestSupport.h"
#include "support/UiTest.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFile>
#include <QImage>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>

#include <vector>

namespace {

// Each row gives a name and address, then the expected sender text and reply recipient. The long
// address with o, ou and cn parts is left out of the sender text but still kept for the reply,
// while an empty address makes the name itself the recipient.
TEST(EmailViewerRules, TheSenderLineAndWhereARepliesGo) {
  struct Case {
    const char* name;
    const char* address;
    const char* fromText;
    const char* reply;
  } cases[] = {
      {"Pressestelle", "presse@example.org", "Pressestelle<presse@example.org>", "presse@example.org"},
      {"Anna Berg", "/o=Agentur/ou=Redaktion/cn=Recipients/cn=aberg", "Anna Berg",
       "/o=Agentur/ou=Redaktion/cn=Recipients/cn=aberg"},
      {"Ohne Adresse", "", "Ohne Adresse", "Ohne Adresse"},
      // Only o and cn: an ordinary address after all.
      {"X", "/o=Agentur/cn=x", "X</o=Agentur/cn=x>", "/o=Agentur/cn=x"},
  };
  for (const Case& c : cases) {
    const SenderLine line = SenderLineOf(QString::fromUtf8(c.name), QString::fromUtf8(c.address));
    // The address is streamed into each failure message because all rows share these two checks,
    // and it tells which row failed.
    EXPECT_EQ(line.fromText, QString::fromUtf8(c.fromText)) << c.address;
    EXPECT_EQ(ReplyRecipient(line), QString::fromUtf8(c.reply)) << c.address;
  }
}

TEST(EmailViewerRules, APlainBodyIsAPageOfItsTextNeverOfItsMarkup) {
  // The ampersand and both angle brackets must come out as entities, so a script typed into a
  // plain mail stays readable text inside the pre element.
  EXPECT_EQ(WrapPlainTextAsHtml(QStringLiteral("Gruss <script>x</script> & Dank")),
            QStringLiteral("<html>\n<body>\n<pre>\nGruss &lt;script&gt;x&lt;/script&gt; &amp; Dank</pre>\n</body>\n</html>\n"));
  // The mixed case of the tag matters: a body that is already a page is recognised regardless of
  // case and returned unchanged, not wrapped a second time.
  const QString page = QStringLiteral("<HtMl><body>schon eine Seite</body></html>");
  EXPECT_EQ(WrapPlainTextAsHtml(page), page);
  EMailData mail;
  mail.body = QStringLiteral("Text");
  EXPECT_TRUE(MailPageText(mail).contains(QStringLiteral("<pre>\nText</pre>")));
  // The plain body is still set here, so this shows that a filled HTML body takes precedence and
  // is passed on without wrapping.
  mail.htmlBody = QStringLiteral("<p>HTML</p>");
  EXPECT_EQ(MailPageText(mail), mail.htmlBody);
}

TEST(EmailViewerTest, AMailShowsItsHeaderAttachmentsAndItsOwnPicturesOnly) {
  QTcpServer remote;
  // Listening without a port lets the system choose a free one, which is why the outside address
  // further down is built from serverPort().
  ASSERT_TRUE(remote.listen(QHostAddress::LocalHost));
  int requests = 0;
  // Connections are reported through the event loop, so the counter can only rise while events are
  // processed. The later pump gives a wrongly started load the chance to show up.
  QObject::connect(&remote, &QTcpServer::newConnection, [&] { ++requests; });
  QTemporaryDir dir;
  const QString picture = dir.filePath(QStringLiteral("logo.png"));
  QImage red(12, 8, QImage::Format_RGB32);
  red.fill(Qt::red);
  ASSERT_TRUE(red.save(picture));
  // This file belongs to the first mail alone, which lets the test tell deletion of the previous
  // mail's files from deletion of the current one's.
  const QString earlier = dir.filePath(QStringLiteral("earlier.png"));
  ASSERT_TRUE(red.save(earlier));

  CMapiEmailViewerDlg viewer;
  viewer.resize(640, 400);
  viewer.show();
  // A first mail has to be shown, since the deletion checked below happens when a second mail
  // replaces it.
  EMailData first;
  first.messageId = QStringLiteral("<1@x>");
  first.strEmbeddedAttachments = {earlier};
  first.body = QStringLiteral("erste");
  viewer.SetMail(first, false);

  EMailData mail;
  mail.messageId = QStringLiteral("<2@x>");
  mail.from = QStringLiteral("Pressestelle");
  mail.fromAddress = QStringLiteral("presse@example.org");
  mail.to = {QStringLiteral("a@example.org"), QStringLiteral("b@example.org")};
  mail.subject = QStringLiteral("<b>Einladung</b>");
  mail.sentDate = QStringLiteral("05.03.2024, 14:30");
  const QString outside = QStringLiteral("http://127.0.0.1:%1/track.png").arg(remote.serverPort());
  // One picture is listed among the mail's embedded files and the other is not; that difference
  // decides which of the two the page may load.
  mail.htmlBody = QStringLiteral("<p>Programm</p><img src=\"%1\"><img src=\"%2\">").arg(picture, outside);
  mail.strEmbeddedAttachments = {picture};
  mail.attachments = {{QStringLiteral("programm.pdf"), 0, QString()}, {QStringLiteral("plan.docx"), 1, QString()}};
  // A link the mail names is not what "open e-mail" opens.
  mail.LotusNotesUrl = QStringLiteral("https://mail.example.org/open?id=2");
  mail.emailConnection = QStringLiteral("IMAP");
  viewer.SetMail(mail, false);
  zuitest::pump(100);
  zuitest::saveArtefact(zuitest::grabWidget(&viewer), QStringLiteral("Message_mail_viewer"));

  EXPECT_FALSE(QFile::exists(earlier)) << "the earlier mail's files go";
  // The current mail's picture must survive the cleanup, or the page would lose its own image.
  EXPECT_TRUE(QFile::exists(picture));
  EXPECT_TRUE(viewer.IsHeaderShown());
  EXPECT_TRUE(viewer.Header()->isVisible());
  ASSERT_EQ(viewer.AttachmentList()->count(), 2);
  EXPECT_EQ(viewer.AttachmentList()->item(1)->text(), QStringLiteral("plan.docx"));
  // The document is asked under the same URL the page uses. The 12 by 8 size matches the image
  // saved above, so an empty or substitute picture would fail.
  const QVariant shown = viewer.Browser()->document()->resource(QTextDocument::ImageResource, QUrl(picture));
  EXPECT_EQ(shown.value<QImage>().size(), QSize(12, 8)) << "the embedded picture is the page's";
  // Comparing the whole list proves two things: the outside picture was really requested and
  // refused, and the embedded one was not refused.
  EXPECT_EQ(viewer.Browser()->RefusedLoads(), QStringList{outside});
  EXPECT_EQ(requests, 0);
  EXPECT_GT(viewer.Browser()->geometry().top(), viewer.AttachmentList()->geometry().bottom());

  QSignalSpy attachment(&viewer, &CMapiEmailViewerDlg::attachmentActivated);
  EXPECT_TRUE(viewer.OpenMailButton()->isEnabled());
  // The list's own signal is emitted directly, so the test needs no mouse position or double-click
  // timing. The viewer must pass on the row, here 1 for plan.docx.
  emit viewer.AttachmentList()->itemActivated(viewer.AttachmentList()->item(1));
  ASSERT_EQ(attachment.count(), 1);
  EXPECT_EQ(attachment.at(0).at(0).toInt(), 1);

  // A page without a mail hides the header again; the strip of a mail
  // without attachments still leaves room between header and page.
  viewer.ShowHtml(QStringLiteral("<p>Seite</p>"));
  EXPECT_FALSE(viewer.IsHeaderShown());
  // With the header hidden the page must move up to the very top and leave no gap.
  EXPECT_EQ(viewer.Browser()->geometry().top(), 0);
  mail.attachments.clear();
  // Without a connection name the viewer cannot fetch the mail again, so the open button has to be
  // disabled, although the link is still set.
  mail.emailConnection.clear();
  viewer.SetMail(mail, false);
  EXPECT_FALSE(viewer.OpenMailButton()->isEnabled());
  EXPECT_GT(viewer.AttachmentList()->height(), 2);
}

// "Copy all" puts the mail on the clipboard as the program copies HTML: its
// text and markup, but no picture from outside and no script.
TEST(EmailViewerTest, CopyingTheWholeMailLeavesOutWhatWouldRunOrLoad) {
  CMapiEmailViewerDlg viewer;
  EMailData mail;
  mail.messageId = QStringLiteral("<3@x>");
  mail.from = QStringLiteral("Pressestelle");
  mail.htmlBody = QStringLiteral("<p>Das <b>Programm</b></p><img src=\"http://tracker.example/p.gif\">"
                                 "<script>alert('x')</script>");
  viewer.SetMail(mail, false);
  viewer.Copy(true);
  // The clipboard owns this object, so it is only read here and must not be deleted or kept past
  // the next clipboard change.
  const QMimeData* copied = QApplication::clipboard()->mimeData();
  ASSERT_TRUE(copied);
  EXPECT_TRUE(copied->html().contains(QStringLiteral("Programm"))) << copied->html().toStdString();
  EXPECT_FALSE(copied->html().contains(QStringLiteral("tracker.example"))) << copied->html().toStdString();
  EXPECT_FALSE(copied->html().contains(QStringLiteral("alert"))) << copied->html().toStdString();
  // The plain text joins the words across the bold tag, so the markup must vanish without
  // splitting or gluing them.
  EXPECT_TRUE(copied->text().contains(QStringLiteral("Das Programm"))) << copied->text().toStdString();
}

// The viewer's parent, which shows the menu of a right click in the page.
class CMenuParent : public QWidget {
 public:
  std::vector<QPoint> asked;

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override {
    // The global position is recorded because the click starts in the page's coordinates, which
    // mean nothing to the parent.
    asked.push_back(event->globalPos());
    event->accept();
  }
};

TEST(EmailViewerTest, ARightClickInThePageAsksTheViewersParentAtTheClicksPoint) {
  CMenuParent parent;
  // The parent deletes the viewer, so the test must not delete it or place it on the stack after
  // the parent.
  CMapiEmailViewerDlg* const viewer = new CMapiEmailViewerDlg(&parent);
  parent.resize(400, 300);
  viewer->resize(400, 300);
  viewer->ShowHtml(QStringLiteral("<p>Text</p>"));
  parent.show();
  // The event goes to the viewport, the widget that receives mouse input in a scrolling view, and
  // its position is relative to that widget.
  QWidget* const page = viewer->Browser()->viewport();
  const QPoint at(30, 12);
  QContextMenuEvent click(QContextMenuEvent::Mouse, at, page->mapToGlobal(at));
  QApplication::sendEvent(page, &click);
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "the page's own menu";
  EXPECT_TRUE(parent.asked.empty()) << "asked once the page's click is handled, not within it";
  // The parent is asked from a later turn of the event loop, so the test has to process events
  // before it can compare the point.
  ASSERT_TRUE(zuitest::pumpUntil([&] { return !parent.asked.empty(); }));
  EXPECT_EQ(parent.asked, std::vector<QPoint>{page->mapToGlobal(at)});
}

} // namespace
