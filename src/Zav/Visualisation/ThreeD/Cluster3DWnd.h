#pragma once
// The clusters as a landscape of hills: one hill per cluster, its height
// its hits, kept apart by the placement, a labelled box on each peak. The
// mouse turns (left drag), zooms (right drag, wheel) and picks hills by
// their labels; the arrows, plus, minus and the page keys move the camera
// with momentum; B, F, S and W switch labels, fog, highlights and
// wireframe. The picture comes from the GL module; without it, without a
// context or after a failed frame the view says so, and a later paint tries
// again. Frames are drawn only while something moves.
#include "Visualisation/GenericClusterWnd.h"
#include "Visualisation/ItemSelectorWnd.h"
#include "Visualisation/ThreeD/HillsCamera.h"
#include "Visualisation/ThreeD/HillsLabelLayout.h"
#include "Visualisation/ThreeD/HillsLabels.h"
#include "Visualisation/ThreeD/HillsState.h"
#include "Visualisation/ThreeD/HillsSurface.h"
#include "Visualisation/ThreeD/HillsTerrain.h"

#include <QElapsedTimer>

#include <memory>
#include <vector>

class CCluster3DWnd : public IItemSelectorWnd, public IGenericClusterWnd, private IHillsScene {
 public:
  using State = CCluster3DState;

  CCluster3DWnd(QWidget* parent, CZavVisualisationAbstractDlg* host);
  ~CCluster3DWnd() override;

  // ----- item selector -----
  int GetItemCount() override;
  zui::Rect GetItemsRect(int first, int last) override;
  zui::Rect GetItemRect(int index) override;
  int HitTest(zui::Point point) override;
  void OnLayout(int cx, int cy) override;
  void Draw(zui::Dc* dc) override;
  bool OnKey(int key) override;
  void OnSelectionChosen(std::vector<int> items, bool byKeyboard) override;
  void OnItemsActivated(std::vector<int> items) override;

  // ----- generic view -----
  void SetSearch(IZavSuche* search) override;
  void ResetData() override;
  int GetDataState() override;
  void DrawToDC(zui::Dc* dc, CTripStringFormatter* formatter, const zui::Rect* rect) override;
  // The frame on the screen, read back without drawing one: GL cannot draw
  // the hills again once the window is gone, and the copy paints it later.
  std::unique_ptr<IVisualisationPicture> TakePicture(QSize size, const QString& title) override;
  void Serialize(CArchive& ar) override;

  // ----- cluster view -----
  void UpdateClusters(bool rebuild) override;
  int HitTestCluster(zui::Point point) override;
  QString GetClusterTipText(int cluster) override;

  void SetMountainBaseColor(COLORREF c);
  void SetMountainPeakColor(COLORREF c);
  COLORREF GetMountainBaseColor() const { return m_state.m_crBase; }
  COLORREF GetMountainPeakColor() const { return m_state.m_crPeak; }
  // Kept for the settings only: GL chooses its own device.
  int IsHardwareDevice() const { return m_bHardware; }
  void SetHardwareDevice(int hardware) { m_bHardware = hardware; }

  const State& GetState() const { return m_state; }
  const C3DTerrainMesh& Mesh() const { return m_mesh; }
  bool IsDeviceReady() const { return m_bDeviceReady; }
  // The driver's hint while the view has no picture; empty while it has one.
  const QString& DeviceError() const { return m_deviceError; }
  bool Labels() const { return m_bLabels; }
  bool Fog() const { return m_bFog; }
  bool Specular() const { return m_bSpecular; }
  bool Wireframe() const { return m_bWireframe; }
  const std::vector<C3DLabelBox>& LabelBoxes() const { return m_labels; }
  // How many frames were drawn (the tests wait on it).
  int FramesDrawn() const { return m_framesDrawn; }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  // IHillsScene
  const CHillsFrame& PrepareFrame() override;
  void PaintOverlay(QPainter& painter) override;
  void FrameDone(bool ok, const QString& error) override;

  bool CreateDevice();
  void ReleaseDevice();
  QString DeviceErrorText(const QString& detail) const;
  void BuildHills();
  void RebuildMesh();
  void RequestFrame();
  bool AsksForClustering();
  QMatrix4x4 TerrainMatrix() const;

  State m_state;
  C3DTerrainMesh m_mesh;
  std::uint64_t m_meshGeneration = 0;
  std::vector<C3DLabelBox> m_labels;
  CHillsLabelLayout m_labelLayout;
  hills3d::CCameraMotion m_motion;
  hills3d::CFrameTimer m_timer;
  QElapsedTimer m_clock;
  CHillsFrame m_frame;
  std::unique_ptr<IHillsSurface> m_surface;
  bool m_bEnabled = true;
  bool m_bDeviceReady = false;
  bool m_bRetryDevice = true; // a failure's own repaint shows the hint before the next try
  bool m_bCreatePending = false;
  QString m_deviceError;
  bool m_bMouseCaptured = false;
  Qt::MouseButton m_captureButton = Qt::NoButton;
  QPoint m_ptPress;
  QPoint m_ptLastMouse;
  bool m_bCameraMoved = false;
  bool m_bMoreFrames = false;
  bool m_bGrabbing = false; // a print is being drawn, not a frame on screen
  int m_framesDrawn = 0;
  bool m_bWireframe = false;
  int m_bHardware = 1;
  bool m_bFog = true;
  bool m_bSpecular = true;
  bool m_bLabels = true;
};
