// The gallery's pure rules and its row model: cell geometry by width,
// thumbnail fitting, file names from hostile hit fields, the containers'
// bounds and ownership, and the thumbnail cache.
#include "HitList/Shared/PictureList/PictureListGeometry.h"
#include "HitList/Shared/PictureList/PictureRowModel.h"
#include "HitList/Shared/PictureList/SafeFileName.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <stdexcept>

namespace {

using namespace picturelist;

// The expected perRow is the width divided by 160, rounded up and at least 1; the cell is the
// width divided by perRow, rounded down. For 1000 that is 6.25, so 7 cells of 142 pixels with 6
// pixels left over. Zero and negative widths give one cell of size 0.
TEST(PictureListRulesTest, CellsFillTheWidthAndAreAtMost160Pixels) {
  struct Case {
    int width, perRow, cell;
  };
  for (const Case c : {Case{160, 1, 160}, Case{161, 2, 80}, Case{1000, 7, 142}, Case{0, 1, 0}, Case{320, 2, 160},
                       Case{-5, 1, 0}}) {
    const GalleryGeometry g = GeometryForWidth(c.width);
    EXPECT_EQ(g.perRow, c.perRow) << c.width;
    EXPECT_EQ(g.cellSize, c.cell) << c.width;
  }
  // Only whole rows count: 500 / 160 = 3.125 gives 3.
  EXPECT_EQ(VisibleRows(500, 160, 10), 3);
  EXPECT_EQ(VisibleRows(500, 0, 10), 0) << "a width of 0 shows no rows";
  EXPECT_EQ(VisibleRows(500, 160, 0), 0) << "nor does an empty list";
}

// The highest top row is the row count minus the visible rows, 10 - 3 = 7, so 8 is pulled back and
// the last page stays full. With no visible rows the limit is the last index, 9, which leaves 5
// alone but cuts 12.
TEST(PictureListRulesTest, TopRowStopsAtTheLastFullPage) {
  EXPECT_EQ(ClampTopRow(8, 10, 3), 7);
  EXPECT_EQ(ClampTopRow(-4, 10, 3), 0);
  EXPECT_EQ(ClampTopRow(5, 2, 3), 0) << "fewer rows than a page";
  EXPECT_EQ(ClampTopRow(5, 10, 0), 5) << "without visible rows the last item bounds it";
  EXPECT_EQ(ClampTopRow(12, 10, 0), 9);
}

TEST(PictureListRulesTest, ThumbnailsKeepTheirAspectAndAreCentred) {
  struct Case {
    zui::Rect extent, cell, expected;
  };
  for (const Case& c : {
           Case{{0, 0, 400, 300}, {0, 0, 140, 100}, {3, 0, 136, 100}},    // reduced: 133 x 100, 3 from the left
           Case{{0, 0, 40, 30}, {0, 0, 160, 160}, {0, 20, 160, 140}},     // enlarged: 160 x 120, 20 from the top
           Case{{0, 0, 100, 100}, {10, 10, 60, 30}, {25, 10, 45, 30}},    // a square in a wide cell
       }) {
    // The third case has its cell away from the origin: the square shrinks to the cell height of
    // 20, and its left edge is 10 + (50 - 20) / 2 = 25.
    const zui::Rect r = FitThumbnail(c.extent, c.cell);
    EXPECT_EQ(r.left, c.expected.left);
    EXPECT_EQ(r.top, c.expected.top);
    EXPECT_EQ(r.Width(), c.expected.Width());
    EXPECT_EQ(r.Height(), c.expected.Height());
  }
}

TEST(PictureListRulesTest, FileNamesFromHitFieldsCannotLeaveTheirFolder) {
  struct Case {
    QString field, expected;
  };
  // The expected names have separators and control characters as underscores, double dots reduced
  // to one and leading dots removed. "../../etc/passwd" can be traced as ".._.._etc_passwd",
  // "._._etc_passwd", "_._etc_passwd". A name with nothing left becomes "Bild".
  for (const Case& c : {
           Case{u"Sturm über Hamburg"_qs, u"Sturm über Hamburg"_qs},
           Case{u"../../etc/passwd"_qs, u"_._etc_passwd"_qs},
           Case{u"..\\..\\boot.ini"_qs, u"_._boot.ini"_qs},
           Case{u".bashrc"_qs, u"bashrc"_qs},
           Case{u"...."_qs, u"Bild"_qs},
           Case{u"a\r\nDELE x"_qs, u"a__DELE x"_qs}, // no second FTP command
           Case{u"x\u0000y\u007Fz"_qs, u"x_y_z"_qs},
           Case{u"C:evil"_qs, u"C_evil"_qs},
           Case{u"name. "_qs, u"name"_qs},
           Case{QString(), u"Bild"_qs},
       }) {
    const QString safe = SafeFileName(c.field);
    EXPECT_EQ(safe, c.expected) << c.field.toStdString();
    // Checked apart from the table, so a mistaken expected value cannot let a separator, a double
    // dot or a leading dot through.
    EXPECT_FALSE(safe.contains(u'/') || safe.contains(u'\\') || safe.contains(u".."_qs) || safe.startsWith(u'.'));
  }
}

TEST(PictureListRulesTest, ContainersCheckTheirBounds) {
  CTreffer owner(0);
  auto* a = new CAttachment;
  auto* b = new CAttachment;
  owner.Add(a);
  owner.Add(b);
  // Declared after owner and so destroyed before it, while the entries it points to still exist.
  CRowItem row;
  EXPECT_EQ(row.Add(nullptr), -1);
  EXPECT_TRUE(row.InsertAt(0, a)) << "into an empty row";
  EXPECT_EQ(row.GetCount(), 1);
  EXPECT_TRUE(row.InsertAt(row.GetCount(), b)) << "at the end appends";
  EXPECT_EQ(row.GetAt(1), b);
  EXPECT_EQ(b->m_row, &row);
  EXPECT_EQ(b->IndexInRow(), 1);
  EXPECT_FALSE(row.InsertAt(0, nullptr));
  // A bad index throws where the row would be changed, while GetAt answers it with nullptr; a null
  // entry is refused by return value instead.
  EXPECT_THROW(row.InsertAt(-1, a), std::invalid_argument);
  EXPECT_THROW(row.RemoveAt(-1), std::invalid_argument);
  EXPECT_THROW(row.RemoveAt(row.GetCount()), std::invalid_argument);
  EXPECT_EQ(row.GetAt(-1), nullptr);
  EXPECT_EQ(row.GetAt(row.GetCount()), nullptr);
  EXPECT_EQ(a->GetOwner(), &owner);
  EXPECT_EQ(a->GetTrefferIndex(), 0);
  EXPECT_EQ(CAttachment().GetTrefferIndex(), -1);
}

TEST(PictureListRulesTest, ARowDoesNotOwnItsPicturesTheHitDoes) {
  auto owner = std::make_unique<CTreffer>(3);
  auto* entry = new CAttachment;
  owner->Add(entry);
  {
    CRowItem row;
    row.Add(entry);
  }
  EXPECT_EQ(owner->GetAt(0), entry) << "deleting the row left the entry alone";
  EXPECT_EQ(entry->GetTrefferIndex(), 3);
  owner.reset(); // deletes the entry: ASan would report a leak otherwise
}

TEST(PictureListRulesTest, AThumbnailIsRenderedOncePerCellSize) {
  CAttachment entry;
  QImage picture(400, 300, QImage::Format_RGB32);
  picture.fill(Qt::red);
  EXPECT_EQ(entry.SetPicture(QImage()), -1);
  EXPECT_EQ(entry.SetPicture(picture), 300);
  EXPECT_EQ(entry.SetPicture(QImage()), -1);
  EXPECT_FALSE(entry.m_thumbnail.isNull()) << "a null picture keeps the one there";
  QImage canvas(300, 300, QImage::Format_RGB32);
  QPainter painter(&canvas);
  // The two cells differ in position but both measure 140 x 100, so the second draw must not
  // render again.
  EXPECT_TRUE(entry.DrawPicture(painter, zui::Rect(0, 0, 140, 100), true, QImage()));
  EXPECT_TRUE(entry.DrawPicture(painter, zui::Rect(0, 100, 140, 200), true, QImage()));
  EXPECT_EQ(entry.m_renderCount, 1) << "the same size is copied from the cache";
  // The picture keeps its 4:3 shape at a height of 100: 400 * 100 / 300 = 133.
  EXPECT_EQ(entry.m_pictureRect.Width(), 133);
  EXPECT_TRUE(entry.DrawPicture(painter, zui::Rect(0, 0, 160, 160), true, QImage()));
  EXPECT_EQ(entry.m_renderCount, 2) << "a new cell size renders again";
  CAttachment empty;
  // No picture was set and the image passed in is null, so there is nothing to draw.
  EXPECT_FALSE(empty.DrawPicture(painter, zui::Rect(0, 0, 160, 160), true, QImage()));
}

} // namespace
