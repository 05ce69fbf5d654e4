#include "AppTestSupport.h"
#include "app/instance/InstanceChannel.h"
#include "app/instance/InstanceProtocol.h"
#include "support/UiTest.h"

#include "FrameManager/PaneLayoutReport.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>

#include <QCoreApplication>
#include <QLocalSocket>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <future>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using instance::DecodeStatus;
using instance::Kind;

TEST(InstanceProtocolTest, ReceivedFramesAreCheckedFieldByField) {
  const std::string userName = instance::Encode(Kind::GetUserName, "");
  EXPECT_EQ(instance::Decode(userName).status, DecodeStatus::Complete);
  EXPECT_EQ(instance::Decode(std::string_view(userName).substr(0, 7)).status, DecodeStatus::NeedMore);
  EXPECT_EQ(instance::Decode("XAVI").status, DecodeStatus::Bad);
  EXPECT_EQ(instance::Decode(instance::Encode(static_cast<Kind>(9), "")).status, DecodeStatus::Bad);
  // A length beyond what the kind may carry is refused before it is read.
  EXPECT_EQ(instance::Decode(instance::Encode(Kind::GetUserName, "x")).status, DecodeStatus::Bad);
  std::string huge = instance::Encode(Kind::DdeCommand, "");
  huge[8] = huge[9] = huge[10] = '\x7F';
  EXPECT_EQ(instance::Decode(huge).status, DecodeStatus::Bad);

  EXPECT_EQ(instance::DecodeText(instance::EncodeText(u"Anna"), 256), u"Anna");
  EXPECT_EQ(instance::DecodeText(std::string("A\0B\0\0\0", 6), 256), u"AB");
  EXPECT_FALSE(instance::DecodeText(std::string("A\0\0\0B\0\0\0", 8), 256)); // NUL inside
  EXPECT_FALSE(instance::DecodeText(std::string("A\0B\0", 4), 256));          // no NUL
  EXPECT_FALSE(instance::DecodeText(std::string("A\0\0", 3), 256));           // odd length
  EXPECT_FALSE(instance::DecodeText(instance::EncodeText(CString(u'x', 300)), 256));

  CDisplaySearchRequest request;
  request.Set(CDisplaySearchRequest::UserName, u"anna");
  EXPECT_TRUE(instance::DecodeCopyData(instance::EncodeCopyData(request)));
  std::string wrongWord = instance::EncodeCopyData(request);
  wrongWord[0] = 2;
  EXPECT_FALSE(instance::DecodeCopyData(wrongWord));
}

// A running instance stand-in that records what reached it.
struct RecordingInstance : IInstanceRequests {
  CString LoggedInUserName() override { return user; }
  void ActivateMainWindow() override { ++activations; }
  bool OnDisplayRequest(const CDisplaySearchRequest& request) override {
    requests.push_back(request.GetUserName());
    return true;
  }
  bool OnDdeCommand(const CString& command) override {
    commands.push_back(command);
    return command.Find(u'|') >= 0;
  }
  std::string PaneLayout() override { return layout; }
  std::string WidgetGeometry(const std::string& name) override {
    widgetNames.push_back(name);
    return "10 20 30 40";
  }
  std::vector<std::string> widgetNames;
  CString user;
  std::string layout;
  int activations = 0;
  std::vector<CString> requests;
  std::vector<CString> commands;
};

// Runs a second instance's call on its own thread while this thread serves.
template <typename Call>
auto FromSecondInstance(Call call) {
  auto future = std::async(std::launch::async, call);
  while (future.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) zuitest::pump(5);
  return future.get();
}

class InstanceChannelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home.Set("XDG_RUNTIME_DIR", home.Root() / "run");
    std::filesystem::create_directories(home.Root() / "run");
    ::chmod((home.Root() / "run").c_str(), 0700);
    folder = InstanceFolder();
    ASSERT_FALSE(folder.empty());
  }
  apptest::AppHome home;
  std::string folder;
};

TEST_F(InstanceChannelTest, TheLockMarksOneInstancePerUser) {
  EXPECT_EQ(folder, (home.Root() / "run/zav").string());
  auto first = std::make_unique<CInstanceLock>(folder);
  EXPECT_TRUE(first->Held());
  EXPECT_FALSE(CInstanceLock(folder).Held());
  first.reset();
  EXPECT_TRUE(CInstanceLock(folder).Held());

  // Another user's folder (here: another runtime folder) has its own lock.
  CInstanceLock mine(folder);
  apptest::AppHome other;
  other.Set("XDG_RUNTIME_DIR", other.Root());
  ::chmod(other.Root().c_str(), 0700);
  EXPECT_TRUE(CInstanceLock(InstanceFolder()).Held());
}

TEST_F(InstanceChannelTest, AFolderOthersCanEnterIsNotUsed) {
  ::chmod((home.Root() / "run/zav").c_str(), 0755);
  EXPECT_TRUE(InstanceFolder().empty());
  EXPECT_FALSE(CInstanceLock(InstanceFolder()).Held());
}

// Without a private runtime folder the channel lives in the user's cache
// folder, never in the shared temporary folder where another local user could
// make the folder first; a folder that is not ours is refused and named.
TEST(InstanceFolderTest, WithoutARuntimeFolderTheCacheFolderServesAndAForeignFolderIsNamed) {
  apptest::AppHome home;
  home.SetRaw("XDG_RUNTIME_DIR", std::nullopt);
  const std::filesystem::path cache = home.Root() / "home/.cache";
  std::string problem;
  EXPECT_EQ(InstanceFolder(&problem), (cache / "zav-instance").string()) << problem;
  struct stat info {};
  ASSERT_EQ(::stat((cache / "zav-instance").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_TRUE(CInstanceLock(InstanceFolder()).Held());

  // A runtime folder others may enter is no runtime folder: the cache folder serves.
  std::filesystem::create_directories(home.Root() / "shared-run");
  ::chmod((home.Root() / "shared-run").c_str(), 0777);
  home.Set("XDG_RUNTIME_DIR", home.Root() / "shared-run");
  EXPECT_EQ(InstanceFolder(), (cache / "zav-instance").string());

  // What another user (or a link) put in its place is refused with the reason.
  std::filesystem::remove_all(cache / "zav-instance");
  std::filesystem::create_directory_symlink(home.Root(), cache / "zav-instance");
  problem.clear();
  EXPECT_TRUE(InstanceFolder(&problem).empty());
  EXPECT_EQ(problem, (cache / "zav-instance").string() + " ist kein Ordner (ein Verweis oder eine Datei).");
  std::filesystem::remove(cache / "zav-instance");
  std::filesystem::create_directory(cache / "zav-instance");
  ::chmod((cache / "zav-instance").c_str(), 0700);
  if (::geteuid() == 0) { // only the superuser can give a folder to another user
    ASSERT_EQ(::chown((cache / "zav-instance").c_str(), 65534, 65534), 0);
    EXPECT_TRUE(InstanceFolder(&problem).empty());
    EXPECT_EQ(problem, (cache / "zav-instance").string() + " gehört einem anderen Benutzer.");
    EXPECT_FALSE(CInstanceLock(InstanceFolder()).Held());
  }
}

TEST_F(InstanceChannelTest, ASecondInstanceAsksAndHandsOver) {
  RecordingInstance running;
  running.user = u"anna";
  CInstanceServer server(folder, running);
  ASSERT_TRUE(server.Listen());

  const std::vector<std::string> found = FromSecondInstance([&] { return FindRunningInstances(folder); });
  ASSERT_EQ(found, std::vector<std::string>{server.SocketPath()});
  EXPECT_EQ(FromSecondInstance([&] { return AskUserName(found[0]); }), u"anna");

  CDisplaySearchRequest request;
  request.Set(CDisplaySearchRequest::UserName, u"anna");
  EXPECT_TRUE(FromSecondInstance([&] { return SendDisplayRequest(found[0], request); }));
  EXPECT_TRUE(FromSecondInstance([&] { return SendActivate(found[0]); }));
  EXPECT_EQ(FromSecondInstance([&] { return SendDdeCommand(found[0], u"LOGIN|/user=\"a\""); }), true);
  EXPECT_EQ(running.requests, std::vector<CString>{u"anna"});
  EXPECT_EQ(running.activations, 1);
  EXPECT_EQ(running.commands.size(), 1u);

  // The pane layout comes back whole, longer than a user name may be; the
  // most a reply carries is all that goes.
  running.layout = "view 1240 680\n";
  while (running.layout.size() < 3000) running.layout += "pane CDlgList 0 99 620 581 100 60\n";
  EXPECT_EQ(FromSecondInstance([&] { return AskPaneLayout(found[0]); }), running.layout);
  running.layout.assign(instance::kMaxReplyBytes + 10, 'x');
  EXPECT_EQ(FromSecondInstance([&] { return AskPaneLayout(found[0]); }), std::string(instance::kMaxReplyBytes, 'x'));

  // A control's place is asked by a plain name; one with a control character is answered empty, unasked.
  EXPECT_EQ(FromSecondInstance([&] { return AskWidgetGeometry(found[0], "command 32775"); }), "10 20 30 40");
  EXPECT_EQ(FromSecondInstance([&] { return AskWidgetGeometry(found[0], std::string("Picture\nList")); }), "");
  EXPECT_EQ(running.widgetNames, std::vector<std::string>{"command 32775"});
}

// Where a shown control is on the screen: a tool button by its command (on
// a named bar by the command and the bar), a button by its text without the mnemonic, a scroll area by its viewport; a
// hidden one is not found.
TEST(ShownWidgetGeometryTest, ControlsAreFoundByCommandTextOrNameAndOnlyWhileShown) {
  QWidget window;
  window.setGeometry(100, 100, 400, 300);
  auto* tool = new QToolButton(&window);
  auto* action = new QAction(&window);
  action->setData(32775u);
  tool->setDefaultAction(action);
  tool->setGeometry(10, 10, 30, 20);
  auto* ok = new QPushButton(u"&Drucken"_qs, &window);
  ok->setGeometry(50, 10, 80, 24);
  auto* area = new QScrollArea(&window);
  area->setObjectName(u"PictureList"_qs);
  area->setGeometry(0, 50, 200, 200);
  auto* hidden = new QPushButton(u"Weg"_qs, &window);
  // The same command again, on a bar of a pane.
  auto* bar = new QWidget(&window);
  bar->setObjectName(u"PaneBar"_qs);
  bar->setGeometry(250, 10, 100, 40);
  auto* onBar = new QToolButton(bar);
  onBar->setDefaultAction(action);
  onBar->setGeometry(5, 5, 30, 20);
  window.show();
  hidden->hide();
  zuitest::pump();
  auto place = [](QWidget* w) {
    const QPoint at = w->mapToGlobal(QPoint(0, 0));
    return std::to_string(at.x()) + ' ' + std::to_string(at.y()) + ' ' + std::to_string(w->width()) + ' ' +
           std::to_string(w->height());
  };
  EXPECT_EQ(ShownWidgetGeometry("command 32775"), place(tool));
  EXPECT_EQ(ShownWidgetGeometry("button Drucken"), place(ok));
  EXPECT_EQ(ShownWidgetGeometry("PictureList"), place(area->viewport()));
  EXPECT_EQ(ShownWidgetGeometry("button Weg"), "");
  EXPECT_EQ(ShownWidgetGeometry("command 1"), "");
  EXPECT_EQ(ShownWidgetGeometry("command 32775 PaneBar"), place(onBar)) << "the one on the named bar";
  EXPECT_EQ(ShownWidgetGeometry("command 32775 Elsewhere"), "");
}

// A connected raw peer, or -1.
int ConnectRaw(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return fd;
  if (fd >= 0) ::close(fd);
  return -1;
}

// The socket is the user's alone; a request that comes in pieces is served
// whole, and a peer that leaves half-way through costs the running instance
// nothing: the next peer is answered.
TEST_F(InstanceChannelTest, RequestsInPiecesAreServedAndPeersThatLeaveEarlyAreLetGo) {
  RecordingInstance running;
  running.user = u"anna";
  CInstanceServer server(folder, running);
  ASSERT_TRUE(server.Listen());
  struct stat info {};
  ASSERT_EQ(::lstat(server.SocketPath().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  const std::string frame = instance::Encode(Kind::GetUserName, "");
  const std::string reply = FromSecondInstance([&] {
    const int fd = ConnectRaw(server.SocketPath());
    if (fd < 0) return std::string("no connection");
    for (std::size_t at = 0; at < frame.size(); at += 3) {
      (void)::send(fd, frame.data() + at, std::min<std::size_t>(3, frame.size() - at), MSG_NOSIGNAL);
      ::usleep(1000); // gives the server a turn between the pieces
    }
    std::string received;
    char buffer[512];
    for (ssize_t got; (got = ::recv(fd, buffer, sizeof buffer, 0)) > 0;) received.append(buffer, static_cast<std::size_t>(got));
    ::close(fd);
    return received;
  });
  const instance::Decoded decoded = instance::Decode(reply);
  ASSERT_EQ(decoded.status, DecodeStatus::Complete);
  EXPECT_EQ(decoded.frame.kind, Kind::Reply);
  EXPECT_EQ(instance::DecodeText(decoded.frame.payload, instance::kMaxUserNameUnits), u"anna");

  FromSecondInstance([&] {
    const int fd = ConnectRaw(server.SocketPath());
    if (fd >= 0) (void)::send(fd, frame.data(), 5, MSG_NOSIGNAL);
    if (fd >= 0) ::close(fd);
    return 0;
  });
  zuitest::pump(20);
  EXPECT_EQ(FromSecondInstance([&] { return AskUserName(server.SocketPath()); }), u"anna");
}

TEST_F(InstanceChannelTest, DamagedRequestsAreDroppedUnhandled) {
  RecordingInstance running;
  CInstanceServer server(folder, running);
  ASSERT_TRUE(server.Listen());
  CDisplaySearchRequest request;
  std::string unterminated = instance::EncodeCopyData(request);
  for (std::size_t i = 8; i < 8 + 402; i += 2) unterminated[i] = 'x';
  std::string nulInside = instance::EncodeText(u"LOGIN|x");
  nulInside[2] = nulInside[3] = '\0';
  for (const std::string& frame : {instance::Encode(Kind::CopyData, unterminated),
                                   instance::Encode(Kind::DdeCommand, nulInside), std::string("GARBAGE-GARBAGE")}) {
    const bool answered = FromSecondInstance([&] {
      QLocalSocket socket;
      socket.connectToServer(QString::fromStdString(server.SocketPath()));
      if (!socket.waitForConnected(5000)) return true;
      socket.write(frame.data(), static_cast<qint64>(frame.size()));
      socket.waitForBytesWritten(5000);
      // The server closes the connection without a reply.
      while (socket.state() == QLocalSocket::ConnectedState && socket.waitForReadyRead(5000)) {
        if (socket.bytesAvailable() > 0) return true;
      }
      return socket.bytesAvailable() > 0;
    });
    EXPECT_FALSE(answered);
  }
  EXPECT_TRUE(running.requests.empty());
  EXPECT_TRUE(running.commands.empty());
}

TEST_F(InstanceChannelTest, SocketsOfEndedInstancesAreTidied) {
  RecordingInstance running;
  std::string stale;
  {
    CInstanceServer server(folder, running);
    ASSERT_TRUE(server.Listen());
    stale = server.SocketPath();
  }
  EXPECT_TRUE(FromSecondInstance([&] { return FindRunningInstances(folder); }).empty());
  EXPECT_FALSE(std::filesystem::exists(stale));
}

} // namespace
