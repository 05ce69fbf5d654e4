// Storage folders and sending in the whole program on a virtual X display
// against a zavserver of the test with the demo stories: a folder a colleague
// sends arrives as a question and is accepted under another name; a folder
// holding a message the user may not see warns when its tab opens, and the
// tab lists its hits, whose one with a PDF opens the attachment pane beside
// the text; the folder manager sends a folder, with suggestions while the
// recipient is typed, and the colleague accepts it under a name of his own; the options dialog's drag-and-drop page. The screens
// are saved as artefacts.
#include "../../server/ServerTestSupport.h"
#include "DesktopFixture.h"
#include "DropTarget.h"
#include "PaneLayoutCheck.h"
#include "XDisplay.h"
#include "ZavProcess.h"
#include "server/auth/PasswordHash.h"
#include "server/protocol/ProcedureHandlers.h"
#include "server/store/DemoPdf.h"
#include "server/store/DemoTemplates.h"
#include "server/store/UserDataStore.h"
#include "support/RequiredTools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using programtest::DropTarget;
using programtest::PercentDecoded;
using programtest::UserFolders;
using programtest::XDisplay;
using programtest::ZavProcess;

constexpr const char* kTerm = "Haushalt ODER Festspiele ODER Konzern ODER Stadtwerke";
constexpr const char* kWithPdf = "Frankfurt: Konzern legt Gesch";
constexpr const char* kWithMedia = "Kiel: Werft tauft Forschungsschiff";

// The log line of the message pane showing the hit of that title.
std::string ShownLine(std::string_view title) {
  std::string line = "Message pane shows \"";
  line.append(title);
  return line;
}

// A 24-bit picture of a ship on the sea, as the server keeps pictures.
std::vector<std::uint8_t> ShipPicture() {
  const int w = 320, h = 200, stride = (w * 3 + 3) & ~3;
  std::vector<std::uint8_t> bmp(54 + static_cast<std::size_t>(stride) * h, 0);
  auto put32 = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bmp[at + std::size_t(i)] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  bmp[0] = 'B';
  bmp[1] = 'M';
  put32(2, static_cast<std::uint32_t>(bmp.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, w);
  put32(22, h);
  bmp[26] = 1;
  bmp[28] = 24;
  for (int y = 0; y < h; ++y) // rows from the bottom up
    for (int x = 0; x < w; ++x) {
      const bool sea = y < 80, hull = y >= 70 && y < 100 && x > 80 && x < 240 - (100 - y);
      const bool tower = y >= 100 && y < 140 && x > 140 && x < 180;
      std::uint8_t b = sea ? 160 : 235, g = sea ? 90 : 200, r = sea ? 20 : 150;
      if (hull || tower) b = 40, g = 40, r = tower ? 230 : 200;
      std::uint8_t* px = &bmp[54 + std::size_t(y) * stride + std::size_t(x) * 3];
      px[0] = b, px[1] = g, px[2] = r;
    }
  return bmp;
}

class FoldersDesktopTest : public programtest::CDesktopFixture {
 protected:
  FoldersDesktopTest() {
    using namespace zav::server;
    CUserDirectory users = CUserDirectory::Load(server.UsersPath());
    users.Put(UserRecord{"kollege", HashPassword("passwort", 1000), "", "Karl Kollege", "4711", "Redaktion"});
    users.Save(server.UsersPath());
    StoreEmail(server.Core(), "demo", "demo@example.org");
    SeedDemoTemplates(*server.Core().Templates(), "demo");
  }
  zav::server::CUserDataStore& Data() { return server.Server().UserData(); }
  // A folder of the user's with the first hits of a search, and numbers the store does not hold.
  void PutFolder(const std::string& owner, const std::string& name, const std::string& term, int hits,
                 std::vector<std::int64_t> missing = {}) {
    ASSERT_TRUE(Data().CreateFolder(owner, name));
    const auto folder = Data().Folder(owner, name);
    ASSERT_TRUE(folder);
    zavtest::CTestClient client(server);
    ASSERT_EQ(client.Login(owner, owner == "demo" ? "geheim" : "passwort").code, 0);
    const zavtest::SearchResult search = zavtest::Search(client, term);
    std::vector<zav::wire::_CTrefferMutIndexListe> rows(static_cast<std::size_t>(hits));
    for (int i = 0; i < hits; ++i) {
      rows[std::size_t(i)].Number = static_cast<DWORD>(i);
      if (i + 1 < hits) rows[std::size_t(i)].pNext = &rows[std::size_t(i) + 1];
    }
    zav::wire::_CErrorStatus* status = nullptr;
    const std::u16string wide = CString::FromUtf8(name).str();
    ASSERT_EQ(client.reche.r_AddTrefferToAblage(client.session, search.searchId, rows.data(), wide.c_str(), u"", &status),
              0);
    if (!missing.empty()) Data().AddHits(folder->id, missing);
    // Signed out, so that the program's sign-in finds no other session of the user.
    ASSERT_EQ(client.reche.r_DoLogoutRe(client.session, &status), 0);
  }
  void Start() {
    WriteServerIni(server.Server().MainPort(), moreIni);
    StartSignedIn();
  }
  // Zav of the Kiv edition signed in: its first tab searches all sources.
  // debug: more lines of the [DEBUG] section.
  void StartKiv(const std::string& ini, const std::string& debug = "") {
    moreIni = debug + "[USERTYPE]\nSESSIONTYPE=KIV\nSESSIONPREFIX=ZAV\n" + ini; // the demo templates are the ZAV edition's
    WriteServerIni(server.Server().MainPort(), moreIni);
    zav = std::make_unique<ZavProcess>(
        anna, std::vector<std::string>{"--user=demo", "--pass=@" + anna.SecretFile("pw", "geheim")},
        std::map<std::string, std::string>{{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", display.Name()}});
    ASSERT_TRUE(zav->WaitFor([&] { return Logged(" bound: "); }, std::chrono::seconds(120))) << anna.Log();
    window = display.Xdotool("search --onlyvisible --name Zavdesk");
    window = window.substr(0, window.find('\n'));
    ASSERT_FALSE(window.empty()) << display.State();
  }
  void Search(const std::string& term) {
    display.Xdotool("windowfocus --sync " + window);
    SearchFromCenter(term);
  }
  bool WaitForWindow(const std::string& name, std::string& id) { return !(id = Dialog(name)).empty(); }
  void Click(const std::string& target, int x, int y) {
    display.Xdotool("mousemove --window " + target + " " + std::to_string(x) + " " + std::to_string(y) + " click 1");
  }
  bool Logged(const std::string& text) { return anna.Log().find(text) != std::string::npos; }
  // Where a shown control is on the screen, asked over the program's
  // instance socket (waiting until it is shown): nothing when it never is.
  std::optional<programtest::ScreenRect> Shown(const std::string& name) {
    std::optional<programtest::ScreenRect> rect;
    zav->WaitFor([&] { return (rect = programtest::AskWidgetGeometry(anna, name)).has_value(); });
    return rect;
  }
  // Moves the mouse to a point of a shown control (dx, dy from its top left
  // corner; -1 its middle), then does what follows ("click 1", …).
  bool PointAt(const std::string& name, int dx, int dy, const std::string& then = "") {
    const std::optional<programtest::ScreenRect> r = Shown(name);
    if (!r) return false;
    const int x = r->x + (dx < 0 ? r->width / 2 : dx), y = r->y + (dy < 0 ? r->height / 2 : dy);
    display.Xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y) + (then.empty() ? "" : " " + then));
    return true;
  }
  // Presses on the first row of the shown hit list and moves past the drag
  // distance; with ctrl, Ctrl is held once the button is down.
  bool PressAndMoveOnList(bool ctrl = false) {
    const std::optional<programtest::ScreenRect> r = Shown("TLControl");
    if (!r) return false;
    const int x = r->x + 200, y = r->y + 10;
    display.Xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y) + " mousedown 1");
    if (ctrl) display.Xdotool("keydown ctrl");
    display.Xdotool("mousemove " + std::to_string(x + 15) + " " + std::to_string(y + 5) + " mousemove " +
                    std::to_string(x + 35) + " " + std::to_string(y + 10));
    return true;
  }
  // A story with a picture, a video kept on another server and a PDF.
  void AddMediaStory() {
    std::vector<zav::server::NewsDocument> documents(1);
    zav::server::NewsDocument& d = documents[0];
    d.timestamp = server.Core().Now();
    d.source = "DPA";
    d.section = "WI";
    d.language = "de";
    d.title = kWithMedia;
    d.text = "Kiel (DPA) - Die Werft hat ihr neues Forschungsschiff getauft. Bild, Video und Baubeschreibung liegen bei.";
    d.preview = d.text;
    d.pictures.push_back({"image/bmp", "Das Schiff am Kai", ShipPicture()});
    const std::string address = "//video.zav.invalid/kiel/taufe.mp4";
    d.pictures.push_back({"video/url", "Video: Die Taufe", {address.begin(), address.end()}});
    d.pictures.push_back({"application/pdf", "Baubeschreibung (PDF)", zav::server::MakeNumberedDemoPdf("Baubeschreibung", 2)});
    server.Server().Store().Insert(documents);
  }

  zavtest::CTestServer server{false, [](zav::server::ServerOptions& options) {
                                options.demoStories = true;
                                options.protocol.pollingIntervalSeconds = 1;
                              }};
  std::string moreIni; // sections the test adds to the program's settings
};

TEST_F(FoldersDesktopTest, FoldersAreReceivedOpenedAndSent) {
  PutFolder("demo", "Akte", "Konzern", 1, {987654321});
  PutFolder("kollege", "Presse", "Haushalt", 1);
  Start();
  Search(kTerm);
  ASSERT_TRUE(zav->WaitFor([&] { return Logged("Hit list of type 0 shows"); })) << anna.Log();
  ASSERT_TRUE(Settled("folders-probe.png"));
  ASSERT_TRUE(display.Screenshot(Artefact("folders-hits.png")));

  // The folder manager: Extras, Edit folders.
  display.Xdotool("windowfocus --sync " + window);
  Key("alt");
  Key("x");
  Key("a");
  std::string manager;
  ASSERT_TRUE(WaitForWindow("Ablagen verwalten", manager)) << anna.Log();
  ASSERT_TRUE(Settled("folders-probe.png"));
  ASSERT_TRUE(display.Screenshot(Artefact("folders-folder-manager.png")));
  Key("Escape");

  // A colleague sends a folder: the poll brings the question.
  {
    zavtest::CTestClient colleague(server);
    ASSERT_EQ(colleague.Login("kollege", "passwort").code, 0);
    zav::wire::_CTextList receiver{};
    receiver.Text = const_cast<char16_t*>(u"demo");
    zav::wire::_CErrorStatus* status = nullptr;
    ASSERT_EQ(colleague.reche.r_SendAblage(colleague.session, u"Presse", u"", &receiver, 1, u"Zur Ansicht", &status), 0);
    ASSERT_EQ(colleague.reche.r_DoLogoutRe(colleague.session, &status), 0);
  }
  std::string received;
  ASSERT_TRUE(WaitForWindow("Neue Ablage empfangen", received)) << anna.Log();
  ASSERT_TRUE(Settled("folders-probe.png"));
  ASSERT_TRUE(display.Screenshot(Artefact("folders-received-folder.png")));
  // "Accept and rename", then the name of his own for it.
  Key("Tab");
  Key("space");
  std::string naming;
  ASSERT_TRUE(WaitForWindow("Ablage", naming)) << anna.Log();
  Key("ctrl+a");
  display.Xdotool("type --delay 40 'Von Karl'");
  Key("Return");
  ASSERT_TRUE(zav->WaitFor([&] {
    const auto folder = Data().Folder("demo", "Von Karl");
    return folder && !folder->received;
  })) << anna.Log();
  EXPECT_FALSE(Data().Folder("demo", "Presse"));
  ASSERT_TRUE(Settled("folders-probe.png"));
  ASSERT_TRUE(display.Screenshot(Artefact("folders-received-tab.png")));

  // The folder with a message the user may not see: its tab warns.
  display.Xdotool("windowfocus --sync " + window);
  Key("alt");
  Key("x");
  Key("a");
  ASSERT_TRUE(WaitForWindow("Ablagen verwalten", manager)) << anna.Log();
  ASSERT_TRUE(Settled("folders-probe.png"));
  ASSERT_TRUE(display.Screenshot(Artefact("folders-folder-manager-2.png")));
  ASSERT_TRUE(PointAt("item folderList Akte", -1, -1, "click 1")) << display.State();
  ASSERT_TRUE(PointAt("folderOpen", -1, -1, "click 1")) << display.State();
  ASSERT_TRUE(zav->WaitFor([&] { return Logged("Search tab 5"); })) << anna.Log();
  ASSERT_TRUE(Settled("folders-probe.png"));
  ASSERT_TRUE(display.Screenshot(Artefact("folders-storage-warning.png")));
  Key("Return");
  ASSERT_TRUE(Settled("folders-probe.png"));
  ASSERT_TRUE(display.Screenshot(Artefact("folders-storage-tab.png")));
  // Its hit with a PDF: the attachment pane beside the text lists it.
  ASSERT_TRUE(PointAt("TLControl", 200, 10, "click 1")) << "no hit list shown\n" << display.State();
  const std::string pdfShown = ShownLine(kWithPdf);
  ASSERT_TRUE(zav->WaitFor([&] { return Logged(pdfShown); })) << anna.Log();
  ASSERT_TRUE(Settled("folders-probe.png"));
  ASSERT_TRUE(display.Screenshot(Artefact("folders-attachment-pane.png")));

  // The folder sent on: the send dialog suggests while the recipient is typed.
  display.Xdotool("windowfocus --sync " + window);
  Key("alt");
  Key("x");
  Key("a");
  ASSERT_TRUE(WaitForWindow("Ablagen verwalten", manager)) << anna.Log();
  ASSERT_TRUE(Settled("folders-probe.png"));
  ASSERT_TRUE(PointAt("item folderList Akte", -1, -1, "click 1")) << display.State();
  ASSERT_TRUE(PointAt("folderSend", -1, -1, "click 1")) << display.State();
  ASSERT_TRUE(Settled("folders-probe.png"));
  display.Xdotool("type --delay 60 'Ka'");
  ASSERT_TRUE(zav->WaitFor([&] { return Logged("Recipient suggestions for 2 characters:"); })) << anna.Log();
  ASSERT_TRUE(Settled("folders-probe.png"));
  ASSERT_TRUE(display.Screenshot(Artefact("folders-send-dialog.png")));
  // The colleague's login name in full, then Send: the folder waits for him.
  display.Xdotool("key ctrl+a");
  display.Xdotool("type --delay 60 'kollege'");
  ASSERT_TRUE(PointAt("sendNote", -1, -1, "click 1")) << display.State(); // the suggestions close
  ASSERT_TRUE(Settled("folders-probe.png"));
  ASSERT_TRUE(PointAt("sendButton", -1, -1, "click 1")) << display.State();
  ASSERT_TRUE(zav->WaitFor([&] { return Data().Folder("kollege", "Akte").has_value(); })) << anna.Log();
  Key("Escape");
  ASSERT_TRUE(Settled("folders-probe.png"));
  display.Screenshot(Artefact("folders-after-send.png"));
  // He accepts it under a name of his own.
  {
    zavtest::CTestClient colleague(server);
    ASSERT_EQ(colleague.Login("kollege", "passwort").code, 0);
    zav::wire::_CErrorStatus* status = nullptr;
    ASSERT_EQ(colleague.reche.r_ApproveAblage(colleague.session, 1, u"Akte", u"Akte von demo", &status), 0);
    ASSERT_EQ(colleague.reche.r_DoLogoutRe(colleague.session, &status), 0);
  }
  EXPECT_TRUE(Data().Folder("kollege", "Akte von demo"));
  EXPECT_FALSE(Data().Folder("kollege", "Akte"));
  EXPECT_TRUE(Data().Folder("demo", "Akte")) << "the sender keeps his folder";
  display.Xdotool("windowfocus --sync " + window);
  Key("alt");
  Key("x");
  Key("o");
  std::string options;
  const bool optionsShown = WaitForWindow("Optionen", options);
  if (!optionsShown) display.Screenshot(Artefact("folders-no-options.png"));
  ASSERT_TRUE(optionsShown) << anna.Log();
  ASSERT_TRUE(Settled("folders-probe.png"));
  // The page list has the focus: "Ziehen und Ablegen" is the last page of this user.
  programtest::KeyTo(display, options, "End");
  ASSERT_TRUE(Settled("folders-probe.png"));
  ASSERT_TRUE(display.Screenshot(Artefact("folders-options.png")));
  Key("Escape");
}

// The news tab: a hit with a picture, a video and a PDF opens the attachment
// pane to the single view's height with the three in its strip; the picture
// shows at size in the pane, the PDF goes to the tab's PDF viewer.
TEST_F(FoldersDesktopTest, AHitsPictureVideoAndPdfEachShowInTheirPane) {
  AddMediaStory();
  // A copy of an attachment that a run which ended early left behind, and a file of another kind.
  const std::filesystem::path temp = anna.Path("tmp/Zav-" + std::to_string(::getuid()));
  std::filesystem::create_directories(temp);
  std::filesystem::permissions(temp, std::filesystem::perms::owner_all);
  const std::filesystem::path stale = temp / ("ZavAnhang-" + std::string(32, 'c') + ".pdf");
  { std::ofstream(stale) << "%PDF-1.4 left behind"; }
  { std::ofstream(temp / "Notiz.txt") << "not a copy"; }
  auto copies = [&] {
    int n = 0;
    for (const auto& entry : std::filesystem::directory_iterator(temp))
      n += entry.path().filename().string().rfind("ZavAnhang-", 0) == 0;
    return n;
  };
  Start();
  Search("Forschungsschiff");
  ASSERT_TRUE(zav->WaitFor([&] { return Logged("Hit list of type 0 shows"); })) << anna.Log();
  ASSERT_TRUE(Settled("media-probe.png"));
  // The hit shows by itself, its picture first, in the pane's single view.
  const std::string mediaShown = ShownLine(kWithMedia);
  ASSERT_TRUE(zav->WaitFor([&] { return Logged(mediaShown); })) << anna.Log();
  ASSERT_TRUE(Settled("media-probe.png"));
  ASSERT_TRUE(display.Screenshot(Artefact("folders-attachment-picture.png")));
  // The video stays unplayed here: Qt Multimedia's sound-server client keeps
  // its context for the life of the process, which the leak check of the
  // sanitizer build counts. The pane's player is shown offscreen instead.
  display.Xdotool("windowfocus --sync " + window);
  ASSERT_TRUE(PointAt("item attachmentStrip pdf", -1, -1, "click 1")) << display.State();
  ASSERT_TRUE(zav->WaitFor([&] { return Logged("Attachment pane fetched file 2"); })) << anna.Log();
  ASSERT_TRUE(Settled("media-probe.png"));
  ASSERT_TRUE(display.Screenshot(Artefact("folders-attachment-pdf.png")));
  EXPECT_FALSE(std::filesystem::exists(stale)) << "removed at the start";
  EXPECT_TRUE(std::filesystem::exists(temp / "Notiz.txt"));
  EXPECT_EQ(copies(), 0) << "the viewer holds the PDF's bytes: no copy stays";
  // The viewer warns while the hit list offers it no walk through the hits.
  Key("Return");
  ASSERT_TRUE(Settled("media-probe.png"));
  ASSERT_TRUE(display.Screenshot(Artefact("folders-attachment-pdf-page.png")));
  // Esc in the viewer goes back to the list and the text the PDF came from.
  Key("Escape");
  ASSERT_TRUE(zav->WaitFor([&] { return Logged("the PDF viewer is closed"); })) << anna.Log();
  ASSERT_TRUE(Settled("media-probe.png"));
  ASSERT_TRUE(display.Screenshot(Artefact("folders-attachment-pdf-back.png")));
}

// Hits dragged from the list into another program: a text target asks for
// every format the drag offers and gets each built when it asks, a folder
// takes the drop files, which lie in the user's private drop folder.
TEST_F(FoldersDesktopTest, HitsDraggedFromTheListReachAnotherProgramInEveryFormatAndAsFiles) {
  // Text, RTF, XML and pictures, each as content and as files; the drop asks
  // no options here (they are tested offscreen).
  moreIni = "[ZAV]\nDDOPTIONS=5000F\nDDSHOWDIALOG=0\n";
  Start();
  Search(kTerm);
  ASSERT_TRUE(zav->WaitFor([&] { return Logged("Hit list of type 0 shows"); })) << anna.Log();
  ASSERT_TRUE(Settled("drag-probe.png"));
  // Pressed on a row and moved past the drag distance, then carried over the
  // target until it has answered that it takes the drop, and let go there:
  // a button let go before the program has the answer cancels the drag.
  const auto drag = [&](const DropTarget& target, int toX, int toY) {
    ASSERT_TRUE(PressAndMoveOnList()) << "no hit list shown\n" << display.State();
    int nudge = 0; // each look moves the pointer a little: the drag hears of it only by a move
    EXPECT_TRUE(zav->WaitFor([&] {
      display.Xdotool("mousemove " + std::to_string(toX + (nudge ^= 1)) + " " + std::to_string(toY));
      return target.Has("accepted");
    })) << "the target took no drag";
    display.Xdotool("mouseup 1");
  };
  const std::string texts = anna.Path("drop-texts");
  {
    DropTarget target(display, texts, "texts", 860, 420, 380, 240);
    ASSERT_TRUE(zav->WaitFor([&] { return target.Has("ready"); })) << "the drop target did not start";
    ASSERT_TRUE(Settled("drag-probe.png"));
    ASSERT_TRUE(display.Screenshot(Artefact("folders-drag-target.png")));
    drag(target, 1050, 540);
    ASSERT_TRUE(zav->WaitFor([&] { return target.Has("done"); })) << display.State() << "\n" << anna.Log();
    ASSERT_TRUE(display.Screenshot(Artefact("folders-drag-dropped.png")));
    std::map<std::string, std::string> got; // format: bytes
    std::istringstream lines(target.Read("formats.txt"));
    for (std::string line; std::getline(lines, line);) {
      const auto tab = line.find('\t'), tab2 = line.find('\t', tab + 1);
      got[line.substr(tab + 1, tab2 - tab - 1)] = target.Read(line.substr(0, tab) + ".data");
    }
    ASSERT_TRUE(got.count("text/plain")) << target.Read("formats.txt");
    EXPECT_GT(got["text/plain"].size(), 40u) << "the full text of the dragged hit";
    EXPECT_EQ(got["text/rtf"].rfind("{\\rtf1", 0), 0u) << got["text/rtf"].substr(0, 40);
    EXPECT_NE(got["text/html"].find("<html"), std::string::npos);
    std::string xml = got["application/x-zavtrefferxml"]; // a UTF-16 document
    std::erase(xml, '\0');
    EXPECT_NE(xml.find("<documents>"), std::string::npos) << target.Read("formats.txt");
    // The file list names files the drag wrote into the user's own folders.
    const std::string uris = got["text/uri-list"];
    ASSERT_EQ(uris.rfind("file://", 0), 0u) << uris;
    const std::string first = PercentDecoded(uris.substr(7, uris.find('\r') - 7));
    EXPECT_EQ(first.rfind(root.Root().string(), 0), 0u) << first;
    EXPECT_GT(std::filesystem::file_size(first), 0u);
    // The file is named after the dragged hit, whose text the plain text is.
    const std::string stem = std::filesystem::path(first).stem().string();
    const std::string lastWord = stem.substr(stem.rfind(' ') + 1);
    EXPECT_NE(got["text/plain"].find(lastWord), std::string::npos) << stem << "\n" << got["text/plain"];
  }
  const std::string folder = anna.Path("drop-folder");
  DropTarget target(display, folder, "folder", 860, 420, 380, 240);
  ASSERT_TRUE(zav->WaitFor([&] { return target.Has("ready"); }));
  drag(target, 1050, 540);
  ASSERT_TRUE(zav->WaitFor([&] { return target.Has("done"); })) << anna.Log();
  const std::string files = target.Read("files.txt");
  ASSERT_FALSE(files.empty()) << "the folder got no file";
  const std::string name = files.substr(0, files.find('\n'));
  EXPECT_EQ(name.substr(name.size() - 4), ".rtf") << name;
  EXPECT_EQ(target.Read(name).rfind("{\\rtf1", 0), 0u);
  ASSERT_TRUE(display.Screenshot(Artefact("folders-drag-folder.png")));
}

// With the drop's options on (the default), the options are asked when the
// drag begins, not inside the drop, where another program waits on each of
// its requests for a few seconds only: the dialog shows while the rows are
// pressed, and once answered the drag follows the pointer and a click on the
// target drops what was chosen there.
TEST_F(FoldersDesktopTest, TheDropsOptionsAreAskedAsTheDragBeginsAndTheirChoiceReachesAnotherProgram) {
  moreIni = "[ZAV]\nDDOPTIONS=5000F\n";
  Start();
  Search(kTerm);
  ASSERT_TRUE(zav->WaitFor([&] { return Logged("Hit list of type 0 shows"); })) << anna.Log();
  ASSERT_TRUE(Settled("drag-probe.png"));
  const std::string report = anna.Path("drop-asked");
  DropTarget target(display, report, "texts", 860, 420, 380, 240);
  ASSERT_TRUE(zav->WaitFor([&] { return target.Has("ready"); })) << "the drop target did not start";
  ASSERT_TRUE(PressAndMoveOnList()) << "no hit list shown\n" << display.State();
  std::string options;
  ASSERT_TRUE(WaitForWindow("Drag&Drop", options)) << "no options as the drag began\n" << display.State();
  EXPECT_FALSE(target.Has("accepted")) << "the drag ran before the answer";
  display.Xdotool("mouseup 1");
  ASSERT_TRUE(Settled("drag-probe.png"));
  ASSERT_TRUE(display.Screenshot(Artefact("drag-options-asked.png")));
  // The title list instead of the full texts, and OK.
  KeyTo(options, "alt+t");
  ASSERT_TRUE(Settled("drag-probe.png"));
  ASSERT_TRUE(display.Screenshot(Artefact("drag-options-titles.png")));
  Key("Return");
  // The drag follows the pointer with no button held; a click drops it.
  int nudge = 0;
  ASSERT_TRUE(zav->WaitFor([&] {
    display.Xdotool("mousemove " + std::to_string(1050 + (nudge ^= 1)) + " 540");
    return target.Has("accepted");
  })) << "the target took no drag\n" << display.State();
  ASSERT_TRUE(display.Screenshot(Artefact("drag-options-carried.png")));
  display.Xdotool("click 1");
  ASSERT_TRUE(zav->WaitFor([&] { return target.Has("done"); })) << display.State() << "\n" << anna.Log();
  ASSERT_TRUE(Settled("drag-probe.png"));
  ASSERT_TRUE(display.Screenshot(Artefact("drag-options-dropped.png")));
  std::map<std::string, std::string> got;
  std::istringstream lines(target.Read("formats.txt"));
  for (std::string line; std::getline(lines, line);) {
    const auto tab = line.find('\t'), tab2 = line.find('\t', tab + 1);
    got[line.substr(tab + 1, tab2 - tab - 1)] = target.Read(line.substr(0, tab) + ".data");
  }
  ASSERT_TRUE(got.count("text/plain")) << target.Read("formats.txt");
  // The title list's rows, not the full texts.
  const std::string& text = got["text/plain"];
  EXPECT_NE(text.find("\t401\tPOL\t"), std::string::npos) << text;
  EXPECT_EQ(text.find("(DPA) -"), std::string::npos) << text;
  EXPECT_EQ(got["text/rtf"].rfind("{\\rtf1", 0), 0u) << got["text/rtf"].substr(0, 40);
}

// Ctrl held as a drag onto another program's folder begins (taken once the
// button is down on the rows; a press with Ctrl picks rows): the drop menu
// opens before the drag (inside the drop the target would give up while a
// menu waits), its choice is written, and the drop hands the folder the file.
TEST_F(FoldersDesktopTest, TheDropMenuOfACtrlDragOpensAsItBeginsAndTheTargetGetsItsChoice) {
  moreIni = "[ZAV]\nDDOPTIONS=5000F\nDDSHOWDIALOG=0\n";
  Start();
  Search(kTerm);
  ASSERT_TRUE(zav->WaitFor([&] { return Logged("Hit list of type 0 shows"); })) << anna.Log();
  ASSERT_TRUE(Settled("drag-probe.png"));
  const std::string folder = anna.Path("drop-menu-folder");
  DropTarget target(display, folder, "folder", 860, 420, 380, 240);
  ASSERT_TRUE(zav->WaitFor([&] { return target.Has("ready"); })) << "the drop target did not start";
  ASSERT_TRUE(PressAndMoveOnList(true)) << "no hit list shown\n" << display.State();
  ASSERT_TRUE(zav->WaitFor([&] { return Logged("Drop menu asked as the drag begins"); })) << anna.Log();
  display.Xdotool("keyup ctrl mouseup 1");
  ASSERT_TRUE(Settled("drag-probe.png"));
  EXPECT_FALSE(target.Has("accepted")) << "the drag ran before the menu's answer";
  ASSERT_TRUE(display.Screenshot(Artefact("drop-menu-at-drag-start.png")));
  // "Volltext" ("Bild" is greyed: the hits have no picture), then its "RTF".
  Key("Down");
  Key("Right");
  ASSERT_TRUE(Settled("drag-probe.png"));
  ASSERT_TRUE(display.Screenshot(Artefact("drop-menu-fulltext.png")));
  Key("Down");
  Key("Return");
  ASSERT_TRUE(zav->WaitFor([&] { return Logged("Drop files written before the drag: 1"); })) << anna.Log();
  // The drag follows the pointer with no button held; a click drops it.
  int nudge = 0;
  ASSERT_TRUE(zav->WaitFor([&] {
    display.Xdotool("mousemove " + std::to_string(1050 + (nudge ^= 1)) + " 540");
    return target.Has("accepted");
  })) << "the target took no drag\n" << display.State();
  display.Xdotool("click 1");
  ASSERT_TRUE(zav->WaitFor([&] { return target.Has("done"); })) << display.State() << "\n" << anna.Log();
  const std::string files = target.Read("files.txt");
  ASSERT_FALSE(files.empty()) << "the folder got no file";
  const std::string name = files.substr(0, files.find('\n'));
  EXPECT_EQ(name.substr(name.size() - 4), ".rtf") << name;
  EXPECT_EQ(target.Read(name).rfind("{\\rtf1", 0), 0u);
  ASSERT_TRUE(Settled("drag-probe.png"));
  ASSERT_TRUE(display.Screenshot(Artefact("drop-menu-dropped.png")));
}

// Output of a command line run without a shell: its standard output, empty when it failed.
std::string CommandOutput(const std::string& command) {
  std::string out;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
    if (::pclose(pipe) != 0) out.clear();
  }
  return out;
}

// A picture dragged out of the list's gallery view (of the Kiv edition's
// search of all sources, whose gallery is there whatever its sources) into
// another program's folder: the folder gets the picture as a file with the
// extension of its format, which an outside reader opens as the picture it is.
TEST_F(FoldersDesktopTest, APictureDraggedFromTheGalleryReachesAnotherProgramAsAPictureFile) {
  ASSERT_TRUE(zavtest::ToolsInstalled({"identify"}));
  AddMediaStory();
  // The search of all sources keeps its gallery whatever its sources are.
  ASSERT_NO_FATAL_FAILURE(StartKiv("[ZAV]\nDDOPTIONS=5000F\nDDSHOWDIALOG=0\n"));
  Search("Forschungsschiff");
  ASSERT_TRUE(zav->WaitFor([&] { return Logged("Hit list of type 1 shows"); })) << anna.Log();
  ASSERT_TRUE(zav->WaitFor([&] { return Logged(ShownLine(kWithMedia)); })) << anna.Log();
  ASSERT_TRUE(Settled("picture-drag-probe.png"));
  // The row takes the focus, then the gallery button of the list's tool bar.
  auto views = [&] {
    const std::string log = anna.Log();
    int n = 0;
    for (std::size_t at = log.find("Hit list view "); at != std::string::npos; at = log.find("Hit list view ", at + 1)) ++n;
    return n;
  };
  ASSERT_TRUE(PointAt("TLControl", 200, 10, "click 1")) << "no hit list shown\n" << display.State();
  ASSERT_TRUE(Settled("picture-drag-probe.png"));
  const int before = views();
  ASSERT_TRUE(PointAt("command 32775", -1, -1)) << "no gallery button shown\n" << display.State();
  ASSERT_TRUE(Settled("picture-drag-probe.png"));
  display.Xdotool("click 1");
  ASSERT_TRUE(Settled("picture-drag-probe.png"));
  ASSERT_TRUE(display.Screenshot(Artefact("picture-drag-clicked.png")));
  ASSERT_TRUE(zav->WaitFor([&] { return views() > before; })) << anna.Log();
  ASSERT_TRUE(Settled("picture-drag-probe.png"));
  ASSERT_TRUE(display.Screenshot(Artefact("picture-drag-gallery.png")));
  const std::string folder = anna.Path("drop-picture");
  DropTarget target(display, folder, "folder", 860, 420, 380, 240);
  ASSERT_TRUE(zav->WaitFor([&] { return target.Has("ready"); })) << "the drop target did not start";
  ASSERT_TRUE(Settled("picture-drag-probe.png"));
  // Pressed on the picture, moved past the drag distance, carried over the
  // target until it has answered, and let go there.
  const std::optional<programtest::ScreenRect> gallery = Shown("PictureList");
  ASSERT_TRUE(gallery) << "no gallery shown\n" << display.State();
  const int pictureX = gallery->x + 40, pictureY = gallery->y + 40; // inside the first cell
  // No click first: a press that follows a click within the double-click time
  // is a double click, which opens the picture instead of starting a drag.
  display.Xdotool("mousemove " + std::to_string(pictureX) + " " + std::to_string(pictureY));
  ASSERT_TRUE(Settled("picture-drag-probe.png"));
  display.Xdotool("mousedown 1");
  for (const auto& [dx, dy] : {std::pair{6, 2}, std::pair{14, 5}, std::pair{26, 10}, std::pair{40, 14}})
    display.Xdotool("mousemove " + std::to_string(pictureX + dx) + " " + std::to_string(pictureY + dy));
  int nudge = 0;
  ASSERT_TRUE(zav->WaitFor([&] {
    display.Xdotool("mousemove " + std::to_string(1050 + (nudge ^= 1)) + " 540");
    return target.Has("accepted");
  })) << "the target took no drag\n" << display.State() << "\n" << anna.Log();
  ASSERT_TRUE(display.Screenshot(Artefact("picture-drag-carried.png")));
  display.Xdotool("mouseup 1");
  ASSERT_TRUE(zav->WaitFor([&] { return target.Has("done"); })) << display.State() << "\n" << anna.Log();
  ASSERT_TRUE(Settled("picture-drag-probe.png"));
  ASSERT_TRUE(display.Screenshot(Artefact("picture-drag-dropped.png")));
  const std::string files = target.Read("files.txt");
  ASSERT_FALSE(files.empty()) << "the folder got no file";
  const std::string name = files.substr(0, files.find('\n'));
  const std::string extension = std::filesystem::path(name).extension().string();
  EXPECT_TRUE(extension == ".bmp" || extension == ".jpg" || extension == ".png") << name;
  EXPECT_EQ(name.find(".bild"), std::string::npos) << name;
  // ImageMagick reads the file as a picture of its extension's format.
  const std::string path = (std::filesystem::path(folder) / name).string();
  const std::string identified = CommandOutput("identify -format '%m %w %h' '" + path + "' 2>/dev/null");
  ASSERT_FALSE(identified.empty()) << "identify could not read " << path;
  std::istringstream fields(identified);
  std::string format;
  int width = 0, height = 0;
  fields >> format >> width >> height;
  std::string expected = extension.substr(1);
  std::transform(expected.begin(), expected.end(), expected.begin(), ::toupper);
  if (expected == "JPG") expected = "JPEG";
  EXPECT_EQ(format.rfind(expected, 0), 0u) << identified; // BMP3 is ImageMagick's name of a Windows bitmap
  EXPECT_GT(width, 16) << identified;
  EXPECT_GT(height, 16) << identified;
}

// The Kiv edition prints the selected hits' full texts as the service's
// pages: the print dialog (which offers no preview in this edition) prints
// them onto the PDF entry, and the pages carry the hits' texts.
TEST_F(FoldersDesktopTest, TheKivEditionPrintsTheSelectedHitsAsTheServicesPages) {
  ASSERT_TRUE(zavtest::ToolsInstalled({"pdftotext", "pdftoppm"}));
  ASSERT_NO_FATAL_FAILURE(StartKiv(""));
  ASSERT_TRUE(Settled("kiv-print-probe.png"));
  ASSERT_TRUE(display.Screenshot(Artefact("kiv-print-start.png")));
  Search(kTerm);
  ASSERT_TRUE(zav->WaitFor([&] { return Logged("Hit list of type 1 shows"); })) << anna.Log();
  ASSERT_TRUE(Settled("kiv-print-probe.png"));
  // The second row (the first has story variants, which a print would ask about), and the next.
  ASSERT_TRUE(PointAt("TLControl", 200, 60, "click 1")) << "no hit list shown\n" << display.State();
  Key("shift+Down");
  ASSERT_TRUE(Settled("kiv-print-probe.png"));
  ASSERT_TRUE(display.Screenshot(Artefact("kiv-print-list.png")));
  Key("ctrl+p");
  const std::string print = Dialog("Print|Drucken");
  ASSERT_FALSE(print.empty()) << display.State();
  ASSERT_TRUE(Settled("kiv-print-probe.png"));
  ASSERT_TRUE(display.Screenshot(Artefact("kiv-print-dialog.png")));
  // The hit list with full texts instead of the stored title list.
  for (const char* box : {"OutputPart2", "OutputPart4"}) {
    ASSERT_TRUE(PointAt(box, 8, -1)) << box << " not shown\n" << display.State();
    ASSERT_TRUE(Settled("kiv-print-probe.png"));
    display.Xdotool("click 1");
  }
  ASSERT_TRUE(Settled("kiv-print-probe.png"));
  ASSERT_TRUE(display.Screenshot(Artefact("kiv-print-dialog-fulltexts.png")));
  KeyTo(print, "Return");
  const std::string file = Dialog("File|Datei");
  ASSERT_FALSE(file.empty()) << "the print asked for no file\n" << display.State();
  const std::string pdf = anna.Path("Kiv Meldungen.pdf");
  KeyTo(file, "ctrl+a");
  ASSERT_TRUE(Settled("kiv-print-probe.png"));
  ASSERT_TRUE(display.Screenshot(Artefact("kiv-print-file.png")));
  Type(pdf);
  Key("Return");
  ASSERT_TRUE(Settled("kiv-print-probe.png"));
  ASSERT_TRUE(display.Screenshot(Artefact("kiv-print-after-file.png")));
  ASSERT_TRUE(zav->WaitFor([&] { return std::filesystem::exists(pdf) && std::filesystem::file_size(pdf) > 0; }))
      << display.State() << "\n" << anna.Log();
  ASSERT_TRUE(Settled("kiv-print-probe.png"));
  ASSERT_TRUE(display.Screenshot(Artefact("kiv-print-printed.png")));
  // The printed sheets as pictures, and their text read back by poppler.
  CommandOutput("pdftoppm -r 60 -png -f 1 -l 2 '" + pdf + "' '" + Artefact("kiv-print-page") + "'");
  const std::string text = CommandOutput("pdftotext '" + pdf + "' - 2>/dev/null");
  EXPECT_GT(text.size(), 200u) << text;
  EXPECT_NE(text.find("(DPA)"), std::string::npos) << "the full texts, not a title list\n" << text;
}

// With [USERTYPE] TASK_SCHED_PRINTING the Kiv edition prints the selected
// hits through its HTML print batch as one run (as the PDF entry's one file
// would have it anyway): each hit a document under the service's print
// template (banner, prefix, "Dokument:n/Seite:m"), all in the file named.
// The program's own probe ([DEBUG] EVENTLOOPPROBE, events posted from a
// thread of its own) tells every wait of a posted event of 50 ms or more.
// This sanitizer build shares the machine with other suites, so the test
// holds the loop to no freeze (no wait of a second) and writes the longest
// wait down; the 50 ms aim is the print queue benchmark's, in release.
TEST_F(FoldersDesktopTest, TheKivEditionPrintsThreeHitsAsOneQueuedRunOfNumberedDocuments) {
  ASSERT_TRUE(zavtest::ToolsInstalled({"pdftotext", "pdftoppm", "pdfimages"}));
  ASSERT_NO_FATAL_FAILURE(StartKiv("TASK_SCHED_PRINTING=1\n", "EVENTLOOPPROBE=1\n"));
  ASSERT_TRUE(Settled("batch-print-probe.png"));
  Search(kTerm);
  ASSERT_TRUE(zav->WaitFor([&] { return Logged("Hit list of type 1 shows"); })) << anna.Log();
  ASSERT_TRUE(Settled("batch-print-probe.png"));
  // Rows two to four (the first has story variants, which a print would ask about).
  ASSERT_TRUE(PointAt("TLControl", 200, 60, "click 1")) << "no hit list shown\n" << display.State();
  Key("shift+Down");
  Key("shift+Down");
  ASSERT_TRUE(Settled("batch-print-probe.png"));
  ASSERT_TRUE(display.Screenshot(Artefact("batch-print-list.png")));
  Key("ctrl+p");
  const std::string print = Dialog("Print|Drucken");
  ASSERT_FALSE(print.empty()) << display.State();
  ASSERT_TRUE(Settled("batch-print-probe.png"));
  for (const char* box : {"OutputPart2", "OutputPart4"}) {
    ASSERT_TRUE(PointAt(box, 8, -1)) << box << " not shown\n" << display.State();
    ASSERT_TRUE(Settled("batch-print-probe.png"));
    display.Xdotool("click 1");
  }
  ASSERT_TRUE(Settled("batch-print-probe.png"));
  KeyTo(print, "Return");
  const std::string file = Dialog("File|Datei");
  ASSERT_FALSE(file.empty()) << "the print asked for no file\n" << display.State();
  const std::string pdf = anna.Path("Kiv Stapel.pdf");
  KeyTo(file, "ctrl+a");
  Type(pdf);
  Key("Return");
  ASSERT_TRUE(zav->WaitFor([&] { return Logged("HTML print batch done:"); }, std::chrono::seconds(60)))
      << display.State() << "\n" << anna.Log();
  ASSERT_TRUE(Settled("batch-print-probe.png"));
  ASSERT_TRUE(display.Screenshot(Artefact("batch-print-printed.png")));
  std::string log = anna.Log();
  EXPECT_NE(log.find("HTML print batch of 3 documents as one run"), std::string::npos) << log;
  EXPECT_NE(log.find("HTML print batch done: 3 of 3 printed"), std::string::npos) << log;
  ASSERT_TRUE(std::filesystem::exists(pdf)) << "one file for the run";

  // The sheets read back: each document's header counts it, in order, with the prefix.
  const std::string text = CommandOutput("pdftotext '" + pdf + "' - 2>/dev/null");
  std::size_t at = 0;
  for (const char* count : {"Dokument:1/Seite:1", "Dokument:2/Seite:1", "Dokument:3/Seite:1"}) {
    const std::size_t found = text.find(count, at);
    ASSERT_NE(found, std::string::npos) << count << " not after the one before\n" << text;
    at = found + 1;
  }
  EXPECT_EQ(text.find("Dokument:4/"), std::string::npos) << text;
  EXPECT_NE(text.find("ausdrucken:"), std::string::npos) << "the print prefix\n" << text;
  EXPECT_NE(text.find("(DPA)"), std::string::npos) << "the full texts\n" << text;
  // The banner is a picture on the sheets (one per sheet's header).
  const std::string images = CommandOutput("pdfimages -list '" + pdf + "' 2>/dev/null");
  EXPECT_GE(std::count(images.begin(), images.end(), '\n'), 2 + 3) << images;
  CommandOutput("pdftoppm -r 60 -png -f 1 -l 3 '" + pdf + "' '" + Artefact("batch-print-page") + "'");

  // The probe tells each hold-up of 50 ms or more at once ("held up"), and
  // each second's longest wait. From the gathering's start to the first
  // second logged after the batch's end none may be told.
  const std::string second = "Event loop probe: longest wait ", heldUp = "Event loop probe: held up ";
  ASSERT_TRUE(zav->WaitFor([&] {
    const std::string now = anna.Log();
    return now.find(second, now.find("HTML print batch done:")) != std::string::npos;
  })) << "the probe logs each second";
  log = anna.Log();
  {
    std::ofstream kept(Artefact("batch-print.log"));
    kept << log;
  }
  const std::size_t start = log.find("Direct print of parts");
  ASSERT_NE(start, std::string::npos) << log;
  const std::size_t end = log.find(second, log.find("HTML print batch done:", start));
  ASSERT_NE(end, std::string::npos);
  const std::string during = log.substr(start, end + second.size() + 8 - start);
  int longestHeldUp = 0;
  for (std::size_t line = during.find(heldUp); line != std::string::npos; line = during.find(heldUp, line + 1))
    longestHeldUp = std::max(longestHeldUp, std::atoi(during.c_str() + line + heldUp.size()));
  EXPECT_LT(longestHeldUp, 1000) << "the event loop froze during the print:\n" << during;
  int longest = -1;
  for (std::size_t line = log.find(second, start); line != std::string::npos && line <= end;
       line = log.find(second, line + 1))
    longest = std::max(longest, std::atoi(log.c_str() + line + second.size()));
  // Those seconds begin before the print: their figure may hold the dialogs' closing.
  std::cout << "longest posted-event wait of the seconds holding the print: " << longest
            << " ms; longest hold-up told from the gathering's start to the end: " << longestHeldUp << " ms\n";
}

// A rename the server refuses (a folder of the new name came meanwhile from
// elsewhere, so the program's list does not know it) tells the user the
// server's reason, and both folders stay as they were.
TEST_F(FoldersDesktopTest, ARenameTheServerRefusesTellsTheUserWhy) {
  PutFolder("demo", "Akte", "Konzern", 1);
  Start();
  display.Xdotool("windowfocus --sync " + window);
  Key("alt");
  Key("x");
  Key("a");
  std::string manager;
  ASSERT_TRUE(WaitForWindow("Ablagen verwalten", manager)) << anna.Log();
  ASSERT_TRUE(Data().CreateFolder("demo", "Archiv"));
  ASSERT_TRUE(Settled("folders-probe.png"));
  ASSERT_TRUE(PointAt("item folderList Akte", -1, -1, "click 1")) << display.State();
  ASSERT_TRUE(PointAt("folderRename", -1, -1, "click 1")) << display.State();
  std::string naming;
  ASSERT_TRUE(WaitForWindow("Ablage umbenennen", naming)) << anna.Log();
  KeyTo(naming, "ctrl+a");
  Type("Archiv");
  Key("Return");
  const std::string reason = "Eine Ablage dieses Namens existiert bereits.";
  ASSERT_TRUE(zav->WaitFor([&] { return Logged(reason); })) << anna.Log();
  ASSERT_TRUE(Settled("folders-probe.png"));
  ASSERT_TRUE(display.Screenshot(Artefact("folders-rename-refused.png")));
  EXPECT_EQ(programtest::ZavWindows(display), 3) << "the main window, the manager and one box";
  Key("Return");
  EXPECT_TRUE(Data().Folder("demo", "Akte"));
  EXPECT_TRUE(Data().Folder("demo", "Archiv"));
}

} // namespace
