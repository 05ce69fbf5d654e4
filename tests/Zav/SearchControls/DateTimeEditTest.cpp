// The date and time edits: the field rules as tables, then the edits as a
// user types into them.
#include "SearchControls/DateTimeEdit.h"
#include "SearchControls/SuchzeitValues.h"
#include "support/UiTest.h"

#include <gtest/gtest.h>

#include <QApplication>

namespace {

using zuitest::pressKey;
using zuitest::pump;
using zuitest::typeText;

std::string Text(const COleDateTime& v) {
  if (v.GetStatus() != COleDateTime::valid) return "invalid";
  return DateText({v.GetDay(), v.GetMonth(), v.GetYear()}).toStdString() + " " +
         TimeText(v.GetHour(), v.GetMinute()).toStdString();
}

TEST(DateTimeFieldsTest, DigitsStayWithinEachFieldsLimit) {
  struct Case {
    const char* text;
    int selStart, selEnd, caret;
    char digit;
    bool date;
    bool accepted, completes;
  } cases[] = {
      {"15.03.2024", 0, 2, 2, '2', true, true, false},  // a selected day: 2 stays
      {"2.03.2024", 1, 1, 1, '5', true, true, true},    // 25 completes the day
      {"15.03.2024", 0, 2, 2, '4', true, true, true},   // 4 cannot begin a two-digit day
      {"15.1.2024", 4, 4, 4, '3', true, false, false},  // month 13
      {"3.03.2024", 1, 1, 1, '2', true, false, false},  // day 32
      {"15.03.203", 9, 9, 9, '4', true, false, false},  // year 2034
      {"15.03.203", 9, 9, 9, '3', true, true, true},    // year 2033
      {"2:00", 1, 1, 1, '5', false, false, false},      // hour 25
      {"2:00", 1, 1, 1, '4', false, true, true},        // hour 24 is taken
      {"10:", 3, 3, 3, '6', false, true, true},         // 6 cannot begin a two-digit minute
      {"10:6", 4, 4, 4, '0', false, false, false},      // minute 60
      {"01.03.2024", 1, 1, 1, '0', true, true, true},   // 010 as a day: long, but within the limit
  };
  for (const Case& c : cases) {
    const DigitVerdict v = JudgeDigit(QString::fromLatin1(c.text), c.selStart, c.selEnd, c.caret, QChar(c.digit),
                                      c.date ? kDateFields : kTimeFields);
    EXPECT_EQ(v.accepted, c.accepted) << c.text << " + " << c.digit;
    if (v.accepted) {
      EXPECT_EQ(v.completesField, c.completes) << c.text << " + " << c.digit;
    }
  }
  // No key may take a separator.
  const QString date = QStringLiteral("15.03.2024");
  EXPECT_FALSE(EraseKeyPasses(date, 3, 3, 3, u'.', true));  // Backspace behind a separator
  EXPECT_FALSE(EraseKeyPasses(date, 2, 2, 2, u'.', false)); // Delete before one
  EXPECT_TRUE(EraseKeyPasses(date, 1, 1, 1, u'.', true));
  EXPECT_FALSE(EraseKeyPasses(date, 1, 4, 4, u'.', true)); // a selection over a separator
  EXPECT_FALSE(JudgeDigit(date, 1, 4, 4, u'1', kDateFields).accepted);
}

TEST(DateTimeFieldsTest, ArrowsAndTabWalkTheFields) {
  const QString date = QStringLiteral("15.03.2024");
  struct Case {
    int caret;
    bool backwards, tab;
    FieldMove::Kind kind;
    int start, end;
  } cases[] = {
      {1, false, false, FieldMove::Select, 3, 5},  {5, false, false, FieldMove::Select, 6, -1},
      {10, false, false, FieldMove::Reapply, 0, 0}, {10, false, true, FieldMove::FocusNext, 0, 0},
      {10, true, false, FieldMove::Select, 3, 5},  {5, true, false, FieldMove::Select, 0, 2},
      {2, true, false, FieldMove::Nothing, 0, 0},  {2, true, true, FieldMove::FocusPrevious, 0, 0},
  };
  for (const Case& c : cases) {
    const FieldMove m = AdjacentField(date, c.caret, kDateFields, c.backwards, c.tab);
    EXPECT_EQ(m.kind, c.kind) << c.caret << c.backwards << c.tab;
    if (m.kind == FieldMove::Select) {
      EXPECT_EQ(std::pair(m.start, m.end), std::pair(c.start, c.end)) << c.caret;
    }
  }
}

TEST(DateTimeFieldsTest, TypedDatesAreRepairedIntoRealOnes) {
  struct Case {
    const char* text;
    const char* read;
  } cases[] = {
      {"31.04.2024", "01.05.2024"}, {"29.02.2023", "01.03.2023"}, {"15.13.2024", "15.01.2025"},
      {"15.00.2024", "15.12.2023"}, {"40.02.2024", "11.03.2024"}, {"1..2.2024", "01.02.2024"},
  };
  for (const Case& c : cases) {
    DateParts parts;
    ASSERT_TRUE(ParseDateText(QString::fromLatin1(c.text), parts)) << c.text;
    EXPECT_EQ(DateText(parts).toStdString(), c.read) << c.text;
  }
  DateParts parts;
  EXPECT_FALSE(ParseDateText(QStringLiteral("1.2"), parts)) << "two pieces keep the stored parts";
}

TEST(DateTimeFieldsTest, CountingAFieldUpOrDown) {
  struct Case {
    COleDateTime value;
    int start, end;
    bool up, time;
    const char* result;
  } cases[] = {
      {MakeDate(2024, 3, 31), 3, 5, false, false, "29.02.2024 00:00"}, // the month, last day stays last
      {MakeDate(2024, 2, 29), 3, 5, true, false, "31.03.2024 00:00"},
      {MakeDate(2024, 2, 29), 6, 10, true, false, "29.02.2024 00:00"}, // no 29 February in 2025 nor 1900
      {MakeDate(2024, 1, 15), 3, 5, false, false, "15.12.2023 00:00"},
      {MakeDate(2024, 12, 31), 0, 2, true, false, "01.01.2025 00:00"},  // the day carries
      {MakeDate(1899, 12, 30, 10, 59), 3, 5, true, true, "30.12.1899 10:00"}, // no carry into the hours
      {MakeDate(1899, 12, 30, 0, 15), 0, 2, false, true, "30.12.1899 23:15"},
      {MakeDate(1899, 12, 30, 23, 0), 0, 2, true, true, "30.12.1899 00:00"},
  };
  for (const Case& c : cases) {
    const COleDateTime counted = c.time ? SpinTime(c.value, c.start, c.up) : SpinDate(c.value, c.start, c.end, 10, c.up);
    EXPECT_EQ(Text(counted), c.result) << Text(c.value) << " field " << c.start << (c.up ? " up" : " down");
  }
}

class DateTimeEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window.resize(300, 80);
    date = new CDateEdit(&window);
    time = new CTimeEdit(&window);
    after = new QLineEdit(&window);
    date->setGeometry(10, 10, 100, 24);
    time->setGeometry(120, 10, 60, 24);
    after->setGeometry(190, 10, 60, 24);
    window.show();
    QApplication::setActiveWindow(&window);
    date->SetDate(MakeDate(2024, 3, 15));
    time->SetTime(MakeDate(2024, 3, 15, 9, 5));
    after->setFocus();
    pump();
    date->setFocus(Qt::TabFocusReason);
    pump();
  }
  COleDateTime Read() {
    COleDateTime v = MakeDate(1899, 12, 30);
    date->GetDate(v);
    time->GetTime(v);
    return v;
  }
  QWidget window;
  CDateEdit* date = nullptr;
  CTimeEdit* time = nullptr;
  QLineEdit* after = nullptr;
};

TEST_F(DateTimeEditTest, TypingWalksTheFieldsAndKeepsThePattern) {
  EXPECT_EQ(date->selectedText().toStdString(), "15") << "Tab into the edit selects the day";
  typeText(date, QStringLiteral("2"));
  EXPECT_EQ(date->text().toStdString(), "2.03.2024");
  typeText(date, QStringLiteral("5"));
  pump();
  EXPECT_EQ(date->selectedText().toStdString(), "03") << "a complete day moves on to the month";
  typeText(date, QStringLiteral("13")); // 13 is refused at the 3
  EXPECT_EQ(date->text().toStdString(), "25.1.2024");
  typeText(date, QStringLiteral("."));
  EXPECT_EQ(date->selectedText().toStdString(), "2024") << "the separator moves on without being typed";
  typeText(date, QStringLiteral("x"));
  EXPECT_EQ(date->text().toStdString(), "25.1.2024") << "letters are refused";
  pressKey(date, Qt::Key_Up);
  EXPECT_EQ(date->text().toStdString(), "25.01.2025");
  EXPECT_EQ(Text(Read()), "25.01.2025 09:05");
  pressKey(date, Qt::Key_Tab);
  pump();
  EXPECT_TRUE(time->hasFocus()) << "Tab from the last field leaves the edit";
  EXPECT_EQ(time->selectedText().toStdString(), "09");
  typeText(time, QStringLiteral("24"));
  pump();
  EXPECT_EQ(time->text().toStdString(), "24:05");
  EXPECT_EQ(Text(Read()), "invalid") << "24:00 can be typed but is no time";
  pressKey(time, Qt::Key_Up);
  EXPECT_EQ(time->text().toStdString(), "24:05") << "and cannot be counted";
}

TEST_F(DateTimeEditTest, AClickSelectsTheFieldUnderIt) {
  // Clicking into the middle of the year selects the year.
  zuitest::click(date, QPoint(date->width() - 20, date->height() / 2));
  EXPECT_EQ(date->selectedText().toStdString(), "2024");
  zuitest::doubleClick(date, QPoint(date->width() - 20, date->height() / 2));
  EXPECT_EQ(date->selectedText().toStdString(), "2024") << "no word selection by double click";
  pressKey(date, Qt::Key_Left);
  EXPECT_EQ(date->selectedText().toStdString(), "03");
  pressKey(date, Qt::Key_Down);
  EXPECT_EQ(date->text().toStdString(), "15.02.2024");
  EXPECT_EQ(date->selectedText().toStdString(), "02") << "the counted field stays selected";
  pressKey(date, Qt::Key_Backspace);
  EXPECT_EQ(date->text().toStdString(), "15..2024");
  pressKey(date, Qt::Key_Backspace);
  EXPECT_EQ(date->text().toStdString(), "15..2024") << "Backspace behind a separator does nothing";
}

} // namespace
