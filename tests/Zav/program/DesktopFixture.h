#pragma once
// What the whole-program tests on a virtual X display share: the display, the
// user's folders, Zav signed in from the command line against a test server
// with its main window in focus, and screens compared until the drawing has
// settled. The screens are saved as artefacts.
#include "PaneLayoutCheck.h"
#include "XDisplay.h"
#include "ZavProcess.h"
#include "utility/Registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace programtest {

// How many of the program's windows are shown: a popup or dialog opened adds one.
inline long ZavWindows(const XDisplay& display) {
  const std::string ids = display.Xdotool("search --onlyvisible --classname Zav");
  return ids.empty() ? 0 : static_cast<long>(std::count(ids.begin(), ids.end(), '\n')) + 1;
}

// The first visible window whose name matches, once one is shown; empty if none came.
inline std::string ShownWindow(const XDisplay& display, ZavProcess& zav, const std::string& names) {
  std::string id;
  zav.WaitFor([&] {
    id = display.Xdotool("search --onlyvisible --name '" + names + "'");
    id = id.substr(0, id.find('\n'));
    return !id.empty();
  });
  return id;
}

// The ids of the visible windows whose names match, as they stand now.
inline std::set<std::string> ShownWindows(const XDisplay& display, const std::string& names) {
  std::set<std::string> ids;
  std::istringstream lines(display.Xdotool("search --onlyvisible --name '" + names + "'"));
  for (std::string id; std::getline(lines, id);)
    if (!id.empty()) ids.insert(id);
  return ids;
}

// A window of those names that was not among before, once one is shown: a
// question box may bear the product's name, which the main window bears too,
// so a search by name alone finds the main window before the box is up.
inline std::string NewShownWindow(const XDisplay& display, ZavProcess& zav, const std::string& names,
                                  const std::set<std::string>& before) {
  std::string found;
  zav.WaitFor([&] {
    for (const std::string& id : ShownWindows(display, names))
      if (!before.count(id)) found = id;
    return !found.empty();
  });
  return found;
}

// Keys for a window go to it once it has the focus: sent in the same call
// as the focus change they may reach the main window.
inline void KeyTo(const XDisplay& display, const std::string& window, const std::string& keys) {
  display.Xdotool("windowfocus --sync " + window);
  display.Xdotool("key " + keys);
}

// The term typed into the focused search entry, then the suggestions its
// typing pause brings awaited and closed: Escape sent before they came would
// leave them open over the entry for the next key. False when no answer came.
inline bool TypeSearchTerm(const XDisplay& display, ZavProcess& zav, UserFolders& user, const std::string& term,
                           std::chrono::seconds limit = std::chrono::seconds(30)) {
  const std::string line = "Search box suggestions for " + std::to_string(term.size()) + " characters:";
  const auto answers = [&] {
    const std::string log = user.Log();
    long count = 0;
    for (std::size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++count;
    return count;
  };
  const long before = answers();
  display.Xdotool("type --delay 40 '" + term + "'");
  const bool answered = zav.WaitFor([&] { return answers() > before; }, limit);
  display.Xdotool("key Escape");
  return answered;
}

class CDesktopFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(XDisplay::ToolsInstalled());
    ASSERT_TRUE(display.Ready()) << "Xvfb did not serve a display";
    std::filesystem::create_directories(ZAV_ARTEFACT_DIR);
  }
  void TearDown() override {
    if (zav) {
      zav->Terminate();
      EXPECT_EQ(zav->WaitForExit(), 0);
    }
  }
  // Appended in place: GCC's bounds warning misfires on a chain of string
  // additions inlined into the optimised suites.
  static std::string Artefact(const std::string& name) {
    std::string path = ZAV_ARTEFACT_DIR;
    path += '/';
    path += name;
    return path;
  }
  // Writes the user's settings for a server on the loopback port, the log
  // written with time stamps, the sections a test adds after them, and gives
  // back what it wrote. With a CA file the server speaks TLS, and the
  // certificates it signed are trusted.
  std::string WriteServerIni(int port, const std::string& moreIni = "", const std::string& caFile = "") {
    const std::string p = std::to_string(port);
    const std::string tls = caFile.empty() ? "\nLSSSL=0" : "\nLSSSL=1\nCAFILE=" + caFile;
    const std::string ini = "[NETWORK]\nHOST0=127.0.0.1\nPORT=" + p + "\nPORTSSL=" + p + tls +
                            "\nOV_RETRYCOUNT=0\nOV_TMORESPOND=60\n[INSTALL]\nAPPKEY=0123456789ABCDEF0123456789ABCDEF012\n"
                            "[DEBUG]\nWRITELOG=1\nTIMESTAMP=1\nLOGFILE=" + anna.LogPath() + "\n" + moreIni;
    anna.WriteIni(ini);
    return ini;
  }
  // A user setting of demo's, written before the program starts.
  void StoreSetting(const char16_t* name, DWORD value) {
    zavtest::TempHome settings;
    settings.Set("XDG_CONFIG_HOME", anna.Path("home/.config"));
    CRegistry registry(u"HKEY_CURRENT_USER\\SOFTWARE\\UVO\\ZAV60");
    registry.SetUser(u"demo");
    registry.WriteDWORD(name, value);
  }
  void StoreTextSetting(const char16_t* name, const std::string& value) {
    zavtest::TempHome settings;
    settings.Set("XDG_CONFIG_HOME", anna.Path("home/.config"));
    CRegistry registry(u"HKEY_CURRENT_USER\\SOFTWARE\\UVO\\ZAV60");
    registry.SetUser(u"demo");
    registry.WriteString(name, CString::FromUtf8(value));
  }
  // Zav signed in as demo from the command line, its search center bound and
  // its main window in focus (ASSERT_NO_FATAL_FAILURE around the call); more
  // is added to its environment. bound: the line of the search center awaited
  // (another tab's when the user starts in one).
  void StartSignedIn(const std::map<std::string, std::string>& more = {},
                     const std::string& bound = "Search center 0 bound:") {
    std::map<std::string, std::string> environment{{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", display.Name()}};
    environment.insert(more.begin(), more.end());
    zav = std::make_unique<ZavProcess>(
        anna, std::vector<std::string>{"--user=demo", "--pass=@" + anna.SecretFile("pw", "geheim")}, environment,
        std::string(), program);
    ASSERT_TRUE(zav->WaitFor([&] { return anna.Log().find(bound) != std::string::npos; },
                             std::chrono::seconds(120)))
        << anna.Log();
    window = display.Xdotool("search --onlyvisible --name Zavdesk");
    window = window.substr(0, window.find('\n'));
    ASSERT_FALSE(window.empty()) << display.State();
    display.Xdotool("windowfocus --sync " + window);
  }
  // The term typed into the search center over the one its template loaded,
  // the suggestions a typing pause brings closed, and the search started.
  void SearchFromCenter(const std::string& term, std::chrono::seconds limit = std::chrono::seconds(30)) {
    display.Xdotool("key alt+s");
    display.Xdotool("key ctrl+a");
    ASSERT_TRUE(TypeSearchTerm(display, *zav, anna, term, limit)) << anna.Log();
    display.Xdotool("key Return");
  }
  std::string Dialog(const std::string& names) { return ShownWindow(display, *zav, names); }
  // True once no visible window's name matches (waited for).
  bool Gone(const std::string& names) {
    return zav->WaitFor([&] { return ShownWindows(display, names).empty(); });
  }
  std::string NewDialog(const std::string& names, const std::set<std::string>& before) {
    return NewShownWindow(display, *zav, names, before);
  }
  void KeyTo(const std::string& dialog, const std::string& key) { programtest::KeyTo(display, dialog, key); }
  void Key(const std::string& key) { display.Xdotool("key " + key); }
  void Type(const std::string& text) { display.Xdotool("type --delay 40 '" + text + "'"); }
  void Click(int x, int y) {
    display.Xdotool("mousemove --window " + window + " " + std::to_string(x) + " " + std::to_string(y) + " click 1");
  }
  // Waits until two screens a little apart agree; the last is kept under the
  // probe's name. Bounded by screens, not
  // seconds: a loaded machine takes longer for each screenshot, and a window
  // that never stops changing still fails after as many.
  bool Settled(const std::string& probe) {
    // About a minute of them on an idle machine: a machine loaded by other
    // builds beside the tests (seen at load 25 on 15 cores) takes that many
    // for a large list to finish drawing its rows.
    constexpr int kScreens = 240;
    std::string last;
    for (int screen = 0; screen < kScreens && zav && zav->Running(); ++screen) {
      const std::string shot = Artefact(probe);
      display.Screenshot(shot);
      std::string now = zavtest::ReadFile(shot);
      if (now == last) {
        EXPECT_TRUE(PanesFillTheView(anna, *zav)) << probe; // after every step the screen settled on
        return true;
      }
      last = std::move(now);
    }
    return false;
  }

  XDisplay display;
  std::string program = ZAV_EXECUTABLE; // a test may start a link of it in a folder of its own
  zavtest::TempHome root;
  UserFolders anna{root.Root() / "anna"};
  std::unique_ptr<ZavProcess> zav;
  std::string window;
};

} // namespace programtest
