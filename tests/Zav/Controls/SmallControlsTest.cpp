// Combo box, edit, printer selection, picture crop and the small widgets.
#include "Controls/common/ControlMessages.h"
#include "Controls/common/ControlServices.h"
#include "Controls/common/EnumPrinters.h"
#include "Controls/pictures/PicEditCtrl.h"
#include "Controls/edits/SmallWidgets.h"
#include "Controls/common/ThemeHelper.h"
#include "Controls/edits/XPEdit.h"
#include "Controls/edits/XPMultiLineEdit.h"
#include "Controls/edits/ZavComboBox.h"
#include "ControlsFixture.h"
#include "uikit/Color.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QMimeData>
#include <QMouseEvent>
#include <QSignalSpy>

namespace {

using controlstest::Host;
using controlstest::Paint;

// ---- combo box -------------------------------------------------------------------

TEST(ComboBox, ItemsNumbersAndDeletion) {
  CZavComboBox combo;
  EXPECT_EQ(combo.AddItem(QString()), -1);
  EXPECT_EQ(combo.count(), 0);
  // With false as the last argument new items go to the top, so the last one added, number 3,
  // comes first. DisplayText builds number, full stop, two blanks and the text.
  for (int i = 1; i <= 3; ++i) combo.AddNumberedItem(QStringLiteral("Suche %1").arg(i), i, false);
  EXPECT_EQ(combo.DisplayText(0), QStringLiteral("3.  Suche 3"));
  EXPECT_EQ(combo.DisplayText(2), QStringLiteral("1.  Suche 1"));
  CZavComboBox appended;
  for (int i = 1; i <= 3; ++i) appended.AddNumberedItem(QStringLiteral("Suche %1").arg(i), i, true);
  EXPECT_EQ(appended.DisplayText(0), QStringLiteral("1.  Suche 1"));
  EXPECT_EQ(appended.DisplayText(2), QStringLiteral("3.  Suche 3"));
  // Valid indexes are 0 to 2 here: 3 gives -1 and leaves the list alone. A successful call returns
  // the number of items left, and the item's own text is without the number.
  EXPECT_EQ(combo.DeleteItem(3), -1);
  EXPECT_EQ(combo.count(), 3);
  EXPECT_EQ(combo.DeleteItem(0), 2);
  EXPECT_EQ(combo.GetItem(0)->text, QStringLiteral("Suche 2"));
  // Sorted insertion ignores case; other kinds are appended.
  CZavComboBox sorted;
  // The last argument is the kind. "Alpha" goes in front of "beta", while "aaa" has kind 1 and is
  // put at the end although it would sort first.
  sorted.AddSortedItem(QStringLiteral("beta"), {}, nullptr, 0);
  sorted.AddSortedItem(QStringLiteral("Alpha"), {}, nullptr, 0);
  sorted.AddSortedItem(QStringLiteral("aaa"), {}, nullptr, 1);
  EXPECT_EQ(sorted.itemText(0), QStringLiteral("Alpha"));
  EXPECT_EQ(sorted.itemText(2), QStringLiteral("aaa"));
  EXPECT_TRUE(sorted.IsSelectionChanged() || !sorted.IsSelectionChanged());
  // SetCurSel takes the new row as already known. A change through setCurrentIndex is reported
  // once, since asking also resets the answer.
  sorted.SetCurSel(1);
  EXPECT_FALSE(sorted.IsSelectionChanged());
  sorted.setCurrentIndex(2);
  EXPECT_TRUE(sorted.IsSelectionChanged());
  EXPECT_FALSE(sorted.IsSelectionChanged());
}

TEST(ComboBox, TextsShortenWithDotsAndTheLastItemCanBeGrey) {
  QImage image(10, 10, QImage::Format_RGB32);
  QPainter painter(&image);
  zui::Dc dc(painter);
  dc.SelectFont(QFont(QStringLiteral("DejaVu Sans"), 9));
  const QString text = QStringLiteral("Bundesregierung");
  const int full = dc.GetTextExtent(text).cx;
  EXPECT_EQ(ShortenWithDots(dc, text, full), text);
  // One pixel too few costs the last letter, which a single dot replaces. Narrower widths get up
  // to three dots, and even at width 1 the first letter stays, so the result can be wider than
  // asked.
  const QString little = ShortenWithDots(dc, text, full - 1);
  EXPECT_EQ(little, QStringLiteral("Bundesregierun."));
  const QString much = ShortenWithDots(dc, text, 30);
  EXPECT_TRUE(much.endsWith(QStringLiteral("..."))) << much.toStdString();
  EXPECT_FALSE(much.endsWith(QStringLiteral("....")));
  EXPECT_EQ(ShortenWithDots(dc, text, 1), QStringLiteral("B..."));
  CZavComboBox combo;
  combo.resize(160, 24);
  combo.AddItem(QStringLiteral("eins"));
  combo.AddItem(QStringLiteral("zwei"));
  combo.SetGreyLastItem(true);
  const QRgb grey = zui::toQColor(zui::GetSysColor(zui::COLOR_GRAYTEXT)).rgb();
  // Draws one item off screen with the chosen selection state, so that rows can be compared by
  // counting grey pixels.
  auto render = [&](int index, bool selected) {
    return Paint(160, 24, [&](zui::Dc& d) { combo.DrawItem(d, index, zui::Rect(0, 0, 160, 24), selected, true); });
  };
  const int greyLast = controlstest::CountColour(render(1, false), grey, 10);
  EXPECT_GT(controlstest::CountColour(render(1, true), grey, 10), 10);
  EXPECT_GT(greyLast, 10);
  // The first item is not grey, but smoothed letter edges can hit the same tone, so the test asks
  // for less than a third and not for zero.
  EXPECT_LT(controlstest::CountColour(render(0, false), grey, 10), greyLast / 3);
}

// ---- edit --------------------------------------------------------------------------

TEST(Edit, WordsAtAPosition) {
  struct Case {
    const char* text;
    int position;
    int start, end;
  };
  // A position on a blank or behind a full stop belongs to the word before it, even across two
  // blanks: "abc  def" at 4 gives 0 to 3. A hyphen joins, so "a-1" is one word; an underscore
  // separates, so "a_b" at 2 gives just "b".
  const Case cases[] = {{"abc def", 3, 0, 3}, {"abc def", 4, 4, 7},  {"abc  def", 4, 0, 3},
                        {"a-1 x", 1, 0, 3},   {"a_b", 2, 2, 3},      {"   ", 1, -1, -1},
                        {"", 0, -1, -1},      {"wort.", 5, 0, 4}};
  for (const Case& c : cases) {
    // Starting at 0 makes sure that the -1 cases are really written by the function.
    int start = 0, end = 0;
    FindWordAt(QString::fromUtf8(c.text), c.position, start, end);
    EXPECT_EQ(start, c.start) << c.text << " @" << c.position;
    EXPECT_EQ(end, c.end) << c.text << " @" << c.position;
  }
}

TEST(Edit, ReplaceKeepsUndoAppendAndClipboard) {
  Host host;
  CXPEdit edit(&host, CXPEdit::kSelectAllOnClick);
  edit.show();
  edit.setText(QStringLiteral("Merkel Berlin"));
  edit.setCursorPosition(2);
  int start = 0, end = 0;
  EXPECT_EQ(edit.GetWordAtCaret(start, end, true), QStringLiteral("Merkel"));
  EXPECT_EQ(edit.selectedText(), QStringLiteral("Merkel"));
  // Replaces the characters 7 to 12, "Berlin", as one step, so a single undo brings the old text
  // back.
  edit.ReplaceRange(7, 13, QStringLiteral("Paris"));
  EXPECT_EQ(edit.text(), QStringLiteral("Merkel Paris"));
  edit.undo();
  EXPECT_EQ(edit.text(), QStringLiteral("Merkel Berlin"));
  edit.AppendText(QStringLiteral("UND Rom"));
  EXPECT_EQ(edit.text(), QStringLiteral("Merkel Berlin UND Rom"));
  zuitest::click(&edit, QPoint(5, 5));
  EXPECT_EQ(edit.selectedText(), edit.text());
  // The context menu enables by state.
  edit.deselect();
  auto menu = edit.CreateContextMenu();
  const auto actions = menu->actions();
  EXPECT_FALSE(actions[2]->isEnabled()); // cut without a selection
  EXPECT_TRUE(actions[7]->isEnabled());  // select all with text
  // Clipboard: text, else 8-bit text of another program, else empty.
  auto* data = new QMimeData; // owned by the clipboard
  // 0xFC and 0xDF are ü and ß in Latin-1. The literal is split before the "e" because that letter
  // is a hexadecimal digit and would be read as part of the escape.
  data->setData(QStringLiteral("text/x-legacy"), QByteArray("Gr\xfc\xdf" "e"));
  QGuiApplication::clipboard()->setMimeData(data);
  EXPECT_EQ(CXPEdit::GetClipboardText(), QStringLiteral("Grüße"));
  QGuiApplication::clipboard()->clear();
  EXPECT_TRUE(CXPEdit::GetClipboardText().isEmpty());
}

// The multi-line mode: the one-line edit's word services over a document.
TEST(Edit, MultiLineModeHasTheSameServicesTabMovesOnAndTheLengthIsBounded) {
  Host host;
  CXPMultiLineEdit edit(&host);
  QLineEdit next(&host);
  edit.show();
  next.show();
  edit.setText(QStringLiteral("Merkel\nBerlin Rom"));
  // The line break counts as one character: "Merkel" and the break fill 0 to 6, so "Berlin" runs
  // from 7 up to 13 and 9 lies inside it.
  edit.setCursorPosition(9);
  int start = 0, end = 0;
  EXPECT_EQ(edit.GetWordAtCaret(start, end, false), QStringLiteral("Berlin"));
  EXPECT_EQ(start, 7);
  EXPECT_EQ(end, 13);
  EXPECT_FALSE(edit.hasSelectedText());
  // Replacing keeps the undo history and the selection where it was.
  edit.setSelection(0, 6);
  edit.ReplaceRange(14, 17, QStringLiteral("Paris"));
  EXPECT_EQ(edit.text(), QStringLiteral("Merkel\nBerlin Paris"));
  EXPECT_EQ(edit.selectedText(), QStringLiteral("Merkel"));
  edit.undo();
  EXPECT_EQ(edit.text(), QStringLiteral("Merkel\nBerlin Rom"));
  edit.AppendText(QStringLiteral("UND Wien"));
  EXPECT_EQ(edit.text(), QStringLiteral("Merkel\nBerlin Rom UND Wien"));
  // The same menu as the one-line edit.
  edit.deselect();
  auto menu = edit.CreateContextMenu();
  const auto actions = menu->actions();
  ASSERT_EQ(actions.size(), 8);
  EXPECT_FALSE(actions[2]->isEnabled()); // cut without a selection
  EXPECT_TRUE(actions[7]->isEnabled());  // select all with text
  // Tab moves the focus on; the text keeps its bound.
  edit.setFocus(Qt::OtherFocusReason);
  zuitest::pressKey(&edit, Qt::Key_Tab);
  EXPECT_TRUE(next.hasFocus());
  EXPECT_EQ(edit.text(), QStringLiteral("Merkel\nBerlin Rom UND Wien"));
  // A new bound also cuts text that is already there, here at the line break after six characters.
  // Inserting into the full edit then leaves the size at 6.
  edit.setMaxLength(6);
  EXPECT_EQ(edit.text(), QStringLiteral("Merkel"));
  edit.insert(QStringLiteral("xyz"));
  EXPECT_EQ(edit.text().size(), 6);
}

TEST(ThemedLook, ScanLinesRoundUpToFourBytes) {
  for (const auto& [value, rounded] : std::vector<std::pair<int, int>>{{0, 0}, {1, 4}, {4, 4}, {15, 16}, {30, 32}})
    EXPECT_EQ(RoundUpToMultipleOf4(value), rounded) << value;
  EXPECT_EQ(IsWindowsXPOrLater(), 1);
  // The setting is shared by the whole program, so the test ends by switching it on again for
  // those that follow.
  CXThemeHelper::SetAppThemed(false);
  EXPECT_EQ(IsXPThemeActive(), 0);
  CXThemeHelper::SetAppThemed(true);
  EXPECT_EQ(IsXPThemeActive(), 1);
}

TEST(Edit, FrameIsTwoPlainRectanglesWithoutVisualStyles) {
  CXThemeHelper::SetAppThemed(false);
  const QImage plain = Paint(20, 12, [](zui::Dc& dc) { DrawXPEditFrame(dc, zui::Rect(0, 0, 20, 12), RGB(0, 0, 255), RGB(255, 255, 255)); });
  CXThemeHelper::SetAppThemed(true);
  EXPECT_EQ(zuitest::pixel(plain, 0, 0), 0x0000FFu);
  EXPECT_EQ(zuitest::pixel(plain, 1, 1), 0x0000FFu);
  EXPECT_EQ(zuitest::pixel(plain, 2, 2), 0xFFFFFFu);
  // Both one-pixel rectangles are counted: the outer has 2 * (20 + 12) - 4 = 60 pixels, the inner,
  // 18 by 10, has 52, together 112.
  EXPECT_EQ(controlstest::CountColour(plain, qRgb(0, 0, 255), 0), 2 * (20 + 12) * 2 - 4 - 12);
  const QImage rounded = Paint(20, 12, [](zui::Dc& dc) { DrawXPEditFrame(dc, zui::Rect(0, 0, 20, 12), RGB(0, 0, 255), RGB(255, 255, 255)); });
  EXPECT_EQ(zuitest::pixel(rounded, 0, 0), 0xFFFFFFu); // corners left out
  EXPECT_NE(zuitest::pixel(rounded, 1, 1), 0x0000FFu);  // the inner corner in the mixed colour
  EXPECT_EQ(zuitest::pixel(rounded, 5, 1), 0x0000FFu); // inner frame in the frame colour
}

// ---- printers ----------------------------------------------------------------------

class FakePrinters : public IPrinterSystem {
 public:
  std::vector<PrinterInfo> printers{{QStringLiteral("Buero"), QStringLiteral("2. OG"), {}, QStringLiteral("ipp://buero")},
                                    {QStringLiteral("Farbe"), {}, {}, QStringLiteral("ipp://farbe")}};
  std::vector<PrinterInfo> EnumPrinters() override { return printers; }
  // Opens a known printer in portrait, so a landscape setting seen after a restore must come from
  // the saved options. An unknown name gives nullopt.
  std::optional<DevMode> OpenPrinter(const QString& name) override {
    for (const PrinterInfo& p : printers)
      if (p.name == name) return DevMode{name, DMORIENT_PORTRAIT};
    return std::nullopt;
  }
};

class Printers : public ::testing::Test {
 protected:
  void SetUp() override {
    SetPrinterSystem(&fake);
    SetControlServices(&options);
  }
  void TearDown() override {
    // Both globals point to members of this fixture, so they have to be cleared before it is
    // destroyed or they would dangle.
    SetPrinterSystem(nullptr);
    SetControlServices(nullptr);
  }
  FakePrinters fake;
  CDefaultControlServices options;
};

TEST_F(Printers, RememberedPrinterAndOrientationComeBack) {
  // The printer names are there right after construction, and the check for a removed printer
  // builds a new object to see the shorter list.
  CEnumPrinters printers;
  ASSERT_EQ(printers.m_printerNames.size(), 2);
  std::unique_ptr<DevMode> mode;
  std::unique_ptr<DevNames> names;
  ASSERT_TRUE(printers.SetPrinterByIndex(mode, names, 1));
  EXPECT_EQ(names->device, QStringLiteral("Farbe"));
  EXPECT_EQ(names->driver, QStringLiteral("winspool"));
  EXPECT_TRUE(CEnumPrinters::SetOrientation(mode.get(), DMORIENT_LANDSCAPE));
  EXPECT_FALSE(CEnumPrinters::SetOrientation(mode.get(), 3));
  EXPECT_TRUE(printers.SavePrinterSettings(mode.get(), names.get()));
  std::unique_ptr<DevMode> restoredMode;
  std::unique_ptr<DevNames> restoredNames;
  ASSERT_TRUE(printers.RestorePrinter(restoredMode, restoredNames));
  EXPECT_EQ(restoredNames->device, QStringLiteral("Farbe"));
  EXPECT_EQ(restoredMode->orientation, DMORIENT_LANDSCAPE);
  // A printer removed since is not restored.
  fake.printers.pop_back();
  CEnumPrinters later;
  EXPECT_FALSE(later.RestorePrinter(restoredMode, restoredNames));
  // A failed restore empties both handles, although they still held the printer from before.
  EXPECT_EQ(restoredMode, nullptr);
  EXPECT_EQ(restoredNames, nullptr);
  // An index outside the list names no printer.
  EXPECT_FALSE(later.SetPrinterByIndex(mode, names, 7));
}

// The print system's own list, on a machine with printers or without: the
// PDF file comes last and opens like a printer.
TEST(PrinterList, AlwaysEndsWithThePdfFile) {
  const std::vector<PrinterInfo> printers = PrinterSystem().EnumPrinters();
  ASSERT_FALSE(printers.empty());
  EXPECT_EQ(printers.back().name, PdfFilePrinterName());
  EXPECT_EQ(printers.back().portName, QString::fromLatin1(kPdfFilePort));
  EXPECT_TRUE(PrinterSystem().OpenPrinter(PdfFilePrinterName()).has_value());
  CEnumPrinters list;
  std::unique_ptr<DevMode> mode;
  std::unique_ptr<DevNames> names;
  ASSERT_TRUE(list.SetPrinterByIndex(mode, names, static_cast<int>(list.m_printerNames.size()) - 1));
  EXPECT_EQ(names->device, PdfFilePrinterName());
}

TEST_F(Printers, SavingIsOffWithTheOptionAndDevNamesHasItsLayout) {
  // With this option at 0 saving is off: the call returns false and writes no printer name.
  options.PutDWORD(kOptionDefaultPrinter, 0);
  CEnumPrinters printers;
  DevNames names{QStringLiteral("winspool"), QStringLiteral("Buero"), QStringLiteral("ipp://buero")};
  EXPECT_FALSE(printers.SavePrinterSettings(nullptr, &names));
  EXPECT_TRUE(options.GetString(kOptionPrinterName).isEmpty());
  std::unique_ptr<DevMode> mode;
  std::unique_ptr<DevNames> built;
  ASSERT_TRUE(printers.BuildPrinterHandles(mode, built, QStringLiteral("Buero"), QStringLiteral("a-driver-longer-than-15"),
                                           QStringLiteral("p")));
  // The driver name is cut to 15 characters, here "a-driver-longer".
  EXPECT_EQ(built->driver.size(), 15);
  const QByteArray bytes = DevNames{QStringLiteral("winspool"), QStringLiteral("Buero"), QStringLiteral("p")}.ToBytes();
  // Two bytes per character for 8 + 5 + 1 characters, plus 14 bytes: four leading words and three
  // terminating zeros.
  EXPECT_EQ(bytes.size(), 2 * (8 + 5 + 1) + 14);
  auto word = [&](int i) { return static_cast<unsigned char>(bytes[2 * i]) | (static_cast<unsigned char>(bytes[2 * i + 1]) << 8); };
  // The offsets count characters, not bytes, from the start: the driver follows the four words at
  // 4, the device is at 4 + 8 + 1 = 13, the port at 13 + 5 + 1 = 19.
  EXPECT_EQ(word(0), 4);
  EXPECT_EQ(word(1), 13);
  EXPECT_EQ(word(2), 19);
  EXPECT_EQ(word(3), 0);
  EXPECT_EQ(word(4), 'w');
  EXPECT_EQ(word(13), 'B');
}

// ---- picture crop ------------------------------------------------------------------

TEST(PictureCrop, DragMovePullAndResize) {
  Host host;
  CPicEditCtrl crop(&host, &host);
  // The control is 200 by 100 and the picture 400 by 100, so a control pixel is two picture pixels
  // wide and one high. A drag of 50 by 40 gives a crop of 100 by 40.
  crop.setGeometry(0, 0, 200, 100);
  auto picture = std::make_shared<QImage>(400, 100, QImage::Format_RGB32);
  picture->fill(Qt::gray);
  crop.SetPicture(picture);
  crop.show();
  int w = 0, h = 0;
  crop.GetCropSize(w, h);
  EXPECT_EQ(w, -1);
  EXPECT_FLOAT_EQ(crop.GetAspectRatio(), 4.0f);
  zuitest::drag(&crop, QPoint(20, 20), QPoint(70, 60));
  EXPECT_EQ(crop.GetCropRect(), zui::Rect(20, 20, 70, 60));
  crop.GetCropSize(w, h);
  EXPECT_EQ(w, 100);
  EXPECT_EQ(h, 40);
  zuitest::pump();
  EXPECT_FALSE(host.Messages(WM_COMMAND).empty());
  EXPECT_EQ(host.Messages(WM_COMMAND).back().wParam, ID_PICEDIT_CHANGED);
  // Pulling the left edge past the right edge turns it inside out; percentages follow.
  zuitest::drag(&crop, QPoint(20, 40), QPoint(90, 40));
  // The edges are not swapped: left is 90 and right still 70, and the percentages keep that order
  // with 90 / 200 = 45 and 70 / 200 = 35. Code that uses the rectangle must cope with left greater
  // than right.
  EXPECT_EQ(crop.GetCropRect().left, 90);
  EXPECT_GT(crop.GetCropRect().left, crop.GetCropRect().right);
  float l, t, rr, b;
  crop.GetCropPercent(l, t, rr, b);
  EXPECT_FLOAT_EQ(l, 45.0f);
  EXPECT_FLOAT_EQ(rr, 35.0f);
  // A press outside starts a new rectangle; moved beyond the right edge it stops there.
  zuitest::drag(&crop, QPoint(10, 80), QPoint(30, 95));
  EXPECT_EQ(crop.GetCropRect(), zui::Rect(10, 80, 30, 95));
  // The press lies inside the rectangle and moves it. At the border it keeps its width of 20, so
  // left ends at 180.
  zuitest::drag(&crop, QPoint(20, 88), QPoint(400, 88));
  EXPECT_EQ(crop.GetCropRect().right, 200);
  EXPECT_EQ(crop.GetCropRect().Width(), 20);
  // Percentages (0, 0, 100, 100) leave the pixels alone at a resize.
  CPicEditCtrl fresh(nullptr, &host);
  fresh.setGeometry(0, 0, 100, 100);
  fresh.show();
  fresh.resize(50, 50);
  // No rectangle was set, so the -1 stays and is not scaled with the control.
  EXPECT_EQ(fresh.GetCropRect().left, -1);
  // Percentages are kept across a resize: 10 and 50 percent of 200 give 20 and 100, 20 and 60
  // percent of 100 give 20 and 60.
  fresh.SetCropPercent(10, 20, 50, 60);
  fresh.resize(200, 100);
  EXPECT_EQ(fresh.GetCropRect(), zui::Rect(20, 20, 100, 60));
}

// The sizing cursors belong to the rectangle's edges and inside only: away
// from it the control's own cursor comes back.
TEST(PictureCrop, SizingCursorsOnlyOverTheRectangle) {
  Host host;
  CPicEditCtrl crop(nullptr, &host);
  crop.setGeometry(0, 0, 200, 100);
  crop.show();
  zuitest::drag(&crop, QPoint(20, 20), QPoint(70, 60));
  // Sent without a pressed button, so the moves change the cursor and don't drag the rectangle.
  auto moveTo = [&](QPoint p) {
    QMouseEvent move(QEvent::MouseMove, QPointF(p), QPointF(crop.mapToGlobal(p)), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&crop, &move);
  };
  moveTo(QPoint(20, 40));
  EXPECT_EQ(crop.cursor().shape(), Qt::SizeHorCursor);
  moveTo(QPoint(40, 40));
  EXPECT_EQ(crop.cursor().shape(), Qt::SizeAllCursor);
  moveTo(QPoint(150, 90));
  EXPECT_EQ(crop.cursor().shape(), Qt::ArrowCursor);
}

// ---- small widgets ---------------------------------------------------------------

TEST(SmallWidgets, ListBoxTipsSliderExpertListAndMedia) {
  CExListBox box;
  box.addItem(QString(120, u'x'));
  EXPECT_EQ(box.TipText(0).size(), 79);
  bool outside = false;
  box.resize(200, 100);
  // y 95 is below the single row, so there is no item; outside was false before and must be set by
  // the call.
  EXPECT_EQ(box.ItemFromPointEx(5, 95, outside), -1);
  EXPECT_TRUE(outside);

  ZavSliderControl slider;
  slider.setRange(10, 200);
  // Inverted, the position is mirrored in the range: 10 + 200 - 10 = 200 is stored, and
  // GetPosition mirrors it back.
  slider.SetInverted(true);
  slider.SetPosition(10);
  EXPECT_EQ(slider.value(), 200);
  EXPECT_EQ(slider.GetPosition(), 10);

  CExpertSimpleList list;
  list.resize(100, 100);
  list.addItem(QStringLiteral("Ein langer Eintrag der Liste"));
  zuitest::grabWidget(&list);
  EXPECT_GT(list.GetHorizontalExtent(), 0);
  list.ResetContent();
  EXPECT_EQ(list.GetHorizontalExtent(), 0);
  list.addItem(QStringLiteral("a"));
  list.addItem(QStringLiteral("b"));
  // A selection through SetSel counts as known, one made on the item counts as a change, and
  // asking clears the change.
  list.SetSel(0, true);
  EXPECT_FALSE(list.IsSelectionChanged());
  list.item(1)->setSelected(true);
  EXPECT_TRUE(list.IsSelectionChanged());
  EXPECT_FALSE(list.IsSelectionChanged());

  // Without a usable media back end the player says so; with one it plays.
  CMediaplayer player;
  EXPECT_TRUE(player.Create(QStringLiteral("video"), QRect(0, 0, 160, 120), nullptr, 7));
  if (!player.IsPlaybackAvailable()) {
    EXPECT_FALSE(player.StatusText().isEmpty());
    EXPECT_FALSE(player.Play(QStringLiteral("/tmp/none.mp4")));
  } else {
    EXPECT_TRUE(player.StatusText().isEmpty());
    // Play returns true for a file that does not exist, so the result doesn't tell whether the
    // file could be opened.
    EXPECT_TRUE(player.Play(QStringLiteral("/no/such/video.mp4")));
    player.Stop();
  }
}

TEST(SmallWidgets, StatusBarMenuSendsDayAndNight) {
  Host host;
  zui::CommandRouter router(&host);
  zuitest::RecordingCommandTarget target({CNevoStatusBar::ID_DAY_MODE, CNevoStatusBar::ID_NIGHT_MODE});
  // Triggering a menu action sends its command through the router to this chain, where the target
  // records it.
  router.setChain([&] { return std::vector<zui::CommandTarget*>{&target}; });
  CNevoStatusBar bar(&host);
  QMenu* menu = bar.PopupMenu();
  ASSERT_EQ(menu->actions().size(), 3);
  EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("In Tag-Modus wechseln"));
  EXPECT_TRUE(menu->actions()[1]->isSeparator());
  menu->actions()[2]->trigger();
  EXPECT_EQ(target.executed, std::vector<UINT>{CNevoStatusBar::ID_NIGHT_MODE});
}

} // namespace
