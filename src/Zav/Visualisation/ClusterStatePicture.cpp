/*
 * Freezes a landscape or web state as a picture that can be painted later without going back to
 * the view. Both public functions end in one template, which stores the state, the colours, the
 * formatter, the area and the size in an object of its own. Paint fills the back and then runs the
 * state's own Draw on those members.
 */
#include "Visualisation/ClusterStatePicture.h"

#include "Visualisation/GenericVisualisationWnd.h"
#include "uikit/Color.h"
#include "uikit/Dc.h"

#include <QPainter>

namespace {

// The view's colours, copied: the states' drawing reads them through the view's interface.
class CCopiedColours : public IGenericVisualisationWnd {
 public:
  explicit CCopiedColours(const IGenericVisualisationWnd& view) { m_visState = view.GetVisState(); }
  void ResetData() override {}
  int GetDataState() override { return zvis::kReady; }
  void DrawToDC(zui::Dc*, CTripStringFormatter*, const zui::Rect*) override {}
};

template <typename State>
class CStatePicture : public IVisualisationPicture {
 public:
  CStatePicture(const State& state, const IGenericVisualisationWnd& view, const CTripStringFormatter& formatter,
                const zui::Rect& area, QSize size)
      : m_state(state), m_colours(view), m_formatter(formatter), m_area(area), m_size(size) {}
  QSize Size() const override { return m_size; }
  void Paint(QPainter& painter) override {
    painter.fillRect(QRect(QPoint(0, 0), m_size), zui::toQColor(m_colours.GetBackColor()));
    zui::Dc dc(painter);
    // An empty selection, -1 for the hovered and the focused item and no focus: the picture shows
    // the data without any marks of use. Nothing is scaled here; m_area keeps its own offset and
    // extent, while m_size only sets the back filled from 0, 0.
    m_state.Draw(&m_colours, &dc, &m_formatter, m_area, {}, -1, -1, false);
  }

 private:
  State m_state; // the web lays out its labels as it draws: a copy of its own
  const CCopiedColours m_colours;
  CTripStringFormatter m_formatter; // keeps the fonts it measured with between paints
  const zui::Rect m_area;
  const QSize m_size;
};

template <typename State>
std::unique_ptr<IVisualisationPicture> StatePicture(const State& state, const IGenericVisualisationWnd& view,
                                                    const CTripStringFormatter& formatter, const zui::Rect& area,
                                                    QSize size) {
  // QSize is empty as soon as one side is 0 or less, so 300 x 0 gives null too and callers must
  // test the pointer.
  if (size.isEmpty()) return nullptr;
  return std::make_unique<CStatePicture<State>>(state, view, formatter, area, size);
}

} // namespace

std::unique_ptr<IVisualisationPicture> LandscapePicture(const CClusterLandscapeState& state,
                                                        const IGenericVisualisationWnd& view,
                                                        const CTripStringFormatter& formatter, const zui::Rect& area,
                                                        QSize size) {
  return StatePicture(state, view, formatter, area, size);
}

std::unique_ptr<IVisualisationPicture> WebPicture(const CClusterWebState& state, const IGenericVisualisationWnd& view,
                                                  const CTripStringFormatter& formatter, const zui::Rect& area,
                                                  QSize size) {
  return StatePicture(state, view, formatter, area, size);
}
