// The bar's rules without windows: the send buttons' order (a strict weak
// order over any mix of buttons, and its cases), the column's geometry, the
// Ctrl digits and the buttons a selection enables.
#include "MonitoringStation/Bar/NevoBarRules.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using namespace nevo_bar;

OrderKey Key(int function, int type, bool online, int onlineOrder, int offlineOrder, int position, QString name = {}) {
  return {function, type, online, onlineOrder, offlineOrder, position, std::move(name)};
}

TEST(NevoBarOrder, IsAStrictWeakOrderOverRandomButtons) {
  std::mt19937 random(87);
  const QString names[] = {u"A"_qs, u"b"_qs, u"B"_qs, {}};
  for (int round = 0; round < 200; ++round) {
    std::vector<OrderKey> keys;
    for (int i = 0; i < 10; ++i) {
      keys.push_back(Key(random() % 2 ? 0 : kFreeFunction, static_cast<int>(random() % 5) - 1, random() % 2 == 0,
                         random() % 3, random() % 3, random() % 4, names[random() % 4]));
    }
    for (const SortOptions options : {SortOptions{false, false}, SortOptions{true, false}, SortOptions{true, true}}) {
      const auto less = [&options](const OrderKey& a, const OrderKey& b) { return CompareSendButtons(a, b, options); };
      for (const OrderKey& a : keys) {
        ASSERT_FALSE(less(a, a));
        for (const OrderKey& b : keys) {
          ASSERT_FALSE(less(a, b) && less(b, a));
          for (const OrderKey& c : keys) {
            if (less(a, b) && less(b, c)) {
              ASSERT_TRUE(less(a, c));
            }
            const bool abEqual = !less(a, b) && !less(b, a), bcEqual = !less(b, c) && !less(c, b);
            if (abEqual && bcEqual) {
              ASSERT_TRUE(!less(a, c) && !less(c, a));
            }
          }
        }
      }
    }
  }
}

TEST(NevoBarOrder, Cases) {
  const SortOptions off{false, false}, on{true, false}, mailTop{true, true};
  const OrderKey free = Key(kFreeFunction, 0, true, 0, 0, 0);
  const OrderKey mail = Key(0, kTypeEMail, false, 0, 5, 9);
  const OrderKey stationOnline = Key(0, kTypeStation, true, 1, 0, 8, u"N2"_qs);
  const OrderKey userOnline = Key(0, kTypeUser, true, 1, 0, 7, u"Zoe"_qs);
  const OrderKey userOffline = Key(0, kTypeUser, false, 0, 0, 1, u"Anna"_qs);
  const OrderKey group = Key(0, kTypeGroup, true, 1, 0, 6, u"A"_qs);
  struct Case {
    const char* what;
    OrderKey a, b;
    SortOptions options;
    bool before;
  } cases[] = {
      {"sorting off goes by position", userOffline, free, off, false},
      {"a configured button before a free place", stationOnline, free, on, true},
      {"two free places by position", Key(10, 0, false, 0, 0, 1), Key(10, 0, false, 0, 0, 2), on, true},
      {"e-mail last without the option", mail, userOffline, on, false},
      {"e-mail first with it", mail, userOnline, mailTop, true},
      {"two e-mails by offline order", mail, Key(0, kTypeEMail, false, 0, 4, 0), on, false},
      {"online before offline", userOnline, userOffline, on, true},
      {"equal online orders: the greater type first", userOnline, stationOnline, on, true},
      {"groups last among equal online orders", group, stationOnline, on, false},
      {"same type: names, case-sensitive", Key(0, 1, true, 1, 0, 0, u"Zoe"_qs), Key(0, 1, true, 1, 0, 0, u"anna"_qs),
       on, true},
      {"smaller online order first", Key(0, 0, true, 0, 0, 0), userOnline, on, true},
      {"offline buttons by offline order", Key(0, 1, false, 0, 2, 0), Key(0, 0, false, 0, 1, 9), on, false},
  };
  for (const Case& c : cases) EXPECT_EQ(CompareSendButtons(c.a, c.b, c.options), c.before) << c.what;
}

TEST(NevoBarOrder, OnlineOrderOfAnArrival) {
  const OrderKey arriving = Key(0, kTypeUser, true, 0, 0, 4, u"Maria"_qs);
  EXPECT_EQ(OnlineOrderOnArrival(arriving, {}), 4) << "nobody else online: its position";
  EXPECT_EQ(OnlineOrderOnArrival(arriving, {Key(0, 1, true, 2, 0, 0, u"Anna"_qs), Key(0, 1, true, 5, 0, 0, u"Zoe"_qs),
                                            Key(0, 1, true, 3, 0, 0, u"Berta"_qs)}),
            3)
      << "after the same-type buttons whose names sort before it";
  EXPECT_EQ(OnlineOrderOnArrival(arriving, {Key(0, 3, true, 6, 0, 0), Key(0, 0, true, 1, 0, 0), Key(0, 3, true, 2, 0, 0)}),
            2)
      << "no user online: the smallest online order of a greater type";
}

TEST(NevoBarGeometry, Table) {
  struct Case {
    int fontSize, barHeight, fixed;
    int width, height, visible;
  } cases[] = {
      {14, 600, 7, 65, 50, 5},  {15, 600, 7, 80, 52, 4},   {12, 300, 7, 65, 50, 0},
      {12, 349, 7, 65, 50, 0},  {12, 400, 7, 65, 50, 1},   {12, 150 * 50, 0, 65, 50, 100},
      {12, 10, 7, 65, 50, 0},
  };
  for (const Case& c : cases) {
    const Geometry g = ComputeGeometry(c.fontSize, c.barHeight, c.fixed);
    EXPECT_EQ(g.buttonWidth, c.width) << c.fontSize << " " << c.barHeight;
    EXPECT_EQ(g.buttonHeight, c.height);
    EXPECT_EQ(g.visibleSendButtons, c.visible) << c.fontSize << " " << c.barHeight;
  }
  const Geometry large = ComputeGeometry(15, 0, 0), normal = ComputeGeometry(14, 0, 0);
  EXPECT_EQ(large.ButtonRect(1), QRect(10, 62, 60, 42));
  EXPECT_EQ(normal.ButtonRect(2), QRect(10, 110, 45, 40));

  EXPECT_EQ(AcceleratorIndex(u'1'), 0);
  EXPECT_EQ(AcceleratorIndex(u'9'), 8);
  EXPECT_EQ(AcceleratorIndex(u'0'), 9);
  EXPECT_EQ(AcceleratorIndex(u'a'), -1);
  EXPECT_EQ(AcceleratorIndex(u'/'), -1);
}

TEST(NevoBarStates, Table) {
  using S = Selection;
  struct Case {
    const char* what;
    Selection selection;
    bool note, email, remove, zorb, zorbLocked, user, station;
  } cases[] = {
      {"no pane", {S::kNone, 3}, false, false, false, false, false, false, false},
      {"nothing selected", {S::kList, 0}, false, false, false, false, false, false, false},
      {"one hit", {S::kList, 1, false, false, true}, true, true, true, true, false, true, true},
      {"two hits", {S::kList, 2}, false, true, true, false, false, true, true},
      {"a task among them", {S::kList, 2, true, false, true}, false, true, true, true, true, false, true},
      {"the complete list", {S::kList, 1, false, true}, true, true, false, false, false, true, true},
      {"the text pane with a hit", {S::kText, 1}, true, true, true, true, false, true, true},
      {"the text pane without", {S::kText, 0}, false, false, false, false, false, false, false},
  };
  for (const Case& c : cases) {
    const States st = ComputeStates(c.selection);
    EXPECT_EQ(st.note, c.note) << c.what;
    EXPECT_EQ(st.email && st.nevo && st.print, c.email) << c.what;
    EXPECT_EQ(st.remove, c.remove) << c.what;
    EXPECT_EQ(st.zorb, c.zorb) << c.what;
    EXPECT_EQ(st.zorbLocked, c.zorbLocked) << c.what;
    EXPECT_EQ(st.SendButton(kTypeUser), c.user) << c.what;
    EXPECT_EQ(st.SendButton(kTypeStation), c.station) << c.what;
  }
}

// Captions in the narrow column, measured at 6 pixels a character: 39
// pixels hold six characters.
TEST(NevoBarCaption, Lines) {
  const auto sixEach = [](const QString& text) { return static_cast<int>(text.size()) * 6; };
  struct Case {
    const char* what;
    QString caption;
    int maxLines;
    QStringList lines;
  };
  const QString more(QChar(0x2026));
  const Case cases[] = {
      {"short", u"NEVO2"_qs, 3, {u"NEVO2"_qs}},
      {"words as they fit", u"Karl Kollege"_qs, 3, {u"Karl"_qs, u"Kolleg"_qs, u"e"_qs}},
      {"two short words share a line", u"an dpa"_qs, 3, {u"an dpa"_qs}},
      {"one long word broken", u"Nachrichtenredaktion"_qs, 4, {u"Nachri"_qs, u"chtenr"_qs, u"edakti"_qs, u"on"_qs}},
      {"too long for the lines", u"Nachrichtenredaktion"_qs, 2, {u"Nachri"_qs, u"chten"_qs + more}},
      {"words left over", u"Sport Kultur Politik Wetter"_qs, 2, {u"Sport"_qs, u"Kultu"_qs + more}},
      {"blanks collapse", u"  a   b  "_qs, 2, {u"a b"_qs}},
      {"empty", QString(), 3, {}},
      {"no line", u"abc"_qs, 0, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(CaptionLines(c.caption, 39, c.maxLines, sixEach), c.lines) << c.what;

  // A character wider than the button stands on its own line; a pair of
  // surrogates is never split.
  const auto wideX = [](const QString& text) { return text.contains(u'X') ? 100 : static_cast<int>(text.size()) * 6; };
  EXPECT_EQ(CaptionLines(u"aXb"_qs, 39, 3, wideX), (QStringList{u"a"_qs, u"X"_qs, u"b"_qs}));
  const QString emoji = QString::fromUtf8("\xF0\x9F\x93\xB0"); // two UTF-16 units
  const QStringList split = CaptionLines(u"abcde"_qs + emoji + u"f"_qs, 39, 3, sixEach);
  ASSERT_EQ(split.size(), 2);
  EXPECT_EQ(split[0], u"abcde"_qs);
  EXPECT_EQ(split[1], emoji + u"f"_qs);
}

} // namespace

// The editorial button's folder list: under the button and right-aligned with
// it where it fits, else moved onto the screen the button is on.
TEST(NevoBarFolderList, StaysOnTheButtonsScreen) {
  const std::vector<QRect> screens{QRect(0, 0, 1280, 800), QRect(1280, 0, 1024, 768)};
  const QSize list(250, 300);
  struct Case {
    const char* name;
    QRect button;
    QRect expected;
  };
  const Case cases[] = {
      {"room to the left: right-aligned under the button", QRect(400, 100, 55, 40), QRect(205, 140, 250, 300)},
      {"a bar at the screen's left edge: the list starts there", QRect(10, 100, 55, 40), QRect(0, 140, 250, 300)},
      {"near the bottom: above the button", QRect(400, 600, 55, 40), QRect(205, 300, 250, 300)},
      {"on the second screen's left edge: on that screen", QRect(1290, 100, 55, 40), QRect(1280, 140, 250, 300)},
  };
  for (const Case& c : cases) EXPECT_EQ(nevo_bar::FolderListPlacement(list, c.button, screens), c.expected) << c.name;
}
