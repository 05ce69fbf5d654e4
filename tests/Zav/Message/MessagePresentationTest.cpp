// Which presentation a hit gets and what the hint says, the command states
// of the message display, and finding in a message (wrap results, search-hit
// marks) on a document built from the parsed text.
#include "Message/MessageCommands.h"
#include "Message/MessageContextMenu.h"
#include "Message/MessageSubmenus.h"
#include "Message/MessageDocument.h"
#include "Message/MessageFind.h"
#include "Message/MessageHtmlPage.h"
#include "Message/MessagePresentation.h"

#include <gtest/gtest.h>

#include <QTextDocument>

namespace {

using P = MessagePresentation;
using H = ChainHint;

TEST(MessagePresentation, Matrix) {
  struct Case {
    const char* name;
    PresentationInput in;
    P presentation;
    H hint;
    bool startCheck;
  };
  auto hit = [](auto&& change) {
    PresentationInput in;
    in.hasHit = true;
    change(in);
    return in;
  };
  const Case cases[] = {
      {"no hit", {}, P::Empty, H::Hidden, false},
      {"no hit in the Kiv edition: the empty viewer", [] { PresentationInput in; in.kiv = true; return in; }(), P::Html,
       H::Hidden, false},
      {"plain text without chain", hit([](auto&) {}), P::Text, H::Hidden, false},
      {"a chain starts the check", hit([](auto& in) { in.kettenart = 'K'; }), P::Text, H::Searching, true},
      {"a blank chain kind is none", hit([](auto& in) { in.kettenart = ' '; }), P::Text, H::Hidden, false},
      {"check off: the link at once", hit([](auto& in) { in.kettenart = 'K'; in.backgroundChainCheck = false; }),
       P::Text, H::Link, false},
      {"not signed in: searching, no check", hit([](auto& in) { in.kettenart = 'K'; in.loggedIn = false; }), P::Text,
       H::Searching, false},
      {"alerts show no hint", hit([](auto& in) { in.kettenart = 'K'; in.displayMode = 4; }), P::Text, H::Hidden, false},
      {"folders show no hint", hit([](auto& in) { in.kettenart = 'K'; in.displayMode = 5; }), P::Text, H::Hidden, false},
      {"monitoring inbox", hit([](auto& in) { in.kettenart = 'K'; in.displayMode = 6; }), P::Text, H::Hidden, false},
      {"monitoring station", hit([](auto& in) { in.kettenart = 'K'; in.displayMode = 8; }), P::Text, H::Hidden, false},
      {"HTML format", hit([](auto& in) { in.messageFormat = 9; in.kettenart = 'K'; }), P::Html, H::Hidden, false},
      {"a fetched mail", hit([](auto& in) {
         in.displayMode = 8; in.typ = 69; in.hasEmailId = true; in.hasMailConnection = true; in.mailFetched = true;
       }), P::EMail, H::Hidden, false},
      {"a mail not fetched is text", hit([](auto& in) {
         in.displayMode = 8; in.typ = 69; in.hasEmailId = true; in.hasMailConnection = true;
       }), P::Text, H::Hidden, false},
      {"a mail not fetched in the Kiv edition is its HTML", hit([](auto& in) {
         in.displayMode = 8; in.typ = 69; in.hasEmailId = true; in.hasMailConnection = true; in.kiv = true;
       }), P::Html, H::Hidden, false},
      {"a mail without connection in HTML format outside Kiv is text", hit([](auto& in) {
         in.displayMode = 8; in.typ = 69; in.hasEmailId = true; in.messageFormat = 9;
       }), P::Text, H::Hidden, false},
      {"mail auto-open off: an HTML mail hit is its HTML", hit([](auto& in) {
         in.displayMode = 8; in.typ = 69; in.hasEmailId = true; in.emailAutoOpen = false; in.messageFormat = 9;
       }), P::Html, H::Hidden, false},
  };
  for (const Case& c : cases) {
    const PresentationChoice choice = ChoosePresentation(c.in);
    EXPECT_EQ(choice.presentation, c.presentation) << c.name;
    EXPECT_EQ(choice.hint, c.hint) << c.name;
    EXPECT_EQ(choice.startChainCheck, c.startCheck) << c.name;
    EXPECT_EQ(choice.chainLink, c.hint != H::Searching) << c.name << ": linked articles wait for the check";
  }
}

TEST(MessagePresentation, TheChainCheckCountsTheHitItself) {
  bool link = true;
  EXPECT_EQ(HintAfterChainCheck(0, link), H::NothingFurther);
  EXPECT_FALSE(link);
  EXPECT_EQ(HintAfterChainCheck(1, link), H::NothingFurther);
  EXPECT_FALSE(link);
  EXPECT_EQ(HintAfterChainCheck(2, link), H::Link);
  EXPECT_TRUE(link);
}

// The HTML presentation's page: the service's markup stays markup, other text is escaped.
TEST(MessagePresentation, TheHtmlPageOfAMessage) {
  const QString page = QStringLiteral("\n<!DOCTYPE html>\n<html><body><h1>Festspiele</h1></body></html>");
  const QString frame = QStringLiteral("<html><body><div>%%INHALT%%</div></body></html>");
  struct Case {
    const char* name;
    QString text, htmlTemplate;
    bool markup;
    QString expected;
  };
  const Case cases[] = {
      {"a whole page as it stands, without the template", page, frame, true, page},
      {"an html element first, in any case", QStringLiteral("<HTML><p>a</p></HTML>"), frame, true,
       QStringLiteral("<HTML><p>a</p></HTML>")},
      {"a fragment of markup in the template", QStringLiteral("<p>Programm</p>"), frame, true,
       QStringLiteral("<html><body><div><p>Programm</p></div></body></html>")},
      {"a fragment without a template in a bare page", QStringLiteral("<p>x</p>"), QString(), true,
       QStringLiteral("<html><body><p>x</p></body></html>")},
      {"plain text is escaped", QStringLiteral("a <b> & c"), frame, false,
       QStringLiteral("<html><body><div>a &lt;b&gt; &amp; c</div></body></html>")},
      {"a page in plain text is text", page, frame, false, QString()},
      {"the meta text after the service's markup has its line breaks", QStringLiteral(u"<p>Bericht</p>\u00BFBR---\u00BFBRQuelle: DPA"),
       frame, true, QStringLiteral("<html><body><div><p>Bericht</p><br>---<br>Quelle: DPA</div></body></html>")},
      {"and after a whole page", page + QStringLiteral(u"\u00BFBRQuelle: DPA"), frame, true,
       page + QStringLiteral("<br>Quelle: DPA")},
      {"the meta text is text, not markup", QStringLiteral(u"<p>Bericht</p>\u00BFBR---\u00BFBRQuelle: A & B <i>C</i>"),
       frame, true,
       QStringLiteral("<html><body><div><p>Bericht</p><br>---<br>Quelle: A &amp; B &lt;i&gt;C&lt;/i&gt;</div></body></html>")},
      {"after a whole page too", page + QStringLiteral(u"\u00BFBRQuelle: <script>x()</script>"), frame, true,
       page + QStringLiteral("<br>Quelle: &lt;script&gt;x()&lt;/script&gt;")},
  };
  for (const Case& c : cases) {
    const QString got = HtmlPresentationPage(c.text, c.htmlTemplate, c.markup);
    if (c.expected.isNull()) EXPECT_TRUE(got.contains(QStringLiteral("&lt;h1&gt;"))) << c.name << ": " << got.toStdString();
    else EXPECT_EQ(got, c.expected) << c.name;
  }
}

TEST(MessageContextMenu, ItemsByEditionModeAndPane) {
  using I = ContextMenuItem;
  const I copy{I::Command, msgcmd::Copy}, save{I::Command, msgcmd::Save}, print{I::Command, msgcmd::Print};
  const I sep{I::Separator}, formats{I::FormatPopup}, linked{I::Command, msgcmd::LinkedArticles};
  const I terms{I::SearchTermPopup, msgcmd::SearchTermMenu}, back{I::Command, msgcmd::Back};
  const I del{I::Command, msgmenu::DeleteArticle}, closeTask{I::Command, msgmenu::CloseEditorialTask};
  const I similar{I::Command, msgcmd::SimilarDocuments}, logbook{I::Command, msgmenu::Logbook};
  const I nevoFolders{I::NevoFolderPopup, msgmenu::MoveToFolder}, note{I::Command, msgmenu::Note};
  const I restore{I::Command, msgmenu::RestoreToInbox}, portal{I::Command, msgmenu::Portal};
  const I folders{I::FolderPopup, msgmenu::AddToFolder}, fromFolder{I::Command, msgmenu::DeleteFromFolder};
  const I send{I::Command, msgmenu::SendArticle};
  struct Case {
    const char* name;
    ContextMenuInput in;
    std::vector<I> items;
  } cases[] = {
      {"in a search tab's pane", {0, false, true}, {copy, save, print, sep, formats, sep, linked, sep, terms, sep, back}},
      {"without a pane", {7, false, false}, {copy, save, print, sep, formats, sep, linked}},
      {"at the monitoring station",
       {8, false, true},
       {del, sep, formats, closeTask, similar, logbook, nevoFolders, note, restore, sep, terms, sep, copy, save, print}},
      {"a folder tab with folders, portal and sending",
       {5, false, true, true, true, true},
       {copy, save, print, sep, formats, sep, linked, portal, folders, fromFolder, send, sep, terms, sep, back}},
      {"the monitoring station with the editorial system and sending",
       {8, false, true, true, false, true, true},
       {del, sep, formats, sep, {I::Command, msgmenu::EditorialCopy}, {I::Command, msgmenu::EditorialUpdate},
        {I::Command, msgmenu::EditorialCorrect}, {I::Command, msgmenu::EditorialMetadata}, closeTask, similar, logbook,
        {I::StationPopup, msgmenu::SendArticle}, nevoFolders, note, restore, sep, terms, sep, copy, save, print}},
      {"Kiv in a search tab: its editorial entries without the link, folders only where allowed",
       {2, true, true, true, false, true},
       {copy, save, print, sep, {I::FormatPopup}, sep, linked, sep, {I::Command, msgmenu::EditorialCopy},
        {I::Command, msgmenu::EditorialCorrect}, sep, terms, sep, back}},
  };
  for (const Case& c : cases) EXPECT_EQ(MessageContextMenuItems(c.in), c.items) << c.name;

  struct Formats {
    int mode;
    bool kiv;
    std::vector<UINT> entries;
  } formatCases[] = {
      {0, false, {msgcmd::FormatFlowing, msgcmd::FormatStructured}},
      {8, false, {msgcmd::FormatFlowing}},
      {0, true, {msgcmd::FormatHtml}},
      {8, true, {msgcmd::FormatHtml}},
  };
  for (const Formats& c : formatCases) EXPECT_EQ(FormatPopupEntries(c.mode, c.kiv), c.entries) << c.mode << c.kiv;
}

TEST(MessageCommands, MailSubject) {
  EXPECT_EQ(MailSubject(QStringLiteral("DPA"), QStringLiteral("Haushalt"), QStringLiteral("dpa 0042")),
            QStringLiteral("DPA : Haushalt - dpa 0042"));
  EXPECT_EQ(MailSubject(QString(), QStringLiteral("Haushalt %1"), QStringLiteral("0042")), QStringLiteral("Haushalt %1 - 0042"));
}

TEST(MessageCommands, Table) {
  MessageCommandContext base;
  base.hasHit = true;
  base.noText = false;
  base.paneAnswers = true;
  base.paneSearches = true;
  base.similarSearch = true;
  base.mail = true;
  base.kettenart = 'K';
  struct Case {
    const char* name;
    UINT id;
    std::function<void(MessageCommandContext&)> change;
    bool enabled;
    int check;
  };
  const Case cases[] = {
      {"linked articles with a chain", msgcmd::LinkedArticles, [](auto&) {}, true, 0},
      {"linked articles while the check runs", msgcmd::LinkedArticles, [](auto& c) { c.chainLink = false; }, false, 0},
      {"linked articles without chain", msgcmd::LinkedArticlesBar, [](auto& c) { c.kettenart = 0; }, false, 0},
      {"linked articles in alerts", msgcmd::LinkedArticles, [](auto& c) { c.displayMode = 4; }, false, 0},
      {"linked articles without the pane's searches", msgcmd::LinkedArticles, [](auto& c) { c.paneSearches = false; },
       false, 0},
      {"similar documents without the pane's searches", msgcmd::SimilarDocuments,
       [](auto& c) { c.paneSearches = false; }, false, 0},
      {"back without a pane", msgcmd::Back, [](auto& c) { c.paneAnswers = false; }, false, 0},
      {"similar documents", msgcmd::SimilarDocuments, [](auto&) {}, true, 0},
      {"mail without the program's mail", msgcmd::SendByMail, [](auto& c) { c.mail = false; }, false, 0},
      {"mail", msgcmd::SendByMail, [](auto&) {}, true, 0},
      {"mail without a hit", msgcmd::SendByMail, [](auto& c) { c.hasHit = false; }, false, 0},
      {"forwarding the shown article", msgmenu::SendArticle, [](auto& c) { c.sendOn = true; }, true, 0},
      {"forwarding without a hit", msgmenu::SendArticle, [](auto& c) { c.sendOn = true; c.hasHit = false; }, false, 0},
      {"forwarding without the right to send on", msgmenu::SendArticle, [](auto&) {}, false, 0},
      {"similar documents without the center's similar search", msgcmd::SimilarDocuments,
       [](auto& c) { c.similarSearch = false; }, false, 0},
      {"similar documents without text", msgcmd::SimilarDocuments, [](auto& c) { c.noText = true; }, false, 0},
      {"similar documents at a station", msgcmd::SimilarDocuments, [](auto& c) { c.displayMode = 8; }, false, 0},
      {"back", msgcmd::Back, [](auto&) {}, true, 0},
      {"back in folders", msgcmd::Back, [](auto& c) { c.displayMode = 5; }, false, 0},
      {"back in alerts", msgcmd::Back, [](auto& c) { c.displayMode = 4; }, true, 0},
      {"abstract", msgcmd::Abstract, [](auto&) {}, true, 0},
      {"abstract shown is ticked", msgcmd::Abstract, [](auto& c) { c.abstractShown = true; }, true, 1},
      {"abstract not allowed", msgcmd::Abstract, [](auto& c) { c.abstractAllowed = false; }, false, 0},
      {"flowing text ticked", msgcmd::FormatFlowing, [](auto&) {}, true, 1},
      {"full format not ticked", msgcmd::FormatFull, [](auto&) {}, true, 0},
      {"structured ticked for format 4", msgcmd::FormatStructured, [](auto& c) { c.messageFormat = 4; }, true, 1},
      {"no tick while the abstract is shown", msgcmd::FormatFlowing, [](auto& c) { c.abstractShown = true; }, true, 0},
      {"full format off at a station", msgcmd::FormatFull, [](auto& c) { c.displayMode = 8; }, false, 0},
      {"HTML format outside Kiv", msgcmd::FormatHtml, [](auto&) {}, false, 0},
      {"HTML format in Kiv", msgcmd::FormatHtml, [](auto& c) { c.kiv = true; c.messageFormat = 9; }, true, 1},
      {"viewer zoom outside Kiv", msgcmd::ZoomIn, [](auto&) {}, false, 0},
      {"viewer zoom in Kiv with HTML", msgcmd::ZoomOut, [](auto& c) { c.kiv = true; c.optionMessageFormat = 9; }, true, 0},
      {"next article as the pane says", msgcmd::NextArticle, [](auto& c) { c.canMoveNext = true; }, true, 0},
      {"previous article as the pane says", msgcmd::PreviousArticle, [](auto&) {}, false, 0},
      {"copy without a hit", msgcmd::Copy, [](auto& c) { c.hasHit = false; }, false, 0},
      {"copy article", msgcmd::CopyArticle, [](auto&) {}, true, 0},
      {"search for a one-letter term", msgcmd::SearchTermMenu, [](auto& c) { c.wordAtCaretLength = 1; }, false, 0},
      {"search for a term", msgcmd::SearchTermMenu, [](auto& c) { c.wordAtCaretLength = 4; }, true, 0},
      {"editorial copy", msgmenu::EditorialCopy, [](auto& c) { c.editorial = true; }, true, 0},
      {"editorial copy without the hand-over", msgmenu::EditorialCopy, [](auto&) {}, false, 0},
      {"editorial copy at a station: the bar's", msgmenu::EditorialCopy, [](auto& c) { c.editorial = true; c.displayMode = 8; }, false, 0},
      {"editorial copy at a station while the bar's runs", msgmenu::EditorialCopy, [](auto& c) { c.stationZorb = true; c.displayMode = 8; }, true, 0},
      {"editorial copy at a station without a hit", msgmenu::EditorialCopy, [](auto& c) { c.stationZorb = true; c.displayMode = 8; c.hasHit = false; }, false, 0},
      {"add to the editorial system", msgcmd::ZorbAdd, [](auto& c) { c.editorial = true; }, true, 0},
      {"add to the editorial system at a station", msgcmd::ZorbAdd, [](auto& c) { c.editorial = true; c.displayMode = 8; }, true, 0},
      {"add without the hand-over", msgcmd::ZorbAdd, [](auto& c) { c.stationZorb = true; }, false, 0},
      {"add without a hit", msgcmd::ZorbAdd, [](auto& c) { c.editorial = true; c.hasHit = false; }, false, 0},
      {"editorial update at a station", msgmenu::EditorialUpdate, [](auto& c) { c.editorial = true; c.displayMode = 8; }, true, 0},
      {"editorial correction of a task", msgmenu::EditorialCorrect, [](auto& c) { c.editorial = true; c.editorialTask = true; }, false, 0},
      {"editorial copy of a task", msgmenu::EditorialCopy, [](auto& c) { c.editorial = true; c.editorialTask = true; }, true, 0},
      {"editorial metadata without a hit", msgmenu::EditorialMetadata, [](auto& c) { c.editorial = true; c.hasHit = false; }, false, 0},
  };
  for (const Case& c : cases) {
    MessageCommandContext context = base;
    c.change(context);
    const auto state = MessageCommandStateOf(c.id, context);
    ASSERT_TRUE(state.has_value()) << c.name;
    EXPECT_EQ(state->enabled, c.enabled) << c.name;
    EXPECT_EQ(state->check, c.check) << c.name;
  }
  EXPECT_FALSE(MessageCommandStateOf(4711, base).has_value());
}

class MessageFindTest : public ::testing::Test {
 protected:
  void Load(const char16_t* markup) {
    m_text.Parse(CString(markup), nullptr);
    CTripStringFormatter formatter;
    BuildMessageDocument(m_document, m_text, MessageDocumentStyle(formatter));
    m_selection = QTextCursor(&m_document);
  }
  QString Selected() const { return m_selection.selectedText(); }

  CTripString m_text;
  QTextDocument m_document;
  QTextCursor m_selection;
};

TEST_F(MessageFindTest, FromTheSelectionOnAndWrapping) {
  Load(u"Wind im Norden\u00BFBRweniger Wind im S\u00FCden");
  EXPECT_EQ(FindInDocument(m_document, m_selection, QStringLiteral("wind"), {}, false), msgfind::Found);
  EXPECT_EQ(m_selection.selectionStart(), 0);
  EXPECT_EQ(FindInDocument(m_document, m_selection, QStringLiteral("wind"), {}, false), msgfind::Found);
  EXPECT_EQ(m_selection.selectionStart(), 23) << "past the line break, which counts one";
  EXPECT_EQ(FindInDocument(m_document, m_selection, QStringLiteral("wind"), {}, false), msgfind::EndReached);
  EXPECT_EQ(m_selection.selectionStart(), 23) << "no match leaves the selection";
  EXPECT_EQ(FindInDocument(m_document, m_selection, QStringLiteral("wind"), {}, true), msgfind::Found);
  EXPECT_EQ(m_selection.selectionStart(), 0);
  EXPECT_EQ(FindInDocument(m_document, m_selection, QStringLiteral("Wind"), QTextDocument::FindBackward, false),
            msgfind::EndReached);
  EXPECT_EQ(FindInDocument(m_document, m_selection, QStringLiteral("Wind"), QTextDocument::FindBackward, true),
            msgfind::Found);
  EXPECT_EQ(m_selection.selectionStart(), 23);
  EXPECT_EQ(FindInDocument(m_document, m_selection, QStringLiteral("Sturm"), {}, true), msgfind::NotFound);
  EXPECT_EQ(FindInDocument(m_document, m_selection, QString(), {}, true), msgfind::Error);
}

TEST_F(MessageFindTest, SearchHitMarksInTurn) {
  Load(u"Der \u00BFH1Wind\u00BFH0 dreht.\u00BFBRMehr \u00BFH1Wind\u00BFH0.");
  MarkRange range;
  ASSERT_EQ(FindNextMark(m_text, 0, true, range), msgfind::Found);
  m_selection.setPosition(range.start);
  m_selection.setPosition(range.end, QTextCursor::KeepAnchor);
  EXPECT_EQ(Selected(), QStringLiteral("Wind"));
  ASSERT_EQ(FindNextMark(m_text, range.start, false, range), msgfind::Found);
  m_selection.setPosition(range.start);
  m_selection.setPosition(range.end, QTextCursor::KeepAnchor);
  EXPECT_EQ(Selected(), QStringLiteral("Wind"));
  EXPECT_GT(range.start, 15);
  EXPECT_EQ(FindNextMark(m_text, range.start, false, range), msgfind::EndReached);
  Load(u"Ohne Markierung");
  EXPECT_EQ(FindNextMark(m_text, 0, false, range), msgfind::EndReached);
  EXPECT_EQ(FindNextMark(m_text, 0, true, range), msgfind::NotFound);
}

} // namespace

namespace {

TEST(MessageSubmenus, FoldersStationsAndMonitoringFoldersAreCappedAndSkipTheirOwn) {
  QStringList many;
  for (int i = 0; i < 250; ++i) many << QStringLiteral("Ablage %1").arg(i);
  QStringList names;
  std::vector<SubmenuEntry> entries = FolderMenuEntries(many, QString(), QStringLiteral("Neue Ablage"), names);
  ASSERT_EQ(entries.size(), 200u);
  EXPECT_EQ(entries[198].id, 33548u);
  EXPECT_EQ(entries.back(), (SubmenuEntry{QStringLiteral("Neue Ablage"), 33551, true}));
  EXPECT_TRUE(entries.front().beginGroup);
  EXPECT_EQ(names.size(), 199);

  // The folder the active tab shows is left out; ids stay consecutive.
  entries = FolderMenuEntries({"Wahl", "Sport", "Kultur"}, QStringLiteral("Sport"), QStringLiteral("Neu"), names);
  EXPECT_EQ(entries, (std::vector<SubmenuEntry>{{"Wahl", 33350, true}, {"Kultur", 33351, false}, {"Neu", 33551, true}}));
  EXPECT_EQ(names, (QStringList{"Wahl", "Kultur"}));
  entries = FolderMenuEntries({}, QString(), QStringLiteral("Neu"), names);
  EXPECT_EQ(entries, (std::vector<SubmenuEntry>{{"Neu", 33551, false}}));

  EXPECT_TRUE(NevoFolderMenuEntries({"Eingang", "Erledigt", "Station"}, QString(), names).empty());
  entries = NevoFolderMenuEntries({"Eingang", "Erledigt", "Station", "Politik", "Sport"}, QStringLiteral("Politik"), names);
  EXPECT_EQ(entries, (std::vector<SubmenuEntry>{{"Sport", 33350, false}}));

  entries = StationMenuEntries({{"NRD", "Nachrichten Nord"}, {"SUD", "Nachrichten Süd"}, {"WST", "West"}},
                               QStringLiteral("SUD"), names);
  EXPECT_EQ(entries, (std::vector<SubmenuEntry>{{"Nachrichten Nord", 33800, false}, {"West", 33801, false}}));
  EXPECT_EQ(names, (QStringList{"NRD", "WST"}));
}

} // namespace
