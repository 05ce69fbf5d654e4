#pragma once
// Shared pieces of the control tests: a shown, active host window that
// records the messages its controls send, rendering in the four looks
// (visual styles on or off, light or dark palette), and painting helpers.
#include "support/UiTest.h"
#include "uikit/Dc.h"

#include <QApplication>
#include <QPalette>

#include <functional>

namespace controlstest {

// A top-level window that records messages; shown and active.
class Host : public zuitest::RecordingWindow {
 public:
  Host() {
    resize(400, 300);
    show();
    QApplication::setActiveWindow(this);
    activateWindow();
    zuitest::pump();
  }
  std::vector<Record> Messages(UINT message) const {
    std::vector<Record> out;
    for (const Record& r : records)
      if (r.message == message) out.push_back(r);
    return out;
  }
};

struct Look {
  const char* name;
  bool themed;
  bool dark;
};
inline constexpr Look kLooks[] = {{"themed-light", true, false},
                                  {"classic-light", false, false},
                                  {"themed-dark", true, true},
                                  {"classic-dark", false, true}};

// Switches visual styles and palette for the life of the object.
class LookScope {
 public:
  explicit LookScope(const Look& look);
  ~LookScope();

 private:
  QPalette m_palette;
};

// Paints through a Dc on a fresh image filled with the background.
QImage Paint(int width, int height, const std::function<void(zui::Dc&)>& paint, QRgb background = 0xFFFFFFFF);

// Counts pixels of the image whose colour is close to the given one.
int CountColour(const QImage& image, QRgb colour, int tolerance = 40);

} // namespace controlstest
