#pragma once
// Whether the panes of the running Zav fill its main view: the program tells
// where its panes, their title bars and the splitters' bars are (over the
// instance channel every instance of the user listens on), and the check
// looks for a visible pane below its minimum size or smaller than a few
// pixels, and for any part of the view that none of them covers (it would
// show no pane at all, the grey of a layout left behind).
// ASSERT_NO_FATAL_FAILURE is not needed: EXPECT_TRUE(PanesFillTheView(...)).
#include "ZavProcess.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace programtest {

struct LayoutRect {
  int x = 0, y = 0, width = 0, height = 0;
};

struct PaneLayout {
  int viewWidth = 0, viewHeight = 0;
  struct Pane {
    std::string kind;
    LayoutRect rect;
    int minimumWidth = 0, minimumHeight = 0;
  };
  std::vector<Pane> panes;
  std::vector<LayoutRect> titles, bars;
};

// The report's lines as the program writes them; nothing for a text without a view line.
inline std::optional<PaneLayout> ParsePaneLayout(const std::string& text) {
  PaneLayout layout;
  bool view = false;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream in(line);
    std::string word;
    in >> word;
    LayoutRect r;
    if (word == "view") {
      view = static_cast<bool>(in >> layout.viewWidth >> layout.viewHeight);
    } else if (word == "pane") {
      PaneLayout::Pane pane;
      if (in >> pane.kind >> r.x >> r.y >> r.width >> r.height >> pane.minimumWidth >> pane.minimumHeight) {
        pane.rect = r;
        layout.panes.push_back(pane);
      }
    } else if ((word == "title" || word == "bar") && in >> r.x >> r.y >> r.width >> r.height) {
      (word == "title" ? layout.titles : layout.bars).push_back(r);
    }
  }
  if (!view) return std::nullopt;
  return layout;
}

// Below this a shown pane shows nothing a user could read or click.
constexpr int kSmallestPane = 8;

// What is wrong with the layout, one line each; empty when the panes fill the view.
inline std::vector<std::string> PaneLayoutFaults(const PaneLayout& layout) {
  std::vector<std::string> faults;
  auto text = [](const LayoutRect& r) {
    return std::to_string(r.width) + "x" + std::to_string(r.height) + " at " + std::to_string(r.x) + "," +
           std::to_string(r.y);
  };
  for (const auto& pane : layout.panes) {
    const int wide = std::max(pane.minimumWidth, kSmallestPane), high = std::max(pane.minimumHeight, kSmallestPane);
    if (pane.rect.width < wide || pane.rect.height < high)
      faults.push_back(pane.kind + " shown at " + text(pane.rect) + ", below its " + std::to_string(wide) + "x" +
                       std::to_string(high));
  }
  const int w = layout.viewWidth, h = layout.viewHeight;
  if (w <= 0 || h <= 0) return faults;
  std::vector<char> covered(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
  auto cover = [&](const LayoutRect& r) {
    for (int y = std::max(r.y, 0); y < std::min(r.y + r.height, h); ++y)
      std::fill_n(covered.begin() + static_cast<std::ptrdiff_t>(y) * w + std::max(r.x, 0),
                  std::max(0, std::min(r.x + r.width, w) - std::max(r.x, 0)), 1);
  };
  for (const auto& pane : layout.panes) cover(pane.rect);
  for (const auto& r : layout.titles) cover(r);
  for (const auto& r : layout.bars) cover(r);
  LayoutRect box{w, h, 0, 0};
  long open = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (!covered[static_cast<std::size_t>(y) * w + x]) {
        ++open;
        box.width = std::max(box.width, x + 1);
        box.height = std::max(box.height, y + 1);
        box.x = std::min(box.x, x);
        box.y = std::min(box.y, y);
      }
  if (open) {
    box.width -= box.x;
    box.height -= box.y;
    faults.push_back(std::to_string(open) + " pixels of the " + std::to_string(w) + "x" + std::to_string(h) +
                     " view show no pane, within " + text(box));
  }
  return faults;
}

// One request to the user's running Zav over its instance socket (kind and
// ASCII payload), its reply's payload; nothing when none answered.
inline std::optional<std::string> AskInstance(const UserFolders& user, unsigned char kind, const std::string& payload) {
  const std::string folder = user.Path("run/zav");
  std::vector<std::string> sockets;
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (dirent* entry = ::readdir(dir))
      if (std::strncmp(entry->d_name, "instance-", 9) == 0)
        sockets.push_back(folder + "/" + entry->d_name);
    ::closedir(dir);
  }
  for (const std::string& path : sockets) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) continue;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    const timeval timeout{10, 0}; // the answer waits for the program's event loop
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    std::string reply;
    // The head of a frame: magic "ZAVI", the kind, the payload's length; little-endian words.
    std::string request = {'Z', 'A', 'V', 'I', static_cast<char>(kind), 0, 0, 0};
    for (int i = 0; i < 4; ++i) request += static_cast<char>((payload.size() >> (8 * i)) & 0xFF);
    request += payload;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
        ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
      char buffer[4096];
      for (ssize_t got; (got = ::recv(fd, buffer, sizeof buffer, 0)) > 0;) reply.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    if (reply.size() < 12 || reply.compare(0, 4, "ZAVI") != 0) continue;
    std::uint32_t length = 0;
    for (int i = 3; i >= 0; --i) length = (length << 8) | static_cast<unsigned char>(reply[8 + i]);
    if (reply.size() - 12 < length) continue;
    return reply.substr(12, length);
  }
  return std::nullopt;
}

// The pane report of the user's running Zav (kind 5); nothing when none answered.
inline std::optional<std::string> AskPaneLayout(const UserFolders& user) { return AskInstance(user, 5, {}); }

// Where a shown control of the user's running Zav is on the screen (kind 6):
// "command <id>" a tool button ("command <id> <bar>" one inside the widget of
// that object name), "button <text>" a button, "menu <text>" an
// entry of an open menu, else an object name (a scroll area gives its
// viewport). Nothing while none is shown.
struct ScreenRect {
  int x = 0, y = 0, width = 0, height = 0;
};
inline std::optional<ScreenRect> AskWidgetGeometry(const UserFolders& user, const std::string& name) {
  const std::optional<std::string> reply = AskInstance(user, 6, name);
  if (!reply || reply->empty()) return std::nullopt;
  std::istringstream fields(*reply);
  ScreenRect r;
  if (!(fields >> r.x >> r.y >> r.width >> r.height) || r.width <= 0 || r.height <= 0) return std::nullopt;
  return r;
}

// Whether the visible panes of the active tab fill the main view. A layout
// still settling gets its time (half a minute, for a machine loaded by builds
// beside the tests); one that stays wrong fails with its faults and the report.
inline ::testing::AssertionResult PanesFillTheView(const UserFolders& user, ZavProcess& zav) {
  std::string report;
  std::vector<std::string> faults;
  const bool filled = zav.WaitFor(
      [&] {
        const std::optional<std::string> asked = AskPaneLayout(user);
        report = asked.value_or("");
        const std::optional<PaneLayout> layout = ParsePaneLayout(report);
        faults = layout ? PaneLayoutFaults(*layout) : std::vector<std::string>{"no pane layout reported"};
        return faults.empty();
      },
      std::chrono::seconds(30));
  if (filled) return ::testing::AssertionSuccess();
  ::testing::AssertionResult failure = ::testing::AssertionFailure();
  for (const std::string& fault : faults) failure << fault << '\n';
  return failure << "the program's report:\n" << report;
}

} // namespace programtest
