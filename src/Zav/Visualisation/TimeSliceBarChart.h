#pragma once
// A histogram of a search's hits over its time slices: one bar per slice,
// its height the slice's hits, its width the slice's duration (or a weight
// from outside), a hit ruler at the left and date labels under the bars
// whose density follows the room (the significant boundaries first, in the
// long form, then the short form, then the next level). Not a window: its
// owner hands it a device, a formatter and a rectangle.
#include "Output/TripStringFormatter.h"
#include "Visualisation/Ruler.h"
#include "Visualisation/TimeSlices.h"
#include "Visualisation/VisualisationTypes.h"
#include "uikit/Archive.h"
#include "uikit/Dc.h"
#include "uikit/Geometry.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

using TimeSliceList = std::vector<std::optional<TimeSliceInfo>>;

class CTimeSliceBarChart {
 public:
  struct CBarInfo {
    int left = 0, right = 0, top = 0, bottom = 0;
    int interval = 0;
    int level = 1;
    zui::Rect labelRect;
    QString label;
    unsigned count = 0;
    double relWidth = 0.0;
    int weight = 0;
    void Serialize(CArchive& ar);
    friend bool operator==(const CBarInfo&, const CBarInfo&) = default;
  };

  struct State {
    void Clear();
    // Colours, placement, size, interval, bars, descriptions, counts.
    void Serialize(CArchive& ar);
    COLORREF m_crBack = 0, m_crSelBack = 0, m_crMixedBack = 0, m_crFore = 0, m_crHoverLabel = 0;
    SelectionColors m_selColors;
    COLORREF m_crFill = 0, m_crFillNoFocus = 0, m_crLine = 0, m_crSolid = 0;
    zui::Rect placement;
    int width = 0, height = 0;
    int interval = -1;
    std::vector<CBarInfo> bars;
    CRuler ruler;
    std::vector<QString> descriptions;
    std::vector<int> counts;
  };

  // The size of a label text, bold or not (the formatter's font on the screen by default).
  using Measure = std::function<zui::Size(const QString& text, bool bold)>;

  void Build(const TimeSliceList& slices, CTripStringFormatter* formatter, zui::Size size, zui::Size margins,
             bool withLabels);
  void Draw(zui::Dc* dc, CTripStringFormatter* formatter, const zui::Rect* placement, const std::vector<int>& selection,
            bool hasFocus);
  int HitTest(int x, int y, bool withLabels, zui::Rect* outLabelRect = nullptr, zui::Rect* outColumnRect = nullptr) const;
  zui::Rect GetColumnRect(int index) const;
  zui::Rect GetColumnsRect(int first, int last) const;
  zui::Rect GetBarRect(int index) const;
  int GetBarCount() const { return static_cast<int>(state.bars.size()); }
  int GetSliceCount() const;
  unsigned GetHitCount(int index) const;
  QString GetTipText(int index) const;
  int GetInterval() const { return state.interval; }
  void SetWeights(const std::vector<int>* w) { weights = w; }
  void Reset() { state.Clear(); }
  void Serialize(CArchive& ar) { state.Serialize(ar); }
  void SetMeasure(Measure m) { measure = std::move(m); }

  const std::vector<int>* weights = nullptr;
  const int* hotItem = nullptr;
  State state;

 private:
  bool PlaceLabels(const TimeSliceList& slices, int level, std::vector<zui::Rect>& region, int labelSpace,
                   bool shortForm, const Measure& m);
  bool IsBold(int level) const { return level == 4 || (level == 3 && state.interval != Viertelstunde); }
  Measure measure;
};
