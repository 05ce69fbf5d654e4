// The window base every view shares: the mixed hover colour, the hint text
// by availability and data state, the appearance's archive to the byte and
// what a short archive leaves, the picture size, and how UpdateSearchState
// tells a changed search from an unchanged one (searches of zavserver).
#include "ServerSearches.h"
#include "ProbeView.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <string>

namespace {

TEST(GenericVisualisationWnd, MixedBackColourIsFourteenSeventeenthsBackAndThreeSelection) {
  // White over black gives 255 * 14 / 17 = 210 = 0xD2. In the last case each channel is worked out
  // alone: 170 * 14 / 17 = 140, 255 * 3 / 17 = 45, and (17 * 14 + 34 * 3) / 17 = 20. All the
  // inputs are multiples of 17, so nothing depends on rounding.
  struct Case {
    COLORREF back, selBack, mixed;
  } cases[] = {
      {0xFFFFFF, 0x000000, 0xD2D2D2},
      {0xFFFFFF, 0xFFFFFF, 0xFFFFFF},
      {0x000000, 0xFFFFFF, 0x2D2D2D},
      {RGB(170, 0, 17), RGB(0, 255, 34), RGB(140, 45, 20)}, // channels do not bleed into each other
  };
  for (const Case& c : cases) {
    CProbeView view;
    view.SetBackColor(c.back);
    view.SetSelBackColor(c.selBack);
    EXPECT_EQ(view.GetMixedBackColor(), c.mixed) << std::hex << c.back << ' ' << c.selBack;
  }
}

TEST(GenericVisualisationWnd, HintTextFollowsAvailabilityThenDataState) {
  CProbeView view;
  EXPECT_EQ(view.GetHintText(), QString()) << "a new view without search: key 2, empty until a host sets it";
  // There is no key 1. Each text names its key, so a wrong choice shows which key was read.
  for (int key : {0, 2, 3, 4, 5, 6}) view.SetText(key, QStringLiteral("text %1").arg(key));
  // States 0 to 3 take the key two higher, state 4 has no hint at all, and state 5 takes key 6.
  const std::pair<int, QString> byState[] = {{0, "text 2"}, {1, "text 3"}, {2, "text 4"},
                                             {3, "text 5"}, {4, QString()}, {5, "text 6"}};
  for (const auto& [state, text] : byState) {
    view.dataState = state;
    EXPECT_EQ(view.GetHintText(), text) << state;
  }
  view.SetAvailable(false);
  // Not being available comes before the data state, so even state 4, otherwise without a hint,
  // shows text 0.
  for (int state = 0; state <= 5; ++state) {
    view.dataState = state;
    EXPECT_EQ(view.GetHintText(), QStringLiteral("text 0")) << state;
  }
}

// Lowest byte first: 0x04030201 becomes 01 02 03 04. The expected bytes are built here by hand so
// that they do not depend on the archive under test.
std::vector<std::uint8_t> Dword(DWORD v) {
  return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v >> 16),
          static_cast<std::uint8_t>(v >> 24)};
}

TEST(GenericVisualisationWnd, AppearanceArchivesToTheByteAndComesBackThroughTheSetters) {
  CProbeView view;
  view.SetAvailable(false);
  view.SetBackColor(0x01);
  view.SetSelBackColor(0x02);
  view.SetForeColor(0x03);
  view.SetHoverLabelColor(0x04);
  view.SetSelectionColors({0x11, 0x12, 0x13, 0x14, 0x15}); // text, back, text without focus, back without focus
  view.SetFillColor(0x05);
  view.SetFillColorNoFocus(0x06);
  view.SetLineColor(0x07);
  view.SetSolidColor(0x08);
  // Key 5 is set before key 0, yet the archive must list the keys in ascending order.
  view.SetText(5, QStringLiteral("leer"));
  view.SetText(0, QStringLiteral("Ü"));
  CArchive out;
  view.Serialize(out);

  // The first byte is the availability, false here. Twelve colours of four bytes follow, so the
  // number of texts starts at offset 49.
  std::vector<std::uint8_t> expected{0x00};
  // The selection colours go back first, then the texts: not in member order.
  for (DWORD c : {0x01u, 0x02u, 0x03u, 0x04u, 0x12u, 0x14u, 0x11u, 0x13u, 0x05u, 0x06u, 0x07u, 0x08u}) {
    auto d = Dword(c);
    expected.insert(expected.end(), d.begin(), d.end());
  }
  // Three texts although only two were set: key 2 is there from the start with an empty text.
  for (auto b : Dword(3)) expected.push_back(b);
  auto text = [&](DWORD key, std::u16string_view s) {
    for (auto b : Dword(key)) expected.push_back(b);
    // A text is its key, the mark FF FE FF, one byte for the length in UTF-16 units, then the
    // units with the low byte first. "leer" becomes FF FE FF 04 6C 00 65 00 65 00 72 00. One
    // length byte is enough for texts as short as these.
    expected.insert(expected.end(), {0xFF, 0xFE, 0xFF, static_cast<std::uint8_t>(s.size())});
    for (char16_t c : s) expected.insert(expected.end(), {static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(c >> 8)});
  };
  text(0, u"Ü");
  text(2, u"");
  text(5, u"leer");
  ASSERT_EQ(out.buffer(), expected);

  CProbeView loaded;
  // Key 3 is not in the archive, so it shows whether loading merges the texts or replaces them
  // all.
  loaded.SetText(3, QStringLiteral("kept"));
  CArchive in(out.buffer());
  loaded.Serialize(in);
  EXPECT_TRUE(in.atEnd());
  EXPECT_FALSE(loaded.IsAvailable());
  const std::vector<std::pair<std::string, COLORREF>> order{
      {"back", 1}, {"selBack", 2}, {"fore", 3}, {"hover", 4}, {"selection", 0x12},
      {"fill", 5}, {"fillNoFocus", 6}, {"line", 7}, {"solid", 8}};
  // Loading has to go through the setters, in this order, so that a view overriding one of them
  // learns of the new value. The four selection colours arrive in a single call.
  EXPECT_EQ(loaded.setters, order);
  // The fifth colour was 0x15 when written and comes back as 0xFFFFFFFF.
  EXPECT_EQ(*loaded.GetSelectionColors(), (SelectionColors{0x11, 0x12, 0x13, 0x14, 0xFFFFFFFF}))
      << "the extra value is not archived";
  std::vector<int> keys;
  for (const auto& [key, value] : loaded.GetVisState().m_texts) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<int>{0, 2, 3, 5}));
  EXPECT_EQ(loaded.GetText(0), QStringLiteral("Ü"));
  EXPECT_EQ(loaded.GetText(3), QStringLiteral("kept")) << "a key the archive lacks keeps its text";
}

TEST(GenericVisualisationWnd, EveryShortArchiveThrowsAndChangesNothing) {
  CProbeView source;
  source.SetBackColor(0x123456);
  source.SetText(4, QStringLiteral("läuft"));
  CArchive out;
  source.Serialize(out);
  // Every length from zero to one byte short is tried, so a cut inside any field has to throw.
  // Loading must therefore read everything before it applies the first value.
  for (std::size_t n = 0; n < out.buffer().size(); ++n) {
    CProbeView target;
    target.SetBackColor(0xABCDEF);
    CArchive in(std::vector<std::uint8_t>(out.buffer().begin(), out.buffer().begin() + static_cast<long>(n)));
    EXPECT_THROW(target.Serialize(in), CArchiveException) << n;
    EXPECT_EQ(target.GetBackColor(), 0xABCDEFu) << n;
    EXPECT_EQ(target.GetText(4), QString()) << n;
    // The one setter recorded is the SetBackColor call above.
    EXPECT_TRUE(target.setters.size() == 1) << "no setter ran after the failed load, " << n;
  }
}

// The notice's measured height holds every line the drawing puts down, so
// what goes below it (the busy blocks) never covers the text.
TEST(GenericVisualisationWnd, TheHintsMeasuredHeightHoldsItsDrawnLinesAtEveryWidth) {
  const QFont font;
  // Drawing and measuring have to use the same font, or the heights could not be compared.
  const int line = QFontMetrics(font).height();
  const QString texts[] = {QStringLiteral("Themen werden gebildet (5 Treffer)"),
                           QStringLiteral("Personen und Orte werden gesucht, bitte warten Sie einen Augenblick"),
                           QStringLiteral("Klicken Sie hier, um Personen/Orte zu finden (5 Treffer)"),
                           QStringLiteral("Ein_Wort_das_breiter_ist_als_der_Bereich")};
  for (const QString& text : texts)
    for (const int width : {600, 210, 160, 90}) {
      SCOPED_TRACE(text.toStdString() + " at " + std::to_string(width));
      constexpr int kHeight = 400;
      QImage image(width, kHeight, QImage::Format_RGB32);
      image.fill(Qt::white);
      {
        QPainter painter(&image);
        zui::Dc dc(painter);
        DrawHintText(&dc, text, zui::Rect(0, 0, width, kHeight), &font, RGB(255, 255, 255), false);
      }
      // These starting values mean no dark pixel was found; bottom then stays at -1 and the check
      // below fails.
      int top = kHeight, bottom = -1;
      for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < width; ++x)
          if (qGray(image.pixel(x, y)) < 128) {
            top = std::min(top, y);
            bottom = std::max(bottom, y);
          }
      ASSERT_GE(bottom, 0) << "the text is drawn";
      const int measured = HintTextHeight(font, text, width);
      // The notice is centred: a measured height of 40 in 400 must hold all dark pixels between
      // 180 and 220. The 1 added for the lower edge makes up for the halves lost when the height
      // is odd.
      EXPECT_GE(top, (kHeight - measured) / 2);
      EXPECT_LT(bottom, (kHeight + measured) / 2 + 1);
      // A word wider than the view is put below a blank first line, as drawn.
      if (text.contains(u' ')) {
        // If the measurement counted a line too many, the drawn text would be at least one line
        // shorter than measured.
        EXPECT_GT(bottom - top + 1, measured - line) << "no line more than the drawing puts down";
      }
      // Only the second and third notice are this long; the single word has exactly 40 characters
      // and stays out.
      if (width == 160 && text.size() > 40) {
        EXPECT_GE(measured, 2 * line) << "a long notice wraps";
      }
    }
}

TEST(GenericVisualisationWnd, PictureOfAWindowWithoutHeightIsTwoHundredHigh) {
  CProbeView view;
  // Only the missing height is replaced; the width stays as it is.
  view.resize(300, 0);
  EXPECT_EQ(view.GetPictureSize(), (zui::Size{300, 200}));
  view.resize(300, 120);
  EXPECT_EQ(view.GetPictureSize(), (zui::Size{300, 120}));
}

TEST(GenericVisualisationWnd, CountsCompareWithoutTheRechercheId) {
  SearchCounts built{10, 1, ClusteringAvail, 5};
  SearchCounts other = built;
  other.rechercheId = 2;
  EXPECT_TRUE(built.SameContent(other));
  // The plus turns each lambda into a plain function pointer. Without it the three would have
  // different types and could not stand in one list.
  for (auto change : {+[](SearchCounts& c) { c.hitCount = 11; }, +[](SearchCounts& c) { c.timeSliceCount = 6; },
                      +[](SearchCounts& c) { c.clusterState = InProgress; }}) {
    SearchCounts changed = built;
    change(changed);
    EXPECT_FALSE(built.SameContent(changed));
  }
}

class SearchStateTest : public ServerSearchTest {};

TEST_F(SearchStateTest, UpdateSearchStateMarksAChangedSearchOnly) {
  CComPtr<IZavSuche> first = Search(u"Gletscherbahn");
  CComPtr<IZavSuche> second = Search(u"Lawinengefahr");
  ASSERT_TRUE(first && second);
  CProbeView view;
  EXPECT_EQ(view.GetDirty(), 0);
  view.UpdateSearchState(first);
  EXPECT_EQ(view.GetDirty(), 1);
  EXPECT_EQ(view.GetSearch(), first.get());
  // The probe is marked as built by hand, so that a later 1 can only come from UpdateSearchState.
  view.SetDirty(2); // built
  view.UpdateSearchState(first);
  EXPECT_EQ(view.GetDirty(), 2) << "the same search with the same counts costs no rebuild";
  view.UpdateSearchState(second);
  EXPECT_EQ(view.GetDirty(), 1);
  view.SetDirty(2);
  // Going from a search to none is a change as well: the view must drop the old search and be
  // built again.
  view.UpdateSearchState(nullptr);
  EXPECT_EQ(view.GetDirty(), 1);
  EXPECT_EQ(view.GetSearch(), nullptr);
  const SearchCounts counts = ReadSearchCounts(second);
  EXPECT_EQ(counts.hitCount, 3);
  EXPECT_EQ(ClusterDataState(nullptr), zvis::kNoSearch);
  EXPECT_EQ(ClusterDataState(Search(u"Zugspitzbahn")), zvis::kNothingToShow) << "a search without hits";
}

} // namespace
