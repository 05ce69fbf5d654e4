/*
 * Holds what the views share: reading a search's figures over COM, deciding whether a rebuild is
 * due, archiving the appearance and drawing the hint shown in place of a picture.
 * UpdateSearchState compares fresh counts with the stored ones and marks the view through m_dirty.
 * GetHintText turns availability and the view's data state into one of the archived texts, which
 * DrawHintText can then centre in a rectangle. Failed COM reads leave as _com_error, so the
 * readers collect into locals before shared state is touched.
 */
#include "Visualisation/GenericVisualisationWnd.h"

#include "Visualisation/ComCheck.h"

#include "uikit/Color.h"
#include "uikit/ToolTipHandler.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QWidget>

#include <algorithm>

namespace zvis {

// Weighs each channel 14 to 3 in favour of back, in whole numbers: 255 mixed with 0 gives 3570 /
// 17 = 210, and equal channels stay unchanged.
COLORREF MixBackColor(COLORREF back, COLORREF selBack) {
  auto mix = [](int a, int b) { return (a * 14 + b * 3) / 17; };
  return RGB(mix(GetRValue(back), GetRValue(selBack)), mix(GetGValue(back), GetGValue(selBack)),
             mix(GetBValue(back), GetBValue(selBack)));
}

} // namespace zvis

SearchCounts ReadSearchCounts(IZavSuche* search) {
  SearchCounts counts;
  if (!search) return counts;
  LONG hits = 0;
  USHORT id = 0;
  ClusterStateType state = NotClustered;
  zvis::Check(search->get_m_NrOfTreffer(&hits));
  zvis::Check(search->get_m_RechercheId(&id));
  zvis::Check(search->get_m_ClusterState(&state));
  counts.hitCount = hits;
  counts.rechercheId = id;
  counts.clusterState = state;
  LONG clusters = 0;
  // Clusters are asked for only once clustering is available. With none of them timeSliceCount
  // keeps its -1, which stays distinct from a first cluster with 0 slices.
  if (state == ClusteringAvail) zvis::Check(search->get_m_NrOfClusters(&clusters));
  if (state == ClusteringAvail && clusters > 0) {
    CComPtr<IZavSuche> first;
    zvis::Check(search->get_m_Cluster(0, &first));
    ULONG slices = 0;
    if (first) zvis::Check(first->get_m_NrOfTimeSlices(&slices));
    counts.timeSliceCount = static_cast<LONG>(slices);
  }
  return counts;
}

int ClusterDataState(IZavSuche* search) {
  if (!search) return zvis::kNoSearch;
  LONG hits = 0;
  ClusterStateType state = NotClustered;
  zvis::Check(search->get_m_NrOfTreffer(&hits));
  // Tested before the cluster state, so a search without hits reports nothing to show even while
  // clustering is in progress or has failed.
  if (hits == 0) return zvis::kNothingToShow;
  zvis::Check(search->get_m_ClusterState(&state));
  switch (state) {
    case ClusteringAvail: {
      LONG clusters = 0;
      zvis::Check(search->get_m_NrOfClusters(&clusters));
      return clusters > 0 ? zvis::kReady : zvis::kNothingToShow;
    }
    case InProgress: return zvis::kInProgress;
    case ClusteringError: return zvis::kFailed;
    default: return zvis::kNotComputed;
  }
}

// The index operator inserts an empty text under this key, so even a fresh state archives one text
// entry.
IGenericVisualisationWnd::State::State() { m_texts[zvis::kHintNoSearch]; }

void IGenericVisualisationWnd::State::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << static_cast<BYTE>(m_bAvailable ? 1 : 0);
    for (COLORREF c : {m_crBack, m_crSelBack, m_crFore, m_crHoverLabel, m_selColors.selectedBack,
                       m_selColors.selectedBackNoFocus, m_selColors.selectedText, m_selColors.selectedTextNoFocus, m_crFill,
                       m_crFillNoFocus, m_crLine, m_crSolid})
      ar << static_cast<DWORD>(c);
    // The count goes first because loading relies on it to know how many key and text pairs
    // follow.
    ar << static_cast<DWORD>(m_texts.size());
    for (const auto& [key, text] : m_texts) {
      ar << static_cast<DWORD>(key);
      ar << CString(text.toStdU16String());
    }
    return;
  }
  // Read into a copy: a short or broken archive leaves the state as it was.
  State loaded = *this;
  BYTE available = 0;
  ar >> available;
  loaded.m_bAvailable = available != 0;
  // Must list the same colours in the same order as the storing branch, since the archive holds
  // bare values without names.
  for (COLORREF* c : {&loaded.m_crBack, &loaded.m_crSelBack, &loaded.m_crFore, &loaded.m_crHoverLabel,
                      &loaded.m_selColors.selectedBack, &loaded.m_selColors.selectedBackNoFocus,
                      &loaded.m_selColors.selectedText, &loaded.m_selColors.selectedTextNoFocus, &loaded.m_crFill,
                      &loaded.m_crFillNoFocus, &loaded.m_crLine, &loaded.m_crSolid}) {
    DWORD value = 0;
    ar >> value;
    *c = value;
  }
  DWORD count = 0;
  ar >> count;
  for (DWORD i = 0; i < count; ++i) {
    DWORD key = 0;
    CString text;
    ar >> key >> text;
    // A key already present is overwritten and the others survive, because loaded began as a copy
    // of the current state.
    loaded.m_texts[static_cast<int>(key)] = QString::fromStdU16String(text.str());
  }
  *this = std::move(loaded);
}

IGenericVisualisationWnd::IGenericVisualisationWnd() = default;
IGenericVisualisationWnd::~IGenericVisualisationWnd() = default;

std::unique_ptr<IVisualisationPicture> IGenericVisualisationWnd::TakePicture(QSize size, const QString& title) {
  return PaintViewPicture(*this, size, title);
}

void IGenericVisualisationWnd::Serialize(CArchive& ar) {
  m_visState.Serialize(ar);
  if (ar.IsStoring()) return;
  // The setters are virtual and write to m_visState, so they are fed from a copy: an override that
  // changes another colour cannot alter the values still to be passed on. Availability and texts
  // are already in place after the read.
  const State s = m_visState;
  SetBackColor(s.m_crBack);
  SetSelBackColor(s.m_crSelBack);
  SetForeColor(s.m_crFore);
  SetHoverLabelColor(s.m_crHoverLabel);
  SetSelectionColors(s.m_selColors);
  SetFillColor(s.m_crFill);
  SetFillColorNoFocus(s.m_crFillNoFocus);
  SetLineColor(s.m_crLine);
  SetSolidColor(s.m_crSolid);
}

// The search is stored first, so that the view's ResetData already finds the new one through
// GetSearch. The counts and m_dirty are left to UpdateSearchState.
void IGenericVisualisationWnd::SetSearch(IZavSuche* search) {
  m_search = search;
  ResetData();
}

zui::Size IGenericVisualisationWnd::GetPictureSize() const {
  if (!m_pWnd) return {0, 200};
  zui::Size size = zui::Size::fromQSize(m_pWnd->size());
  if (size.cy == 0) size.cy = 200;
  return size;
}

QString IGenericVisualisationWnd::GetText(int key) const {
  // Looked up with find, since the index operator would add an entry for an unknown key and is not
  // available on a const map.
  auto it = m_visState.m_texts.find(key);
  return it == m_visState.m_texts.end() ? QString() : it->second;
}

QString IGenericVisualisationWnd::GetHintText() {
  // Availability comes first, so an unavailable view is not asked for its data state, which may
  // need COM calls.
  if (!IsAvailable()) return GetText(zvis::kHintUnavailable);
  switch (GetDataState()) {
    case zvis::kNoSearch: return GetText(zvis::kHintNoSearch);
    case zvis::kNotComputed: return GetText(zvis::kHintNotComputed);
    case zvis::kInProgress: return GetText(zvis::kHintInProgress);
    case zvis::kNothingToShow: return GetText(zvis::kHintNothingToShow);
    case zvis::kFailed: return GetText(zvis::kHintFailed);
    default: return {};
  }
}

void IGenericVisualisationWnd::UpdateSearchState(IZavSuche* search) {
  const SearchCounts counts = ReadSearchCounts(search); // throws before anything changes
  // Compares COM identity rather than interface pointers, so the same object reached through
  // another pointer does not count as a new search.
  if (!m_search.IsEqualObject(search)) {
    m_search = search;
    m_dirty = 1;
  } else if (!counts.SameContent(m_counts)) {
    m_dirty = 1;
  }
  // A mark of 1 stays until the view resets it, and until then each call refreshes the counts. If
  // hits go from 120 to 130, the first call marks the view and stores 130; the next finds equal
  // counts but leaves the mark standing.
  if (m_dirty == 1) m_counts = counts;
}

zui::Rect DrawHintText(zui::Dc* dc, const QString& text, const zui::Rect& rect, const QFont* font, COLORREF back,
                       bool measureOnly) {
  if (text.isEmpty() || !dc) return {};
  if (font) dc->SelectFont(*font);
  const QString padded = QStringLiteral(" %1 ").arg(text);
  zui::Rect box = rect;
  // Only measures: box shrinks or grows to the wrapped text, and nothing is painted yet.
  dc->DrawText(padded, box, DT_CALCRECT | DT_WORDBREAK | DT_VCENTER | DT_CENTER);
  if (box.Height() >= rect.Height()) return {};
  // Subtracting box.left and box.top makes the shift independent of where measuring left the box.
  // A text of 80 by 30 in a 200 by 100 rect at the origin ends up at 60, 35.
  const int dx = rect.left + (rect.Width() - box.Width()) / 2 - box.left;
  const int dy = rect.top + (rect.Height() - box.Height()) / 2 - box.top;
  box.OffsetRect(dx, dy);
  // A single word wider than rect can make the box stick out at the sides; this cuts it back.
  box.IntersectRect(box, rect);
  if (!measureOnly) {
    const int oldMode = dc->SetBkMode(OPAQUE);
    const COLORREF oldBack = dc->SetBkColor(back);
    dc->DrawText(padded, box, DT_WORDBREAK | DT_VCENTER | DT_CENTER);
    dc->SetBkColor(oldBack);
    dc->SetBkMode(oldMode);
  }
  return box;
}

int HintTextHeight(const QFont& font, const QString& text, int width) {
  const int line = QFontMetrics(font).height();
  if (text.isEmpty() || width <= 0) return line;
  // Measured by the drawing's own line breaking, which wraps at blanks only.
  QImage probe(1, 1, QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&probe);
  zui::Dc dc(painter);
  // The height of 1 << 20 keeps DrawHintText from rejecting the text as too tall. As nothing is
  // painted, an image of one pixel is enough to measure on.
  const zui::Rect box = DrawHintText(&dc, text, zui::Rect(0, 0, width, 1 << 20), &font, 0, true);
  return std::max(line, box.Height());
}

void ApplyVisualisationColours(IGenericVisualisationWnd& view, const std::function<COLORREF(int)>& option) {
  // 0xFFFFFFFF is -1 as a COLORREF and stands for an unset option. Only the selection colours pass
  // through this fallback; the others go to their setters as read.
  auto orSystem = [&](int id, int system) {
    const COLORREF c = option(id);
    return c == 0xFFFFFFFF ? zui::GetSysColor(system) : c;
  };
  view.SetBackColor(option(3));       // "ColorVisBack"
  view.SetSelBackColor(option(6));    // "ColorVisSelBack"
  view.SetForeColor(option(0));       // "ColorFore"
  view.SetHoverLabelColor(option(49)); // "ColorMouseOverLabel"
  // Options 2 and 6 each serve two entries, so a colour that is set applies to both pairs. Only
  // when unset do they differ: highlight colours in the first pair, button colours in the second.
  view.SetSelectionColors({orSystem(2, zui::COLOR_HIGHLIGHTTEXT), orSystem(6, zui::COLOR_HIGHLIGHT),
                           orSystem(2, zui::COLOR_BTNTEXT), orSystem(6, zui::COLOR_BTNFACE), 0xFFFFFFFF});
  view.SetFillColor(option(4));        // "ColorVisFillBack"
  view.SetFillColorNoFocus(option(5)); // "ColorVisFillBackNoFocus"
  view.SetLineColor(option(7));        // "ColorVisLine"
  view.SetSolidColor(option(8));       // "ColorVisSolid"
}
