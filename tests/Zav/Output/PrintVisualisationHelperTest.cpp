// The printed visualisation's layout: pictures in rows from the body's top
// left, page breaks, the legend after them and on pages of its own, and a
// legend that cannot fit a line ending instead of running on.
#include "Output/PrintVisualisationHelper.h"
#include "OutputTestSupport.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// Lays pictures and legends out against an in-memory printer and compares the helper's page list
// with positions computed from the body rectangle. Layout brings the helper into the state
// pagination needs, its Paginate turns bare sizes into items, and Handles reduces the pages to the
// numbers of their pictures. Pages collect in the helper until it is prepared again, so each table
// case gets a Layout of its own.
constexpr PrintDeviceCaps kA4{0, 0, 300, 300, 2480, 3508}; // 300 dpi: 5 mm are 59 device units

// The order in the constructor matters: print rectangle and font size are set before the header is
// printed, and body is read last because it is the room the header leaves.
struct Layout {
  CPrintVisualisationHelper helper;
  CMemoryPrinterDc memory{kA4};
  zui::Rect body;
  explicit Layout(const PrintDeviceCaps& caps = kA4) : memory(caps) {
    helper.Prepare(static_cast<COutputOptions*>(nullptr));
    helper.CalcPrintRect(memory.Get(), true);
    helper.Formatter().SetFontSize(kTripFontVisualisationLabel);
    helper.PrintHeader(memory.Get(), nullptr, false, CString(), nullptr);
    body = helper.BodyRect();
  }
  // A picture's index becomes its handle, so Handles shows which size landed on which page. The
  // result counts the pages of all calls since Prepare, not just those of this one.
  int Paginate(const std::vector<zui::Size>& sizes, const QString& legend = {}) {
    std::vector<VisualisationItem> items;
    for (std::size_t i = 0; i < sizes.size(); ++i)
      items.push_back({static_cast<std::uint32_t>(i), zui::Rect(0, 0, sizes[i].cx, sizes[i].cy)});
    return helper.Paginate(memory.Get(), CString(legend.toStdU16String()), items);
  }
  // Per page the handles of its items.
  std::vector<std::vector<std::uint32_t>> Handles() const {
    std::vector<std::vector<std::uint32_t>> out;
    for (const auto& page : helper.Pages()) {
      out.emplace_back();
      for (const auto& item : page.items) out.back().push_back(item.handle);
    }
    return out;
  }
};

using Pages = std::vector<std::vector<std::uint32_t>>;

TEST(PrintVisualisationHelperTest, ItemsFlowInRowsAndBreakOntoPagesOfTheirOwn) {
  outtest::FixedFontScope fonts;
  const Layout probe;
  // G is the 5 mm gap above the first row of the first page: 5 / 25.4 * 300 = 59.06, cut to 59.
  // Rows have no gap between them.
  const int W = probe.body.Width(), H = probe.body.Height(), G = 59;
  ASSERT_GT(W, 1000);
  ASSERT_GT(H, 1000);
  struct Case {
    const char* what;
    std::vector<zui::Size> sizes;
    Pages pages;
    std::vector<zui::Point> firstPage; // relative to the body's top left
  };
  // The half-page case shows the effect of the gap: on the first page G + H/2 + H/2 exceeds H, so
  // the second picture breaks. The next page starts without the gap, so two halves fit there and
  // the result is {0}, {1, 2}.
  const Case cases[] = {
      {"nothing", {}, {}, {}},
      {"three in a row, on a page without legend", {{W / 3, 200}, {W / 3, 300}, {W / 3, 100}}, {{0, 1, 2}},
       {{0, G}, {W / 3, G}, {2 * (W / 3), G}}},
      {"wider than the body: a row of its own", {{W + 100, 200}, {100, 100}}, {{0, 1}}, {{0, G}, {0, G + 200}}},
      {"taller than the body: alone, and no empty page before it", {{100, H + 500}, {100, 100}}, {{0}, {1}}, {{0, G}}},
      {"half-page rows: the second starts the next page alone", {{W, H / 2}, {W, H / 2}, {W, H / 2}}, {{0}, {1, 2}},
       {{0, G}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Layout layout;
    EXPECT_EQ(layout.Paginate(c.sizes), static_cast<int>(c.pages.size()));
    EXPECT_EQ(layout.Handles(), c.pages);
    for (const auto& page : layout.helper.Pages()) EXPECT_EQ(page.textPos, 0) << "no legend";
    // Without pages there is no front() to look at.
    if (c.pages.empty()) continue;
    const auto& first = layout.helper.Pages().front();
    for (std::size_t i = 0; i < c.firstPage.size(); ++i)
      EXPECT_EQ(first.positions[i], (zui::Point{layout.body.left + c.firstPage[i].x, layout.body.top + c.firstPage[i].y}));
    // Pagination leaves an item's own rectangle at the origin; its place on the paper is held in
    // positions alone.
    for (const auto& item : first.items) EXPECT_EQ(item.rect.TopLeft(), (zui::Point{0, 0}));
  }
  // After a break the item that broke stands at the top, the next at the left below it.
  Layout halves;
  // The third picture is too wide to stand beside the full-width second one, but H/2 + H/4 still
  // fits the height, so it opens a new row on the same page.
  halves.Paginate({{W, H / 2}, {W, H / 2}, {W / 2, H / 4}});
  const auto& second = halves.helper.Pages()[1];
  EXPECT_EQ(second.positions[0], halves.body.TopLeft());
  EXPECT_EQ(second.positions[1], (zui::Point{halves.body.left, halves.body.top + H / 2}));
}

TEST(PrintVisualisationHelperTest, TheLegendFollowsThePicturesAndRunsOnFromTheTopOfFurtherPages) {
  outtest::FixedFontScope fonts;
  Layout layout;
  QStringList lines;
  for (int i = 1; i <= 400; ++i) lines << QStringLiteral("%1. Thema %1 / Nebenthema: %1 Meldungen").arg(i);
  const int pages = layout.Paginate({{layout.body.Width(), layout.body.Height() / 2}}, lines.join(QString::fromUtf8("\u00BFBR")));
  // Three pages give two continuation pages, so the countdown below also compares two real values
  // and not only one with INT_MAX.
  ASSERT_GE(pages, 3);
  const auto& all = layout.helper.Pages();
  EXPECT_EQ(all[0].items.size(), 1u);
  EXPECT_EQ(all[0].textPos, INT_MAX) << "the whole legend is left at the first page";
  EXPECT_EQ(all[0].textTop, layout.body.top + 59 + layout.body.Height() / 2 + 59);
  for (std::size_t i = 1; i < all.size(); ++i) {
    EXPECT_TRUE(all[i].items.empty());
    EXPECT_EQ(all[i].textTop, layout.body.top) << "further pages start at the body's top";
    EXPECT_GT(all[i].textPos, 0);
    // textPos counts down from INT_MAX. A page that took no text would repeat the value of the
    // page before it.
    EXPECT_LT(all[i].textPos, all[i - 1].textPos) << "each page takes some of the legend";
  }
  // A second set is appended after the first.
  EXPECT_EQ(layout.Paginate({{100, 100}}, QStringLiteral("Legende")), pages + 1);
  EXPECT_EQ(layout.helper.Pages().back().textPos, INT_MAX);
  layout.helper.Prepare(static_cast<COutputOptions*>(nullptr));
  EXPECT_TRUE(layout.helper.Pages().empty()) << "a new job starts without pages";
}

TEST(PrintVisualisationHelperTest, ALegendWhoseLineCannotFitEndsInsteadOfRunningOn) {
  outtest::FixedFontScope fonts;
  // A page lower than its header: the body holds no line.
  Layout layout(PrintDeviceCaps{0, 0, 300, 300, 2480, 120});
  ASSERT_LT(layout.body.Height(), 30);
  const int pages = layout.Paginate({}, QString::fromUtf8("Eine Zeile\u00BFBRund noch eine"));
  // Opening a new page for a line that fits on none would go on for ever, so the small upper bound
  // matters as much as the return itself.
  EXPECT_GE(pages, 1);
  EXPECT_LE(pages, 2);
}

TEST(PrintVisualisationHelperTest, OutsideTextInTheLegendStaysText) {
  CTripString parsed;
  parsed.Parse(VisualisationLegendText(QString::fromUtf8("Zürich \u00BFF fett <zavmeta typ=\"x\">Wert</zavmeta>")), nullptr);
  const QString text = QString::fromStdU16String(parsed.GetText().str());
  EXPECT_TRUE(parsed.GetMarks().empty()) << "no style from a server's text";
  // The tag's name comes out split by a space: the reader still sees it, but it no longer spells a
  // tag the parser would act on.
  EXPECT_TRUE(text.contains(QStringLiteral("zav meta"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("fett")));
}

} // namespace
