#pragma once
// Where a station page's panes stand in each layout, read from the layout
// tree of the page (FrameLayouts/StartPageLayouts.h, BuildNevoLayout): the
// lists' splitter (771) and the splitter beside or above the rest (772),
// each with the frame ids of its two places. The window arranges the same
// panes by it whenever the layout changes, so the panes, their searches and
// selections stay.
#include <Qt>

#include <array>
#include <optional>

struct NevoArrangement {
  static constexpr int kListsSplitter = 771;
  static constexpr int kMainList = 1018;
  static constexpr int kNewList = 1019;
  static constexpr int kText = 144;
  static constexpr int kClipSplitter = 779;

  Qt::Orientation recherche = Qt::Vertical; // 772: lists beside the rest, or above it
  std::array<int, 2> rechercheFrames{};     // 772's first and second place (771 for the lists' splitter)
  std::array<int, 2> listFrames{};          // 771's first and second place
  // The Kiv edition holds the message text in a splitter of its own below an empty pane.
  bool textClipped = false;

  // The splitter holding the frame id: 771, 772, or 0 for none.
  int HolderOf(int frameId) const;
  bool operator==(const NevoArrangement&) const = default;
};

// 1 "Standard", 0 "Redaktion"; none for any other mode.
std::optional<NevoArrangement> NevoArrangementOf(int mode, bool kiv);
