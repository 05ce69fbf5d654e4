// The hit entry's cell builder in both layouts, the container grid and the
// image, check and expand cells.
#include "HitList/Control/TLTreffer.h"
#include "HitList/Control/TLTrefferItemContainer.h"
#include "HitList/Control/TLTrefferItemImage.h"
#include "HitList/Control/TLTrefferItemPicture.h"
#include "HitListFixture.h"
#include "uikit/Strings.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {

using hitlisttest::CFakeOwner;
using hitlisttest::CFakeTreffer;

// The default environment gives the column layout. Block() differs from it only in withHeader, so
// a test chooses the layout by the environment it hands to the entry's constructor.
TLEntryEnv Columns() { return {}; }
TLEntryEnv Block() {
  TLEntryEnv env;
  env.withHeader = false;
  return env;
}

// Returns a marker text for a cell that does not exist, so a comparison with QString() holds only
// when the cell is there and empty. A plain empty result would hide a missing cell.
QString Text(const CTLTreffer& entry, const char16_t* key) {
  const CTLTrefferItem* item = entry.FindItem(QString::fromUtf16(key));
  return item ? item->GetText() : u"<none>"_qs;
}

class CellBuilderTest : public ::testing::Test {
 protected:
  // Set before each test body, because several cells are compared with German literals such as "1
  // Bild-Anhang".
  void SetUp() override { zui::setLanguage(zui::Language::German); }
  // Entries and cells get this object by raw pointer. As a fixture member it outlives the ones
  // declared inside a test body.
  CFakeOwner owner;
};

TEST_F(CellBuilderTest, TheColumnLayoutFillsItsCellsAndLeavesMissingValuesEmpty) {
  CTLTreffer entry(nullptr, &owner, 0, Columns());
  TrefferFields f;
  f.titel = u"Haushalt beschlossen"_qs;
  f.meldungsnummer = u"4711"_qs;
  // Year, month, day, hour, minute. The single digits show the padding: day 7 becomes "07" in
  // 07.12.26, and 9 and 5 become 09:05.
  f.time = TrefferTime{2026, 12, 7, 9, 5};
  f.quelleTitelanzeige = u"Agentur Nord"_qs;
  f.prioChar = u'3';
  f.kettenartChar = u'+';
  f.kostenpflichtig = 1;
  f.typ = 66;
  entry.Fill(f);
  EXPECT_EQ(Text(entry, u"Titel"), u"Haushalt beschlossen"_qs);
  EXPECT_EQ(Text(entry, u"Datum"), u"07.12.26"_qs);
  EXPECT_EQ(Text(entry, u"Zeit"), u"09:05"_qs);
  EXPECT_EQ(Text(entry, u"Quelle"), u"Agentur Nord"_qs);
  EXPECT_EQ(Text(entry, u"Verkettung"), u"+"_qs);
  // This field was never assigned above. Its cell must exist all the same, or Text() would give
  // its marker instead of an empty string.
  EXPECT_EQ(Text(entry, u"Zeilen"), QString());
  EXPECT_EQ(Text(entry, u"Uvo-Bericht"), QString());
  EXPECT_EQ(Text(entry, u"TopChannel"), QString()); // a cell, empty outside the Kiv edition
  EXPECT_EQ(entry.GetImageIndex(u"Typ"_qs), 1);
  EXPECT_EQ(entry.GetImageIndex(u"Kostenpflichtig"_qs), 1);
  // The charge flag shows as an image, yet it adds a text to the search, so a find for the sign
  // can reach the row.
  EXPECT_TRUE(entry.SearchTexts().contains(u"€"_qs));
  const qsizetype withTime = entry.SearchTexts().size();

  f.time.reset();
  // The same entry is filled again without a time. Its search texts must be replaced and not
  // appended to, otherwise the count would grow instead of falling by two.
  entry.Fill(f);
  EXPECT_EQ(Text(entry, u"Datum"), QString());
  EXPECT_EQ(entry.SearchTexts().size(), withTime - 2); // neither date nor time is searched
}

// A list whose search is replaced redraws its rows before they are bound to
// the new search's hits: a row's old hit, let go of by its list, cannot name
// its editions, and the row keeps its read mark instead of failing the redraw.
TEST_F(CellBuilderTest, ARowWhoseHitItsListLetGoOfKeepsItsReadMark) {
  CComPtr<IZavTreffer> hit = CFakeTreffer::Make(u"Fusion"_qs);
  // A plain view of the object that the smart pointer owns. It holds no reference of its own and
  // is valid only while hit lives.
  auto* fake = static_cast<CFakeTreffer*>(hit.get());
  fake->read = true;
  CTLTreffer entry(nullptr, &owner, 0, Columns());
  entry.SetTreffer(hit);
  ASSERT_TRUE(entry.IsRead());
  // The hit's own flag is turned to unread together with the release. If UpdateRead took the flag
  // from the hit, the mark would change, so a mark that stays true shows that the old value was
  // kept.
  fake->read = false;
  fake->letGo = true;
  EXPECT_NO_THROW(entry.UpdateRead());
  EXPECT_TRUE(entry.IsRead());
  fake->letGo = false;
  entry.UpdateRead();
  EXPECT_FALSE(entry.IsRead()) << "a hit its list holds is read again";
}

TEST_F(CellBuilderTest, ContainersAreFoundThroughTheirChildrenNotTheirKeys) {
  CTLTreffer entry(nullptr, &owner, 0, Columns());
  // Default fields are enough here, since the cells are built even when they have no value to
  // show.
  entry.Fill({});
  // FindItem also reaches cells nested in a container, while GetItemForColumn answers only for a
  // cell that fills a column itself. The read mark sits inside the status container, so the column
  // lookup gives null and its item key is empty.
  ASSERT_NE(entry.FindItem(u"Gelesen"_qs), nullptr);
  EXPECT_EQ(entry.GetItemForColumn(u"Gelesen"_qs), nullptr);
  EXPECT_NE(entry.GetItemForColumn(u"Status"_qs), nullptr);
  EXPECT_EQ(entry.GetItemKey(entry.GetItemForColumn(u"Status"_qs)), u"Status"_qs);
  EXPECT_EQ(entry.GetItemKey(entry.FindItem(u"Gelesen"_qs)), QString());
  entry.SetPinned(true); // no pin box in the column layout: only the flag
  EXPECT_TRUE(entry.IsPinned());
}

TEST_F(CellBuilderTest, TheBlockLayoutSplitsTheHeaderFieldsAndBuildsThePreview) {
  CTLTreffer entry(nullptr, &owner, 0, Block());
  TrefferFields f;
  f.titel = u"Titelzeile"_qs;
  // Splits into ZAV, an empty piece and Wirtschaft. Were the empty piece dropped, Wirtschaft would
  // move from index 1 past the title to index 1 of the children and no longer be found at 2.
  f.spaltenheader = u"ZAV\t\tWirtschaft\t"_qs;
  f.vorschau = u"Der Anfang des Textes."_qs;
  entry.Fill(f);
  // The cast gives null both for a missing cell and for one of another type, so the one assertion
  // below covers both.
  auto* title = dynamic_cast<CTLTrefferItemTitle*>(entry.FindItem(u"Titel"_qs));
  ASSERT_NE(title, nullptr);
  ASSERT_EQ(title->Children().size(), 3u); // the empty piece stays, the trailing tab adds none
  EXPECT_EQ(title->Children()[1]->GetText(), QString());
  EXPECT_EQ(title->Children()[2]->GetText(), u"Wirtschaft"_qs);
  ASSERT_TRUE(entry.HasPreviewItem());
  EXPECT_EQ(Text(entry, u"Expand"), zui::loadString(506));
  EXPECT_EQ(Text(entry, u"Selected"), zui::loadString(153));

  f.spaltenheader = u"Neu"_qs;
  f.vorschau.clear();
  entry.Fill(f); // binding again drops the old pieces and the preview
  // The pointer was fetched before the second Fill. This line therefore also relies on Fill
  // keeping the title cell and exchanging only its children.
  EXPECT_EQ(title->Children().size(), 1u);
  EXPECT_FALSE(entry.HasPreviewItem());
}

TEST_F(CellBuilderTest, AttachmentCellsFollowTheHitKind) {
  // PDF attachments are counted regardless of case, so pdf and PDF make "2 PDF-Anhänge". Other
  // types are counted by their spelling: one jpg and two JPG become two counts, joined in a single
  // cell without a separator.
  struct Case {
    int typ;
    std::vector<QString> attachments;
    int editions;
    std::vector<QString> texts;
  } cases[] = {
      {86, {u"VIDEO"_qs}, 1, {zui::loadString(32781), u"1 Bild-Anhang"_qs}},
      {88, {u"pdf"_qs, u"jpg"_qs, u"PDF"_qs, u"JPG"_qs, u"JPG"_qs}, 2,
       {zui::loadString(32781), zui::loadString(32795), u"2 PDF-Anhänge"_qs, u"1 jpg-Anhang2 JPG-Anhänge"_qs}},
      {84, {}, 1, {zui::loadString(32781)}},
  };
  for (const Case& c : cases) {
    CTLTreffer entry(nullptr, &owner, 0, Block());
    TrefferFields f;
    f.typ = c.typ;
    f.attachmentTypes = c.attachments;
    f.nrOfAttachments = static_cast<int>(c.attachments.size());
    f.nrOfMutations = c.editions;
    entry.Fill(f);
    auto* box = dynamic_cast<CTLTrefferItemContainer*>(entry.GetItemForColumn(u"Attachments"_qs));
    ASSERT_NE(box, nullptr);
    // The complete list is compared in order, so an extra, missing or misplaced child fails the
    // case as well as a wrong text.
    std::vector<QString> texts;
    for (const TLItemPtr& child : box->Children()) texts.push_back(child->GetText());
    EXPECT_EQ(texts, c.texts) << c.typ;
  }
}

TEST_F(CellBuilderTest, TheContainerGridSpansEmptyNeighboursAndStacksWhenNarrow) {
  CTLTrefferItemContainer box(u"dummy"_qs, &owner);
  // Equal lower and upper limits fix the grid at three columns. At a width of 300 each is 100
  // wide; a, b and c fill the first row and d starts the second.
  box.SetColumnRange(3, 3);
  box.AddChild(std::make_shared<CTLTrefferItem>(u"a"_qs, &owner, u"eins"_qs));
  box.AddChild(std::make_shared<CTLTrefferItem>(u"b"_qs, &owner));
  box.AddChild(std::make_shared<CTLTrefferItem>(u"c"_qs, &owner, u"drei"_qs));
  box.AddChild(std::make_shared<CTLTrefferItem>(u"d"_qs, &owner, u"vier"_qs));
  QImage device(10, 10, QImage::Format_RGB32);
  TLDrawContext context;
  context.device = &device;
  context.rect = zui::Rect(0, 0, 300, 0);
  box.GetHeight(context, true);
  zui::Rect r;
  ASSERT_TRUE(box.ChildRect(0, {0, 0, 300, 40}, r));
  EXPECT_EQ(r.right, 200); // over the empty second column
  EXPECT_FALSE(box.ChildRect(1, {0, 0, 300, 40}, r));
  ASSERT_TRUE(box.ChildRect(3, {0, 0, 300, 40}, r));
  EXPECT_EQ(r.right, 300); // alone in its row: to the right edge

  CTLTreffer entry(nullptr, &owner, 0, Columns());
  entry.Fill({});
  entry.SetNewHitHighlight(true);
  auto* status = dynamic_cast<CTLTrefferItemContainer*>(entry.GetItemForColumn(u"Status"_qs));
  // The two widths lie on either side of the limit of 46. The same container is measured twice, so
  // its column count must follow the width of the latest measurement.
  for (int width : {40, 50}) {
    context.rect = zui::Rect(0, 0, width, 0);
    status->GetHeight(context, true);
    EXPECT_EQ(status->Columns(), width < 46 ? 1 : 2) << width;
  }
}

TEST_F(CellBuilderTest, ImageCellsReactOnlyOnTheirImageAndTheCheckKeepsTheSelection) {
  CTLTrefferItemButton button(u"Info"_qs, &owner, 257, 0, 0);
  // The rectangle is set anew before the later hit tests, so each starts from the full cell
  // whatever the call before left in it.
  zui::Rect cell(0, 0, 40, 20);
  EXPECT_NE(button.HitTest({5, 5}, cell), nullptr);
  cell = {0, 0, 40, 20};
  EXPECT_EQ(button.HitTest({30, 5}, cell), nullptr); // beside the image
  button.SetDisabled();
  cell = {0, 0, 40, 20};
  EXPECT_EQ(button.HitTest({5, 5}, cell), nullptr); // image 3 is never hit

  CTLTrefferItemCheck pin(u"Selected"_qs, &owner, 272, 1, 0);
  // Starts as false, so that the true expected below can only come from the button press.
  bool keep = false;
  EXPECT_TRUE(pin.OnLButtonDown(keep));
  EXPECT_TRUE(keep);
  pin.OnLButtonUp(nullptr);
  EXPECT_TRUE(pin.IsChecked());
  EXPECT_EQ(pin.GetImageIndex(), 5); // checked and hot

  CTLTreffer entry(nullptr, &owner, 0, Block());
  entry.Fill({});
  auto* expand = dynamic_cast<CTLTrefferItemExpand*>(entry.FindItem(u"Expand"_qs));
  ASSERT_NE(expand, nullptr);
  EXPECT_FALSE(expand->IsVisible()); // no preview, no expand button
  TrefferFields withPreview;
  withPreview.vorschau = u"Vorschau"_qs;
  entry.Fill(withPreview);
  // Looked up again because the cell fetched earlier is not assumed to survive another Fill.
  expand = dynamic_cast<CTLTrefferItemExpand*>(entry.FindItem(u"Expand"_qs));
  EXPECT_TRUE(expand->IsVisible());
  // The state is set on the entry and not on the button, and the button's check is asserted only
  // after it has been drawn.
  entry.SetPreviewShown(true);
  QImage device(100, 30, QImage::Format_RGB32);
  // Declared after its image, so it is destroyed first. A QPainter must not outlive the device it
  // paints on.
  QPainter painter(&device);
  TLDrawContext context;
  context.painter = &painter;
  context.device = &device;
  context.rect = zui::Rect(0, 0, 20, 20);
  expand->Draw(context);
  EXPECT_TRUE(expand->IsChecked());
}

TEST_F(CellBuilderTest, AThumbnailFitsItsCellKeepingItsAspect) {
  CTLTrefferItemPicture picture(u"Bild"_qs, &owner);
  EXPECT_TRUE(picture.IsEmpty());
  QImage landscape(200, 100, QImage::Format_RGB32);
  landscape.fill(Qt::red);
  picture.SetPicture(landscape);
  QImage device(300, 300, QImage::Format_RGB32);
  device.fill(Qt::white);
  QPainter painter(&device);
  TLDrawContext context;
  context.painter = &painter;
  context.device = &device;
  // The picture is 200 by 100. This cell is high enough but only 104 wide, so the width forces a
  // smaller picture, which counts as truncated.
  context.rect = zui::Rect(0, 0, 104, 201); // tall and narrow
  picture.Draw(context);
  EXPECT_TRUE(picture.IsTruncated());
  // Here 200 by 100 fits at full size. The same object is drawn again, so the flag must be worked
  // out on each draw and not stay set from the narrow cell.
  context.rect = zui::Rect(0, 0, 304, 101); // wide and low
  picture.Draw(context);
  EXPECT_FALSE(picture.IsTruncated());
}

} // namespace
