// The rules of the alarm displays without windows: tooltip texts, the
// popup's items and height, the inbox note, the ticker's background by
// lightness and its height in whole lines.
#include "Alarms/AlarmRules.h"
#include "Alarms/AlarmStrings.h"
#include "uikit/Strings.h"

#include <gtest/gtest.h>

namespace {

using namespace alarms;

TEST(AlarmRules, TooltipsCountAlarmsAndInboxArticles) {
  struct Row {
    int kind, count;
    UINT id;
  } rows[] = {{kAlarm, 1, alarmstrings::kOneAlarm}, {kAlarm, 3, alarmstrings::kAlarms},
              {kInbox, 1, alarmstrings::kOneInbox}, {kInbox, 12, alarmstrings::kInboxes}};
  for (const Row& row : rows) {
    // A text without the placeholder passes through replace unchanged. The check for a leftover
    // percent sign catches a placeholder of another form, which could otherwise stand in both
    // texts and still compare equal.
    const QString expected = zui::loadString(row.id).replace(u"%ld"_qs, QString::number(row.count));
    EXPECT_EQ(TrayTooltip(row.kind, row.count), expected);
    EXPECT_FALSE(expected.contains(u'%'));
  }
  EXPECT_TRUE(TrayTooltip(kAlarm, 3).contains(u"3"_qs));
}

TEST(AlarmRules, TheInboxNoteShowsTwoLinesAndMakesThePopupTaller) {
  EXPECT_EQ(PopupNote(u"a\tb"_qs), u"a b"_qs);
  EXPECT_EQ(PopupNote(u"eins\r\nzwei"_qs), u"eins\r\nzwei"_qs);
  EXPECT_EQ(PopupNote(u"eins\r\nzwei\r\ndrei\r\nvier"_qs), u"eins\r\nzwei\r\n ..."_qs);
  EXPECT_EQ(PopupNote(QString()), QString());

  PopupContent alarm{kAlarm, u"T"_qs, u"V"_qs, {}};
  PopupContent inbox{kInbox, u"T"_qs, u"V"_qs, u"eins"_qs};
  PopupContent bare{kInbox, u"T"_qs, u"V"_qs, {}};
  // A note adds 34 to the height, 184 against 150, while an inbox popup without a note keeps the
  // height of an alarm popup.
  EXPECT_EQ(PopupHeight(alarm), 150);
  EXPECT_EQ(PopupHeight(inbox), 184);
  EXPECT_EQ(PopupHeight(bare), 150);

  // Keeps the items whose id is not 0, in their order, as those are the ones that answer a click.
  auto ids = [](const std::vector<PopupItem>& items) {
    std::vector<int> clickable;
    for (const PopupItem& item : items)
      if (item.id) clickable.push_back(item.id);
    return clickable;
  };
  const std::vector<PopupItem> alarmItems = PopupItems(alarm);
  const std::vector<PopupItem> inboxItems = PopupItems(inbox);
  EXPECT_EQ(ids(alarmItems), (std::vector<int>{kPopupOpenId, kPopupOpenId, kPopupMenuId, kPopupCloseId}));
  EXPECT_EQ(ids(inboxItems), (std::vector<int>{kPopupOpenId, kPopupOpenId, kPopupCloseId})) << "no menu button";
  EXPECT_EQ(alarmItems.size(), 10u);
  // The inbox popup has one item fewer for the missing menu button and two more for the note's
  // label and text: 10 - 1 + 2 = 11.
  ASSERT_EQ(inboxItems.size(), 11u);
  EXPECT_EQ(inboxItems[0].rect, QRect(0, 0, 350, 184));
  EXPECT_EQ(inboxItems[0].border, RGB(0, 0, 255));
  EXPECT_EQ(alarmItems[0].border, RGB(255, 0, 0));
  EXPECT_EQ(alarmItems[3].rect, QRect(5, 35, 340, 110)) << "the content panel";
  // QRect::bottom() is top plus height minus 1. The alarm popup's panel ends at 35 + 110 - 1 =
  // 144, and the note moves that edge down to 178.
  EXPECT_EQ(inboxItems[3].rect.bottom(), 145 + 34 - 1);
  EXPECT_EQ(inboxItems.back().text, u"eins"_qs);
  EXPECT_EQ(inboxItems[inboxItems.size() - 2].text, zui::loadString(alarmstrings::kNote) + u':');
  EXPECT_EQ(alarmItems[5].textColour, RGB(255, 0, 0));
  EXPECT_EQ(inboxItems[5].textColour, RGB(0, 0, 0));
}

TEST(AlarmRules, TheTickerTakesTheLighterBackgroundTheSecondOnlyWhenStrictlyLighter) {
  struct Row {
    COLORREF c11, c12, expected;
  } rows[] = {{RGB(255, 255, 255), RGB(0, 0, 0), RGB(255, 255, 255)},
              {RGB(0, 0, 0), RGB(10, 10, 10), RGB(10, 10, 10)},
              {RGB(100, 100, 100), RGB(100, 100, 100), RGB(100, 100, 100)},
              // Green weighs most: 0.5 * 200 = 100 against 0.3 * 255 = 76.5.
              {RGB(255, 0, 0), RGB(0, 200, 0), RGB(0, 200, 0)},
              // Equally light (51 each): the first stays.
              {RGB(0, 0, 255), RGB(170, 0, 0), RGB(0, 0, 255)},
              {RGB(0, 0, 255), RGB(180, 0, 0), RGB(180, 0, 0)}};
  for (const Row& row : rows) EXPECT_EQ(TickerBackground(row.c11, row.c12), row.expected);
  // The weights are 0.3 for red, 0.5 for green and 0.2 for blue. In the last row above, red 180
  // gives 54 against 51 for the full blue, so the second colour wins.
  EXPECT_DOUBLE_EQ(Lightness(RGB(10, 20, 30)), 3.0 + 10.0 + 6.0);
}

TEST(AlarmRules, TheTickerSizesInWholeLinesBetweenOneAndTwo) {
  // With a line height of 16, one line makes 30 and two make 46. The threshold is 16 / 2 + 14 =
  // 22, so a drag by 30 adds a line and one by 21 changes nothing.
  const int h = 16, one = h + 14, two = 2 * h + 14;
  struct Row {
    int current, proposed, expected;
  } rows[] = {
      {one, one + 30, two},   // dragged further than half a line plus 14
      {one, one + 21, one},   // not further: ignored
      {two, two + 40, two},   // never more than two lines
      {two, one - 10, one},   // shrinks by one line
      {one, 5, one},          // never less than one
      {10, 10, one},          // a bar lower than one line grows to it
  };
  for (const Row& row : rows)
    EXPECT_EQ(TickerSizedHeight(h, row.current, row.proposed), row.expected) << row.current << " -> " << row.proposed;
  // A line height of 0 offers no lines to size by, so the current height of 40 stays and the
  // proposed 80 is ignored.
  EXPECT_EQ(TickerSizedHeight(0, 40, 80), 40);
}

} // namespace
