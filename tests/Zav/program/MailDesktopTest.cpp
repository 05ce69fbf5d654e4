// E-mail hits in the whole program on a virtual X display against a
// zavserver of the test that imports a mail folder of the user's and serves
// it over IMAPS: the user's mail settings name that server. A mail hit
// dragged into another program's folder arrives as the mail's own file; the
// monitoring station's e-mail viewer opens the mail with the desktop's
// program for mail files (a recording stand-in on the program's PATH). The
// screens are saved as artefacts.
#include "../../server/ServerTestSupport.h"
#include "DesktopFixture.h"
#include "DropTarget.h"
#include "NevoDesktopFixture.h"
#include "server/store/NewsStore.h"
#include "support/RequiredTools.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using programtest::DropTarget;

constexpr const char* kMessageId = "<q1-bericht@example.org>";
constexpr const char* kSearchWord = "Quartalsbericht";
constexpr const char* kSubject = "Quartalsbericht für März";
constexpr const char* kAttachment = "Bericht Q1.pdf";

// Now as a mail's date: the search's default time range is today's.
std::string MailDateNow() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  ::gmtime_r(&now, &utc);
  char text[64];
  std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S +0000", &utc);
  return text;
}

// A mail with a non-ASCII subject, a text and a PDF attached, as a mail
// program stores it, dated when the test began.
std::string ReportMail() {
  static const std::string date = MailDateNow();
  return std::string("Message-ID: ") + kMessageId +
         "\r\nFrom: Dora Beispiel <dora@example.org>\r\nTo: demo@example.org\r\n"
         "Subject: =?UTF-8?Q?Quartalsbericht_f=C3=BCr_M=C3=A4rz?=\r\nDate: " + date +
         "\r\nMIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"teil\"\r\n\r\n"
         "--teil\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Transfer-Encoding: 8bit\r\n\r\n"
         "Anbei der Bericht f\xC3\xBCr das erste Quartal.\r\n"
         "--teil\r\nContent-Type: application/pdf; name=\"Bericht Q1.pdf\"\r\n"
         "Content-Disposition: attachment; filename=\"Bericht Q1.pdf\"\r\nContent-Transfer-Encoding: base64\r\n\r\n"
         "JVBERi0xLjQKJSBCZXJpY2h0IFExCg==\r\n"
         "--teil--\r\n";
}

// Standard output of a Python run, empty when it failed.
std::string PythonOutput(const std::string& command) {
  std::string out;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[512];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    if (::pclose(pipe) != 0) out.clear();
  }
  return out;
}

// What Python's email module, a reader of its own, makes of a mail file:
// the subject decoded, then the attachments' names, a line each.
std::string ReadByPython(const std::string& path) {
  return PythonOutput("python3 -c 'import sys, email, email.policy\n"
                       "m = email.message_from_binary_file(open(sys.argv[1], \"rb\"), policy=email.policy.default)\n"
                       "print(m[\"subject\"])\n"
                       "for a in m.iter_attachments(): print(a.get_filename())' '" +
                       path + "'");
}

// The mail's flags on the server, asked over IMAPS by Python's imaplib.
std::string ServerFlags(int port, const std::string& caFile) {
  return PythonOutput(std::string("python3 -c 'import sys, imaplib, ssl\n"
                                   "m = imaplib.IMAP4_SSL(\"127.0.0.1\", int(sys.argv[1]), "
                                   "ssl_context=ssl.create_default_context(cafile=sys.argv[2]))\n"
                                   "m.login(\"demo\", \"geheim\")\n"
                                   "m.select(\"INBOX\", readonly=True)\n"
                                   "typ, found = m.uid(\"SEARCH\", \"HEADER\", \"MESSAGE-ID\", \"") +
                       kMessageId +
                       "\")\n"
                       "typ, data = m.uid(\"FETCH\", found[0].decode(), \"(FLAGS)\")\n"
                       "print(data[0].decode())\n"
                       "m.logout()' " +
                       std::to_string(port) + " '" + caFile + "'");
}

// The user's folder of mails holding the one mail.
std::string WriteMailFolder(const programtest::UserFolders& user) {
  const std::string folder = user.Path("mails");
  zavtest::WriteFile(std::filesystem::path(folder) / "bericht.eml", ReportMail());
  return folder;
}

// The user's mail settings: the account on the test's server, read over
// IMAPS on its port, trusted by the test's CA. The password is written as
// an earlier version kept it, which the program moves into its secret store.
void StoreMailAccount(const std::function<void(const char16_t*, const std::string&)>& store) {
  store(u"Save\\EmailConnection", "IMAP");
  store(u"Save\\NevoImapServer", "127.0.0.1");
  store(u"Save\\NevoImapUser", "demo");
  store(u"Save\\NevoImapPassword", "geheim");
  store(u"Save\\NevoImapFromAddress", "demo@example.org");
  store(u"Save\\NevoImapMailbox", "INBOX");
}

class MailHitDesktopTest : public programtest::CDesktopFixture {
 protected:
  MailHitDesktopTest() {
    zav::server::StoreEmail(server.Core(), "demo", "demo@example.org");
    StoreMailAccount([this](const char16_t* name, const std::string& value) { StoreTextSetting(name, value); });
  }
  bool Logged(const std::string& text) { return anna.Log().find(text) != std::string::npos; }

  const std::string mailFolder = WriteMailFolder(anna);
  zavtest::CTestServer server{true, [this](zav::server::ServerOptions& options) {
                                options.mailFolders = {{"demo", mailFolder}};
                                options.imapPort = 0;
                              }};
};

// The mail hit the user's search finds, dragged from the list into another
// program's folder: the folder gets the mail's own bytes as an ".eml" file,
// named after its subject, which an independent reader reads as the mail
// with its attachment; the read flag on the server stays as it was.
TEST_F(MailHitDesktopTest, AMailHitDraggedIntoAFolderArrivesAsItsMailFile) {
  ASSERT_TRUE(zavtest::ToolsInstalled({"python3"}));
  ASSERT_NE(server.Server().ImapPort(), 0) << server.Log();
  // The drag's RTF file is what a mail hit drops as its mail; no options asked.
  WriteServerIni(server.Server().MainPort(),
                 "[ZAV]\nDDOPTIONS=5000F\nDDSHOWDIALOG=0\nIMAPSSL=" + std::to_string(server.Server().ImapPort()) + "\n",
                 server.CaFile());
  ASSERT_NO_FATAL_FAILURE(StartSignedIn());
  SearchFromCenter(kSearchWord);
  ASSERT_TRUE(zav->WaitFor([&] { return Logged("Hit list of type 0 shows"); })) << anna.Log();
  ASSERT_TRUE(Settled("mail-drag-probe.png"));
  ASSERT_TRUE(display.Screenshot(Artefact("mail-drag-hit.png")));

  const std::string folder = anna.Path("drop-mail");
  DropTarget target(display, folder, "folder", 860, 420, 380, 240);
  ASSERT_TRUE(zav->WaitFor([&] { return target.Has("ready"); })) << "the drop target did not start";
  ASSERT_TRUE(Settled("mail-drag-probe.png"));
  // Pressed on the row, moved past the drag distance, carried over the target
  // until it has answered, and let go there.
  const std::optional<programtest::ScreenRect> list = [&] {
    std::optional<programtest::ScreenRect> r;
    zav->WaitFor([&] { return (r = programtest::AskWidgetGeometry(anna, "TLControl")).has_value(); });
    return r;
  }();
  ASSERT_TRUE(list) << "no hit list shown\n" << display.State();
  const int x = list->x + 200, y = list->y + 10;
  display.Xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y) + " mousedown 1");
  display.Xdotool("mousemove " + std::to_string(x + 15) + " " + std::to_string(y + 5) + " mousemove " +
                  std::to_string(x + 35) + " " + std::to_string(y + 10));
  int nudge = 0;
  ASSERT_TRUE(zav->WaitFor([&] {
    display.Xdotool("mousemove " + std::to_string(1050 + (nudge ^= 1)) + " 540");
    return target.Has("accepted");
  })) << "the target took no drag\n" << display.State() << "\n" << anna.Log();
  ASSERT_TRUE(display.Screenshot(Artefact("mail-drag-carried.png")));
  display.Xdotool("mouseup 1");
  ASSERT_TRUE(zav->WaitFor([&] { return target.Has("done"); })) << display.State() << "\n" << anna.Log();
  ASSERT_TRUE(Settled("mail-drag-probe.png"));
  ASSERT_TRUE(display.Screenshot(Artefact("mail-drag-dropped.png")));

  const std::string files = target.Read("files.txt");
  ASSERT_FALSE(files.empty()) << "the folder got no file\n" << anna.Log();
  const std::string name = files.substr(0, files.find('\n'));
  EXPECT_EQ(name, "UVO" + std::string(kSubject) + ".eml") << "the drop files' prefix, then the mail's subject";
  EXPECT_EQ(target.Read(name), ReportMail()) << "the mail's bytes as the server holds them";
  EXPECT_EQ(ReadByPython((std::filesystem::path(folder) / name).string()),
            std::string(kSubject) + "\n" + kAttachment + "\n");
  const std::string flags = ServerFlags(server.Server().ImapPort(), server.CaFile());
  ASSERT_NE(flags.find("FLAGS ("), std::string::npos) << flags;
  EXPECT_EQ(flags.find("\\Seen"), std::string::npos) << flags;
}

// The station's e-mail viewer over the server's IMAPS.
class MailStationDesktopTest : public nevodesktop::NevoDesktopTest {
 protected:
  void SetUp() override {
    CDesktopFixture::SetUp();
    if (HasFatalFailure()) return;
    m_server = nevodesktop::MakeNevoServer(true, [&](zav::server::ServerOptions& options) {
      options.mailFolders = {{"demo", mailFolder}};
      options.imapPort = 0;
    });
    ASSERT_NE(NevoServer().Server().ImapPort(), 0) << NevoServer().Log();
    WriteServerIni(NevoServer().Server().MainPort(),
                   "[ZAV]\nIMAPSSL=" + std::to_string(NevoServer().Server().ImapPort()) + "\n",
                   NevoServer().CaFile());
    StoreMailAccount([this](const char16_t* name, const std::string& value) { StoreTextSetting(name, value); });
  }
  // The number of the mail's hit in the server's store.
  std::int64_t MailHitNumber() {
    zav::server::StoreQuery query;
    query.match = "source:MAIL";
    const std::vector<std::int64_t> numbers = NevoServer().Server().Store().Search(query);
    return numbers.size() == 1 ? numbers[0] : 0;
  }
  // A recording stand-in for the desktop's opener on the program's PATH: it
  // keeps a copy of each file it is asked to open (the program removes its
  // own with the next mail) and the address it was given, that one last and
  // whole (renamed into place). Gives the PATH that finds it first.
  std::string RecordingOpener() {
    const std::filesystem::path bin = anna.Path("opener-bin");
    std::filesystem::create_directories(bin);
    std::filesystem::create_directories(opened);
    const std::filesystem::path script = bin / "xdg-open";
    zavtest::WriteFile(script, "#!/usr/bin/env python3\n"
                               "import os, shutil, sys, urllib.parse\n"
                               "record = '" + opened + "'\n"
                               "target = sys.argv[1]\n"
                               "path = urllib.parse.unquote(urllib.parse.urlparse(target).path) if target.startswith('file:') else target\n"
                               "shutil.copyfile(path, os.path.join(record, 'opened.eml'))\n"
                               "with open(os.path.join(record, 'argument.part'), 'w') as f: f.write(target)\n"
                               "os.rename(os.path.join(record, 'argument.part'), os.path.join(record, 'argument.txt'))\n");
    ::chmod(script.c_str(), 0755);
    const char* path = std::getenv("PATH");
    return bin.string() + ":" + (path ? path : "/usr/bin:/bin");
  }

  const std::string mailFolder = WriteMailFolder(anna);
  const std::string opened = anna.Path("opened");
};

// The mail put into the station's inbox and its row clicked: the viewer
// fetches it over IMAPS and shows its header; "open e-mail" hands the saved
// ".eml" to the desktop's program for mail files, which gets the mail's own
// bytes; the read flag on the server stays as it was.
TEST_F(MailStationDesktopTest, OpenEmailHandsTheMailFileToTheDesktopsMailProgram) {
  ASSERT_TRUE(zavtest::ToolsInstalled({"python3"}));
  const std::int64_t number = MailHitNumber();
  ASSERT_GT(number, 0) << NevoServer().Log();
  const std::string searchPath = RecordingOpener();
  zav = std::make_unique<programtest::ZavProcess>(
      anna, std::vector<std::string>{"--user=demo", "--pass=@" + anna.SecretFile("pw", "geheim"), "--nevo=nevo1"},
      std::map<std::string, std::string>{
          {"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", display.Name()}, {"PATH", searchPath}});
  ASSERT_TRUE(zav->WaitFor([&] { return anna.Log().find("Monitoring station opened:") != std::string::npos; },
                           std::chrono::seconds(60)))
      << anna.Log();
  window = Dialog("nEvo - ");
  ASSERT_FALSE(window.empty()) << display.State();
  display.Xdotool("windowsize --sync " + window + " 1270 760");

  // The mail arrives in the inbox, as a routed message would.
  const auto inbox = NevoServer().Core().Monitoring()->FixedFolder("NEVO1", "INBOX");
  ASSERT_TRUE(inbox);
  ASSERT_EQ(NevoServer().Core().Monitoring()->AddItems(inbox->id, {number}, std::time(nullptr)), 1u);
  ASSERT_TRUE(zav->WaitFor([&] { return anna.Log().find("Hit list got 1 new hits") != std::string::npos; }))
      << "the mail is not listed\n" << anna.Log();
  ASSERT_TRUE(Settled("mail-station-probe.png"));
  // A double-click on its row in the new messages shows it below the inbox's list.
  ASSERT_TRUE(At("part TLControl 2 Titel", "click --repeat 2 --delay 120 1")) << display.State();
  ASSERT_TRUE(zav->WaitFor([&] { return anna.Log().find(std::string("Message pane shows \"") + kSearchWord) != std::string::npos; }))
      << anna.Log();
  const std::optional<programtest::ScreenRect> open = Shown("mailOpen");
  ASSERT_TRUE(open) << "the viewer shows no mail\n" << anna.Log();
  ASSERT_TRUE(Settled("mail-station-probe.png"));
  ASSERT_TRUE(display.Screenshot(Artefact("mail-station-viewer.png")));

  display.Xdotool("mousemove " + Centre(*open) + " click 1");
  const std::filesystem::path copy = std::filesystem::path(opened) / "opened.eml";
  ASSERT_TRUE(zav->WaitFor([&] { return std::filesystem::exists(std::filesystem::path(opened) / "argument.txt"); }))
      << "the desktop's opener was not started\n" << anna.Log();
  ASSERT_TRUE(Settled("mail-station-probe.png"));
  ASSERT_TRUE(display.Screenshot(Artefact("mail-station-opened.png")));
  const std::string argument = zavtest::ReadFile(std::filesystem::path(opened) / "argument.txt");
  EXPECT_EQ(argument.rfind("file://", 0), 0u) << argument;
  EXPECT_NE(argument.find(".eml"), std::string::npos) << argument;
  EXPECT_EQ(zavtest::ReadFile(copy), ReportMail());
  const std::string flags = ServerFlags(NevoServer().Server().ImapPort(), NevoServer().CaFile());
  ASSERT_NE(flags.find("FLAGS ("), std::string::npos) << flags;
  EXPECT_EQ(flags.find("\\Seen"), std::string::npos) << flags;
  ASSERT_NO_FATAL_FAILURE(CloseStation());
  // The saved mail is private: it goes with the viewer, at the program's end at the latest.
  const std::string saved = programtest::PercentDecoded(argument.substr(std::string("file://").size()));
  zav->Terminate();
  ASSERT_EQ(zav->WaitForExit(), 0);
  EXPECT_FALSE(std::filesystem::exists(saved)) << saved;
}

} // namespace
