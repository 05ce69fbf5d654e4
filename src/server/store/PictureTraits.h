#pragma once
// What a picture filter asks of a picture: its dominant colour, whether it
// has colour at all, a smooth or a busy structure, and its orientation. The
// server has no face detector: every picture counts as one without faces.
#include <cstdint>
#include <optional>
#include <vector>

namespace zav::server {

// The numbers are those of the filter values on the wire.
enum class PictureColour : int { Black, Blue, Brown, Green, Grey, Orange, Pink, Purple, Red, White, Yellow };
enum class PictureOrientation : int { Square, Landscape, Portrait };

struct PictureTraits {
  PictureColour colour = PictureColour::Grey;
  bool colourful = false;
  bool complex = false;
  PictureOrientation orientation = PictureOrientation::Square;
  static constexpr int kNoFaces = 2;
};

// None when the picture cannot be decoded.
std::optional<PictureTraits> TraitsOf(const std::vector<std::uint8_t>& bytes);

// The colour name of one RGB cell (0..255 each).
PictureColour ColourOf(int red, int green, int blue);

} // namespace zav::server
