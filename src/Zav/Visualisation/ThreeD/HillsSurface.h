#pragma once
// The GL drawing of the hills lives in a module of its own (libzavgl.so,
// beside the program's libraries) that the view loads when it is first
// shown: the program starts without binding the GL driver, and a display
// without one costs the view its picture, never the program.
#include <QColor>
#include <QImage>
#include <QMatrix4x4>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class QPainter;
class QWidget;
struct C3DVertex;

// What one frame draws, owned by the view.
struct CHillsFrame {
  const std::vector<C3DVertex>* vertices = nullptr;
  const std::vector<std::uint16_t>* indices = nullptr;
  std::uint64_t meshGeneration = 0; // a new value: the buffers are filled again
  QMatrix4x4 view;
  QMatrix4x4 projection;
  QColor clear;
  QColor ground;
  bool wireframe = false;
  bool fog = true;
  bool specular = true;
};

// The view's side of the surface; called on the UI thread inside its paint.
class IHillsScene {
 public:
  virtual ~IHillsScene() = default;
  // Advances the camera; the frame to draw.
  virtual const CHillsFrame& PrepareFrame() = 0;
  // Draws the labels over the frame just drawn.
  virtual void PaintOverlay(QPainter& painter) = 0;
  // After each frame: failed with the driver's text or drawn.
  virtual void FrameDone(bool ok, const QString& error) = 0;
};

class IHillsSurface {
 public:
  virtual ~IHillsSurface() = default;
  virtual QWidget* Widget() = 0;
  // The last frame with its labels, drawn again into an image of the surface's size.
  virtual QImage Grab() = 0;
  // The frame on the screen as it was last drawn, read back without drawing
  // again (a copy's picture); null before the first frame.
  virtual QImage LastFrame() = 0;
};

using ProbeGlContextFunction = bool();
using CreateHillsSurfaceFunction = IHillsSurface*(QWidget* parent, IHillsScene* scene);
inline constexpr char kProbeGlContextName[] = "ZavProbeGlContext";
inline constexpr char kCreateHillsSurfaceName[] = "ZavCreateHillsSurface";
inline constexpr char kGlModuleFileName[] = "libzavgl.so";

enum class HillsGl { Ready, NoModule, NoContext };
// Whether the module is there and a GL 2.1 context can be made on this
// display (the offscreen platform has none); asked once, before any surface.
HillsGl HillsGlState();
// A surface of the module; null when the module or a context is missing.
std::unique_ptr<IHillsSurface> MakeHillsSurface(QWidget* parent, IHillsScene* scene);
