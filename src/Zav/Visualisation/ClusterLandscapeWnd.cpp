#include "Visualisation/ClusterLandscapeWnd.h"

#include "Visualisation/ClusterStatePicture.h"
#include "Visualisation/ClusterWndTipHandler.h"
#include "Visualisation/KCBusyProgressCtrl.h"
#include "Visualisation/ZavVisualisationAbstractDlg.h"

#include <QMouseEvent>

#include <cstdint>

CClusterLandscapeWnd::CClusterLandscapeWnd(QWidget* parent, CZavVisualisationAbstractDlg* host)
    : IItemSelectorWnd(parent), m_timers(this, [this](UINT id) { OnTimer(id); }) {
  m_bDoubleBuffer = true;
  m_bTrackHover = true;
  setMouseTracking(true);
  m_pHost = host;
  auto tips = std::make_unique<CClusterWndTipHandler>(this);
  tips->Init(this, nullptr, 500, 300, 32767); // the tip keeps its own font
  m_tipHandler = std::move(tips);
}

CClusterLandscapeWnd::~CClusterLandscapeWnd() {
  m_timers.killAll(); // no frame after the window starts going
  m_tipHandler.reset();
}

// ----- item selector -----

int CClusterLandscapeWnd::GetItemCount() { return static_cast<int>(m_state.m_regions.size()); }

zui::Rect CClusterLandscapeWnd::GetItemsRect(int first, int last) {
  return m_state.GetItemsRect(first, last, zui::Rect::fromQRect(rect()));
}

zui::Rect CClusterLandscapeWnd::GetItemRect(int index) {
  return m_state.GetColumnRect(index, zui::Rect::fromQRect(rect()));
}

int CClusterLandscapeWnd::HitTest(zui::Point p) { return m_state.HitTestHill(p, zui::Rect::fromQRect(rect())); }

void CClusterLandscapeWnd::OnLayout(int cx, int cy) {
  if (!IsGrowing()) {
    m_state.m_layoutPending = true;
    return;
  }
  // The growth goes on at the new size from where it was.
  if (!Rebuild(m_toState, cx, cy)) return;
  m_fromState = m_toState.Flattened(cy);
  m_state = m_fromState;
  m_state.Interpolate(m_fromState, m_toState, m_animFrame, m_animFrames);
}

bool CClusterLandscapeWnd::Rebuild(State& state, int cx, int cy) {
  if (!m_search) return false;
  if (&state == &m_state) m_tipTextsStale = false; // the build reads the periods
  state.m_valid = m_state.m_valid;
  state.BuildFromSearch(m_search.get(), cx, cy, &m_formatter, nullptr);
  return true;
}

void CClusterLandscapeWnd::Draw(zui::Dc* dc) {
  const zui::Rect client = zui::Rect::fromQRect(rect());
  dc->FillSolidRect(client, GetBackColor());
  try {
    m_drewHills = false;
    const QString hint = GetHintText();
    if (!hint.isEmpty()) {
      DrawHintText(dc, hint, client, m_formatter.GetFont(), GetBackColor(), false);
      if (hasFocus()) dc->DrawFocusRect(client);
      return;
    }
    if (!m_state.m_valid) return;
    const QFont* font = m_formatter.GetFont();
    const bool otherFont = m_state.m_font && (!font || *font != *m_state.m_font);
    if (m_state.m_layoutPending || otherFont) Rebuild(m_state, client.Width(), client.Height());
    m_state.Draw(this, dc, &m_formatter, client, m_selState.m_selection, m_nHoverItem, m_selState.m_nFocusItem,
                 hasFocus());
    m_drewHills = true;
  } catch (const _com_error&) {
    dc->FillSolidRect(client, GetBackColor());
    DrawHintText(dc, GetText(zvis::kHintFailed), client, m_formatter.GetFont(), GetBackColor(), false);
  }
}

bool CClusterLandscapeWnd::OnKey(int) {
  if (m_tipHandler) m_tipHandler->Deactivate();
  return false; // every key is the item selector's
}

void CClusterLandscapeWnd::OnSelectionChosen(std::vector<int> items, bool byKeyboard) {
  // While a hill is spread the selection stays the host's.
  if (!IsAvailable() || !m_pHost || m_zoomRegion != -1) return;
  m_pHost->OnClusterSelectionChanged(std::move(items), m_selState.m_nFocusItem, true, byKeyboard, -1);
}

void CClusterLandscapeWnd::OnItemsActivated(std::vector<int> items) {
  if (!IsAvailable() || !m_pHost || m_zoomRegion != -1 || items.empty()) return;
  m_pHost->DoClusterSelection(std::move(items));
}

void CClusterLandscapeWnd::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return IItemSelectorWnd::mouseDoubleClickEvent(event);
  // The host mirrors the click's selection only after its delay: the hill
  // under the mouse is meant, with the rest of the selection if it is part of it.
  const int item = HitTest({static_cast<int>(event->position().x()), static_cast<int>(event->position().y())});
  if (item < 0) return;
  const std::vector<int>& sel = m_selState.m_selection;
  OnItemsActivated(std::find(sel.begin(), sel.end(), item) != sel.end() ? sel : std::vector<int>{item});
}

// ----- generic view -----

void CClusterLandscapeWnd::SetSearch(IZavSuche* search) {
  IItemSelectorWnd::SetSearch(search); // ResetData
  m_state.m_valid = false;
  StopGrowth();
}

void CClusterLandscapeWnd::StopGrowth() {
  m_timers.KillTimer(kGrowthTimer);
  m_animFrame = m_animFrames = -1;
}

void CClusterLandscapeWnd::ResetData() {
  m_state = State();
  m_fromState = State();
  m_toState = State();
  m_zoomRegion = m_animFrame = m_animFrames = -1;
  m_timers.KillTimer(kGrowthTimer);
  m_nHoverItem = -1;
  m_tipTextsStale = false;
}

int CClusterLandscapeWnd::GetDataState() {
  const int state = ClusterDataState(m_search.get());
  // Clusters without a hit leave nothing to draw a hill of.
  if (state == zvis::kReady && m_state.m_valid && !m_state.m_layoutPending && m_state.MaxHits() <= 0 &&
      !m_state.m_hitCounts.empty())
    return zvis::kNothingToShow;
  return state;
}

void CClusterLandscapeWnd::DrawToDC(zui::Dc* dc, CTripStringFormatter* formatter, const zui::Rect* given) {
  if (!dc) return;
  CTripStringFormatter* f = formatter ? formatter : &m_formatter;
  if (!given) {
    m_state.Draw(this, dc, f, zui::Rect::fromQRect(rect()), {}, -1, -1, false);
    return;
  }
  // A copy is built for the print area: the window's hills stay as they are.
  State copy;
  copy.m_valid = m_state.m_valid;
  if (m_search) copy.BuildFromSearch(m_search.get(), given->Width(), given->Height(), f, dc);
  copy.Draw(this, dc, f, *given, {}, -1, -1, false);
}

std::unique_ptr<IVisualisationPicture> CClusterLandscapeWnd::TakePicture(QSize size, const QString&) {
  return LandscapePicture(m_state, *this, m_formatter, zui::Rect::fromQRect(rect()), size);
}

void CClusterLandscapeWnd::Serialize(CArchive& ar) {
  if (ar.IsLoading()) StopGrowth();
  IItemSelectorWnd::Serialize(ar);
  if (ar.IsStoring()) {
    ar << static_cast<std::uint8_t>(m_state.m_valid ? 1 : 0);
    return;
  }
  std::uint8_t valid = 0;
  ar >> valid;
  // The hills come from the search at the next paint, never from stored geometry.
  m_state.m_valid = valid != 0;
  m_state.m_layoutPending = true;
}

// ----- cluster view -----

void CClusterLandscapeWnd::UpdateClusters(bool animate) {
  if (!m_search) return;
  const int cx = width(), cy = height();
  const bool grow = isVisible() && animate;
  if (!grow && KeepsHills(cx, cy)) {
    // The picture on screen is already this one: it is drawn again only where a hint stood.
    if (!m_drewHills) update();
    return;
  }
  ResetData();
  m_state.m_valid = true;
  m_state.m_layoutPending = false;
  if (grow) {
    Rebuild(m_toState, cx, cy);
    m_fromState = m_toState.Flattened(cy);
    m_state = m_fromState;
    m_animFrame = 0;
    m_animFrames = kGrowthFrames;
    m_timers.SetTimer(kGrowthTimer, kGrowthFrameMs);
  } else {
    Rebuild(m_state, cx, cy);
  }
  update();
}

bool CClusterLandscapeWnd::KeepsHills(int cx, int cy) {
  // A hovered hill shows its whole label: a build ends that, as it always has.
  if (IsGrowing() || m_zoomRegion != -1 || m_nHoverItem != -1) return false;
  try {
    // The periods come from every cluster's time slices: they are read when a tip asks.
    if (!m_state.BuildsSameHills(ReadClusterSource(m_search.get(), SIZE_MAX, false), cx, cy, m_formatter.GetFont()))
      return false;
  } catch (const _com_error&) {
    return false; // the build reads again and says why
  }
  m_tipTextsStale = true;
  return true;
}

void CClusterLandscapeWnd::OnTimer(UINT id) {
  if (id != kGrowthTimer) return;
  if (m_animFrame >= 0 && m_animFrame < m_animFrames) {
    m_bTrackHover = false;
    m_state.Interpolate(m_fromState, m_toState, m_animFrame, m_animFrames);
    ++m_animFrame;
    repaint();
    return;
  }
  // The last picture is built afresh from the search.
  StopGrowth();
  m_bTrackHover = true;
  m_state.m_layoutPending = true;
  repaint();
}

int CClusterLandscapeWnd::HitTestCluster(zui::Point p) {
  if (!IsAvailable() || !m_search || m_state.m_regions.empty()) return -1;
  if (m_pBusyIndicator && m_pBusyIndicator->IsRunning()) return -1;
  return m_state.HitTestHill(p, zui::Rect::fromQRect(rect()));
}

QString CClusterLandscapeWnd::GetClusterTipText(int cluster) {
  if (IsGrowing()) return {};
  if (m_tipTextsStale && m_search) {
    try {
      m_state.TakeTipTexts(ReadClusterSource(m_search.get(), SIZE_MAX));
    } catch (const _com_error&) {
      // The tip names the period it had; the next build reads again.
    }
  }
  m_tipTextsStale = false;
  return m_state.TipText(cluster);
}

void CClusterLandscapeWnd::BeginZoom(int hill) {
  m_zoomRegion = hill;
  if (hill >= 0) {
    m_fromState = m_state;
    m_toState = m_state.Spread(hill, 0, width());
  }
  m_state.m_layoutPending = false;
  m_bTrackHover = false;
  repaint();
}

bool CClusterLandscapeWnd::ZoomStep(int step, int steps) {
  if (m_zoomRegion == -1) return false;
  m_state.Interpolate(m_fromState, m_toState, step, steps);
  repaint();
  return true;
}

void CClusterLandscapeWnd::EndZoom() {
  m_zoomRegion = -1;
  m_bTrackHover = true;
}
