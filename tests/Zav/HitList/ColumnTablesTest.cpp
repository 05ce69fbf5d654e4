// The stored column layouts, the default column sets of the search kinds and
// the colour slots of the paint manager.
#include "HitList/Control/ColumnLayoutText.h"
#include "HitList/Control/DefaultColumns.h"
#include "HitList/Control/TLColors.h"
#include "uikit/Color.h"

#include <gtest/gtest.h>

namespace {

// Gives the keys in display order. The order list holds indexes into the columns, which stay in
// the sequence they were parsed in, so each number must be a valid index. Hidden columns are
// skipped.
QStringList VisibleKeys(const TLColumnLayout& layout) {
  QStringList keys;
  for (int number : layout.order)
    if (layout.columns[static_cast<std::size_t>(number)].visible) keys << layout.columns[static_cast<std::size_t>(number)].key;
  return keys;
}

// The result refers into the layout passed in, so that layout must outlive it. An unknown key
// throws, which fails the test instead of comparing with a made-up column.
const TLColumnSpec& Column(const TLColumnLayout& layout, const QString& key) {
  for (const TLColumnSpec& c : layout.columns)
    if (c.key == key) return c;
  throw std::out_of_range("no column");
}

TEST(ColumnLayoutText, ReadsTheColumnListAndALayoutAndWritesItBack) {
  // The list is read in groups of three: a key and two numbers. The first number is the width a
  // column starts with, 20 for Datum, and not the 65 after it.
  TLColumnLayout layout = ParseColumnList(u"Typ;17;25;Status;18;40;Datum;20;65;Zeit;20;40;Titel;16;4048"_qs);
  ASSERT_EQ(layout.columns.size(), 5u);
  EXPECT_EQ(Column(layout, u"Status"_qs).icon, 0);
  EXPECT_EQ(Column(layout, u"Typ"_qs).icon, -1);
  EXPECT_TRUE(Column(layout, u"Titel"_qs).stretch);
  EXPECT_EQ(Column(layout, u"Datum"_qs).width, 20);

  // The text names pairs of key and width in display order. Typ and Status are not named and
  // become hidden, while Titel stays visible at the end although it is not named either.
  ApplyLayoutText(layout, u"Zeit;40;Datum;65"_qs, false);
  EXPECT_EQ(VisibleKeys(layout), (QStringList{"Zeit", "Datum", "Titel"}));
  EXPECT_EQ(Column(layout, u"Datum"_qs).width, 65);
  // Only visible columns are written. The stretching column gets a negative width, and the text
  // ends with a semicolon, though reading does not need one.
  EXPECT_EQ(WriteLayoutText(layout), u"Zeit;40;Datum;65;Titel;-4048;"_qs);
}

TEST(ColumnLayoutText, WidthsAreAtLeastTheMinimumAndUnknownKeysAreSkipped) {
  // A width of 5 is raised to the column's minimum of 20, and a text that is no number ends there
  // too. The minus sign of a stretching column is dropped on reading. An unknown key is skipped
  // along with its width, so the pair after it is still read correctly.
  struct Case {
    const char16_t* layout;
    const char16_t* key;
    int width;
  } cases[] = {{u"Datum;5;", u"Datum", 20}, {u"Titel;-300;", u"Titel", 300}, {u"Datum;x;", u"Datum", 20},
               {u"Nichts;50;Datum;30;", u"Datum", 30}};
  for (const Case& c : cases) {
    TLColumnLayout layout = ParseColumnList(u"Datum;20;65;Titel;16;4048;"_qs);
    ApplyLayoutText(layout, QString::fromUtf16(c.layout), false);
    EXPECT_EQ(Column(layout, QString::fromUtf16(c.key)).width, c.width) << QString::fromUtf16(c.layout).toStdString();
  }
  TLColumnLayout appointments = ParseColumnList(u"Datum;20;65;Titel;16;4048;Termin-Text;16;4048"_qs);
  // The last argument makes Termin-Text, not Titel, the column that stays visible without being
  // named.
  ApplyLayoutText(appointments, u"Datum;65;"_qs, true);
  EXPECT_EQ(VisibleKeys(appointments), (QStringList{"Datum", "Termin-Text"}));
  TLColumnLayout untouched = ParseColumnList(u"Datum;20;65;Titel;16;4048;"_qs);
  // An empty text changes nothing. It is not taken as a layout that names no columns, which would
  // hide Datum.
  ApplyLayoutText(untouched, QString(), false);
  EXPECT_EQ(VisibleKeys(untouched), (QStringList{"Datum", "Titel"}));
}

TEST(DefaultColumns, EachKindAndPresentationHasItsSet) {
  // The column set is checked only by its beginning here and by its last column below, while the
  // layout must match completely. In the rows for kinds 2 and 7, presentation 2 still gives a
  // layout of many columns instead of the picture and title pair.
  struct Case {
    int type, presentation;
    bool kiv, external;
    const char* firstColumns;
    const char* layout;
  } cases[] = {
      {0, 1, false, false, "Typ;17;25;Status", "Typ;25;Status;40;Meldung;70;Ressort;50;Datum;65;Zeit;40;Priorität;20;Verkettung;20;Titel;4048"},
      {0, 2, false, false, "Bild;24;120;Status;18;40;Kostenpflichtig;20;20;Quelle;20;60", "Bild;120;Titel;4048"},
      {1, 1, false, false, "Typ;17;25;Status;18;40;Kostenpflichtig;20;20;Quelle;20;80;Publikation", "Typ;25;Status;40;Kostenpflichtig;20;Quelle;80;Meldung;70;Ressort;50;Datum;65;Zeit;40;Priorität;20;Verkettung;20;Titel;4048"},
      {3, 2, false, false, "Bild;24;120;Status;18;40;Kostenpflichtig;20;20;Meldung", "Bild;120;Titel;4048"},
      {2, 2, false, false, "Status;18;40;Uvo-Bericht", "Status;40;Uvo-Bericht;20;BildB;20;Grafik;20;Video;20;Zusatztext;25;Wochentag;85;Datum;65;Zeit;40;Ressort;50;Ort;90;Termin-Text;4048"},
      {4, 1, false, false, "Alarmname;20;100;Typ", "Alarmname;100;Typ;25;Status;40;Meldung;70;Ressort;50;Datum;65;Zeit;40;Priorität;20;Verkettung;20;Titel;4048"},
      {5, 2, false, false, "Alarmname;20;50;Bild;24;120", "Bild;120;Titel;4048"},
      {1, 1, true, false, "Typ;17;25", "Typ;25;Status;40;Meldung;70;Priorität;20;Autor;50;TopChannel;85;Service;30;Catchword;140;Embargo;110;Storytype;110;Datum;65;Zeit;40;Verkettung;20;Titel;4048"},
      {7, 2, false, false, "Typ;17;25;Status", "Typ;25;Status;40;Meldung;70;Ressort;50;Datum;65;Zeit;40;Priorität;20;Verkettung;20;Titel;4048"},
      {0, 1, false, true, "Typ;17;25;Status", "Typ;25;Status;40;Quelle;80;Datum;65;Zeit;40;Titel;4048"},
  };
  for (const Case& c : cases) {
    const TLDefaultColumns columns = DefaultColumns(c.type, c.presentation, c.kiv, c.external);
    // The table holds UTF-8 text with umlauts, as in Priorität, so it is converted explicitly
    // before the comparison.
    EXPECT_TRUE(columns.columnSet.startsWith(QString::fromUtf8(c.firstColumns))) << c.type << " " << c.presentation;
    EXPECT_EQ(columns.layout, QString::fromUtf8(c.layout)) << c.type << " " << c.presentation;
    EXPECT_TRUE(columns.columnSet.endsWith(c.type == 2 ? u"Termin-Text;16;4048"_qs : u"Titel;16;4048"_qs));
  }
}

TEST(DefaultColumns, TheMonitoringStorageNamesItsOwnColumnsAndEveryLayoutReadsAsPairs) {
  const TLDefaultColumns columns = DefaultColumns(6, 2, false, false);
  EXPECT_TRUE(columns.columnSet.contains(u";Notiz;20;20;Status"_qs));
  EXPECT_TRUE(columns.columnSet.contains(u";Kategorie;20;20;Wortanzahl;20;20;"_qs));
  // Unlike the picture layouts in the table above, this one keeps the message columns between the
  // picture and the title.
  EXPECT_EQ(columns.layout, u"Bild;120;Typ;25;Notiz;40;Meldung;70;Ressort;50;Zweitressort;50;Datum;65;Zeit;40;Titel;4048"_qs);
  EXPECT_TRUE(DefaultColumns(6, 1, true, false).columnSet.contains(u";Memo;20;20;"_qs));
  for (int type : {0, 1, 2, 3, 4, 5, 6, 7})
    for (int presentation : {1, 2, 4, 7}) {
      const TLDefaultColumns set = DefaultColumns(type, presentation, false, false);
      TLColumnLayout layout = ParseColumnList(set.columnSet);
      // The flag must match the kind, since it decides which column is shown even when the layout
      // does not name it.
      ApplyLayoutText(layout, set.layout, type == 2);
      const QStringList shown = VisibleKeys(layout);
      // A text of n pairs without a closing semicolon has 2n - 1 of them, and integer division
      // gives n back: Bild;120;Titel;4048 has three, and 3 / 2 + 1 is 2. A key absent from the
      // column set would be skipped and leave the count short.
      EXPECT_EQ(shown.size(), set.layout.count(u';') / 2 + 1) << type << " " << presentation; // every pair names a column
    }
}

TEST(ColorSlots, RowsOfEvenHitIndexTakeTheSecondSlotAndSelectionFollowsTheFocus) {
  CTLColorSlots colors;
  // The two rows get different colours, so a mix-up of the slots cannot pass unnoticed.
  colors.SetOverride(kSlotOddRow, RGB(1, 1, 1));
  colors.SetOverride(kSlotEvenRow, RGB(2, 2, 2));
  // The braces fill the first member of the row state by position, so a change in the order of its
  // members would change what this line tests.
  EXPECT_EQ(ChooseRowColors(colors, {IsEvenHitIndex(0)}).background, RGB(2, 2, 2));
  EXPECT_EQ(ChooseRowColors(colors, {IsEvenHitIndex(1)}).background, RGB(1, 1, 1));
  EXPECT_FALSE(IsEvenHitIndex(-1));
  TLRowState selected;
  selected.selected = true;
  EXPECT_EQ(ChooseRowColors(colors, selected).background, colors.Get(kSlotSelBackNoFocus));
  EXPECT_EQ(ChooseRowColors(colors, selected).text, colors.Get(kSlotSelTextNoFocus));
  // Only the focus changes on the same state, so the different colours below come from it alone.
  selected.listFocus = true;
  EXPECT_EQ(ChooseRowColors(colors, selected).background, colors.Get(kSlotSelBack));
  EXPECT_EQ(ChooseRowColors(colors, selected).text, colors.Get(kSlotSelText));
  TLRowState preview;
  preview.previewArea = true;
  // The even row colour was overridden above, yet the preview area keeps its own, so the preview
  // decides before the row slot does.
  preview.evenHitIndex = true;
  EXPECT_EQ(ChooseRowColors(colors, preview).background, RGB(221, 221, 255));
  TLRowState anchor;
  anchor.searchAnchor = true;
  // Both flags are set to show the precedence: the search anchor wins over the selection and takes
  // the system's highlight colour.
  anchor.selected = true;
  EXPECT_EQ(ChooseRowColors(colors, anchor).background, zui::GetSysColor(zui::COLOR_HIGHLIGHT));
}

TEST(ColorSlots, UserColoursEqualToTheDefaultStayUnsetAndTextBlendsTowardTheBackground) {
  CTLColorSlots colors;
  // This equals the slot's default. It is stored as no override, so the slot goes on following the
  // default instead of being pinned to a copy of it.
  colors.ApplyUserColor(kSlotPreviewOdd, RGB(255, 255, 204));
  EXPECT_EQ(colors.Override(kSlotPreviewOdd), kNoColor);
  colors.ApplyUserColor(kSlotPreviewOdd, RGB(1, 2, 3));
  EXPECT_EQ(colors.Get(kSlotPreviewOdd), RGB(1, 2, 3));
  // Priorities 2, 4 and 5 each give another colour, so 4 and 5 lie on different sides of a limit.
  EXPECT_EQ(PriorityTextColor(colors, 2), RGB(255, 0, 0));
  EXPECT_EQ(PriorityTextColor(colors, 4), RGB(0, 64, 128));
  EXPECT_EQ(PriorityTextColor(colors, 5), RGB(0, 0, 255));
}

} // namespace
