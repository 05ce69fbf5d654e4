// The whole program: Zav started offscreen against a zavserver of the test.
#include "../../server/ServerTestSupport.h"
#include "ZavProcess.h"
#include "support/DefaultSigpipe.h"
#include "support/PrivateKeyring.h"
#include "utility/Registry.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

namespace {

using programtest::UserFolders;
using programtest::ZavProcess;

// Runs the real Zav as a child process against a server living inside the test process, and judges
// it from outside by the server's session count, the log file, the exit code and the instance
// socket. A test writes the ini first, because the child reads its server port and log path from
// it, then starts the process and polls with WaitFor until a log line or session appears. After
// that it usually ends the process with Terminate and reads the exit code. Two free helpers speak
// the instance socket's frame format for the test of peers that hang up.
class ProgramTest : public ::testing::Test {
 protected:
  // The plain and the SSL port are both the test server's main port, known only once the server
  // runs, so the text is built on each call. LOGFILE is anna's log whichever user the ini is
  // written for; the test with two users depends on that.
  std::string Ini() {
    const std::string port = std::to_string(server.Server().MainPort());
    return "[NETWORK]\nHOST0=127.0.0.1\nPORT=" + port + "\nPORTSSL=" + port +
           "\nLSSSL=0\nOV_RETRYCOUNT=0\nOV_TMOCONNECT=2\nOV_TMORESPOND=10\n"
           "[INSTALL]\nAPPKEY=0123456789ABCDEF0123456789ABCDEF012\n"
           "[DEBUG]\nWRITELOG=1\nTIMESTAMP=1\nLOGFILE=" +
           anna.LogPath() + "\n";
  }
  std::size_t Sessions() { return server.Core().Sessions().Size(); }

  // The order of these members matters: anna's folders lie below root, so root has to be
  // constructed before anna and is destroyed after it.
  zavtest::CTestServer server;
  zavtest::TempHome root;
  UserFolders anna{root.Root() / "anna"};
};

TEST_F(ProgramTest, SignsInFromTheCommandLineAndOutAtQuit) {
  anna.WriteIni(Ini());
  // The password reaches Zav through a file named after the "@", so it does not stand in the
  // argument list.
  ZavProcess zav(anna, {"--user=demo", "--pass=@" + anna.SecretFile("pw", "geheim")});
  ASSERT_TRUE(zav.WaitFor([&] { return Sessions() == 1; })) << anna.Log();
  EXPECT_TRUE(zav.WaitFor([&] { return anna.Log().find("Login: connected") != std::string::npos; })) << anna.Log();
  zav.Terminate();
  EXPECT_EQ(zav.WaitForExit(), 0);
  // Read once, without waiting: the sign-out must have reached the server by the time the process
  // has ended.
  EXPECT_EQ(Sessions(), 0u);
  EXPECT_NE(anna.Log().find("ZAV exiting"), std::string::npos);
  EXPECT_EQ(anna.Log().find("geheim"), std::string::npos);
}

// A request frame of the instances' socket: "ZAVI", the kind, the payload's
// length (little-endian), the payload.
std::string InstanceFrame(std::uint32_t kind, const std::string& payload = {}) {
  std::string frame;
  // Each word goes out lowest byte first, so 0x4956415A becomes 5A 41 56 49, which reads "ZAVI". A
  // frame without payload is 12 bytes long.
  for (const std::uint32_t word : {0x4956415Au, kind, static_cast<std::uint32_t>(payload.size())})
    for (int shift = 0; shift < 32; shift += 8) frame += static_cast<char>((word >> shift) & 0xFF);
  return frame + payload;
}

// A connection to the running instance's socket (-1 when there is none).
int ConnectToInstance(const std::filesystem::path& folder) {
  std::error_code error;
  // With the error code given, a folder that cannot be opened yields an empty loop and so -1
  // instead of an exception.
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::string path = entry.path().string();
    if (entry.path().filename().string().rfind("instance-", 0) != 0) continue;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // A path that would not fit together with its NUL is passed over, which keeps the copy of size
    // + 1 bytes below within sun_path.
    if (path.size() >= sizeof address.sun_path) continue;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The caller owns the descriptor returned and has to close it. A socket file nobody listens on
    // fails to connect, and the next entry is tried.
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return fd;
    if (fd >= 0) ::close(fd);
  }
  return -1;
}

// Started with SIGPIPE at its default, as from a shell: peers that ask the
// running instance for its pane layout (a reply of kilobytes) and hang up
// before it is written make each of its writes meet a closed socket, and the
// program lives on, answers the next peer and signs out at its end.
TEST_F(ProgramTest, APeerThatHangsUpMidWriteCannotEndTheProgram) {
  anna.WriteIni(Ini());
  // Has to stand before the ZavProcess: a child takes over signal dispositions when it is started,
  // so a later change here would not reach it.
  const zavtest::DefaultSigpipe inherited;
  ZavProcess zav(anna, {"--user=demo", "--pass=@" + anna.SecretFile("pw", "geheim")});
  ASSERT_TRUE(zav.WaitFor([&] { return Sessions() == 1; })) << anna.Log();
  const std::filesystem::path folder = anna.Path("run/zav");
  for (int peer = 0; peer < 20; ++peer) {
    const int fd = ConnectToInstance(folder);
    ASSERT_GE(fd, 0) << "the instance's socket in " << folder;
    const std::string request = InstanceFrame(5); // the pane layout
    // MSG_NOSIGNAL protects the test itself, where a broken connection would otherwise raise
    // SIGPIPE too.
    ASSERT_EQ(::send(fd, request.data(), request.size(), MSG_NOSIGNAL), static_cast<ssize_t>(request.size()));
    ::close(fd); // before the reply comes
  }
  // The next peer is answered: the user's name, "demo" in UTF-16LE and its NUL.
  const int fd = ConnectToInstance(folder);
  ASSERT_GE(fd, 0);
  const std::string request = InstanceFrame(1);
  ASSERT_EQ(::send(fd, request.data(), request.size(), MSG_NOSIGNAL), static_cast<ssize_t>(request.size()));
  std::string reply;
  char chunk[256];
  pollfd readable{fd, POLLIN, 0};
  // 22 bytes are the 12 of the head and 10 of payload. A stream may deliver them in pieces, so
  // reading goes on until they are there, the peer closes, or nothing comes for 30 seconds; a
  // short reply then fails the comparison.
  while (reply.size() < 22 && ::poll(&readable, 1, 30000) > 0) {
    const ssize_t got = ::recv(fd, chunk, sizeof chunk, 0);
    if (got <= 0) break;
    reply.append(chunk, static_cast<std::size_t>(got));
  }
  ::close(fd);
  // The length 10 is given because the text contains NULs: four letters and the terminator at two
  // bytes each. Without it the string would end after the "d".
  EXPECT_EQ(reply, InstanceFrame(0x80, std::string("d\0e\0m\0o\0\0\0", 10)));
  EXPECT_TRUE(zav.Running());
  EXPECT_TRUE(zav.Ignores(SIGPIPE));
  zav.Terminate();
  EXPECT_EQ(zav.WaitForExit(), 0);
  EXPECT_EQ(Sessions(), 0u) << "signed out at its end";
}

TEST_F(ProgramTest, AHangUpSignsOutLikeAnyOtherEnd) {
  anna.WriteIni(Ini());
  ZavProcess zav(anna, {"--user=demo", "--pass=@" + anna.SecretFile("pw", "geheim")});
  // Waits for the client's own log line, so the signal meets a program that has finished its
  // login.
  ASSERT_TRUE(zav.WaitFor([&] { return anna.Log().find("Login: connected") != std::string::npos; })) << anna.Log();
  zav.Terminate(SIGHUP);
  EXPECT_EQ(zav.WaitForExit(), 0);
  EXPECT_EQ(Sessions(), 0u);
  EXPECT_NE(anna.Log().find("ZAV exiting"), std::string::npos);
}

TEST_F(ProgramTest, AStartWithoutTheMiddlewareEndsWithAnError) {
  anna.WriteIni(Ini());
  // Done before the start, so that the program finds no class registrations and cannot create its
  // connection.
  std::filesystem::remove(anna.Path("home/.config/zav/HKEY_CLASSES_ROOT.reg"));
  ZavProcess zav(anna, {});
  ASSERT_TRUE(zav.WaitFor([&] { return anna.Log().find("Creating the connection failed") != std::string::npos; }))
      << anna.Log();
  zav.Terminate(); // also closes the message box
  EXPECT_EQ(zav.WaitForExit(), 1);
}

TEST_F(ProgramTest, TheStartPageAsksForTheBannerBeforeSignIn) {
  anna.WriteIni(Ini());
  ZavProcess zav(anna, {});
  EXPECT_TRUE(zav.WaitFor([&] { return anna.Log().find("Start page banner for language") != std::string::npos; }))
      << anna.Log();
  zav.Terminate();
  EXPECT_EQ(zav.WaitForExit(), 0);
}

TEST_F(ProgramTest, AnInstanceThatIsStillStartingIsWaitedFor) {
  anna.WriteIni(Ini());
  // Another Zav of this user has taken the lock and does not listen yet.
  const std::string lockPath = anna.Path("run/zav/instance.lock");
  std::filesystem::create_directories(anna.Path("run/zav"));
  ::chmod(anna.Path("run/zav").c_str(), 0700);
  // O_CLOEXEC matters here: a flock belongs to the open file, so a copy inherited by the child
  // would keep the lock held after the close below.
  int held = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(held, 0);
  // LOCK_NB makes the test fail at once instead of hanging if the lock is already taken.
  ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
  ZavProcess zav(anna, {});
  ASSERT_TRUE(zav.WaitFor([&] { return anna.Log().find("Waiting for the Zav of this user") != std::string::npos; }))
      << anna.Log();
  // Checked only after the waiting message has appeared; earlier, the missing line would prove
  // nothing.
  EXPECT_EQ(anna.Log().find("ZAV started"), std::string::npos) << "two would run for one user";
  ::close(held); // that one ended before it listened: this one goes on alone
  EXPECT_TRUE(zav.WaitFor([&] { return anna.Log().find("ZAV started") != std::string::npos; })) << anna.Log();
  zav.Terminate();
  EXPECT_EQ(zav.WaitForExit(), 0);
}

TEST_F(ProgramTest, ALoginCommandGivenToTheFirstInstanceSignsIn) {
  anna.WriteIni(Ini());
  const std::string command = anna.SecretFile("dde", "LOGIN|/user=\"demo\" /pass=\"geheim\"");
  // The command contains the password, so its file is handed over apart from the arguments. The
  // empty braces are the extra environment.
  ZavProcess zav(anna, {"--dde"}, {}, command);
  ASSERT_TRUE(zav.WaitFor([&] { return Sessions() == 1; })) << anna.Log();
  zav.Terminate();
  EXPECT_EQ(zav.WaitForExit(), 0);
  EXPECT_EQ(Sessions(), 0u);
}

TEST_F(ProgramTest, AWrongPasswordGivesTheMessageAndNoSession) {
  anna.WriteIni(Ini());
  ZavProcess zav(anna, {"--user=demo", "--pass=@" + anna.SecretFile("pw", "falsch")});
  // The error has to be seen first, since the session count is also zero before any login was
  // tried.
  ASSERT_TRUE(zav.WaitFor([&] { return anna.Log().find("ErrorCallback level") != std::string::npos; })) << anna.Log();
  EXPECT_EQ(Sessions(), 0u);
  zav.Terminate(); // also closes the message box
  EXPECT_EQ(zav.WaitForExit(), 0);
  EXPECT_EQ(Sessions(), 0u);
}

TEST_F(ProgramTest, APasswordOthersCanReadIsNotUsed) {
  anna.WriteIni(Ini());
  const std::string file = anna.SecretFile("pw", "geheim");
  ::chmod(file.c_str(), 0644);
  // Mode 0644 lets group and others read the file. User and password are the ones that sign in
  // elsewhere, so the mode alone makes the difference.
  ZavProcess zav(anna, {"--user=demo", "--pass=@" + file});
  ASSERT_TRUE(zav.WaitFor([&] { return anna.Log().find("ZAV started") != std::string::npos; })) << anna.Log();
  zav.Terminate();
  EXPECT_EQ(zav.WaitForExit(), 0);
  EXPECT_EQ(Sessions(), 0u);
}

TEST_F(ProgramTest, ASecondInstanceHandsOverAndAnotherUserStartsItsOwn) {
  anna.WriteIni(Ini());
  ZavProcess first(anna, {"--user=demo", "--pass=@" + anna.SecretFile("pw", "geheim")});
  // The first instance must be signed in before the others start, so that the request meets a
  // running session.
  ASSERT_TRUE(first.WaitFor([&] { return Sessions() == 1; })) << anna.Log();

  const std::string request = anna.Path("request.ini");
  zavtest::WriteFile(request, "[ZAV68]\nUSERNAME=demo\nPRODUKT=AGENTUR\nSUCHVORLAGEART=USERSV\n");
  ZavProcess second(anna, {request});
  // Nobody terminates this one: it has to end by itself once its request is handed over.
  EXPECT_EQ(second.WaitForExit(), 0);
  EXPECT_TRUE(first.WaitFor([&] { return anna.Log().find("Display request for demo") != std::string::npos; }))
      << anna.Log();
  ZavProcess third(anna, {});
  EXPECT_EQ(third.WaitForExit(), 0); // the first is brought to the front instead
  EXPECT_EQ(Sessions(), 1u);

  UserFolders bruno(root.Root() / "bruno");
  bruno.WriteIni(Ini());
  ZavProcess other(bruno, {});
  // Bruno's ini names anna's log too, so both programs write there. The first and the last "ZAV
  // started" differ in position only when the line occurs at least twice.
  ASSERT_TRUE(other.WaitFor([&] { return anna.Log().find("ZAV started") != anna.Log().rfind("ZAV started"); }))
      << "the other user's Zav started on its own";
  EXPECT_TRUE(other.Running());
  other.Terminate();
  EXPECT_EQ(other.WaitForExit(), 0);
  first.Terminate();
  EXPECT_EQ(first.WaitForExit(), 0);
  EXPECT_EQ(Sessions(), 0u);
}

TEST_F(ProgramTest, TheRememberedPasswordIsInTheKeyringAndInNoFile) {
  ASSERT_TRUE(zavtest::PrivateKeyring::ToolsInstalled());
  zavtest::PrivateKeyring keyring(root.Root() / "keyring");
  ASSERT_TRUE(keyring.Ready()) << "the private keyring did not start";
  anna.WriteIni(Ini());
  {
    // The user ticked "remember" at an earlier login.
    zavtest::TempHome settings;
    // Points this process's registry at anna's settings, so the value written next is the one her
    // Zav reads. The block closes before Zav starts.
    settings.Set("XDG_CONFIG_HOME", anna.Path("home/.config"));
    CRegistry(u"HKEY_CURRENT_USER\\SOFTWARE\\UVO\\ZAV60").WriteDWORD(u"LASTUSER\\FASTLOG", 1);
  }
  const std::string passwordFile = anna.SecretFile("pw", "geheim");
  {
    // The bus address leads the program to the private keyring instead of the one of the desktop
    // running the tests.
    ZavProcess zav(anna, {"--user=demo", "--pass=@" + passwordFile}, {{"DBUS_SESSION_BUS_ADDRESS", keyring.Address()}});
    ASSERT_TRUE(zav.WaitFor([&] { return Sessions() == 1; })) << anna.Log();
    zav.Terminate();
    EXPECT_EQ(zav.WaitForExit(), 0);
  }
  EXPECT_EQ(keyring.Lookup("setting", "HKEY_CURRENT_USER\\SOFTWARE\\UVO\\ZAV60\\LASTUSER\\PASS"), "geheim");
  // The test's own password file goes before the search, so that a hit can only come from
  // something the program wrote.
  std::filesystem::remove(passwordFile);
  EXPECT_EQ(zavtest::FilesHolding(anna.Path("home"), "geheim"), std::vector<std::string>{});
  EXPECT_EQ(zavtest::FilesHolding(anna.Path("run"), "geheim"), std::vector<std::string>{});
  EXPECT_EQ(anna.Log().find("geheim"), std::string::npos);

  // Signed in again from the keyring alone: mode 1 with a user given.
  ZavProcess again(anna, {"--user=demo"}, {{"DBUS_SESSION_BUS_ADDRESS", keyring.Address()}});
  ASSERT_TRUE(again.WaitFor([&] { return Sessions() == 1; })) << anna.Log();
  again.Terminate();
  EXPECT_EQ(again.WaitForExit(), 0);
}

TEST_F(ProgramTest, HelpNeedsNoDisplay) {
  // Qt has no platform plugin called "none" and would abort on creating a GUI application, so exit
  // code 0 means that the help is printed before that.
  ZavProcess zav(anna, {"--help"}, {{"QT_QPA_PLATFORM", "none"}});
  EXPECT_EQ(zav.WaitForExit(), 0);
}

} // namespace
