/*
 * Shows the cluster web in a window and passes what the user picks on to the host. The circles
 * live in m_state: UpdateClusters rebuilds them from the search, and a size change only sets a
 * flag that Draw acts on. Mouse and keys are translated from circles to items, with selections and
 * activations reported through m_pHost. As long as the search isn't clustered, a click or the
 * space key asks the host for clusters instead.
 */
#include "Visualisation/ClusterWebWnd.h"

#include "Visualisation/ClusterStatePicture.h"
#include "Visualisation/ClusterWndTipHandler.h"
#include "Visualisation/ComCheck.h"
#include "Visualisation/ZavVisualisationAbstractDlg.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace {
// Throws when the call fails, so both callers, Draw and AsksForClustering, run it inside a try
// block.
ClusterStateType ReadClusterState(IZavSuche* search) {
  ClusterStateType state = NotClustered;
  zvis::Check(search->get_m_ClusterState(&state));
  return state;
}
} // namespace

CClusterWebWnd::CClusterWebWnd(QWidget* parent, CZavVisualisationAbstractDlg* host) : IItemSelectorWnd(parent) {
  m_bDoubleBuffer = true;
  m_bTrackHover = true;
  // Without this Qt sends move events only while a button is held, and hovering would go
  // unnoticed.
  setMouseTracking(true);
  m_pHost = host;
  auto tips = std::make_unique<CClusterWndTipHandler>(this);
  const QFont f = font();
  tips->Init(this, &f, 500, 300, 32767);
  m_tipHandler = std::move(tips);
}

CClusterWebWnd::~CClusterWebWnd() {
  m_tipHandler.reset(); // unhooks before the window goes
}

// The empty case is tested first, as leaving out the middle circle would otherwise give -1 items.
int CClusterWebWnd::GetItemCount() { return m_state.m_circles.empty() ? 0 : static_cast<int>(m_state.m_circles.size()) - 1; }

// Worked out from centres and radii, so it follows a new layout at once, whereas GetItemRect
// returns the rectangle stored by Draw.
zui::Rect CClusterWebWnd::GetItemsRect(int first, int last) {
  const auto count = static_cast<int>(m_state.m_circles.size());
  if (first < 0 || last < 0 || first + 1 >= count || last + 1 >= count) return {};
  const auto& a = m_state.m_circles[static_cast<std::size_t>(first + 1)];
  const auto& b = m_state.m_circles[static_cast<std::size_t>(last + 1)];
  return zui::Rect(static_cast<int>(std::min(a.x - a.radius, b.x - b.radius)),
                   static_cast<int>(std::min(a.y - a.radius, b.y - b.radius)),
                   static_cast<int>(std::max(a.x + a.radius, b.x + b.radius)),
                   static_cast<int>(std::max(a.y + a.radius, b.y + b.radius)));
}

zui::Rect CClusterWebWnd::GetItemRect(int index) {
  if (index < 0 || index + 1 >= static_cast<int>(m_state.m_circles.size())) return {};
  return m_state.m_circles[static_cast<std::size_t>(index + 1)].boundsRect;
}

int CClusterWebWnd::HitTest(zui::Point p) {
  const int circle = m_state.HitTestCircle(p.x, p.y);
  return circle <= 0 ? -1 : circle - 1; // the middle circle is never an item
}

// The size passed in isn't needed, since Draw takes the client rectangle. Several size changes
// between two paints cost one layout.
void CClusterWebWnd::OnLayout(int, int) { m_state.m_layoutPending = true; }

void CClusterWebWnd::Draw(zui::Dc* dc) {
  const zui::Rect client = zui::Rect::fromQRect(rect());
  dc->FillSolidRect(client, GetBackColor());
  try {
    const QString hint = GetHintText();
    if (!hint.isEmpty()) {
      DrawHintText(dc, hint, client, m_formatter.GetFont(), GetBackColor(), false);
      if (hasFocus()) dc->DrawFocusRect(client);
      return;
    }
    // A size change lays out again only once the clusters are there to place.
    if (m_state.m_layoutPending && m_search && ReadClusterState(m_search.get()) == ClusteringAvail) {
      m_state.Layout(client.Width(), client.Height());
      // Cleared only after a layout was made: while the clusters aren't available the flag stays
      // set and a later paint tries again.
      m_state.m_layoutPending = false;
    }
    m_state.Draw(this, dc, &m_formatter, client, m_selState.m_selection, m_nHoverItem, m_selState.m_nFocusItem,
                 hasFocus());
  } catch (const _com_error&) {
    // The failure may come after part of the web was painted, so the back is filled again before
    // the hint. Catching it here also keeps the exception from passing through Qt's event
    // handling.
    dc->FillSolidRect(client, GetBackColor());
    DrawHintText(dc, GetText(zvis::kHintFailed), client, m_formatter.GetFont(), GetBackColor(), false);
  }
}

bool CClusterWebWnd::OnKey(int key) {
  if (m_tipHandler) m_tipHandler->Deactivate();
  if (!IsAvailable()) return false;
  WebKeyResult out = ApplyWebKey(m_state, m_selState.m_selection, m_selState.m_nFocusItem, key,
                                 m_keyModifiers.testFlag(Qt::ControlModifier), m_keyModifiers.testFlag(Qt::ShiftModifier));
  if (out.changed) {
    // Must come before the report: OnSelectionChosen reads the focus item from m_selState, and it
    // is given the vector by move.
    SetSelection(out.selection, out.focus);
    OnSelectionChosen(std::move(out.selection), true);
  }
  return out.used;
}

void CClusterWebWnd::OnSelectionChosen(std::vector<int> items, bool byKeyboard) {
  if (!IsAvailable() || !m_pHost) return;
  m_pHost->OnClusterSelectionChanged(std::move(items), m_selState.m_nFocusItem, true, byKeyboard, -1);
}

void CClusterWebWnd::OnItemsActivated(std::vector<int> items) {
  if (!IsAvailable() || !m_pHost || items.empty()) return;
  m_pHost->DoClusterSelection(std::move(items));
}

void CClusterWebWnd::ResetData() {
  m_state.Clear();
  m_state.m_circles.clear();
  // The index could point past the circles that are now gone.
  m_nHoverItem = -1;
}

int CClusterWebWnd::GetDataState() { return ClusterDataState(m_search.get()); }

void CClusterWebWnd::DrawToDC(zui::Dc* dc, CTripStringFormatter* formatter, const zui::Rect* given) {
  if (!dc) return;
  CTripStringFormatter* f = formatter ? formatter : &m_formatter;
  // Without a rectangle the web is drawn as laid out for the window. Either way selection, hover
  // and focus are left out.
  if (!given) {
    m_state.Draw(this, dc, f, zui::Rect::fromQRect(rect()), {}, -1, -1, false);
    return;
  }
  // A copy is laid out for the print area: the window's circles stay where they are.
  State copy = m_state;
  copy.Layout(given->Width(), given->Height());
  copy.Draw(this, dc, f, *given, {}, -1, -1, false);
}

std::unique_ptr<IVisualisationPicture> CClusterWebWnd::TakePicture(QSize size, const QString&) {
  // The window's rectangle is the area and the layout is used as it stands; size only sets the
  // extent of the picture.
  return WebPicture(m_state, *this, m_formatter, zui::Rect::fromQRect(rect()), size);
}

void CClusterWebWnd::Serialize(CArchive& ar) {
  IItemSelectorWnd::Serialize(ar);
  m_state.Serialize(ar);
}

void CClusterWebWnd::UpdateClusters(bool) {
  if (!m_search) return;
  // Done before reading, so if a COM call throws, the web is left empty instead of showing
  // clusters of an earlier search. The exception goes on to the caller.
  ResetData();
  const zui::Rect& client = m_selState.m_rcClient;
  m_state.BuildFromSearch(m_search.get(), client.Width(), client.Height());
  update();
}

int CClusterWebWnd::HitTestCluster(zui::Point p) {
  if (!m_search) return -1;
  // This is a circle index and not an item index; GetClusterTipText expects the same numbering.
  return m_state.HitTestCircle(p.x, p.y); // 0, the middle circle, has a tip too
}

QString CClusterWebWnd::GetClusterTipText(int circle) { return m_state.TipText(circle); }

bool CClusterWebWnd::AsksForClustering() {
  if (!m_search || !m_pHost) return false;
  try {
    return ReadClusterState(m_search.get()) == NotClustered;
  } catch (const _com_error&) {
    // A state that can't be read counts as no, so the click or key gets its normal handling.
    return false;
  }
}

void CClusterWebWnd::mousePressEvent(QMouseEvent* event) {
  if (AsksForClustering()) {
    // The click only asks for the clusters; it selects nothing.
    m_pHost->DoClusterSelection({});
    return;
  }
  IItemSelectorWnd::mousePressEvent(event);
}

void CClusterWebWnd::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return IItemSelectorWnd::mouseDoubleClickEvent(event);
  // The host mirrors the click's selection only after its delay: the circle
  // under the mouse is what is meant, with the rest of the selection if it is part of it.
  const int item = HitTest({static_cast<int>(event->position().x()), static_cast<int>(event->position().y())});
  if (item < 0) return;
  const std::vector<int>& sel = m_selState.m_selection;
  // With items 2 and 5 selected, a double click on 5 activates both, one on 3 activates 3 alone.
  // The list is passed as a copy, so it holds even if the host changes the selection meanwhile.
  OnItemsActivated(std::find(sel.begin(), sel.end(), item) != sel.end() ? sel : std::vector<int>{item});
}

void CClusterWebWnd::keyPressEvent(QKeyEvent* event) {
  // AsksForClustering has already made sure that m_pHost is set. The event still goes on to the
  // base class, with the modifiers stored first because OnKey reads them.
  if (event->key() == Qt::Key_Space && AsksForClustering()) m_pHost->DoClusterSelection({});
  m_keyModifiers = event->modifiers(); // OnKey is told the key only
  IItemSelectorWnd::keyPressEvent(event);
}
