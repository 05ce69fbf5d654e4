// The rules of a template's settings: names, alarm status, the digest's
// format, interval and times, its schedule checks, and SMS digits.
#include "Templates/DlgSVAlarmControl.h"
#include "Templates/TemplateRules.h"

#include <QComboBox>

#include <gtest/gtest.h>

// The limit is inclusive: 100 characters pass and 101 give TooLong. A null QString is reported as
// Empty, while three blanks already count as a name.
TEST(TemplateRules, NamesAreTakenAsTypedUpToAHundredCharacters) {
  const struct {
    QString name;
    TemplateNameCheck check;
  } cases[] = {
      {QString(), TemplateNameCheck::Empty},
      {QStringLiteral("   "), TemplateNameCheck::Ok}, // blanks only: not trimmed
      {QStringLiteral(" Wahl <&> \"2024\" "), TemplateNameCheck::Ok},
      {QString(100, QLatin1Char('x')), TemplateNameCheck::Ok},
      {QString(101, QLatin1Char('x')), TemplateNameCheck::TooLong},
      {QString(100, QChar(0x00E4)), TemplateNameCheck::Ok}, // characters, not bytes
  };
  for (const auto& c : cases) EXPECT_EQ(CheckTemplateName(c.name), c.check) << c.name.toStdString();
}

TEST(TemplateRules, AlarmStatusFormatAndInterval) {
  // With the first flag off, either of the other two alone is enough for 'D'; with all three off
  // the status is 'N'.
  EXPECT_EQ(AlarmStatusFor(true, true, true), 'A');
  EXPECT_EQ(AlarmStatusFor(false, true, false), 'D');
  EXPECT_EQ(AlarmStatusFor(false, false, true), 'D');
  EXPECT_EQ(AlarmStatusFor(false, false, false), 'N');
  EXPECT_EQ(EmailFormatToText(QStringLiteral("TITEL_PLAIN")), QStringLiteral("Nur Text"));
  // Any stored format other than TITEL_PLAIN has to read as HTML, the empty one included, so an
  // unknown value still gives a text to show.
  for (const char* other : {"TITEL_HTML", "", "VOLLTEXT"})
    EXPECT_EQ(EmailFormatToText(QString::fromLatin1(other)), QStringLiteral("HTML")) << other;
  EXPECT_EQ(TextToEmailFormat(QStringLiteral("Nur Text")), QStringLiteral("TITEL_PLAIN"));
  EXPECT_EQ(TextToEmailFormat(QStringLiteral("HTML")), QStringLiteral("TITEL_HTML"));
  // The comparison minds case: "nur text" is not the plain entry and falls through to TITEL_HTML.
  EXPECT_EQ(TextToEmailFormat(QStringLiteral("nur text")), QStringLiteral("TITEL_HTML"));
  // The codes are character values held in a LONG. Each pair is checked in both directions, so a
  // change to one mapping alone fails here.
  const std::pair<LONG, int> intervals[] = {{'T', 0}, {'W', 1}, {'M', 2}};
  for (auto [code, interval] : intervals) {
    EXPECT_EQ(IntervalFromCode(code), interval);
    EXPECT_EQ(CodeFromInterval(interval), code);
  }
  // Neither 'X' nor 3 has a partner in the table above, so both conversions must give a result
  // that tests false.
  EXPECT_FALSE(IntervalFromCode('X'));
  EXPECT_FALSE(CodeFromInterval(3));
}

TEST(TemplateRules, DeliveryTimesAreShownWithAColonAndStoredWithout) {
  const QStringList hours = DeliveryHourEntries();
  // An assertion that stops the test, because first(), at(8) and last() below need a filled list.
  ASSERT_EQ(hours.size(), 24);
  EXPECT_EQ(hours.first(), QStringLiteral("00:00"));
  EXPECT_EQ(hours.at(8), QStringLiteral("08:00"));
  EXPECT_EQ(hours.last(), QStringLiteral("23:00"));
  const std::pair<const char*, const char*> times[] = {{"0800", "08:00"}, {"1730", "17:30"}, {"0830", "08:30"}};
  for (auto [stored, shown] : times) {
    EXPECT_EQ(ZeitToDisplay(QString::fromLatin1(stored)), QString::fromLatin1(shown));
    EXPECT_EQ(DisplayToZeit(QString::fromLatin1(shown)), QString::fromLatin1(stored));
  }
  EXPECT_EQ(DisplayToZeit(QStringLiteral("1:2:3")), QStringLiteral("12:3")); // the first colon only
  // A text too short to hold hours and minutes comes back unchanged, without a colon.
  EXPECT_EQ(ZeitToDisplay(QStringLiteral("8")), QStringLiteral("8"));
}

TEST(TemplateRules, TheFirstFailingScheduleRuleNamesItsMessage) {
  // The failing rows switch on one more condition each. The 801 row breaks the later rules as
  // well, yet it must report 801, so the order of the checks matters. Message 0 means that no rule
  // failed.
  const struct {
    DigestScheduleInput input;
    UINT message;
  } cases[] = {
      {{true, true, true, 0, 1}, 0},
      {{true, true, true, 1, 0}, 0}, // weekly needs no checked hour
      {{false, false, false, 0, 0}, 801},
      {{true, false, false, 0, 0}, 802},
      {{true, true, false, 0, 0}, 803},
      {{true, true, true, 0, 0}, 804},
      {{true, true, true, 2, 0}, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(CheckDigestSchedule(c.input), c.message) << c.message;
}

// A kept caret moves back by the number of characters removed before it: in "00a43" position 3
// stands on the 4, one letter before it goes, and the result is 2. A caret at the end of the text
// lands at the end of the digits, as 7 becomes 5 for "+43 664".
TEST(TemplateRules, AnSmsNumberKeepsItsDigitsAndTheCaretFollowsThem) {
  const struct {
    const char* text;
    int start, end;
    const char* kept;
    int newStart, newEnd;
  } cases[] = {
      {"0043x", 5, 5, "0043", 4, 4},          // a letter typed at the end
      {"+43 664", 7, 7, "43664", 5, 5},       // pasted into an empty number
      {"00a43", 3, 3, "0043", 2, 2},          // caret after the letter, on the next digit
      {"0043", 1, 3, "0043", 1, 3},           // a selection stays
      {"12-34", 2, 2, "1234", 0, 0},          // a caret on a removed character goes to 0
  };
  for (const auto& c : cases) {
    const FilteredNumber out = FilterSmsDigits(QString::fromLatin1(c.text), c.start, c.end);
    EXPECT_EQ(out.text, QString::fromLatin1(c.kept)) << c.text;
    EXPECT_EQ(out.start, c.newStart) << c.text;
    EXPECT_EQ(out.end, c.newEnd) << c.text;
  }
}

TEST(TemplateRules, AGroupNameSelectsOnlyTheGroupOfExactlyThatName) {
  CDlgSVAlarmControl::Switches switches;
  switches.showGroup = true;
  CDlgSVAlarmControl control(switches, nullptr);
  QComboBox* groups = control.GroupList();
  // Empties the list before the test's own names go in, so that the indices expected below are 0,
  // 1 and 2.
  groups->clear();
  groups->addItems({QStringLiteral("Redaktion Wien"), QStringLiteral("redaktion"), QStringLiteral("Redaktion")});
  groups->setCurrentIndex(0);
  // The rows run in order on one control, and a name that matches nothing leaves the selection of
  // the row before. "Redak" and "REDAKTION WIEN" therefore expect 1, set by "redaktion"; moving
  // rows changes what they must expect.
  const struct {
    const char* name;
    int selected;
  } cases[] = {
      {"Redaktion", 2},  // not the longer name before it, nor the one in small letters
      {"redaktion", 1},
      {"Redak", 1},      // only the beginning of a name: the selection stays
      {"REDAKTION WIEN", 1},
      {"Redaktion Wien", 0},
  };
  for (const auto& c : cases) {
    control.SetGroupName(QString::fromLatin1(c.name));
    EXPECT_EQ(groups->currentIndex(), c.selected) << c.name;
  }
}
