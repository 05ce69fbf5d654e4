// The message display offscreen inside a pane that records its messages:
// the hint states of the chain check (also a late answer for another hit),
// hovering an entity and its tooltip, clicks on terms, mail and web links
// (a file link refused), the abstract, the HTML presentation that runs no
// script and loads nothing, copy as RTF and text, saving, finding from the
// caret and printing to PDF.
#include "Message/MapiEmailViewerDlg.h"
#include "Message/MeldungsAnzeigeDlg.h"
#include "Message/MessageContextMenu.h"
#include "Message/MessageFind.h"
#include "Message/MessageHtmlPage.h"
#include "Message/MessageServices.h"
#include "Message/RichEdit2Ctrl.h"
#include "Controls/html/HTMLStatic.h"
#include "OutputTestSupport.h"
#include "support/RequiredTools.h"
#include "support/UiTest.h"
#include "uikit/Color.h"
#include "uikit/Strings.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QElapsedTimer>
#include <QFile>
#include <QMimeData>
#include <QPrinter>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>
#include <QWheelEvent>

#include <QListWidget>
#include <QMap>

#include <map>

namespace {

using zuitest::pump;

class FakeServices : public IMessageServices {
 public:
  IZavConnection* Connection() override { return nullptr; }
  bool IsLoggedIn() override { return true; }
  bool IsKivEdition() override { return kiv; }
  DWORD Option(int id) override {
    const auto it = options.find(id);
    return it != options.end() ? it->second : (id == msgopt::HtmlZoomFactor ? 100 : id == msgopt::MessageFormat ? 5 : 1);
  }
  void PutOption(int id, DWORD value) override { options[id] = value; }
  COLORREF Color(int) override { return CLR_NONE; }
  QString IniString(const QString&, const QString& key, const QString& fallback) override {
    return key == u"BACKGROUND_CHAIN_CHECK" ? chainCheck : fallback;
  }
  bool RunWorker(std::function<void()> work) override {
    workers.push_back(std::move(work));
    return true;
  }
  bool OpenUrl(const QString& url) override {
    opened << url;
    return true;
  }
  bool ZoomMessageFonts(bool larger) override {
    zooms << larger;
    return true;
  }
  QString CostCentre() override { return {}; }
  bool CanSendMail() override { return mailer; }
  bool SendMail(const QString& subject, const QString& body) override {
    mails.push_back({subject, body});
    return true;
  }

  bool HasMailConnection(bool ask) override {
    if (ask) {
      ++asks;
      mailConnection = mailConnection || connectWhenAsked;
    }
    return mailConnection;
  }
  EMailData FetchMail(const QString& messageId, const QString& mailbox, bool setRead, bool imapFirst) override {
    fetches << messageId + u'|' + mailbox + u'|' + QString::number(setRead) + QString::number(imapFirst);
    EMailData mail = mailsOnServer.value(messageId);
    return mail;
  }

  bool kiv = false;
  bool mailer = false;
  bool mailConnection = false;
  bool connectWhenAsked = false; // the question's answer completes the settings
  int asks = 0;
  QMap<QString, EMailData> mailsOnServer;
  QStringList fetches;
  std::vector<std::pair<QString, QString>> mails;
  QString chainCheck = QStringLiteral("1");
  std::map<int, DWORD> options;
  std::vector<std::function<void()>> workers;
  QStringList opened;
  QList<bool> zooms;
};

const char16_t* kMarkup =
    u"M\u00FCnchen (DPA) - Die <zavmeta typ=\"AGENTUR\" value=\"Stadtwerke M\u00FCnchen\">Stadtwerke "
    u"M\u00FCnchen</zavmeta> investieren in \u00BFS1Windenergie\u00BFS0 und den \u00BFC1Klimaschutz\u00BFC0. "
    u"Partner ist <zavmeta typ=\"AGENTUR\" value=\"Rhein & Ruhr\">Rhein & Ruhr</zavmeta>.\u00BFBR"
    u"Anfragen an presse@swm-demo.example oder https://www.swm-demo.example/wind ; alte Unterlagen unter "
    u"file:///etc/passwd.\u00BFBRDer \u00BFH1Wind\u00BFH0 dreht.";

std::shared_ptr<CShownMessage> Message(const char16_t* key, const char16_t* text, char kettenart = 'K') {
  auto hit = std::make_shared<CShownMessage>();
  hit->key = key;
  hit->titel = u"Stadtwerke investieren in Windenergie";
  hit->source = u"Agentur";
  hit->text = text;
  hit->kettenart = kettenart;
  hit->countChain = [] { return 3L; };
  hit->abstractText = [](int) { return CString(u"Die Stadtwerke investieren zwei Milliarden Euro."); };
  return hit;
}

// Where a range of the control's document is on its viewport.
QPoint PointOf(CRichEdit2Ctrl& control, int position) {
  QTextCursor cursor(control.document());
  cursor.setPosition(position);
  const QRect r = control.cursorRect(cursor);
  return QPoint(r.left() + 3, r.center().y());
}

// Prints the display's message to a PDF file and reads its text back.
::testing::AssertionResult PrintedText(CMeldungsAnzeigeDlg& display, const QString& path, QString& text) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(path);
  COutputOptions options;
  options.printRun = 1;
  if (!display.Print(printer, options)) return ::testing::AssertionFailure() << "nothing printed";
  if (!outtest::RunTool(QStringLiteral("pdftotext"), {path, QStringLiteral("-")}, text))
    return ::testing::AssertionFailure() << "pdftotext failed";
  return ::testing::AssertionSuccess();
}

class MeldungsAnzeigeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetMessageServices(&services);
    pane.resize(820, 420);
    display = new CMeldungsAnzeigeDlg(&pane);
    display->setGeometry(pane.rect());
    pane.reply = [this](zui::AppMessage& m) -> LRESULT {
      if (m.message == WM_MELDUNG_DISPLAYMODE) return 1;
      if (m.message == WM_MELDUNG_LINKED) linkedKeys << *reinterpret_cast<const QString*>(m.lParam);
      if (m.message == WM_MELDUNG_ADDTOFOLDER) {
        const auto* request = reinterpret_cast<const FolderAddRequest*>(m.lParam);
        folders << (request->newFolder ? QStringLiteral("new:") : QString()) + request->folder;
      }
      if (m.message == WM_MELDUNG_REMOVEFROMFOLDER) folders << QStringLiteral("-");
      return 1;
    };
    pane.show();
    ASSERT_TRUE(zuitest::pumpUntil([&] { return display->isVisible(); }));
  }
  void TearDown() override { SetMessageServices(nullptr); }
  CRichEdit2Ctrl& Text() { return *display->TextControl(); }
  void RunWorkers() {
    for (auto& work : services.workers) work();
    services.workers.clear();
    pump();
  }

  FakeServices services;
  zuitest::RecordingWindow pane;
  CMeldungsAnzeigeDlg* display = nullptr;
  QStringList linkedKeys;
  QStringList folders;
};

TEST_F(MeldungsAnzeigeTest, TheHintFollowsTheChainCheckOfTheShownHitOnly) {
  display->SetPaneAnswers(true);
  display->SetPaneSearches(true);
  display->SetItem(Message(u"a", kMarkup));
  EXPECT_EQ(display->Hint(), ChainHint::Searching);
  EXPECT_TRUE(display->HintLine()->isVisible());
  ASSERT_EQ(services.workers.size(), 1u);
  pump(30);
  zuitest::saveArtefact(zuitest::grabWidget(display), QStringLiteral("Message_hint_searching"));
  // The answer for hit a arrives after hit b is shown: b's hint stays.
  auto single = Message(u"b", u"Hamburg (DPA) - Ein Umschlagrekord.");
  single->countChain = [] { return 1L; };
  display->SetItem(single);
  RunWorkers(); // a's answer (3) first, then b's (1)
  EXPECT_EQ(display->Hint(), ChainHint::NothingFurther);
  EXPECT_FALSE(display->ChainLinkEnabled());
  EXPECT_FALSE(display->Router().query(msgcmd::LinkedArticles).enabled());
  pump(30);
  zuitest::saveArtefact(zuitest::grabWidget(display), QStringLiteral("Message_hint_nothing_further"));

  display->SetItem(Message(u"a", kMarkup));
  RunWorkers();
  EXPECT_EQ(display->Hint(), ChainHint::Link);
  EXPECT_TRUE(display->Router().query(msgcmd::LinkedArticles).enabled());
  pump(30);
  zuitest::saveArtefact(zuitest::grabWidget(display), QStringLiteral("Message_hint_link"));
  // The link goes to the pane with the message's key.
  zuitest::click(display->HintLine(), QPoint(20, 10));
  pump();
  EXPECT_EQ(linkedKeys, QStringList{QStringLiteral("a")});
  // A pane that does not follow the story gets no link to click.
  display->SetPaneSearches(false);
  display->SetItem(Message(u"a", kMarkup));
  RunWorkers();
  EXPECT_EQ(display->Hint(), ChainHint::Link);
  EXPECT_FALSE(display->HintLine()->GetHtmlText().contains(QStringLiteral("<a ")));
  display->SetPaneSearches(true);

  // Without the background check the link shows at once and nothing runs.
  services.chainCheck = QStringLiteral("0");
  display->SetItem(Message(u"c", kMarkup));
  EXPECT_EQ(display->Hint(), ChainHint::Link);
  EXPECT_TRUE(services.workers.empty());
  // Alerts show no hint.
  display->SetItem(Message(u"d", kMarkup), true, displaymode::Alarms);
  EXPECT_EQ(display->Hint(), ChainHint::Hidden);
  EXPECT_FALSE(display->HintLine()->isVisible());
  // No hit: the logo and no text.
  display->SetItem(nullptr);
  EXPECT_TRUE(display->NoText());
  EXPECT_FALSE(Text().isVisible());
  pump(30);
  zuitest::saveArtefact(zuitest::grabWidget(display), QStringLiteral("Message_no_hit_logo"));
}

TEST_F(MeldungsAnzeigeTest, EntitiesTermsAndLinksAreHoveredAndClicked) {
  display->SetItem(Message(u"e", kMarkup, 0));
  const QString plain = Text().document()->toPlainText();
  ASSERT_EQ(Text().EntityMarks().size(), 2u);
  ASSERT_EQ(Text().MetaTermRanges().size(), 1u);
  ASSERT_EQ(Text().KeywordRanges().size(), 1u);

  // Hover an entity: highlighted in its colour, the tooltip names it.
  const TextLink& entity = Text().EntityMarks()[0];
  EXPECT_EQ(plain.mid(entity.start, entity.end - entity.start), QStringLiteral("Stadtwerke M\u00FCnchen"));
  zuitest::mouseMove(Text().viewport(), PointOf(Text(), entity.start + 2));
  EXPECT_EQ(Text().HoveredEntity(), 0);
  EXPECT_EQ(Text().TooltipText(), QStringLiteral("Weitere Informationen zu 'Stadtwerke M\u00FCnchen'"));
  ASSERT_EQ(Text().extraSelections().size(), 1);
  EXPECT_EQ(Text().extraSelections()[0].format.foreground().color(), zui::toQColor(kEntityHoverColor));
  pump(30);
  zuitest::saveArtefact(zuitest::grabWidget(display), QStringLiteral("Message_entity_hover"));
  // An "&" of an entity stays one "&" where the tooltip shows it.
  const TextLink& second = Text().EntityMarks()[1];
  zuitest::mouseMove(Text().viewport(), PointOf(Text(), second.start + 1));
  EXPECT_EQ(Text().HoveredEntity(), 1);
  EXPECT_EQ(TooltipDisplayText(Text().TooltipText()), QStringLiteral("Weitere Informationen zu 'Rhein & Ruhr'"));

  // A click on a term goes to the pane (the display's parent) as its message.
  pane.records.clear();
  zuitest::mouseMove(Text().viewport(), PointOf(Text(), Text().MetaTermRanges()[0].start + 1));
  EXPECT_EQ(Text().HoveredMetaTerm(), 0);
  zuitest::click(Text().viewport(), PointOf(Text(), Text().MetaTermRanges()[0].start + 1));
  ASSERT_FALSE(pane.records.empty());
  EXPECT_EQ(pane.records.back().message, WM_MELDUNG_METATERM);

  // The mail address: its tooltip and the address opened with "mailto:".
  const int mail = static_cast<int>(plain.indexOf(QStringLiteral("presse@")));
  zuitest::mouseMove(Text().viewport(), PointOf(Text(), mail + 2));
  EXPECT_TRUE(Text().HasExternalRange());
  EXPECT_EQ(Text().TooltipText(), QStringLiteral("E-Mail an 'presse@swm-demo.example'"));
  zuitest::click(Text().viewport(), PointOf(Text(), mail + 2));
  const int web = static_cast<int>(plain.indexOf(QStringLiteral("https://")));
  zuitest::mouseMove(Text().viewport(), PointOf(Text(), web + 3));
  EXPECT_EQ(Text().TooltipText(), QStringLiteral("Link \u00F6ffnen 'https://www.swm-demo.example/wind'"));
  zuitest::click(Text().viewport(), PointOf(Text(), web + 3));
  // A file link of a message is never opened.
  const int file = static_cast<int>(plain.indexOf(QStringLiteral("file:")));
  zuitest::click(Text().viewport(), PointOf(Text(), file + 3));
  EXPECT_EQ(services.opened, (QStringList{QStringLiteral("mailto:presse@swm-demo.example"),
                                          QStringLiteral("https://www.swm-demo.example/wind")}));
}

TEST_F(MeldungsAnzeigeTest, KeysGoWhereTheyBelong) {
  display->SetItem(Message(u"k", kMarkup, 0));
  Text().setFocus();
  const QString before = Text().document()->toPlainText();
  zuitest::pressKey(&Text(), Qt::Key_E, {}, QStringLiteral("e"));
  zuitest::pressKey(&Text(), Qt::Key_R, {}, QStringLiteral("r"));
  EXPECT_EQ(Text().document()->toPlainText(), before);
  QWheelEvent wheel(QPointF(20, 20), Text().viewport()->mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(0, 120),
                    Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(Text().viewport(), &wheel);
  EXPECT_EQ(services.zooms, QList<bool>{true}) << "Ctrl+wheel grows the message fonts";
}

TEST_F(MeldungsAnzeigeTest, TheAbstractTogglesWithTheFullText) {
  display->SetItem(Message(u"s", kMarkup, 0));
  ASSERT_TRUE(display->Router().query(msgcmd::Abstract).enabled());
  display->Router().execute(msgcmd::Abstract);
  EXPECT_TRUE(display->IsAbstractShown());
  EXPECT_EQ(Text().document()->toPlainText(), QStringLiteral("Die Stadtwerke investieren zwei Milliarden Euro."));
  EXPECT_EQ(display->Router().query(msgcmd::Abstract).check(), 1);
  EXPECT_EQ(Text().horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  pump(30);
  zuitest::saveArtefact(zuitest::grabWidget(display), QStringLiteral("Message_abstract"));
  display->Router().execute(msgcmd::Abstract);
  EXPECT_FALSE(display->IsAbstractShown());
  EXPECT_TRUE(Text().document()->toPlainText().startsWith(QStringLiteral("M\u00FCnchen")));
}

TEST_F(MeldungsAnzeigeTest, TheHtmlPresentationRunsNoScriptAndLoadsNothing) {
  QTcpServer remote;
  ASSERT_TRUE(remote.listen(QHostAddress::LocalHost));
  int requests = 0;
  QObject::connect(&remote, &QTcpServer::newConnection, [&] { ++requests; });
  auto hit = Message(u"h", u"", 0);
  const QString image = QStringLiteral("http://127.0.0.1:%1/banner.png").arg(remote.serverPort());
  // A picture that exists on this computer is not read either.
  const QString local = outtest::ArtefactPath(QStringLiteral("message-local-picture.png"));
  QImage(8, 8, QImage::Format_RGB32).save(local);
  const QUrl localUrl = QUrl::fromLocalFile(local);
  // The message's page comes from the service: a script and outside pictures in it stay dead.
  hit->text = u"Die Festspiele haben ihr Programm vorgestellt.";
  hit->htmlTemplate = CString((QStringLiteral("<html><head><link rel=\"stylesheet\" href=\"%1.css\">"
                                              "<script>document.title='x'</script></head>"
                                              "<body><h2>Programm</h2>%%INHALT%%<p><img src=\"%1\"><img src=\"%2\"></p>"
                                              "<script type=\"text/javascript\">window.alert('x')</script>"
                                              "<object data=\"%1.swf\"></object></body></html>")
                                   .arg(image, localUrl.toString()))
                                  .toStdU16String());
  hit->meldungsFormat = kMessageFormatHtml;
  display->SetItem(hit);
  EXPECT_TRUE(display->IsViewerShown());
  EXPECT_TRUE(display->Viewer()->isVisible());
  pump(100);
  zuitest::saveArtefact(zuitest::grabWidget(display), QStringLiteral("Message_html_presentation"));
  EXPECT_EQ(requests, 0);
  EXPECT_FALSE(display->Viewer()->PlainText().contains(QStringLiteral("document.title")));
  EXPECT_FALSE(display->Viewer()->PlainText().contains(QStringLiteral("alert")));
  EXPECT_FALSE(display->Viewer()->Browser()->RefusedLoads().isEmpty()) << "the picture was asked for and refused";
  EXPECT_TRUE(display->Viewer()->PlainText().contains(QStringLiteral("Festspiele")));
  for (const QString& refused : display->Viewer()->Browser()->RefusedLoads())
    EXPECT_TRUE(refused.startsWith(image) || refused == localUrl.toString()) << refused.toStdString();
  const QVariant read = display->Viewer()->Browser()->document()->resource(QTextDocument::ImageResource, localUrl);
  EXPECT_TRUE(read.value<QByteArray>().isEmpty() && read.value<QImage>().isNull()) << "the local picture was read";
}

// A right click in the viewer's page is the message display's: its menu of
// the message's commands (with the format popup), not the page's own menu
// of Copy and Select all.
TEST_F(MeldungsAnzeigeTest, ARightClickInTheViewersPageShowsTheMessagesMenu) {
  auto hit = Message(u"h", u"Die Festspiele haben ihr Programm vorgestellt.", 0);
  hit->htmlTemplate = CString(u"<html><body><h2>Programm</h2>%%INHALT%%</body></html>");
  hit->meldungsFormat = kMessageFormatHtml;
  display->SetItem(hit);
  ASSERT_TRUE(display->IsViewerShown());
  QWidget* const page = display->Viewer()->Browser()->viewport();
  QStringList items;
  bool submenu = false;
  // The menu runs a loop of its own: read and closed from within it.
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return;
    poll.stop();
    for (const QAction* action : menu->actions()) {
      if (!action->isSeparator()) items << action->text();
      submenu = submenu || action->menu();
    }
    menu->close();
  });
  poll.start(5);
  const QPoint at(40, 20);
  QContextMenuEvent click(QContextMenuEvent::Mouse, at, page->mapToGlobal(at));
  QApplication::sendEvent(page, &click);
  EXPECT_TRUE(click.isAccepted());
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "the page's own menu";
  ASSERT_TRUE(zuitest::pumpUntil([&] { return !poll.isActive(); }));
  EXPECT_TRUE(submenu) << items.join(u'|').toStdString();
  EXPECT_GE(items.size(), 4) << items.join(u'|').toStdString();
}

// The Kiv edition's message in the HTML format is the service's whole page:
// shown as a page, not as its markup, with its script and picture dead.
TEST_F(MeldungsAnzeigeTest, TheServicesHtmlPageIsShownAsAPage) {
  QTcpServer remote;
  ASSERT_TRUE(remote.listen(QHostAddress::LocalHost));
  int requests = 0;
  QObject::connect(&remote, &QTcpServer::newConnection, [&] { ++requests; });
  services.kiv = true;
  auto hit = Message(u"k", u"", 0);
  hit->meldungsFormat = kMessageFormatHtml;
  hit->text = CString(QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Demo</title>"
                                     "<script>document.title='x'</script></head>\n<body>\n<h1>Festspiele</h1>"
                                     "<p>Das <b>Programm</b> &amp; die G\u00E4ste.</p><img src=\"http://127.0.0.1:%1/p.png\">"
                                     "</body></html>\n")
                          .arg(remote.serverPort())
                          .toStdU16String());
  display->SetItem(hit);
  ASSERT_TRUE(display->IsViewerShown());
  pump(100);
  zuitest::saveArtefact(zuitest::grabWidget(display), QStringLiteral("Message_kiv_html_page"));
  const QString shown = display->Viewer()->PlainText();
  EXPECT_TRUE(shown.contains(QStringLiteral("Festspiele"))) << shown.toStdString();
  EXPECT_TRUE(shown.contains(QStringLiteral("Das Programm & die G\u00E4ste."))) << shown.toStdString();
  for (const char* markup : {"<h1>", "<p>", "&lt;", "&amp;", "DOCTYPE", "document.title"})
    EXPECT_FALSE(shown.contains(QLatin1String(markup))) << markup;
  EXPECT_EQ(requests, 0);
  // Copy, save and find read the page's text, not its markup.
  EXPECT_FALSE(QString::fromStdU16String(display->Parsed().GetText().str()).contains(QStringLiteral("<h1>")));
  EXPECT_TRUE(QString::fromStdU16String(display->Parsed().GetText().str()).contains(QStringLiteral("Festspiele")));
}

// Saved as HTML, the message is its page in the save template: the
// service's markup keeps what a reader draws and loses what runs or leads
// away, the meta text stays text; an existing file is replaced only when agreed.
TEST_F(MeldungsAnzeigeTest, SavedAsHtmlTheMessageIsItsPage) {
  services.kiv = true;
  const QString path = outtest::ArtefactPath(QStringLiteral("message-saved.html"));
  QFile::remove(path);
  auto readBack = [&] {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  };
  auto hit = Message(u"s", u"", 0);
  hit->meldungsFormat = kMessageFormatHtml;
  const QString page = QStringLiteral(
      "<!DOCTYPE html>\n<html><head><script>steal()</script></head><body onload=\"x()\"><h1>Festspiele</h1>"
      "<p>G\u00E4ste</p><script>alert(1)</script><a href=\"file:///etc/passwd\">Datei</a></body></html>\n");
  hit->text = CString((page + QStringLiteral(u"\u00BFBR---\u00BFBRQuelle: A & B <b>")).toStdU16String());
  hit->htmlSaveTemplate = u"<html><head><meta charset=\"utf-8\"></head><body><div>%%INHALT%%</div></body></html>";
  display->SetItem(hit);
  ASSERT_TRUE(display->SaveAsHtml(path));
  QString saved = readBack();
  EXPECT_TRUE(saved.startsWith(QStringLiteral(u"<html><head><meta charset=\"utf-8\"></head><body><div>"))) << saved.toStdString();
  for (const char* kept : {"Festspiele", "G\u00E4ste", "Datei", "Quelle: A &amp; B &lt;b&gt;"})
    EXPECT_TRUE(saved.contains(QString::fromUtf8(kept))) << kept << "\n" << saved.toStdString();
  for (const char* gone : {"<script", "steal", "alert", "onload", "file:", "<b>"})
    EXPECT_FALSE(saved.contains(QLatin1String(gone), Qt::CaseInsensitive)) << gone << "\n" << saved.toStdString();

  zuitest::ScriptedMessageBoxes boxes;
  hit->text = u"<p>Programm &amp; G\u00E4ste</p>";
  display->SetItem(hit);
  boxes.answer(IDNO);
  EXPECT_FALSE(display->SaveAsHtml(path));
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_TRUE(boxes.shown()[0].text.contains(path));
  EXPECT_EQ(readBack(), saved) << "a declined overwrite keeps the file";
  boxes.answer(IDYES);
  ASSERT_TRUE(display->SaveAsHtml(path));
  saved = readBack();
  EXPECT_TRUE(saved.contains(QStringLiteral(u"Programm &amp; G\u00E4ste"))) << saved.toStdString();
  EXPECT_TRUE(saved.endsWith(QStringLiteral(u"</div></body></html>"))) << saved.toStdString();

  // A message without text writes nothing and is no failure.
  QFile::remove(path);
  hit->text.Empty();
  display->SetItem(hit);
  EXPECT_TRUE(display->SaveAsHtml(path));
  EXPECT_FALSE(QFile::exists(path));
}

TEST_F(MeldungsAnzeigeTest, TheMailCommandWaitsForTheProgramsMailAndSendsTheMessage) {
  auto hit = Message(u"m", kMarkup, 0);
  hit->number = u"dpa 0042";
  display->SetItem(hit);
  EXPECT_FALSE(display->Router().query(msgcmd::SendByMail).enabled());
  services.mailer = true;
  ASSERT_TRUE(display->Router().query(msgcmd::SendByMail).enabled());
  display->Router().execute(msgcmd::SendByMail);
  ASSERT_EQ(services.mails.size(), 1u);
  EXPECT_EQ(services.mails[0].first, QStringLiteral("Agentur : Stadtwerke investieren in Windenergie - dpa 0042"));
  EXPECT_TRUE(services.mails[0].second.startsWith(QStringLiteral("M\u00FCnchen (DPA)")));
  EXPECT_TRUE(services.mails[0].second.contains(QStringLiteral("\r\nAnfragen an"))) << "line ends of a mail";
}

TEST_F(MeldungsAnzeigeTest, CopyPutsRtfAndPlainTextAndTheSelectionAlone) {
  display->SetItem(Message(u"c", kMarkup, 0));
  display->CopyToClipboard(false);
  const QMimeData* data = QApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  EXPECT_TRUE(data->data(QStringLiteral("text/rtf")).startsWith("{\\rtf1"));
  EXPECT_TRUE(data->text().startsWith(QStringLiteral("M\u00FCnchen (DPA)")));
  EXPECT_TRUE(data->text().contains(QStringLiteral("\nAnfragen an")));
  QTextCursor selection(Text().document());
  selection.setPosition(0);
  selection.setPosition(7, QTextCursor::KeepAnchor);
  Text().setTextCursor(selection);
  display->CopyToClipboard(false);
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("M\u00FCnchen"));
  display->Router().execute(msgcmd::CopyArticle);
  EXPECT_TRUE(QApplication::clipboard()->text().endsWith(QStringLiteral("Der Wind dreht.")));
}

TEST_F(MeldungsAnzeigeTest, SavesTheMessageOrItsSelection) {
  display->SetItem(Message(u"v", kMarkup, 0));
  const QString txt = outtest::ArtefactPath(QStringLiteral("message-saved.txt"));
  const QString rtf = outtest::ArtefactPath(QStringLiteral("message-saved.rtf"));
  QFile::remove(txt);
  QFile::remove(rtf);
  ASSERT_TRUE(display->SaveAs(txt, QStringLiteral("txt")));
  ASSERT_TRUE(display->SaveAs(rtf, QStringLiteral("rtf")));
  QFile a(txt), b(rtf);
  ASSERT_TRUE(a.open(QIODevice::ReadOnly));
  ASSERT_TRUE(b.open(QIODevice::ReadOnly));
  const QString written = QString::fromUtf8(a.readAll());
  EXPECT_TRUE(written.contains(QStringLiteral("Stadtwerke M\u00FCnchen investieren"))) << written.toStdString();
  EXPECT_TRUE(b.readAll().startsWith("{\\rtf1"));
  // Only the selection.
  QTextCursor selection(Text().document());
  selection.setPosition(0);
  selection.setPosition(7, QTextCursor::KeepAnchor);
  Text().setTextCursor(selection);
  zuitest::ScriptedMessageBoxes boxes;
  boxes.answer(IDYES); // the file exists: overwrite
  ASSERT_TRUE(display->SaveAs(txt, QStringLiteral("txt"), true));
  a.close();
  ASSERT_TRUE(a.open(QIODevice::ReadOnly));
  const QString selected = QString::fromUtf8(a.readAll());
  EXPECT_TRUE(selected.contains(QStringLiteral("M\u00FCnchen")));
  EXPECT_FALSE(selected.contains(QStringLiteral("Stadtwerke")));
}

TEST_F(MeldungsAnzeigeTest, FindsFromTheCaretWrappingOnceAndJumpsToSearchHits) {
  display->SetItem(Message(u"f", kMarkup, 0));
  EXPECT_EQ(display->FindFromCaret(QStringLiteral("Wind"), {}), 1);
  EXPECT_EQ(Text().textCursor().selectedText(), QStringLiteral("Wind"));
  const int first = Text().textCursor().selectionStart();
  EXPECT_EQ(display->FindFromCaret(QStringLiteral("Wind"), {}), 1);
  EXPECT_GT(Text().textCursor().selectionStart(), first);
  while (Text().textCursor().selectionStart() != first) ASSERT_EQ(display->FindFromCaret(QStringLiteral("Wind"), {}), 1);
  zuitest::ScriptedMessageBoxes boxes;
  boxes.answer(IDOK);
  EXPECT_EQ(display->FindFromCaret(QStringLiteral("Sturmflut"), {}), 2);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Es wurde keine entsprechende Textstelle gefunden."));
  // The search-hit mark "Wind" at the end.
  EXPECT_EQ(display->GotoNextMark(true), 1);
  EXPECT_EQ(Text().textCursor().selectedText(), QStringLiteral("Wind"));
  EXPECT_EQ(display->GotoNextMark(false), 3);
}

TEST_F(MeldungsAnzeigeTest, PrintsTheMessageToPdf) {
  ASSERT_TRUE(zavtest::ToolsInstalled({"pdftotext", "pdftoppm"}));
  display->SetItem(Message(u"p", kMarkup, 0));
  const QString path = outtest::ArtefactPath(QStringLiteral("message-printed.pdf"));
  QString text, out;
  ASSERT_TRUE(PrintedText(*display, path, text));
  EXPECT_TRUE(text.contains(QStringLiteral("Die Stadtwerke M\u00FCnchen investieren"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Klimaschutz")));
  ASSERT_TRUE(outtest::RunTool(QStringLiteral("pdftoppm"),
                               {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("50"), path,
                                path.left(path.size() - 4)},
                               out));
}

// The HTML presentation prints its page as the viewer shows it, over as many pages as it needs.
TEST_F(MeldungsAnzeigeTest, PrintsTheHtmlPageToPdf) {
  ASSERT_TRUE(zavtest::ToolsInstalled({"pdftotext", "pdfinfo"}));
  services.kiv = true;
  auto hit = Message(u"hp", u"", 0);
  hit->meldungsFormat = kMessageFormatHtml;
  QString page = QStringLiteral("<html><body><h1>Festspiele</h1>");
  for (int i = 1; i <= 120; ++i) page += QStringLiteral("<p>Absatz %1 des Programms.</p>").arg(i);
  hit->text = CString((page + QStringLiteral("</body></html>")).toStdU16String());
  display->SetItem(hit);
  ASSERT_TRUE(display->IsViewerShown());
  const QString path = outtest::ArtefactPath(QStringLiteral("message-html-printed.pdf"));
  QString text, info;
  ASSERT_TRUE(PrintedText(*display, path, text));
  EXPECT_TRUE(text.contains(QStringLiteral("Festspiele"))) << text.left(200).toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Absatz 120 des Programms."))) << "the page's end is printed";
  EXPECT_FALSE(text.contains(QStringLiteral("<p>")));
  ASSERT_TRUE(outtest::RunTool(QStringLiteral("pdfinfo"), {path}, info));
  EXPECT_FALSE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n")))) << info.toStdString();
}

} // namespace

namespace {

TEST_F(MeldungsAnzeigeTest, BoldMarkupIsShownBold) {
  display->SetItem(Message(u"f", u"\u00BFF1Berlin: Haushalt 2027\u00BFF0\u00BFBR\u00BFBRDer Bundestag ber\u00E4t."));
  pump(30);
  zuitest::saveArtefact(zuitest::grabWidget(display), QStringLiteral("Message_bold_title"));
  QTextCursor title(Text().document());
  title.setPosition(3);
  QTextCursor body(Text().document());
  body.setPosition(Text().document()->toPlainText().indexOf(u"Bundestag") + 3);
  EXPECT_GE(title.charFormat().fontWeight(), QFont::Bold);
  EXPECT_EQ(QFontInfo(title.charFormat().font()).weight(), QFont::Bold) << "the face is drawn bold";
  EXPECT_LT(body.charFormat().fontWeight(), QFont::Bold);
}

} // namespace

namespace {

std::shared_ptr<CShownMessage> MailHit(const char16_t* key, const char16_t* messageId) {
  auto hit = Message(key, u"Die Mail als Text des Dienstes.", 0);
  hit->typ = kHitTypeEMail;
  hit->emailMessageId = messageId;
  hit->emailMailbox = u"INBOX\\Redaktion";
  return hit;
}

EMailData ServerMail(const QString& id, const QString& subject) {
  EMailData mail;
  mail.emailConnection = QStringLiteral("IMAP");
  mail.messageId = id;
  mail.from = QStringLiteral("Pressestelle");
  mail.fromAddress = QStringLiteral("presse@example.org");
  mail.to = {QStringLiteral("redaktion@example.org")};
  mail.subject = subject;
  mail.sentDate = QStringLiteral("05.03.2024, 14:30");
  mail.htmlBody = QStringLiteral("<html><body><p>Einladung zur Pressekonferenz</p></body></html>");
  mail.attachments = {{QStringLiteral("programm.pdf"), 0, QString()}};
  return mail;
}

// At the monitoring station a mail hit shows its text at once and the mail
// itself once a worker fetched it; an answer for a hit shown before changes
// nothing, and a mail not found leaves the text.
TEST_F(MeldungsAnzeigeTest, AMailOfTheMonitoringStationIsFetchedAndShownWithItsHeader) {
  services.mailConnection = true;
  services.mailsOnServer.insert(QStringLiteral("<m1@x>"), ServerMail(QStringLiteral("<m1@x>"), QStringLiteral("Einladung")));
  services.mailsOnServer.insert(QStringLiteral("<m2@x>"), ServerMail(QStringLiteral("<m2@x>"), QStringLiteral("Zweite")));

  display->SetItem(MailHit(u"m1", u"<m1@x>"), true, displaymode::MonitoringStation, true);
  EXPECT_FALSE(display->IsViewerShown()) << "the text stands until the mail arrives";
  EXPECT_TRUE(display->Parsed().ToPlainText(0).str().find(u"Text des Dienstes") != std::u16string::npos);
  ASSERT_EQ(services.workers.size(), 1u);
  const auto shown = std::count_if(pane.records.begin(), pane.records.end(),
                                   [](const auto& r) { return r.message == WM_MELDUNG_HITSHOWN; });
  EXPECT_EQ(shown, 1) << "the monitoring list learns the hit is shown";
  RunWorkers();
  EXPECT_EQ(services.fetches, QStringList{QStringLiteral("<m1@x>|INBOX\\Redaktion|10")});
  ASSERT_TRUE(display->IsViewerShown());
  CMapiEmailViewerDlg& viewer = *display->Viewer();
  EXPECT_TRUE(viewer.IsHeaderShown());
  EXPECT_EQ(viewer.Mail().subject, QStringLiteral("Einladung"));
  EXPECT_EQ(viewer.Sender().fromText, QStringLiteral("Pressestelle<presse@example.org>"));
  EXPECT_EQ(viewer.AttachmentList()->count(), 1);
  EXPECT_TRUE(viewer.PlainText().contains(QStringLiteral("Pressekonferenz")));
  pump(50);
  zuitest::saveArtefact(zuitest::grabWidget(display), QStringLiteral("Message_mail_presentation"));
  // Its mail goes to the mail program as the mail's text, not as its markup.
  QString body, subject;
  ASSERT_TRUE(display->GetEmailText(body, subject));
  EXPECT_TRUE(body.contains(QStringLiteral("Einladung zur Pressekonferenz"))) << body.toStdString();
  EXPECT_FALSE(body.contains(u'<'));
  // Printed, the mail's page comes under its header.
  QString printed;
  ASSERT_TRUE(PrintedText(*display, outtest::ArtefactPath(QStringLiteral("message-mail-printed.pdf")), printed));
  EXPECT_TRUE(printed.contains(QStringLiteral("presse@example.org")) && printed.contains(QStringLiteral("Einladung")))
      << printed.toStdString();
  EXPECT_TRUE(printed.contains(QStringLiteral("Pressekonferenz")));
  EXPECT_LT(printed.indexOf(QStringLiteral("presse@example.org")), printed.indexOf(QStringLiteral("Pressekonferenz")));

  // The first hit's mail arrives after the second hit is shown: it is dropped.
  display->SetItem(MailHit(u"m2", u"<m2@x>"), true, displaymode::MonitoringStation);
  auto late = std::move(services.workers);
  services.workers.clear();
  display->SetItem(MailHit(u"m3", u"<gone@x>"), true, displaymode::MonitoringStation);
  for (auto& work : late) work();
  pump();
  EXPECT_FALSE(display->IsViewerShown()) << "the second hit's mail is not the third hit's";
  RunWorkers();
  EXPECT_FALSE(display->IsViewerShown()) << "a mail not found leaves the text";
  EXPECT_FALSE(display->NoText());

  // Elsewhere than at the monitoring station, and without a connection, nothing is fetched.
  services.fetches.clear();
  display->SetItem(MailHit(u"m1", u"<m1@x>"), true, 1);
  services.mailConnection = false;
  display->SetItem(MailHit(u"m1", u"<m1@x>"), true, displaymode::MonitoringStation);
  RunWorkers();
  EXPECT_TRUE(services.fetches.isEmpty());
  EXPECT_FALSE(display->IsViewerShown());
}

// Settings that name no way to mail are asked for after the row is shown,
// never from inside the display's own call (the question's event loop could
// show another row in the middle of it), and only for the row still shown.
TEST_F(MeldungsAnzeigeTest, MissingMailSettingsAreAskedForAfterTheRowIsShown) {
  services.connectWhenAsked = true;
  services.mailsOnServer.insert(QStringLiteral("<m1@x>"), ServerMail(QStringLiteral("<m1@x>"), QStringLiteral("Einladung")));
  display->SetItem(MailHit(u"m1", u"<m1@x>"), true, displaymode::MonitoringStation, true);
  display->SetItem(MailHit(u"m2", u"<m2@x>"), true, 1); // another row before the question
  EXPECT_EQ(services.asks, 0) << "not asked inside the display's call";
  pump();
  EXPECT_EQ(services.asks, 0) << "the row it was for is no longer shown";

  display->SetItem(MailHit(u"m1", u"<m1@x>"), true, displaymode::MonitoringStation, true);
  EXPECT_EQ(services.asks, 0);
  EXPECT_TRUE(services.workers.empty()) << "no fetch without a connection";
  pump();
  EXPECT_EQ(services.asks, 1);
  RunWorkers();
  EXPECT_EQ(services.fetches, QStringList{QStringLiteral("<m1@x>|INBOX\\Redaktion|10")});
  EXPECT_TRUE(display->IsViewerShown()) << "the mail shows once the settings are there";
}

} // namespace

namespace {

// The folder entries add the shown hit through the pane, where the
// connection allows folders and not at the monitoring station.
TEST_F(MeldungsAnzeigeTest, AHitGoesToAFolderOnlyWhereFoldersAreAllowed) {
  display->SetPaneAnswers(true);
  MessageMenuFacts facts;
  facts.foldersAllowed = true;
  facts.folders = {QStringLiteral("Wahl"), QStringLiteral("Sport")};
  display->SetMenuFacts([&] { return facts; });
  display->SetItem(Message(u"f", u"Text"), true, 0);
  EXPECT_TRUE(display->AddToAblage(QStringLiteral("Wahl")));
  EXPECT_EQ(folders, QStringList{QStringLiteral("Wahl")});
  display->SetItem(Message(u"f", u"Text"), true, displaymode::MonitoringStation);
  EXPECT_FALSE(display->AddToAblage(QStringLiteral("Sport"))) << "the station's folders are the monitoring ones";
  facts.foldersAllowed = false;
  display->SetItem(Message(u"f", u"Text"), true, 0);
  EXPECT_FALSE(display->AddToAblage(QStringLiteral("Sport")));
  EXPECT_EQ(folders.size(), 1);
  // Out of the folder the tab shows; while option 79 asks, only with the reader's yes.
  facts.foldersAllowed = true;
  services.options[msgopt::AblageTreffersDelete] = 0;
  display->SetItem(Message(u"f", u"Text"), true, displaymode::Folders);
  EXPECT_TRUE(display->RemoveFromAblage());
  EXPECT_EQ(folders.last(), QStringLiteral("-"));
  services.options[msgopt::AblageTreffersDelete] = 1;
  bool asked = false;
  zuitest::whenModalShows([&](QWidget* box) {
    asked = true;
    box->close();
  });
  EXPECT_FALSE(display->RemoveFromAblage()) << "a question closed is no yes";
  EXPECT_TRUE(asked);
  EXPECT_EQ(folders.size(), 2);
  // The commands of what the program does not have yet stay off.
  zui::CmdUI note(msgmenu::Note);
  display->onUpdateCommand(note);
  EXPECT_FALSE(note.enabled());
}

} // namespace

namespace {

TEST_F(MeldungsAnzeigeTest, ShowWhereFoundWalksTheSearchHitsAndWrapsAtTheEnd) {
  services.options[msgopt::FoundEndOfDocumentSound] = 0;
  display->SetItem(Message(u"w", kMarkup, 0), true, 0);
  EXPECT_EQ(display->ShowWhereFound(), msgfind::Found);
  const QTextCursor first = Text().textCursor();
  EXPECT_EQ(first.selectedText(), QStringLiteral("Wind"));
  EXPECT_EQ(display->ShowWhereFound(), msgfind::Found) << "from the end back to the first hit";
  EXPECT_EQ(Text().textCursor().selectionStart(), first.selectionStart());
}

} // namespace

namespace {

// An HTML attachment opens in the display's viewer, as safely as a message's page.
TEST_F(MeldungsAnzeigeTest, AnAttachmentsFileIsShownInTheViewer) {
  display->SetItem(Message(u"a", u"Text"), true, 0);
  const QString path = outtest::ArtefactPath(QStringLiteral("message-attachment.html"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("<html><body><p>Programmheft</p><img src=\"message-local-picture.png\"></body></html>");
  file.close();
  EXPECT_FALSE(display->ShowViewerFile(path + QStringLiteral(".missing")));
  EXPECT_FALSE(display->IsViewerShown());
  ASSERT_TRUE(display->ShowViewerFile(path));
  EXPECT_TRUE(display->IsViewerShown());
  EXPECT_FALSE(display->Viewer()->IsHeaderShown());
  EXPECT_TRUE(display->Viewer()->PlainText().contains(QStringLiteral("Programmheft")));
  pump(50);
  EXPECT_EQ(display->Viewer()->Browser()->RefusedLoads().size(), 1) << "the picture beside the file is not read";
}

} // namespace

namespace {

// The viewer's zoom is the program's factor: Ctrl and the wheel step it as
// the zoom commands do, from 10 to 1000 per cent.
TEST_F(MeldungsAnzeigeTest, TheViewersZoomStepsTheOptionWithinItsLimits) {
  auto hit = Message(u"z", u"<html><body><p>Seite</p></body></html>", 0);
  hit->meldungsFormat = kMessageFormatHtml;
  display->SetItem(hit);
  ASSERT_TRUE(display->IsViewerShown());
  struct Step {
    DWORD from;
    UINT command;
    DWORD to;
  } steps[] = {{995, msgcmd::ZoomIn, 1000}, {1000, msgcmd::ZoomIn, 1000}, {15, msgcmd::ZoomOut, 10},
               {10, msgcmd::ZoomOut, 10}, {100, msgcmd::LinkedArticles, 110}};
  for (const Step& step : steps) {
    services.options[msgopt::HtmlZoomFactor] = step.from;
    display->onCommand(step.command);
    EXPECT_EQ(services.options[msgopt::HtmlZoomFactor], step.to) << step.from << ' ' << step.command;
    EXPECT_EQ(display->Viewer()->ZoomFactor(), static_cast<int>(step.to));
  }
  services.options[msgopt::HtmlZoomFactor] = 100;
  QWidget* page = display->Viewer()->Browser()->viewport();
  const QPointF at(20, 20);
  QWheelEvent away(at, page->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::ControlModifier,
                   Qt::NoScrollPhase, false);
  QApplication::sendEvent(page, &away);
  EXPECT_EQ(services.options[msgopt::HtmlZoomFactor], 110u);
  QWheelEvent toward(at, page->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::ControlModifier,
                     Qt::NoScrollPhase, false);
  QApplication::sendEvent(page, &toward);
  EXPECT_EQ(services.options[msgopt::HtmlZoomFactor], 100u);
}


TEST(MessageHtmlPage, AStyleSheetLaidOverAPageGoesFirstAndCannotCloseItsElement) {
  struct Case {
    const char* name;
    QString page, sheet;
    QString expected;
  };
  const QString own = QStringLiteral("<style>h1{color:red}</style>");
  const std::vector<Case> cases = {
      {"before the page's own", QStringLiteral("<html><head>") + own + QStringLiteral("</head><body>x</body></html>"),
       QStringLiteral("h1{color:green}"),
       QStringLiteral("<style type=\"text/css\">\nh1{color:green}\n</style><html><head>") + own +
           QStringLiteral("</head><body>x</body></html>")},
      {"a sheet ending the element is escaped", QStringLiteral("<p>x</p>"), QStringLiteral("p{}</style><script>"),
       QStringLiteral("<style type=\"text/css\">\np{}<\\/style><script>\n</style><p>x</p>")},
      {"no sheet leaves the page", QStringLiteral("<p>x</p>"), QStringLiteral(" \n"), QStringLiteral("<p>x</p>")},
  };
  for (const Case& c : cases) EXPECT_EQ(WithStyleSheetLast(c.page, c.sheet), c.expected) << c.name;
}

// The Kiv edition shows the service's page in the service's look: its style
// sheet file wins over the page's own styles.
TEST_F(MeldungsAnzeigeTest, TheKivEditionLaysTheServicesStyleSheetOverItsPage) {
  const QString css = outtest::ArtefactPath(QStringLiteral("kiv-pages.css"));
  {
    QFile file(css);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("h1 { color: #00aa00; }\n");
  }
  auto headingColour = [&](const CString& sheetFile) {
    auto hit = Message(u"css", u"", 0);
    hit->meldungsFormat = kMessageFormatHtml;
    hit->text = u"<html><head><style>h1 { color: #ff0000; }</style></head><body><h1>Festspiele</h1></body></html>";
    hit->htmlStyleSheetFile = sheetFile;
    display->SetItem(hit);
    const QTextCursor found = display->Viewer()->Browser()->document()->find(QStringLiteral("Festspiele"));
    return found.isNull() ? QString() : found.charFormat().foreground().color().name();
  };
  services.kiv = true;
  EXPECT_EQ(headingColour(CString(css.toStdU16String())), QStringLiteral("#00aa00"));
  EXPECT_EQ(headingColour(u"/nonexistent/kiv.css"), QStringLiteral("#ff0000")) << "no sheet: the page's own look";
}

// Each page the Kiv edition writes while it reads messages as HTML takes the
// stored zoom factor; otherwise the viewer keeps its own.
TEST_F(MeldungsAnzeigeTest, TheKivEditionReadingHtmlZoomsEveryWrittenPage) {
  struct Case {
    const char* name;
    bool kiv;
    DWORD messageFormat;
    int expected;
  };
  EMailData mail;
  mail.messageId = QStringLiteral("<z@example.org>");
  mail.emailConnection = QStringLiteral("IMAP");
  mail.htmlBody = QStringLiteral("<html><body><p>Termine</p></body></html>");
  services.options[msgopt::HtmlZoomFactor] = 150;
  for (const Case& c : {Case{"Kiv reading HTML", true, 9, 150}, Case{"Kiv reading text", true, 5, 120},
                        Case{"another edition", false, 9, 120}}) {
    services.kiv = c.kiv;
    services.options[msgopt::MessageFormat] = c.messageFormat;
    CMapiEmailViewerDlg* viewer = display->Viewer();
    viewer->SetZoomFactor(120);
    viewer->SetMail(mail, false);
    EXPECT_EQ(viewer->ZoomFactor(), c.expected) << c.name << ", a mail";
    viewer->SetZoomFactor(120);
    viewer->ShowHtml(QStringLiteral("<p>Seite</p>"));
    EXPECT_EQ(viewer->ZoomFactor(), c.expected) << c.name << ", a page";
  }
}

// The longest the UI thread went without turning to a timer of its own, from
// Restart() on: what a user would wait for the window to answer.
class CAnswerProbe {
 public:
  CAnswerProbe() {
    m_timer.setInterval(5);
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
      const qint64 now = m_clock.elapsed();
      m_largest = std::max(m_largest, now - m_last);
      m_last = now;
      ++m_turns;
    });
    m_clock.start();
    m_timer.start();
  }
  void Restart() {
    m_last = m_clock.elapsed();
    m_largest = 0;
  }
  // Runs the work in the event loop and waits until it is done and the timer turned once more.
  void Run(const std::function<void()>& work) {
    bool done = false;
    QTimer::singleShot(0, [&] {
      work();
      done = true;
    });
    ASSERT_TRUE(zuitest::pumpUntil([&] { return done; }, 60000));
    const long turns = m_turns;
    ASSERT_TRUE(zuitest::pumpUntil([&] { return m_turns > turns; }));
  }
  qint64 Largest() const { return m_largest; }

 private:
  QTimer m_timer;
  QElapsedTimer m_clock;
  qint64 m_last = 0, m_largest = 0;
  long m_turns = 0;
};

// The text of the document's last paragraph and where it starts.
QTextBlock LastBlock(CRichEdit2Ctrl& text) { return text.document()->lastBlock(); }

int LongestBlock(CRichEdit2Ctrl& text) {
  int longest = 0;
  for (QTextBlock b = text.document()->begin(); b.isValid(); b = b.next()) longest = std::max(longest, b.length());
  return longest;
}

// Clicks the link whose text begins with `label` in the last paragraph, scrolled into view.
void ClickPartLink(CRichEdit2Ctrl& text, const QString& label) {
  const QTextBlock last = LastBlock(text);
  const qsizetype at = last.text().indexOf(label);
  ASSERT_GE(at, 0) << last.text().toStdString();
  QTextCursor cursor(text.document());
  cursor.setPosition(last.position() + static_cast<int>(at) + 2);
  text.setTextCursor(cursor);
  text.ensureCursorVisible();
  pump();
  zuitest::click(text.viewport(), PointOf(text, last.position() + static_cast<int>(at) + 2));
  pump();
}

// A title of a megabyte without a break and a text of ten on one line: the
// pane lays out a bounded part in bounded lines, and the window answers
// within a second all the while; the link after the part shows the next one
// and the one after that goes back.
TEST_F(MeldungsAnzeigeTest, AMegabyteTitleAndATenMegabyteLineAreShownAPartAtATimeWhileTheWindowAnswers) {
  CAnswerProbe probe;
  auto title = Message(u"long-title", u"");
  const QString longTitle(1 << 20, u'T');
  title->titel = CString(longTitle.toStdU16String());
  probe.Restart();
  probe.Run([&] { display->SetItem(title); });
  probe.Run([&] { zuitest::grabWidget(display); });
  EXPECT_LT(probe.Largest(), 1000) << "ms without an answer showing a 1 MB title";
  EXPECT_EQ(display->ShownPart().total, 1 << 20);
  EXPECT_LE(display->ShownPart().end, kMessagePartUnits);
  EXPECT_LE(LongestBlock(Text()), kMessageLineUnits + 1);

  auto text = Message(u"long-text", u"");
  const QString longLine = QStringLiteral(u"Anfang ") + QString(10 << 20, u'x');
  text->text = CString(longLine.toStdU16String());
  probe.Restart();
  probe.Run([&] { display->SetItem(text); });
  probe.Run([&] { zuitest::grabWidget(display); });
  EXPECT_LT(probe.Largest(), 1000) << "ms without an answer showing a 10 MB line";
  const MessagePart first = display->ShownPart();
  EXPECT_EQ(first.start, 0);
  EXPECT_LE(first.end, kMessagePartUnits);
  EXPECT_EQ(first.total, 7 + (10 << 20));
  EXPECT_TRUE(Text().document()->begin().text().startsWith(u"Anfang x"));
  EXPECT_LE(LongestBlock(Text()), kMessageLineUnits + 1);
  zuitest::saveArtefact(zuitest::grabWidget(display), QStringLiteral("Message_long_text_first_part"));

  // The line after the part goes on to the next one, and from there back.
  const QString next = zui::loadString(4701).section(u'%', 0, 0).trimmed();
  const QString back = zui::loadString(4702).section(u'%', 0, 0).trimmed();
  EXPECT_EQ(LastBlock(Text()).text().indexOf(back), -1) << "the first part has nothing before it";
  probe.Restart();
  probe.Run([&] { ClickPartLink(Text(), next); });
  EXPECT_LT(probe.Largest(), 1000) << "ms without an answer going on to the next part";
  EXPECT_EQ(display->ShownPart().start, first.end);
  EXPECT_LE(display->ShownPart().end - display->ShownPart().start, kMessagePartUnits);
  EXPECT_TRUE(services.opened.isEmpty()) << "the part's link opens nothing outside";
  zuitest::saveArtefact(zuitest::grabWidget(display), QStringLiteral("Message_long_text_second_part"));
  ClickPartLink(Text(), back);
  EXPECT_EQ(display->ShownPart().start, 0);
  EXPECT_EQ(display->ShownPart().end, first.end);

  // A text of a few lines is one part, shown as it was.
  display->SetItem(Message(u"short", kMarkup));
  EXPECT_EQ(display->ShownPart().end, display->ShownPart().total);
  EXPECT_FALSE(LastBlock(Text()).text().contains(next));
}

// Hostile texts in the pane: direction controls show as a mark where they
// stand and stacked marks are cut, at the positions of the text, so the marked
// terms after them stay where they are.
TEST_F(MeldungsAnzeigeTest, DirectionControlsShowAsAMarkAndStackedMarksAreCut) {
  const QString mark(QChar(0xFFFD)), acute(QChar(0x0301)), zws(QChar(0x200B));
  const struct {
    std::u16string text;
    QString shown;
  } cases[] = {
      {u"\u202Eevil\u202D txt.exe", mark + QStringLiteral(u"evil") + mark + QStringLiteral(u" txt.exe")},
      {u"Datei \u2066abc\u2069.pdf \u200E\u200F\u061C", QStringLiteral(u"Datei ") + mark + QStringLiteral(u"abc") + mark + QStringLiteral(u".pdf ") + mark + mark + mark},
      {u"Zalgo e" + std::u16string(3000, u'\u0301') + u" \u00BFS1Wind\u00BFS0",
       QStringLiteral(u"Zalgo e") + acute.repeated(4) + zws.repeated(2996) + QStringLiteral(u" Wind")},
  };
  for (const auto& c : cases) {
    display->SetItem(Message(u"hostile", c.text.c_str()));
    EXPECT_EQ(Text().document()->toPlainText(), c.shown);
  }
  // The term after the stack is where the text has it.
  ASSERT_EQ(Text().MetaTermRanges().size(), 1u);
  EXPECT_EQ(Text().document()->toPlainText().mid(Text().MetaTermRanges()[0].start, 4), QStringLiteral(u"Wind"));
}

} // namespace
