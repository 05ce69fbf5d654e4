// The attachment pane: where each kind of attachment goes (the rules as a
// table), which downloaded files the desktop may open, and the pane itself
// offscreen with stand-in hits: collapsed without attachments, a strip of
// them otherwise, a video played from its file, a PDF without a viewer and
// other files handed to the desktop, programs and scripts never.
#include "Attachments/AttachmentRules.h"
#include "Attachments/DlgAttachment.h"
#include "app/helpers/AttachmentCopies.h"
#include "app/procedures/AttachmentFetch.h"
#include "DragDropFakes.h"
#include "uikit/AppMessage.h"
#include "support/TempHome.h"
#include "support/UiTest.h"
#include "uikit/Strings.h"
#include "utility/Paths.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMimeDatabase>
#include <QTemporaryDir>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>

namespace {

using namespace ddtest;
using namespace zuitest;
using V = AttachmentView;

TEST(AttachmentRules, EachKindGoesWhereItIsShown) {
  struct Case {
    const char16_t *type, *formats;
    bool full, pdfInViewer, external;
    V view;
  } cases[] = {
      {u"BILD", u"RMINP|SNAPS", true, true, false, V::Picture},
      {u"GRAFIK", u"SNAPS", true, true, false, V::Picture},
      {u"VIDEO", u"MP4", true, true, false, V::Video},
      {u"Bild", u"SNAPS", true, true, false, V::External}, // kinds compare exactly
      {u"html", u"HTML", true, true, false, V::Html},
      {u"html", u"HTML", true, true, true, V::External},
      {u"PDF", u"PDF", true, true, false, V::Pdf},
      {u"pdf", u"PDF", true, true, false, V::Pdf},
      {u"PDF", u"PDF", true, false, false, V::External},
      {u"AUDIO", u"ALOW", true, true, false, V::External},
      {u"BILD", u"SNAPS", false, true, false, V::Order},
  };
  for (const Case& c : cases) {
    AttachmentViewInput in{QString::fromUtf16(c.type), QString::fromUtf16(c.formats), c.full, c.pdfInViewer, c.external};
    EXPECT_EQ(ChooseAttachmentView(in), c.view) << QString::fromUtf16(c.type).toStdString();
  }
  EXPECT_EQ(ClassifyAttachment(u"VIDEO"_qs), 0);
  EXPECT_EQ(ClassifyAttachment(u"HTML"_qs), 1);
  EXPECT_EQ(ClassifyAttachment(u"html"_qs), 2);
}

// Previous and next of the single view: a chain hit (row above 0) always has
// a row before it, and "next" goes on to the following chain hit only while
// there is one, not merely because a chain exists.
TEST(AttachmentRules, PreviousAndNextFollowTheRowAndTheChain) {
  struct Case {
    int row, index, count, chain;
    bool previous, next;
  } cases[] = {
      {0, 0, 3, 0, false, true},  // first of three, no chain
      {0, 1, 3, 0, true, true},   // middle
      {0, 2, 3, 0, true, false},  // last, no chain
      {0, 2, 3, 2, true, true},   // last, the chain follows
      {0, 0, 1, 0, false, false}, // the only one
      {1, 0, 1, 2, true, true},   // first chain hit of two
      {2, 0, 1, 2, true, false},  // last chain hit
      {2, 0, 3, 2, true, true},   // last chain hit, its own attachments follow
  };
  for (const Case& c : cases) {
    const AttachmentNavigation nav = NavigationFrom(c.row, c.index, c.count, c.chain);
    EXPECT_EQ(nav.previous, c.previous) << c.row << "/" << c.index;
    EXPECT_EQ(nav.next, c.next) << c.row << "/" << c.index;
  }
}

TEST(AttachmentRules, DownloadsTakeAFormatTheAttachmentOffers) {
  struct Case {
    const char16_t *type, *formats, *format, *extension;
  } cases[] = {
      {u"AUDIO", u"ALOW|AHIGH", u"ALOW", u"mp3"}, {u"AUDIO", u"AHIGH", u"", u""},
      {u"VIDEO", u"MPG|MP4", u"MP4", u"mp4"},    {u"PDF", u"PDF", u"PDF", u"pdf"},
      {u"BILD", u"RMINP|VOLLB", u"VOLLB", u"jpg"}, {u"BILD", u"RMINP", u"RMINP", u"jpg"},
      {u"TXT", u"TXT", u"TXT", u"txt"},          {u"EXE", u"BIN", u"", u""},
  };
  for (const Case& c : cases) {
    const AttachmentDownload d = DownloadFormatOf(QString::fromUtf16(c.type), QString::fromUtf16(c.formats));
    EXPECT_EQ(d.format, QString::fromUtf16(c.format)) << QString::fromUtf16(c.type).toStdString();
    EXPECT_EQ(d.extension, QString::fromUtf16(c.extension)) << QString::fromUtf16(c.type).toStdString();
  }
}

TEST(AttachmentRules, ThePaneAsksForItsKeptSizeElseWhatTheStripNeeds) {
  const int strip = AttachmentPreferredExtent(1), single = AttachmentPreferredExtent(2);
  EXPECT_GT(single, strip) << "the single view needs room for its picture";
  struct Case {
    int mode, stored;
    bool stacked;
    int similar, extent;
  } cases[] = {
      {1, 0, true, 0, strip},          {2, 0, true, 0, single},
      {1, 210, true, 0, 210},          {2, 330, false, 0, 330},
      {1, 210, true, 90, 300},         // a shown similar-hits pane shares the height
      {1, 0, false, 90, strip},        // but never the width
  };
  for (const Case& c : cases)
    EXPECT_EQ(AttachmentPaneExtent(c.mode, c.stored, c.stacked, c.similar), c.extent)
        << c.mode << " " << c.stored << " " << c.stacked << " " << c.similar;
}

TEST(AttachmentRules, AVideoPlaysOnlyFromAWebAddress) {
  struct Case {
    const char *address, *played;
  } cases[] = {
      {"https://video.example.org/hafen.mp4", "https://video.example.org/hafen.mp4"},
      {" http://video.example.org/a.mp4 ", "http://video.example.org/a.mp4"},
      {"file:///etc/passwd", ""},
      {"/home/user/video.mp4", ""},
      {"//video.example.org/a.mp4", ""}, // the middleware puts the scheme in front
      {"smb://server/share/a.mp4", ""},
      {"", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PlayableVideoAddress(QString::fromUtf8(c.address)), QString::fromUtf8(c.played)) << c.address;
}

TEST(AttachmentRules, ProgramsAndScriptsNeverGoToTheDesktop) {
  QTemporaryDir dir;
  struct Case {
    const char* name;
    QByteArray content;
    bool allowed;
  } cases[] = {
      {"report.pdf", "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n1 0 obj\n<<>>\nendobj\n", true},
      {"notes.txt", "Nur Text.\n", true},
      {"report2.pdf", "#!/bin/sh\nrm -rf ~\n", false}, // a script whatever its name says
      {"setup.sh", "echo hi\n", false},
      {"tool.txt", QByteArray("\x7F" "ELF\x02\x01\x01", 7) + QByteArray(64, '\0'), false},
      {"start.desktop", "[Desktop Entry]\nType=Application\nExec=sh\n", false},
  };
  QMimeDatabase types;
  auto names = [](const QMimeType& t) {
    QStringList n{t.name()};
    n << t.allAncestors() << t.aliases();
    return n;
  };
  for (const Case& c : cases) {
    const QString path = dir.filePath(QString::fromLatin1(c.name));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(c.content);
    file.close();
    EXPECT_EQ(MayOpenWithDesktop(names(types.mimeTypeForFile(path, QMimeDatabase::MatchContent)),
                                 names(types.mimeTypeForFile(path, QMimeDatabase::MatchExtension))),
              c.allowed)
        << c.name;
  }
}

class AttachmentPaneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    zui::setLanguage(zui::Language::English);
    pane = std::make_unique<CDlgAttachment>();
    pane->SetFetchLoop(nullptr);
    pane->openWithDesktop = [this](const QString& path) {
      opened.push_back(path);
      return true;
    };
    pane->notify = [this](const QString& text) { told.push_back(text); };
    pane->resize(400, 300);
    ASSERT_TRUE(pane->CreateDlg(nullptr));
  }
  static QByteArray Read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  // The pane's downloads go to this test's own folders: suites running side
  // by side would otherwise replace each other's files of the same name.
  zavtest::TempHome home;
  std::unique_ptr<CDlgAttachment> pane;
  std::vector<QString> opened, told;
};

TEST_F(AttachmentPaneTest, AHitWithoutAttachmentsCollapsesThePaneAndKeepsItClosed) {
  pane->SetTreffer(CFakeHit::Make(u"Ohne"_qs));
  EXPECT_EQ(pane->GetAttachmentDisplayMode(), 0);
  EXPECT_EQ(pane->StripCount(), 0);
  EXPECT_FALSE(pane->OnChangePaneState(1));
  EXPECT_TRUE(pane->OnChangePaneState(0));
  pane->SetTreffer(nullptr);
  EXPECT_FALSE(pane->OnChangePaneState(1));
}

TEST_F(AttachmentPaneTest, FilesGoToTheirViewerOrTheDesktopAndProgramsNowhere) {
  CComPtr<IZavAnhang> video = CFakeAnhang::Make(u"VIDEO"_qs, u"MPG|MP4"_qs, "video bytes");
  CComPtr<IZavAnhang> pdf = CFakeAnhang::Make(u"PDF"_qs, u"PDF"_qs, "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
  CComPtr<IZavAnhang> script = CFakeAnhang::Make(u"TXT"_qs, u"TXT"_qs, "#!/bin/sh\necho owned\n");
  CComPtr<IZavAnhang> locked = CFakeAnhang::Make(u"AUDIO"_qs, u"ALOW"_qs);
  static_cast<CFakeAnhang*>(locked.get())->fullRight = 0;
  CComPtr<IZavTreffer> hit = CFakeHit::Make(u"Mit Anhängen"_qs, {video, pdf, script, locked});
  pane->SetTreffer(hit);
  EXPECT_EQ(pane->GetAttachmentDisplayMode(), 1);
  EXPECT_EQ(pane->StripCount(), 4);
  EXPECT_TRUE(pane->OnChangePaneState(1));

  pane->ShowAttachment(0, 0);
  ASSERT_TRUE(pumpUntil([&] { return !pane->PlayedFile().isEmpty(); }));
  EXPECT_TRUE(pane->PlayedFile().endsWith(u".mp4"_qs));
  EXPECT_EQ(Read(pane->PlayedFile()), QByteArray("video bytes"));
  EXPECT_EQ(pane->GetAttachmentDisplayMode(), 2);
  EXPECT_EQ(static_cast<CFakeAnhang*>(video.get())->saved, std::vector<QString>{u"MP4"_qs});

  // Without a PDF viewer in the frame set the document goes to the desktop.
  pane->ShowAttachment(0, 1);
  ASSERT_TRUE(pumpUntil([&] { return !opened.empty(); }));
  EXPECT_TRUE(opened[0].endsWith(u".pdf"_qs));

  pane->ShowAttachment(0, 2);
  ASSERT_TRUE(pumpUntil([&] { return !told.empty(); }));
  EXPECT_EQ(opened.size(), 1u) << "a script is never handed on";
  EXPECT_TRUE(told[0].contains(u"never run"_qs)) << told[0].toStdString();

  // What the user may not see in full is offered for order; cancelling the form fetches nothing.
  std::vector<OrderMessage> forms;
  pane->orderForm = [&](const OrderMessage& m) -> std::optional<OrderContact> {
    forms.push_back(m);
    return std::nullopt;
  };
  pane->sendOrder = [](const QString&) {
    ADD_FAILURE() << "a cancelled form sends nothing";
    return false;
  };
  pane->ShowAttachment(0, 3);
  ASSERT_EQ(forms.size(), 1u);
  EXPECT_EQ(forms[0].attachment, 3);
  EXPECT_TRUE(forms[0].attachmentOfMessage);
  pump(30);
  EXPECT_EQ(told.size(), 1u);
  EXPECT_TRUE(static_cast<CFakeAnhang*>(locked.get())->saved.empty()) << "nothing is fetched that the user may not see";
}

// The strip's properties of an attachment reach the pane as its message and
// open the dialog for that attachment; an index outside the hit's does nothing.
TEST_F(AttachmentPaneTest, ThePropertiesOfAnAttachmentOpenForItsIndexOnly) {
  CComPtr<IZavAnhang> picture = CFakeAnhang::Make(u"BILD"_qs, u"RMINP|VOLLB"_qs);
  CComPtr<IZavAnhang> pdf = CFakeAnhang::Make(u"PDF"_qs, u"PDF"_qs);
  pane->SetTreffer(CFakeHit::Make(u"Mit Eigenschaften"_qs, {picture, pdf}));
  std::vector<IZavAnhang*> shown;
  pane->propertiesDialog = [&](IZavAnhang* attachment) { shown.push_back(attachment); };
  for (LPARAM index : {LPARAM{1}, LPARAM{2}, LPARAM{-1}})
    zui::postAppMessage(zui::windowId(pane.get()), 0xA002, 0, index);
  pump(30);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], pdf.get());
}

// [ZAV] AUTOMATICPRESENTATION: a video plays by itself (the first one offered
// as MP4, else the last one), or else the first picture is asked for the
// single view; without it the pane waits for the user's click.
TEST_F(AttachmentPaneTest, AutomaticPresentationPlaysTheVideoOrShowsThePictureByItself) {
  struct Case {
    bool automatic;
    std::vector<std::pair<const char16_t*, const char16_t*>> attachments; // kind, formats
    int played;  // the attachment whose file plays, -1 none
    int picture; // the attachment whose picture is asked for the single view, -1 none
  } cases[] = {
      {true, {{u"PDF", u"PDF"}, {u"VIDEO", u"MPG"}, {u"VIDEO", u"MPG|MP4"}, {u"VIDEO", u"MPG"}}, 2, -1},
      {true, {{u"PDF", u"PDF"}, {u"VIDEO", u"MPG"}, {u"VIDEO", u"MPG"}}, 2, -1},
      {true, {{u"PDF", u"PDF"}, {u"GRAFIK", u"RMINP|VOLLB"}}, -1, 1},
      {false, {{u"PDF", u"PDF"}, {u"VIDEO", u"MPG|MP4"}}, -1, -1},
      {false, {{u"PDF", u"PDF"}, {u"GRAFIK", u"RMINP|VOLLB"}}, -1, -1},
  };
  for (const Case& c : cases) {
    pane->automaticPresentation = [&c] { return c.automatic; };
    std::vector<CComPtr<IZavAnhang>> attachments;
    for (const auto& [kind, formats] : c.attachments)
      attachments.push_back(CFakeAnhang::Make(QString::fromUtf16(kind), QString::fromUtf16(formats),
                                              QByteArray("file ") + QByteArray::number(static_cast<int>(attachments.size()))));
    pane->SetTreffer(CFakeHit::Make(u"Vorführung"_qs, attachments));
    auto pictureAsked = [&](std::size_t i) {
      auto* fake = static_cast<CFakeAnhang*>(attachments[i].get());
      std::lock_guard lock(fake->imagesLock);
      return std::ranges::any_of(fake->images, [](const QString& f) { return f != u"RMINP"; });
    };
    if (c.played >= 0) {
      ASSERT_TRUE(pumpUntil([&] { return !pane->PlayedFile().isEmpty(); })) << c.played;
      EXPECT_EQ(Read(pane->PlayedFile()), QByteArray("file ") + QByteArray::number(c.played));
      EXPECT_EQ(pane->GetAttachmentDisplayMode(), 2);
    } else if (c.picture >= 0) {
      ASSERT_TRUE(pumpUntil([&] { return pictureAsked(static_cast<std::size_t>(c.picture)); }));
    } else {
      pump(30);
      EXPECT_TRUE(pane->PlayedFile().isEmpty());
      EXPECT_EQ(pane->GetAttachmentDisplayMode(), 1);
    }
    for (std::size_t i = 0; i < attachments.size(); ++i) {
      if (static_cast<int>(i) != c.played) {
        EXPECT_TRUE(static_cast<CFakeAnhang*>(attachments[i].get())->saved.empty()) << i;
      }
      if (static_cast<int>(i) != c.picture) {
        EXPECT_FALSE(pictureAsked(i)) << i;
      }
    }
  }
}

// The single view steps through the hit's attachments: nothing before the
// first, nothing after the last of a hit without a picture chain. The layout
// page closes the single view (a video still on its way stays unshown), and
// the user's choice between the two is remembered in option 14.
TEST_F(AttachmentPaneTest, TheSingleViewStepsThroughTheAttachmentsAndTheLayoutPageClosesIt) {
  std::vector<CComPtr<IZavAnhang>> videos;
  for (int i = 0; i < 3; ++i)
    videos.push_back(CFakeAnhang::Make(u"VIDEO"_qs, u"MP4"_qs, QByteArray("video ") + QByteArray::number(i)));
  pane->automaticPresentation = [] { return false; };
  std::vector<std::pair<int, DWORD>> written;
  pane->putOption = [&](int id, DWORD value) { written.emplace_back(id, value); };
  pane->SetTreffer(CFakeHit::Make(u"Drei Videos"_qs, videos));
  EXPECT_FALSE(pane->CanShowPrevious());
  EXPECT_FALSE(pane->CanShowNext()) << "no single view yet";
  auto plays = [&](int i) {
    return pumpUntil([&] { return Read(pane->PlayedFile()) == QByteArray("video ") + QByteArray::number(i); });
  };
  struct Step {
    std::function<void()> action;
    int played;
    bool previous, next;
  } steps[] = {
      {[&] { pane->ShowAttachment(0, 0); }, 0, false, true},
      {[&] { pane->ShowNextAttachment(); }, 1, true, true},
      {[&] { pane->ShowNextAttachment(); }, 2, true, false},
      {[&] { pane->ShowNextAttachment(); }, 2, true, false}, // nothing after the last
      {[&] { pane->ShowPreviousAttachment(); }, 1, true, true},
      {[&] { pane->ShowAttachment(0, -1); }, 2, true, false}, // -1 is the last one
  };
  for (const Step& step : steps) {
    step.action();
    ASSERT_TRUE(plays(step.played)) << step.played;
    EXPECT_EQ(pane->GetAttachmentDisplayMode(), 2);
    EXPECT_EQ(pane->CanShowPrevious(), step.previous) << step.played;
    EXPECT_EQ(pane->CanShowNext(), step.next) << step.played;
  }

  // Escape in the single view: the layout page. The user opened the single
  // view, so the remembered choice stays as it is.
  const HWND self = zui::windowId(pane.get());
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(pane.get(), &escape);
  ASSERT_TRUE(pumpUntil([&] { return pane->GetAttachmentDisplayMode() == 1; }));
  EXPECT_TRUE(pane->PlayedFile().isEmpty());
  EXPECT_FALSE(pane->CanShowPrevious());
  EXPECT_FALSE(pane->CanShowNext());
  EXPECT_TRUE(written.empty());
  EXPECT_EQ(pane->StripCount(), 3) << "the strip stays";

  // A video asked for and then left for the layout page is not shown when it arrives.
  auto* second = static_cast<CFakeAnhang*>(videos[1].get());
  const std::size_t before = second->saved.size();
  pane->ShowAttachment(0, 1);
  pane->ShowAttachment(0, -2);
  ASSERT_TRUE(pumpUntil([&] { return second->saved.size() > before; }));
  pump(50);
  EXPECT_TRUE(pane->PlayedFile().isEmpty());
  EXPECT_EQ(pane->GetAttachmentDisplayMode(), 1);

  // Shown from the list, the attachment or the layout page is the choice remembered.
  int record[5] = {0, 0, 1, 0, 0};
  zui::postAppMessage(self, 0xA006, 0, reinterpret_cast<LPARAM>(record));
  ASSERT_TRUE(plays(1));
  int layout[5] = {0, 0, -2, 0, 0};
  zui::postAppMessage(self, 0xA006, 0, reinterpret_cast<LPARAM>(layout));
  ASSERT_TRUE(pumpUntil([&] { return pane->GetAttachmentDisplayMode() == 1; }));
  EXPECT_EQ(written, (std::vector<std::pair<int, DWORD>>{{14, 1}, {14, 0}}));
}

// Option 129 opens a hit's first HTML page by itself, at once when no picture
// chain comes first (option 110), else once the chain is there.
TEST_F(AttachmentPaneTest, TheFirstHtmlPageOpensByItselfWhenTheOptionSaysSo) {
  struct Case {
    DWORD htmlOpen, autoChain;
    bool opened;
  } cases[] = {{0, 0, false}, {1, 1, false}, {1, 0, true}};
  for (const Case& c : cases) {
    pane->option = [&c](int id) -> DWORD { return id == 129 ? c.htmlOpen : id == 110 ? c.autoChain : 1; };
    CComPtr<IZavAnhang> other = CFakeAnhang::Make(u"HTML"_qs, u"HTML"_qs, "<p>Anderes</p>");
    CComPtr<IZavAnhang> page = CFakeAnhang::Make(u"html"_qs, u"HTML"_qs, "<p>Seite</p>");
    pane->SetTreffer(CFakeHit::Make(u"Mit Seite"_qs, {other, page}));
    auto& saved = static_cast<CFakeAnhang*>(page.get())->saved;
    if (c.opened) ASSERT_TRUE(pumpUntil([&] { return !saved.empty(); }));
    else pump(30);
    EXPECT_EQ(!saved.empty(), c.opened) << c.htmlOpen << c.autoChain;
    EXPECT_TRUE(static_cast<CFakeAnhang*>(other.get())->saved.empty()) << "kinds compare exactly";
    EXPECT_TRUE(told.empty()) << told.front().toStdString();
  }
}

// A full format whose source warns of its download is fetched only after
// the user agreed to the warning, once per attachment; the option switches
// the question off, and a picture shown by its snapshot asks nothing.
TEST_F(AttachmentPaneTest, AFullFormatTheSourceWarnsOfIsFetchedOnlyOnceTheUserAgrees) {
  CComPtr<IZavAnhang> pdf = CFakeAnhang::Make(u"PDF"_qs, u"PDF"_qs, "%PDF-1.4\n");
  auto* fake = static_cast<CFakeAnhang*>(pdf.get());
  fake->warnen = 1;
  fake->warnText = u"Kostet 2,50 EUR."_qs;
  pane->SetTreffer(CFakeHit::Make(u"Mit Warnung"_qs, {pdf}));
  std::vector<QString> asked;
  bool answer = false;
  pane->ask = [&](const QString& question) {
    asked.push_back(question);
    return answer;
  };
  pane->ShowAttachment(0, 0);
  pump(30);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], zui::loadString(22183).arg(u"Kostet 2,50 EUR."_qs));
  EXPECT_TRUE(fake->saved.empty()) << "declined: nothing fetched";
  EXPECT_EQ(fake->warnen, 1);

  answer = true;
  pane->ShowAttachment(0, 0);
  ASSERT_TRUE(pumpUntil([&] { return !opened.empty(); }));
  EXPECT_EQ(asked.size(), 2u);
  EXPECT_EQ(fake->saved, std::vector<QString>{u"PDF"_qs});
  EXPECT_EQ(fake->warnen, 0) << "agreed to once for this attachment";
  pane->ShowAttachment(0, 0);
  ASSERT_TRUE(pumpUntil([&] { return opened.size() == 2; }));
  EXPECT_EQ(asked.size(), 2u) << "not asked again";

  // The option off: no question.
  fake->warnen = 1;
  pane->option = [](int id) -> DWORD { return id == 137 ? 0 : 1; };
  pane->ShowAttachment(0, 0);
  ASSERT_TRUE(pumpUntil([&] { return opened.size() == 3; }));
  EXPECT_EQ(asked.size(), 2u);
  pane->option = nullptr;

  // A picture shows its snapshot without a question; when the snapshot does
  // not come, the whole picture waits for the user's agreement too.
  CComPtr<IZavAnhang> bild = CFakeAnhang::Make(u"BILD"_qs, u"RMINP|SNAPS|VOLLB"_qs);
  auto* picture = static_cast<CFakeAnhang*>(bild.get());
  picture->warnen = 1;
  answer = false;
  pane->SetTreffer(CFakeHit::Make(u"Bild mit Warnung"_qs, {bild})); // opens its picture by itself
  ASSERT_TRUE(pumpUntil([&] { return asked.size() == 3; }));
  pump(30);
  EXPECT_EQ(picture->images, (std::vector<QString>{u"RMINP"_qs, u"SNAPS"_qs})) << "the strip's and the snapshot";
  EXPECT_TRUE(told.empty()) << "declined: no whole picture";
  answer = true;
  pane->ShowAttachment(0, 0);
  ASSERT_TRUE(pumpUntil([&] { return !told.empty(); }));
  EXPECT_EQ(asked.size(), 4u);
  EXPECT_EQ(picture->images,
            (std::vector<QString>{u"RMINP"_qs, u"SNAPS"_qs, u"SNAPS"_qs, u"VOLLB"_qs, u"RMINP"_qs}))
      << "the snapshot is not asked again";
  EXPECT_EQ(picture->warnen, 0);
}

// The files in the private temporary folder, by name.
std::map<std::string, QByteArray> PrivateFiles() {
  std::map<std::string, QByteArray> files;
  const std::filesystem::path folder = QString::fromStdU16String(GetZavTempPath().str()).toStdString();
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.is_regular_file() && !entry.is_symlink()) {
      QFile file(QString::fromStdString(entry.path().string()));
      files[entry.path().filename().string()] = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
  return files;
}

// Each open of an attachment used to leave another file behind. Now the
// same content is one copy; the page shown in the text pane goes with the
// hit, a file handed to the desktop stays until the program ends, and the
// removal takes the program's copies alone.
TEST_F(AttachmentPaneTest, AnAttachmentOpenedAgainIsOneCopyThatGoesWhenNoLongerShown) {
  const zavtest::TempHome home; // a private folder of the test's own
  pane->option = [](int id) -> DWORD { return id == 86 ? 0 : id == 129 ? 0 : 1; }; // PDFs to the desktop
  CComPtr<IZavAnhang> page = CFakeAnhang::Make(u"html"_qs, u"HTML"_qs, "<p>Seite</p>");
  CComPtr<IZavAnhang> pdf = CFakeAnhang::Make(u"PDF"_qs, u"PDF"_qs, "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
  pane->SetTreffer(CFakeHit::Make(u"Mit Seite"_qs, {page, pdf}));
  for (int round = 0; round < 3; ++round) {
    // One worker fetches both in turn: once the PDF is there, the page is too.
    pane->ShowAttachment(0, 0);
    pane->ShowAttachment(0, 1);
    ASSERT_TRUE(pumpUntil([&] { return opened.size() == std::size_t(round) + 1; }));
  }
  EXPECT_EQ(opened[0].toStdString(), opened[2].toStdString()) << "the same file each time";
  std::map<std::string, QByteArray> files = PrivateFiles();
  ASSERT_EQ(files.size(), 2u) << "one copy of each";
  EXPECT_EQ(files[QFileInfo(opened[0]).fileName().toStdString()], QByteArray("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n"));

  // Another hit: the page is shown no more, the desktop's file stays.
  pane->SetTreffer(CFakeHit::Make(u"Ohne"_qs));
  files = PrivateFiles();
  ASSERT_EQ(files.size(), 1u);
  EXPECT_TRUE(files.count(QFileInfo(opened[0]).fileName().toStdString()));

  // At the start (and the end) every copy goes, and nothing else: not a
  // file of another name, not a link or a folder named like a copy, nor
  // what a link points to.
  const std::filesystem::path folder = QString::fromStdU16String(GetZavTempPath().str()).toStdString();
  const std::filesystem::path outside = std::filesystem::path(home.Root()) / "outside.pdf";
  { std::ofstream(outside) << "not ours"; }
  { std::ofstream(folder / "ZavAnhang-partQ1w2E3") << "half a download"; }
  { std::ofstream(folder / "Notiz.txt") << "another feature's"; }
  std::filesystem::create_symlink(outside, folder / ("ZavAnhang-" + std::string(32, 'a') + ".pdf"));
  std::filesystem::create_directory(folder / ("ZavAnhang-" + std::string(32, 'b') + ".dir"));
  EXPECT_EQ(RemoveAttachmentCopies(), 2);
  files = PrivateFiles();
  EXPECT_EQ(files.size(), 1u);
  EXPECT_TRUE(files.count("Notiz.txt"));
  EXPECT_TRUE(std::filesystem::exists(outside));
  EXPECT_TRUE(std::filesystem::is_symlink(folder / ("ZavAnhang-" + std::string(32, 'a') + ".pdf")));
  EXPECT_TRUE(std::filesystem::is_directory(folder / ("ZavAnhang-" + std::string(32, 'b') + ".dir")));
  pane.reset();
}

// A download that fails says why: a file that could not be written names
// itself, content the attachment did not give is an error on saving; both
// used to be the same "could not be loaded".
TEST_F(AttachmentPaneTest, AFailedDownloadTellsWhetherTheFileOrTheAttachmentFailed) {
  const std::filesystem::path folder = QString::fromStdU16String(GetZavTempFolderName().str()).toStdString();
  struct Case {
    const char* name;
    bool folderBlocked, attachmentFails;
    QString told;
  } cases[] = {
      {"no folder to write in", true, false, u"Unable to write file "_qs + QString::fromStdString(folder.string())},
      {"the attachment gives nothing", false, true, u"Error on saving the file."_qs},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all(folder);
    if (c.folderBlocked) std::ofstream(folder) << "a file where the folder goes";
    CComPtr<IZavAnhang> video = CFakeAnhang::Make(u"VIDEO"_qs, u"MP4"_qs, "video bytes");
    static_cast<CFakeAnhang*>(video.get())->failSave = c.attachmentFails;
    pane->SetTreffer(CFakeHit::Make(u"Mit Video"_qs, {video}));
    told.clear();
    pane->ShowAttachment(0, 0);
    ASSERT_TRUE(pumpUntil([&] { return !told.empty(); })) << c.name;
    EXPECT_EQ(told[0].toStdString(), c.told.toStdString()) << c.name;
    EXPECT_TRUE(pane->PlayedFile().isEmpty()) << c.name;
    EXPECT_EQ(pane->GetAttachmentDisplayMode(), 1) << c.name << ": the pane shows what it showed";
    std::filesystem::remove_all(folder);
  }
}

// A PDF the user may not see in full is refused when asked for, and paging
// passes it by: the viewer's Next stayed enabled on the last page before it
// and then did nothing.
TEST_F(AttachmentPaneTest, PagingPassesByAPdfWithoutFullRightsWhichIsRefused) {
  auto pdf = [](LONG full) {
    CComPtr<IZavAnhang> a = CFakeAnhang::Make(u"PDF"_qs, u"PDF"_qs, "%PDF-1.4\n");
    static_cast<CFakeAnhang*>(a.get())->fullRight = full;
    return a;
  };
  CComPtr<IZavAnhang> locked = pdf(0);
  pane->SetTreffer(CFakeHit::Make(u"Drei PDFs"_qs, {pdf(1), locked, pdf(1)}));
  EXPECT_EQ(pane->FindPdfAttachment(0, +1), 2);
  EXPECT_EQ(pane->FindPdfAttachment(2, -1), 0);
  QByteArray bytes;
  QString name;
  EXPECT_FALSE(pane->GetPdfAttachment(1, bytes, name));
  EXPECT_TRUE(bytes.isEmpty());
  EXPECT_TRUE(static_cast<CFakeAnhang*>(locked.get())->saved.empty()) << "nothing fetched that may not be seen";

  pane->SetTreffer(CFakeHit::Make(u"Zwei PDFs"_qs, {pdf(1), pdf(0)}));
  EXPECT_EQ(pane->FindPdfAttachment(0, +1), -1) << "no neighbour that could be opened";
  EXPECT_EQ(pane->FindPdfAttachment(-1, +1), 0);
}

TEST_F(AttachmentPaneTest, AResultForAHitNoLongerShownIsDropped) {
  CComPtr<IZavAnhang> video = CFakeAnhang::Make(u"VIDEO"_qs, u"MP4"_qs, "video bytes");
  pane->SetTreffer(CFakeHit::Make(u"Erste"_qs, {video}));
  pane->ShowAttachment(0, 0);
  pane->SetTreffer(CFakeHit::Make(u"Zweite"_qs)); // before the download came back
  pump(50);
  EXPECT_TRUE(pane->PlayedFile().isEmpty());
  EXPECT_EQ(pane->GetAttachmentDisplayMode(), 0);
}

} // namespace
