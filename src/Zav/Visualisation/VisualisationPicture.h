#pragma once
// A view's picture as it stood when it was taken, to be painted later (when
// a paste asks for the copied picture), whatever became of the view since:
// it holds the view's drawing data by value, never the view.
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>

#include <memory>

class IGenericVisualisationWnd;
class QPainter;

class IVisualisationPicture {
 public:
  virtual ~IVisualisationPicture() = default;
  virtual QSize Size() const = 0;
  // The picture from the top left on the view's back colour. UI thread only
  // (text is laid out with the fonts); may be called again.
  virtual void Paint(QPainter& painter) = 0;
  // The picture as an SVG document with title; by default Paint recorded.
  // Empty when the SVG module cannot be loaded.
  virtual QByteArray Svg(const QString& title);
};

// Any view's picture at size, painted now: its pixels, and its SVG with
// title recorded now, since neither can be drawn again without the view
// (the drawing measures its text on the device it paints). Null for an
// empty size.
std::unique_ptr<IVisualisationPicture> PaintViewPicture(IGenericVisualisationWnd& view, QSize size,
                                                        const QString& title);

// A frame already on the screen (pixels read back from a GL view), drawn at
// size on the back colour when painted; a null frame gives the back alone.
// Null for an empty size.
std::unique_ptr<IVisualisationPicture> FramePicture(QImage frame, QColor back, QSize size);
