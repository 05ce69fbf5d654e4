/*
 * Shrinks a picture to a small grid of cells and sums up what it finds there. TraitsOf has the
 * decoder fill the grid, lets ColourOf name each cell and counts the names as votes, adding up
 * saturation in the same pass. A second pass over the grey values measures contrast, and the
 * orientation comes from the columns and rows the decoder reports.
 */
#include "server/store/PictureTraits.h"

#include "utility/MagickCodec.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace zav::server {

namespace {

constexpr unsigned kCells = 32;               // the picture is judged on 32x32 cells
constexpr double kColourlessSaturation = 0.12; // below it on average: no colour to speak of
constexpr double kComplexContrast = 18.0;      // mean brightness step between neighbour cells
constexpr double kSquareTolerance = 0.05;      // sides that differ by less count as equal

} // namespace

// The order of the tests matters: dark and colourless cells leave first, so below them span is
// never zero. The cell 120, 70, 20 has value 0.47 and hue 60 * 50 / 100 = 30, which makes it
// brown, not orange.
PictureColour ColourOf(int red, int green, int blue) {
  const double r = red / 255.0, g = green / 255.0, b = blue / 255.0;
  const double high = std::max({r, g, b}), low = std::min({r, g, b});
  const double value = high;
  const double saturation = high > 0 ? (high - low) / high : 0;
  if (value < 0.2) return PictureColour::Black;
  if (saturation < 0.15) return value > 0.85 ? PictureColour::White : PictureColour::Grey;
  double hue = 0;
  const double span = high - low;
  if (high == r) hue = 60 * std::fmod((g - b) / span, 6.0);
  else if (high == g) hue = 60 * ((b - r) / span + 2);
  else hue = 60 * ((r - g) / span + 4);
  // Negative when red is highest and blue exceeds green: 255, 0, 128 gives about -30, so 330,
  // pink.
  if (hue < 0) hue += 360;
  if (hue < 15 || hue >= 345) return value < 0.55 ? PictureColour::Brown : PictureColour::Red;
  if (hue < 45) return value < 0.6 ? PictureColour::Brown : PictureColour::Orange;
  if (hue < 70) return PictureColour::Yellow;
  if (hue < 170) return PictureColour::Green;
  if (hue < 260) return PictureColour::Blue;
  if (hue < 300) return PictureColour::Purple;
  return PictureColour::Pink;
}

std::optional<PictureTraits> TraitsOf(const std::vector<std::uint8_t>& bytes) {
  std::vector<BYTE> rgb;
  unsigned columns = 0, rows = 0;
  if (!zav::magick::DecodeToRgb(bytes.data(), bytes.size(), kCells, kCells, rgb, columns, rows)) return std::nullopt;
  PictureTraits traits;
  // One slot for each PictureColour, indexed by its number; a further colour needs a larger array.
  std::array<int, 11> votes{};
  double saturation = 0, contrast = 0;
  std::vector<double> grey(std::size_t{kCells} * kCells);
  for (std::size_t i = 0; i < grey.size(); ++i) {
    const int r = rgb[3 * i], g = rgb[3 * i + 1], b = rgb[3 * i + 2];
    const int high = std::max({r, g, b}), low = std::min({r, g, b});
    saturation += high > 0 ? static_cast<double>(high - low) / high : 0;
    ++votes[static_cast<std::size_t>(ColourOf(r, g, b))];
    grey[i] = 0.299 * r + 0.587 * g + 0.114 * b;
  }
  for (unsigned y = 0; y < kCells; ++y)
    for (unsigned x = 0; x + 1 < kCells; ++x)
      contrast += std::abs(grey[y * kCells + x] - grey[y * kCells + x + 1]);
  // The first of equal counts wins, so a tie goes to the colour with the lower number.
  traits.colour = static_cast<PictureColour>(std::max_element(votes.begin(), votes.end()) - votes.begin());
  traits.colourful = saturation / static_cast<double>(grey.size()) >= kColourlessSaturation;
  // 32 rows of 31 sideways pairs make 992 steps; vertical steps are not measured.
  traits.complex = contrast / (kCells * (kCells - 1.0)) >= kComplexContrast;
  const double longer = std::max(columns, rows);
  // The tolerance is a share of the longer side: 1000 by 960 is square (40 <= 50), 1000 by 940 is
  // landscape.
  if (std::abs(static_cast<double>(columns) - rows) <= kSquareTolerance * longer)
    traits.orientation = PictureOrientation::Square;
  else
    traits.orientation = columns > rows ? PictureOrientation::Landscape : PictureOrientation::Portrait;
  return traits;
}

} // namespace zav::server
