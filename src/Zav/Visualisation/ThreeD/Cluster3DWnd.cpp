/*
 * Shows the clusters through a GL surface and supplies it with mesh, camera and labels.
 * UpdateClusters rebuilds the hills, while input changes the camera pose or the held keys and
 * requests a frame. The surface works with the window through PrepareFrame, PaintOverlay and
 * FrameDone; PrepareFrame has to come first, since the overlay uses its matrices and FrameDone its
 * wish for more frames. Draw creates the surface on demand and paints a hint when there is no
 * picture. Hit tests read the label boxes of the last overlay.
 */
#include "Visualisation/ThreeD/Cluster3DWnd.h"

#include "Visualisation/ClusterWndTipHandler.h"
#include "Visualisation/ComCheck.h"
#include "Visualisation/KCBusyProgressCtrl.h"
#include "Visualisation/VisualisationPicture.h"
#include "Visualisation/ZavVisualisationAbstractDlg.h"
#include "platform/Format.h"
#include "uikit/Color.h"
#include "uikit/Strings.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QPainter>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <climits>

namespace {

constexpr UINT kDriverError = 308;
constexpr UINT kDriverLacksFunctions = 312;
constexpr UINT kUnknownDriverError = 31249;
constexpr UINT kNoGlContext = 31250;
constexpr UINT kNoGlModule = 31251;
// Background and fog.
const QColor kClearColor = QColor::fromRgbF(1.0f, 0.7f, 0.3f);

ClusterStateType ClusterStateOf(IZavSuche* search) {
  ClusterStateType state = NotClustered;
  zvis::Check(search->get_m_ClusterState(&state));
  return state;
}

hills3d::CameraPose PoseOf(const CCluster3DState& s) { return {s.m_pitch, s.m_yaw, s.m_distance}; }

void SetPose(CCluster3DState& s, const hills3d::CameraPose& pose) {
  s.m_pitch = pose.pitch;
  s.m_yaw = pose.yaw;
  s.m_distance = pose.distance;
}

// Press and release both use this map, so a release clears the same camera key that the press set.
std::optional<hills3d::CameraKey> CameraKeyOf(int key) {
  switch (key) {
    case Qt::Key_Left: return hills3d::kTurnLeft;
    case Qt::Key_Right: return hills3d::kTurnRight;
    case Qt::Key_Down: return hills3d::kTiltDown;
    case Qt::Key_Up: return hills3d::kTiltUp;
    case Qt::Key_PageUp:
    case Qt::Key_Plus: return hills3d::kZoomIn;
    case Qt::Key_PageDown:
    case Qt::Key_Minus: return hills3d::kZoomOut;
    default: return std::nullopt;
  }
}

QRect ToQRect(const zui::Rect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }

} // namespace

CCluster3DWnd::CCluster3DWnd(QWidget* parent, CZavVisualisationAbstractDlg* host) : IItemSelectorWnd(parent) {
  m_bDoubleBuffer = false;
  m_bTrackHover = true;
  m_bDragSelect = false;
  // Without tracking, Qt sends moves only while a button is down, and hovering over labels would
  // go unnoticed.
  setMouseTracking(true);
  m_pHost = host;
  m_pWnd = this;
  auto tips = std::make_unique<CClusterWndTipHandler>(this);
  const QFont f = font();
  tips->Init(this, &f, 500, 300, 32767);
  m_tipHandler = std::move(tips);
  // Has to run before CreateDevice and FrameDone read the elapsed time from it.
  m_clock.start();
}

CCluster3DWnd::~CCluster3DWnd() {
  m_tipHandler.reset(); // unhooks before the window goes
  ReleaseDevice();
}

// ----- the device -----

QString CCluster3DWnd::DeviceErrorText(const QString& detail) const {
  const QString shown = detail.isEmpty() ? zui::loadString(kUnknownDriverError) : detail;
  QString text = QString::fromStdU16String(
      zav::Format(zui::loadString(kDriverError).toStdU16String(), shown.toStdU16String()));
  if (m_bHardware) text += zui::loadString(kDriverLacksFunctions);
  return text;
}

bool CCluster3DWnd::CreateDevice() {
  m_surface = MakeHillsSurface(this, this);
  // A missing module or context has its own text; any other failure passes an empty detail and
  // gets the general one.
  if (!m_surface) {
    const HillsGl state = HillsGlState();
    m_deviceError = DeviceErrorText(state == HillsGl::NoModule    ? zui::loadString(kNoGlModule)
                                    : state == HillsGl::NoContext ? zui::loadString(kNoGlContext)
                                                                  : QString());
    return false;
  }
  QWidget* w = m_surface->Widget();
  w->setGeometry(rect());
  // The device is not ready yet, so this rebuild requests no frame; the repaint that follows the
  // creation shows the surface.
  RebuildMesh();
  m_timer.Start(m_clock.nsecsElapsed());
  m_bDeviceReady = true;
  // A leftover error would keep Draw on the hint although the device works.
  m_deviceError.clear();
  return true;
}

void CCluster3DWnd::ReleaseDevice() {
  m_bDeviceReady = false;
  m_labels.clear();
  if (!m_surface) return;
  // The failed frame may still be on the stack of the surface's paint.
  QWidget* w = m_surface.release()->Widget();
  // The deletion waits for the event loop, so the widget is hidden now to keep it from covering
  // the hint.
  w->hide();
  w->deleteLater();
}

void CCluster3DWnd::RequestFrame() {
  // QWidget::update only schedules a paint, so several requests within one event end in a single
  // frame.
  if (m_surface && m_bDeviceReady) m_surface->Widget()->update();
}

// ----- the hills -----

void CCluster3DWnd::BuildHills() {
  if (!m_search) {
    RebuildMesh();
    return;
  }
  m_state.Build(ReadClusterSource(m_search.get(), INT_MAX));
  RebuildMesh();
}

void CCluster3DWnd::RebuildMesh() {
  m_mesh.Build(m_state.m_hills, m_state.m_crBase, m_state.m_crPeak);
  // The frame points at the same member mesh after every rebuild, so the pointers cannot show a
  // change; this number does.
  ++m_meshGeneration;
  // The old boxes belong to the previous peaks, and a hit on one could name the wrong hill.
  m_labels.clear();
  RequestFrame();
}

// A colour the options change recolours the terrain at once, not at the next clustering.
void CCluster3DWnd::SetMountainBaseColor(COLORREF c) {
  if (c == m_state.m_crBase) return;
  m_state.m_crBase = c;
  RebuildMesh();
}
void CCluster3DWnd::SetMountainPeakColor(COLORREF c) {
  if (c == m_state.m_crPeak) return;
  m_state.m_crPeak = c;
  RebuildMesh();
}

// PaintOverlay applies this shift before view and projection, so a peak at height 2 is projected
// from 0.5.
QMatrix4x4 CCluster3DWnd::TerrainMatrix() const {
  QMatrix4x4 world;
  world.translate(0, -1.5f, 0);
  return world;
}

// ----- item selector -----

int CCluster3DWnd::GetItemCount() { return static_cast<int>(m_mesh.Peaks().size()); }

zui::Rect CCluster3DWnd::GetItemRect(int index) {
  // The boxes exist only after an overlay has been painted with labels on, so even the index of an
  // existing hill can give an empty rectangle here.
  if (index < 0 || index >= static_cast<int>(m_labels.size())) return {};
  return m_labels[static_cast<std::size_t>(index)].box;
}

zui::Rect CCluster3DWnd::GetItemsRect(int first, int last) {
  const auto n = static_cast<int>(m_labels.size());
  if (first < 0 || last < 0 || first >= n || last >= n) return {};
  const zui::Rect& a = m_labels[static_cast<std::size_t>(first)].box;
  const zui::Rect& b = m_labels[static_cast<std::size_t>(last)].box;
  return zui::Rect(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                   std::max(a.bottom, b.bottom));
}

int CCluster3DWnd::HitTest(zui::Point point) { return hills3d::HitTestLabel(m_labels, point); }

void CCluster3DWnd::OnLayout(int cx, int cy) {
  if (m_surface && cx > 0 && cy > 0) m_surface->Widget()->setGeometry(0, 0, cx, cy);
}

void CCluster3DWnd::Draw(zui::Dc* dc) {
  const zui::Rect client = zui::Rect::fromQRect(rect());
  // A failure's own repaint shows the hint; a later paint tries again.
  const bool retry = m_bRetryDevice;
  m_bRetryDevice = true;
  // After a failed creation the flag is false: the next paint shows the hint and sets it again,
  // and the paint after that makes a new attempt. The pending flag keeps paints in between from
  // queueing a second creation.
  if (!m_bDeviceReady && retry && !m_bCreatePending) {
    // A GL surface made inside a paint would swap the paint device of the
    // window being painted: it is made just after.
    m_bCreatePending = true;
    // With this window as the timer's context, the call is dropped if the window is destroyed
    // first.
    QTimer::singleShot(0, this, [this] {
      m_bCreatePending = false;
      if (!m_bDeviceReady && !CreateDevice()) m_bRetryDevice = false;
      update();
    });
  }
  if (!m_bDeviceReady && m_deviceError.isEmpty()) {
    dc->FillSolidRect(client, GetBackColor()); // the first picture is on its way
    return;
  }
  // A device error takes precedence over the hint about the search.
  QString hint = m_deviceError;
  if (hint.isEmpty()) {
    try {
      hint = GetHintText();
    } catch (const _com_error&) {
      hint = GetText(zvis::kHintFailed);
    }
  }
  if (hint.isEmpty() && m_bDeviceReady) {
    m_surface->Widget()->show();
    RequestFrame();
    return;
  }
  // The surface is a child widget and would otherwise cover the hint painted here.
  if (m_surface) m_surface->Widget()->hide();
  dc->FillSolidRect(client, GetBackColor());
  DrawHintText(dc, hint, client, m_formatter.GetFont(), GetBackColor(), false);
  if (hasFocus()) dc->DrawFocusRect(client);
}

bool CCluster3DWnd::OnKey(int key) {
  if (m_tipHandler) m_tipHandler->Deactivate();
  if (!IsAvailable()) return false;
  bool* toggled = nullptr;
  switch (key) {
    case Qt::Key_B: toggled = &m_bLabels; break;
    case Qt::Key_F: toggled = &m_bFog; break;
    case Qt::Key_S: toggled = &m_bSpecular; break;
    case Qt::Key_W: toggled = &m_bWireframe; break;
    default: break;
  }
  if (toggled) {
    *toggled = !*toggled;
    // Boxes that are no longer drawn must not be hit by the mouse either.
    if (!m_bLabels) m_labels.clear();
    return true; // shown at the repaint of the key's release
  }
  if (const auto cameraKey = CameraKeyOf(key)) {
    // The key counts as held until keyReleaseEvent or hideEvent clears it; meanwhile PrepareFrame
    // moves the camera frame by frame.
    m_motion.SetKey(*cameraKey, true);
    RequestFrame();
    return true;
  }
  return false;
}

void CCluster3DWnd::OnSelectionChosen(std::vector<int> items, bool byKeyboard) {
  if (!IsAvailable() || !m_pHost || items.empty()) return;
  m_pHost->OnClusterSelectionChanged(std::move(items), m_selState.m_nFocusItem, true, byKeyboard, -1);
}

void CCluster3DWnd::OnItemsActivated(std::vector<int> items) {
  // An empty list must stop here, because DoClusterSelection takes one as the request for
  // clustering, as mousePressEvent sends it.
  if (!IsAvailable() || !m_pHost || items.empty()) return;
  m_pHost->DoClusterSelection(std::move(items));
}

// ----- generic view -----

void CCluster3DWnd::SetSearch(IZavSuche* search) {
  UpdateSearchState(search);
  if (m_dirty == 1) ResetData();
}

void CCluster3DWnd::ResetData() {
  m_state.ResetData();
  // The hover index refers to the hills just dropped.
  m_nHoverItem = -1;
  RebuildMesh();
}

int CCluster3DWnd::GetDataState() {
  if (!m_search || !m_bDeviceReady) return zvis::kNoSearch;
  return ClusterDataState(m_search.get());
}

void CCluster3DWnd::DrawToDC(zui::Dc* dc, CTripStringFormatter*, const zui::Rect* given) {
  if (!dc || !isVisible() || !m_surface || !m_bDeviceReady) return;
  QImage frame;
  {
    // While this is set, PrepareFrame leaves the camera still and FrameDone does not advance the
    // frame timer. The rollback restores the flag on an exception too.
    const QScopedValueRollback<bool> grabbing(m_bGrabbing, true);
    frame = m_surface->Grab();
  }
  if (frame.isNull()) return;
  const QRect target = given ? ToQRect(*given) : rect();
  // The frame is scaled to the target's size and starts at the origin of dc.
  dc->painter().drawImage(QRect(0, 0, target.width(), target.height()), frame);
}

std::unique_ptr<IVisualisationPicture> CCluster3DWnd::TakePicture(QSize size, const QString&) {
  // As DrawToDC: without a shown frame the picture is the back colour.
  QImage frame;
  if (isVisible() && m_surface && m_bDeviceReady) frame = m_surface->LastFrame();
  return FramePicture(std::move(frame), zui::toQColor(GetBackColor()), size);
}

void CCluster3DWnd::Serialize(CArchive& ar) {
  // Base data come first and then the state, when storing and when loading; the archive is read in
  // sequence, so the order has to stay the same for both.
  IItemSelectorWnd::Serialize(ar);
  m_state.Serialize(ar);
  // No new layout on load: the same hills from the same camera.
  if (!ar.IsStoring()) RebuildMesh();
}

// ----- cluster view -----

void CCluster3DWnd::UpdateClusters(bool) {
  if (!m_search) return;
  UpdateSearchState(m_search.get());
  // 2 marks hills that are up to date, so a repeated call ends here and keeps the hover and the
  // mesh.
  if (m_dirty == 2) return;
  ResetData();
  BuildHills();
  // Set last, so that an exception while building leaves the hills due for another try.
  m_dirty = 2;
  update();
}

int CCluster3DWnd::HitTestCluster(zui::Point point) {
  if (!IsAvailable() || !m_search || (m_pBusyIndicator && m_pBusyIndicator->IsRunning())) return -1;
  const int item = HitTest(point);
  const std::size_t n = m_state.m_descriptions.size();
  // The lists run parallel to the descriptions; with unequal lengths an index valid in one could
  // lie beyond the end of another.
  if (m_state.m_periods.size() != n || m_state.m_hitCounts.size() != n || m_state.m_cohesions.size() != n) return -1;
  return item >= 0 && static_cast<std::size_t>(item) < n ? item : -1;
}

QString CCluster3DWnd::GetClusterTipText(int cluster) { return m_state.TipText(cluster); }

// ----- the frame -----

const CHillsFrame& CCluster3DWnd::PrepareFrame() {
  hills3d::CameraPose pose = PoseOf(m_state);
  // A print shows the camera where it is; only frames on screen move it.
  if (!m_bGrabbing) {
    m_bMoreFrames = false;
    // A disabled window keeps its camera still and, with the flag left false, asks for no further
    // frame.
    if (m_bEnabled) m_bMoreFrames = m_motion.Step(pose, m_timer.SecondsPerFrame());
  }
  // The clamped pose is stored before the view matrix is made from it, so the picture and the
  // saved state agree.
  SetPose(m_state, hills3d::Clamped(pose));
  // Only pointers are handed over; they refer to m_mesh, whose contents the next rebuild replaces.
  m_frame.vertices = &m_mesh.Vertices();
  m_frame.indices = &m_mesh.Indices();
  m_frame.meshGeneration = m_meshGeneration;
  m_frame.view = hills3d::ViewMatrix(PoseOf(m_state));
  m_frame.projection = hills3d::ProjectionMatrix();
  m_frame.clear = kClearColor;
  m_frame.ground = zui::toQColor(m_state.m_crPeak);
  m_frame.wireframe = m_bWireframe;
  m_frame.fog = m_bFog;
  m_frame.specular = m_bSpecular;
  return m_frame;
}

void CCluster3DWnd::PaintOverlay(QPainter& painter) {
  if (!m_bLabels || m_state.m_hills.empty()) {
    m_labels.clear();
    return;
  }
  // Read from right to left: the terrain shift applies first, then the camera, then the
  // projection.
  const QMatrix4x4 m = m_frame.projection * m_frame.view * TerrainMatrix();
  const QFont font = m_formatter.GetFont() ? *m_formatter.GetFont() : this->font();
  // Peak i and hill i belong together; the smaller count keeps both lookups within their lists.
  const std::size_t n = std::min(m_mesh.Peaks().size(), m_state.m_hills.size());
  std::vector<QVector3D> screen;
  std::vector<QString> texts;
  screen.reserve(n);
  texts.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    const C3DPeak& p = m_mesh.Peaks()[i];
    screen.push_back(hills3d::ProjectToScreen({p.x, p.y, p.z}, m, size()));
    texts.push_back(m_state.m_hills[i].label);
  }
  m_labels = m_labelLayout.Layout(font, texts, screen, size());
  const SelectionColors& sel = *GetSelectionColors();
  const bool focused = hasFocus();
  const std::vector<int>& selection = m_selState.m_selection;
  painter.setFont(font);
  const QColor fore = zui::toQColor(GetForeColor());
  // Only the painting order changes; i is still the hill's index, which selection and hover are
  // compared with.
  for (int i : hills3d::DrawOrder(m_labels)) {
    const C3DLabelBox& label = m_labels[static_cast<std::size_t>(i)];
    const bool selected = std::find(selection.begin(), selection.end(), i) != selection.end();
    const bool hover = i == m_nHoverItem;
    painter.setPen(QPen(fore, 1));
    painter.drawLine(label.anchor.x, label.anchor.y, label.box.left, label.box.bottom);
    const QRect box = ToQRect(label.box);
    const QColor fill = selected ? zui::toQColor(focused ? sel.selectedBack : sel.selectedBackNoFocus)
                                 : palette().color(QPalette::Base);
    painter.fillRect(box, fill);
    painter.setPen(QPen(fore, hover ? 2 : 1));
    // QPainter's one-pixel outline reaches one pixel beyond the given width and height, so a box
    // 20 wide is passed as 19.
    painter.drawRect(box.adjusted(0, 0, -1, -1));
    QColor text = fore;
    // Hover decides the text colour even on a selected label, while the fill still shows the
    // selection.
    if (hover) text = zui::toQColor(GetHoverLabelColor());
    else if (selected) text = zui::toQColor(focused ? sel.selectedText : sel.selectedTextNoFocus);
    painter.setPen(text);
    painter.drawStaticText(ToQRect(label.text).topLeft(), m_labelLayout.Text(static_cast<std::size_t>(i)));
  }
}

void CCluster3DWnd::FrameDone(bool ok, const QString& error) {
  if (!ok) {
    // The hint shows at once; the paint after that tries again.
    m_deviceError = DeviceErrorText(error);
    ReleaseDevice();
    m_bRetryDevice = false;
    update();
    return;
  }
  ++m_framesDrawn;
  // Printed frames and frames of a disabled window stay out of the timing that sets the camera's
  // speed.
  if (m_bEnabled && !m_bGrabbing) m_timer.Tick(m_clock.nsecsElapsed());
  // Each frame asks for the next through the event loop, so input is handled in between; the chain
  // ends when the camera motion reports no more movement. The surface's widget is the context, so
  // a deleted surface gets no update.
  if (m_bMoreFrames && m_surface) QTimer::singleShot(0, m_surface->Widget(), [w = m_surface->Widget()] { w->update(); });
}

// ----- input -----

bool CCluster3DWnd::AsksForClustering() {
  if (!m_search || !m_pHost) return false;
  try {
    // A state that cannot be read counts as no, and the click or key is then handled as usual.
    return ClusterStateOf(m_search.get()) == NotClustered;
  } catch (const _com_error&) {
    return false;
  }
}

void CCluster3DWnd::mousePressEvent(QMouseEvent* event) {
  if (AsksForClustering()) {
    // The click only asks for the clusters; it selects nothing.
    setFocus(Qt::MouseFocusReason);
    m_pHost->DoClusterSelection({});
    return;
  }
  const Qt::MouseButton button = event->button();
  if (button != Qt::LeftButton && button != Qt::RightButton) return IItemSelectorWnd::mousePressEvent(event);
  // A second button pressed during a drag does not take over; the first one keeps the capture
  // until its release.
  if (!m_bMouseCaptured) {
    m_bMouseCaptured = true;
    m_captureButton = button;
    // The press point stays fixed for the drag threshold, while the last point advances with each
    // captured move.
    m_ptPress = m_ptLastMouse = event->position().toPoint();
    m_bCameraMoved = false;
  }
  if (button == Qt::LeftButton) IItemSelectorWnd::mousePressEvent(event);
  else setFocus(Qt::MouseFocusReason);
}

void CCluster3DWnd::mouseMoveEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  if (!m_bMouseCaptured) {
    // A left press that was not captured here, such as the click that asked for clusters, must not
    // start hovering.
    if (event->buttons().testFlag(Qt::LeftButton)) return;
    const int before = m_nHoverItem;
    m_nHoverItem = m_nLastHoverItem = HitTest({pos.x(), pos.y()});
    if (!m_state.m_hills.empty() && m_nHoverItem != before) RequestFrame();
    return;
  }
  const int dx = pos.x() - m_ptLastMouse.x(), dy = pos.y() - m_ptLastMouse.y();
  if (m_captureButton == Qt::LeftButton) {
    if (m_bCameraMoved || hills3d::DragTurnsCamera(m_ptPress, pos)) {
      // Runs once, as the drag crosses the threshold, and withdraws the press that the base class
      // has already received.
      if (!m_bCameraMoved) CancelPress();
      m_bCameraMoved = true;
      SetPose(m_state, hills3d::Turned(PoseOf(m_state), dx, dy));
      setCursor(Qt::SizeAllCursor);
    }
  } else {
    hills3d::CameraPose pose = PoseOf(m_state);
    // Ten pixels downwards add 1.0 to the distance, before clamping.
    pose.distance += static_cast<float>(dy) * 0.1f;
    SetPose(m_state, hills3d::Clamped(pose));
  }
  // Updated below the threshold as well, so the first turn uses only the latest step and the
  // camera does not jump.
  m_ptLastMouse = pos;
  RequestFrame();
}

void CCluster3DWnd::mouseReleaseEvent(QMouseEvent* event) {
  if (!m_bMouseCaptured || event->button() != m_captureButton) return IItemSelectorWnd::mouseReleaseEvent(event);
  // Copied first, because the drag fields are reset before the base class handles the release.
  const bool moved = m_bCameraMoved;
  const Qt::MouseButton button = m_captureButton;
  m_bMouseCaptured = false;
  m_captureButton = Qt::NoButton;
  m_bCameraMoved = false;
  unsetCursor();
  // A drag that turned the camera is no click.
  if (button == Qt::LeftButton && !moved) IItemSelectorWnd::mouseReleaseEvent(event);
  RequestFrame();
}

void CCluster3DWnd::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return IItemSelectorWnd::mouseDoubleClickEvent(event);
  const QPoint pos = event->position().toPoint();
  const int item = HitTest({pos.x(), pos.y()});
  if (item < 0) return;
  const std::vector<int>& sel = m_selState.m_selection;
  // With hills 1 and 3 selected, a double click on 3 activates both, and one on 2 activates 2
  // alone.
  OnItemsActivated(std::find(sel.begin(), sel.end(), item) != sel.end() ? sel : std::vector<int>{item});
}

void CCluster3DWnd::wheelEvent(QWheelEvent* event) {
  if (m_tipHandler) m_tipHandler->Deactivate();
  const int delta = event->angleDelta().y();
  // A purely sideways scroll has a vertical delta of 0 and sets neither key.
  if (delta < 0) m_motion.SetKey(hills3d::kWheelOut, true);
  if (delta > 0) m_motion.SetKey(hills3d::kWheelIn, true);
  event->accept();
  RequestFrame();
}

void CCluster3DWnd::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Space && AsksForClustering()) m_pHost->DoClusterSelection({});
  IItemSelectorWnd::keyPressEvent(event);
}

void CCluster3DWnd::keyReleaseEvent(QKeyEvent* event) {
  // Qt also sends releases while a held key repeats; acting on them would interrupt the camera
  // movement.
  if (event->isAutoRepeat()) return;
  if (const auto cameraKey = CameraKeyOf(event->key())) m_motion.SetKey(*cameraKey, false);
  // This frame also shows the switches that OnKey changed without a repaint.
  RequestFrame();
  IItemSelectorWnd::keyReleaseEvent(event);
}

void CCluster3DWnd::hideEvent(QHideEvent* event) {
  // A hidden window may not receive the release, and a key still marked as held would move the
  // camera when it is shown again.
  m_motion.ClearKeys();
  IItemSelectorWnd::hideEvent(event);
}

void CCluster3DWnd::resizeEvent(QResizeEvent* event) {
  IItemSelectorWnd::resizeEvent(event);
  if (m_surface) m_surface->Widget()->setGeometry(rect());
}

void CCluster3DWnd::changeEvent(QEvent* event) {
  // PrepareFrame and FrameDone read this copy to hold the camera and its timing while the window
  // is disabled.
  if (event->type() == QEvent::EnabledChange) m_bEnabled = isEnabled();
  IItemSelectorWnd::changeEvent(event);
}
