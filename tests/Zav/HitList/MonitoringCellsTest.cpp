// The status marks and the monitoring cells of a hit row: what each shows for
// the hit and the owner's options, the note loaded only when its tip shows,
// and the category cell's hover shading.
#include "HitList/Control/NevoRowColors.h"
#include "HitList/Control/TLTreffer.h"
#include "HitList/Control/TLTrefferItemNevo.h"
#include "HitListFixture.h"
#include "uikit/Strings.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

namespace {

using hitlisttest::CFakeOwner;
using hitlisttest::CFakeTreffer;

// Describes a row in the monitoring context. The kiv flag picks the variant whose note column has
// the key Memo instead of Notiz and which has no word count and no second department column.
TLEntryEnv Monitoring(bool kiv = false) {
  TLEntryEnv env;
  env.monitoringContext = true;
  env.kiv = kiv;
  return env;
}

// Fills all the fields the monitoring columns draw on, so an empty or absent cell in a test comes
// from the row's rules and not from lack of data. Single-digit day, month, hour and minute show
// the zero padding: 9 March 2026, 7:05 becomes 09.03.26, 07:05.
TrefferFields MonitoringFields() {
  TrefferFields f;
  f.titel = u"Fusion angekündigt"_qs;
  f.nevoNoteExist = true;
  f.nevoCategory = 4;
  f.zweitRessort = u"Wirtschaft"_qs;
  f.wordCount = 312;
  f.lastModified = TrefferTime{2026, 3, 9, 7, 5};
  return f;
}

QString Text(const CTLTreffer& entry, const QString& key) {
  const CTLTrefferItem* item = entry.FindItem(key);
  return item ? item->GetText() : u"<none>"_qs;
}

// The language is global state that other tests may have changed, so it is set before each test.
// The owner starts with the monitoring paint manager, on which the note and category cells depend;
// the first test takes it away again to show the difference.
class MonitoringCellsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    zui::setLanguage(zui::Language::German);
    owner.paintManager = &NevoTLPaintManager();
  }
  CFakeOwner owner;
};

TEST_F(MonitoringCellsTest, AMonitoringRowShowsNoteCategoryAndItsOwnColumns) {
  struct Case {
    bool kiv;
    const char16_t* noteKey;
    bool secondColumns;
  };
  for (const Case& c : {Case{false, u"Notiz", true}, Case{true, u"Memo", false}}) {
    SCOPED_TRACE(c.kiv ? "Kiv" : "standard");
    CTLTreffer entry(nullptr, &owner, 0, Monitoring(c.kiv));
    entry.Fill(MonitoringFields());
    // The cast yields null both for an absent column and for a cell of another type, so the one
    // check below covers the two.
    auto* note = dynamic_cast<CTLTrefferItemNevoNotiz*>(entry.GetItemForColumn(QString::fromUtf16(c.noteKey)));
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->IsVisible());
    EXPECT_EQ(note->GetTipText(), u"."_qs); // the note itself is not read for the row
    // The category number 4 is used directly as the image index.
    EXPECT_EQ(entry.GetImageIndex(u"Kategorie"_qs), 4);
    EXPECT_EQ(Text(entry, u"Letzte Änderung"_qs), u"09.03.26, 07:05"_qs);
    EXPECT_EQ(Text(entry, u"Wortanzahl"_qs), c.secondColumns ? u"312"_qs : u"<none>"_qs);
    EXPECT_EQ(Text(entry, u"Zweitressort"_qs), c.secondColumns ? u"Wirtschaft"_qs : u"<none>"_qs);
  }

  TrefferFields f = MonitoringFields();
  f.lastModified->day = 0; // an incomplete date shows none
  f.nevoNoteExist = false;
  CTLTreffer entry(nullptr, &owner, 0, Monitoring());
  entry.Fill(f);
  EXPECT_EQ(Text(entry, u"Letzte Änderung"_qs), QString());
  // A hit without a note still has its note cell, merely hidden. That differs from the case below,
  // where the row has no such cell and FindItem gives null.
  EXPECT_FALSE(entry.FindItem(u"Notiz"_qs)->IsVisible());

  // Outside the monitoring paint manager there are no note and category cells; elsewhere none at all.
  owner.paintManager = nullptr;
  CTLTreffer plainManager(nullptr, &owner, 0, Monitoring());
  plainManager.Fill(MonitoringFields());
  EXPECT_EQ(plainManager.FindItem(u"Notiz"_qs), nullptr);
  // The word count depends on the row's environment and not on the paint manager, so it survives
  // where the note cell is gone.
  EXPECT_EQ(Text(plainManager, u"Wortanzahl"_qs), u"312"_qs);
  CTLTreffer news(nullptr, &owner, 0, {});
  news.Fill(MonitoringFields());
  EXPECT_EQ(news.FindItem(u"Wortanzahl"_qs), nullptr);
}

TEST_F(MonitoringCellsTest, TheNoteIsReadWhenItsTipShowsAndAnEmptyOneHidesTheIcon) {
  // The raw pointer refers to the same object and stays valid as long as hit holds its reference.
  // Through it the test changes the note behind the entry's back.
  CComPtr<IZavTreffer> hit = CFakeTreffer::Make(u"Fusion"_qs);
  auto* fake = static_cast<CFakeTreffer*>(hit.get());
  // Mixes the three kinds of line end with a tab, all of which the tip text has to turn into marks
  // or blanks.
  fake->note = u"Rückruf\r\nbei Frau M.\rmorgen\n\tdringend"_qs;
  CTLTreffer entry(nullptr, &owner, 0, Monitoring());
  entry.Fill(MonitoringFields());
  entry.SetNoteTip(std::nullopt); // no hit bound: nothing to read
  EXPECT_FALSE(entry.HasNote());

  entry.SetTreffer(hit); // the stand-in offers no note flag: the note is not known yet
  CTLTrefferItem* note = entry.FindItem(u"Notiz"_qs);
  ASSERT_NE(note, nullptr);
  // This call is what fetches the note from the bound hit; the row learns from the result whether
  // there is a note and whether its icon shows.
  note->OnShowTip();
  EXPECT_TRUE(entry.HasNote());
  EXPECT_TRUE(note->IsVisible());
  EXPECT_EQ(note->GetFormattedTipText().GetText().IsEmpty(), false);
  EXPECT_FALSE(note->IsSingleLineTip());
  // The rectangle is adjusted in place: 20 pixels wide on the way in, it comes back with its right
  // edge at 330, 320 pixels from the left edge passed in.
  zui::Rect tip(10, 10, 30, 30);
  EXPECT_FALSE(note->PlaceTip(tip));
  EXPECT_EQ(tip.right, 330);

  // Carriage return and line feed are replaced one by one, so a single Windows line end gives two
  // ¿BR marks, and the tab gives four blanks. The expected string takes the same route through
  // parser and plain text, so both sides are compared without marks.
  entry.SetNoteTip(u"a\r\nb\tc"_qs);
  EXPECT_EQ(note->GetTipText(), PlainCellText(ParseCellText(u"a¿BR¿BRb    c"_qs)));

  // Showing the tip again asks the hit again instead of keeping the text set above, so the emptied
  // note takes effect at once and hides the icon.
  fake->note.clear();
  note->OnShowTip();
  EXPECT_FALSE(entry.HasNote());
  EXPECT_FALSE(note->IsVisible());
  EXPECT_EQ(note->GetTipText(), QString());
}

TEST_F(MonitoringCellsTest, StatusMarksFollowTheOwnersOptionsWithoutTouchingTheEntry) {
  CTLTreffer entry(nullptr, &owner, 0, {});
  entry.Fill({});
  entry.SetNewHitHighlight(true);
  CTLTrefferItem* tick = entry.FindItem(u"Gelesen"_qs);
  CTLTrefferItem* mark = entry.FindItem(u"FirstDisplay"_qs);
  // Both pointers are used right below, so a missing cell must end the test here.
  ASSERT_TRUE(tick && mark);
  EXPECT_FALSE(tick->IsVisible()); // unread
  EXPECT_TRUE(mark->IsVisible());
  // Only the owner's option changes, with no call to the entry. The mark disappears because its
  // visibility is worked out when asked, from the entry's flag and the option together; the flag
  // itself stays set.
  owner.highlightNew = false;
  EXPECT_FALSE(mark->IsVisible());
  EXPECT_TRUE(entry.IsNewHitHighlight());

  CTLTreffer orphan(nullptr, nullptr, 0, {});
  orphan.Fill({});
  orphan.SetNewHitHighlight(true);
  EXPECT_FALSE(orphan.FindItem(u"FirstDisplay"_qs)->IsVisible()); // no owner dialog
}

TEST_F(MonitoringCellsTest, TheHoveredCategoryIsShadedInsetOnTheCurrentRow) {
  // Hovering takes 15 from each channel and stops at 0: 200 becomes 185, while 10 ends at 0
  // instead of wrapping round to a bright value.
  EXPECT_EQ(CategoryHoverColor(RGB(200, 100, 50)), RGB(185, 85, 35));
  EXPECT_EQ(CategoryHoverColor(RGB(10, 0, 15)), RGB(0, 0, 0));

  // Two rows with row 0 current give one cell of each sort, so the shading can be compared on the
  // current row and on another.
  CTLControl list(true);
  list.SetOwner(&owner);
  list.SetEntryEnv(false, true, false);
  list.SetTrefferCount(2);
  list.SetCurSel(0, false);
  // Differs from both the row background of 200 and its shade of 185, so a pixel still in this
  // colour was certainly not painted.
  const QRgb paper = qRgb(1, 2, 3);
  // Draws the category cell of a fresh entry before and after a mouse move and returns two pixels.
  // The one at (0, 0) tells whether the shading reaches the edge, the one at (2, 2) whether it
  // covers the inside, past the inset left for the current row's frame.
  auto shadeAt = [&](int row, int category, zui::Point mouse) {
    CTLTreffer entry(&list, &owner, row, Monitoring());
    TrefferFields f = MonitoringFields();
    f.nevoCategory = category;
    entry.Fill(f);
    auto* cell = dynamic_cast<CTLTrefferItemNevoCategory*>(entry.FindItem(u"Kategorie"_qs));
    EXPECT_NE(cell, nullptr);
    zui::Rect any;
    EXPECT_EQ(cell->HitTest({0, 0}, any), cell); // the whole cell reacts
    QImage device(20, 20, QImage::Format_RGB32);
    device.fill(paper);
    QPainter painter(&device);
    TLDrawContext context;
    context.list = &list;
    context.painter = &painter;
    context.device = &device;
    context.rect = zui::Rect(0, 0, 20, 20);
    context.background = RGB(200, 200, 200);
    cell->Draw(context); // learns its rectangle; not shaded before the mouse came, even at (0, 0)
    EXPECT_EQ(device.pixel(0, 0), paper);
    // The order matters: the first Draw gave the cell its rectangle, the move supplies the
    // position to hold against it, and only the second Draw can show the outcome.
    cell->OnMouseMove(0, mouse);
    cell->Draw(context);
    painter.end();
    return std::pair{device.pixel(0, 0), device.pixel(2, 2)};
  };
  // The background of 200 less 15 in each channel.
  const QRgb shade = qRgb(185, 185, 185);
  EXPECT_EQ(shadeAt(1, 0, {5, 5}), std::pair(shade, shade));
  EXPECT_EQ(shadeAt(0, 0, {5, 5}), std::pair(paper, shade)); // the current row keeps its frame
  EXPECT_EQ(shadeAt(1, 0, {30, 5}), std::pair(paper, paper)); // the mouse is elsewhere
  EXPECT_EQ(shadeAt(1, 12, {5, 5}), std::pair(shade, shade)); // no such image: only the shading
  // Once a move has been reported, (0, 0) is a position like others. The first Draw, before that
  // move, left the same corner unshaded.
  EXPECT_EQ(shadeAt(1, 0, {0, 0}), std::pair(shade, shade));
}

} // namespace

namespace {

// A task or mail colour comes before the source group's, and the group before no colour of its
// own, which is nullopt. The Kiv rows take their colour from the priority although their source
// belongs to a group.
TEST(NevoRowColours, TasksMailsAndSourceGroupsColourTheTaskListRows) {
  NevoColorSettings s;
  s.present = true;
  s.showTaskColor = true;
  s.taskColor = 0x111111;
  s.mailColorOn = true;
  s.mailColor = 0x222222;
  // Groups and colours belong together by position, and a bar separates the sources of one group.
  // AFP stands in the first and, in small letters, in the third, so the result 0xA instead of 0xC
  // shows both that case is ignored and that the first match wins.
  s.groupSources = {u"dpa|AFP"_qs, u"rtr"_qs, u"afp"_qs};
  s.groupColors = {0xA, 0xB, 0xC};
  // Priorities count from 1, so 4 picks the fourth entry. A priority of 9 lies beyond the six and
  // falls back to windowText.
  s.prioColors = {1, 2, 3, 4, 5, 6};
  s.windowText = 0xFF;
  struct Case {
    const char* what;
    NevoColorSettings settings;
    char typ;
    QString source;
    bool kiv;
    int priority;
    std::optional<COLORREF> expected;
  };
  // Each copy turns off one switch and leaves the rest, so a changed result can be put down to
  // that switch. With present off, the task colour is ignored although showTaskColor is still set,
  // while the groups go on working.
  NevoColorSettings taskColourOff = s, absent = s, mailOff = s;
  taskColourOff.showTaskColor = false;
  absent.present = false;
  mailOff.mailColorOn = false;
  const Case cases[] = {
      {"a task", s, 'R', u"dpa"_qs, false, 3, 0x111111u},
      {"task information", s, 'I', u"dpa"_qs, false, 3, 0x111111u},
      {"task colour off: the source group", taskColourOff, 'R', u"dpa"_qs, false, 3, 0xAu},
      {"no station settings: no task colour", absent, 'R', u"rtr"_qs, false, 3, 0xBu},
      {"a mail", s, 'E', u"dpa"_qs, false, 3, 0x222222u},
      {"mail colour off", mailOff, 'E', u"xyz"_qs, false, 3, std::nullopt},
      {"the first group that names it, without case", s, 'T', u"afp"_qs, false, 3, 0xAu},
      {"no group names it", s, 'T', u"kna"_qs, false, 3, std::nullopt},
      {"Kiv: the priority", s, 'T', u"dpa"_qs, true, 4, 4u},
      {"Kiv: beyond the priorities", s, 'T', u"dpa"_qs, true, 9, 0xFFu},
  };
  for (const Case& c : cases)
    EXPECT_EQ(NevoRowTextColor(c.settings, c.typ, c.source, c.kiv, c.priority), c.expected) << c.what;
}

} // namespace
