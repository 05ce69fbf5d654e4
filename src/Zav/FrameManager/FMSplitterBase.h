/*
 * Declares the splitter window with its layout, pane state, dragging and serialization interface.
 * It is set up in a fixed order: CreateSplitterWnd, SetPanes, Configure, and then RecalcLayout or
 * MoveFrame to place the panes. Setters such as SetMode, SetOrientation and SetOverlapSize change
 * only the stored state or the window parentage, so a layout has to follow them, whereas
 * SetSplitPos runs one itself. Derived splitters take part through the virtual hooks, chiefly to
 * load and save the placement.
 */
#pragma once
// The inner node of a frame layout: a window holding two panes (pane
// dialogs or further splitters) side by side (orientation 0) or stacked (1),
// a title bar over each pane and a bar between them. Positions are the
// bar's middle in client pixels; the bar covers [pos - lower half,
// pos - lower half + width). In overlap mode each pane sits in a container
// and the pane behind slides under the one in front.
#include "FrameManager/FMFrameBase.h"
#include "FrameManager/FrameServices.h"
#include "uikit/Archive.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>
#include <memory>

class CFMPaneTitleWnd;
class CFMPaneTitleProperties;
class COverlapContainer;
class CFMFrameInfo;

class CFMSplitterBase : public QWidget, public CFMFrameBase {
  Q_OBJECT
 public:
  CFMSplitterBase();
  // Defined in the source file because the unique_ptr members need the full title and container
  // types there; here they are only forward declared.
  ~CFMSplitterBase() override;

  // ----- creation and binding -----
  virtual bool CreateSplitterWnd(int nodeId, const QString& name, const zui::Rect& rect, QWidget* parent, int frameId);
  void SetPanes(CFMFrameBase* first, CFMFrameBase* second, CFMPaneTitleProperties* firstTitle,
                CFMPaneTitleProperties* secondTitle);
  void Configure(int orientation, int barWidth, int initialPosition, int firstState, int secondState, bool movable,
                 bool firstMayClose, bool secondMayClose, bool bothMayClose, bool bothMayOpen);
  void ReplacePane(CFMFrameBase* oldChild, CFMFrameBase* newChild);

  // Hooks of the program's splitters.
  virtual void OnSplitterMoved(int changed) { (void)changed; }
  virtual void OnSplitterTrackStart() {}
  // Called by InitLayoutState before defaults are computed. An override hands its values to
  // SetPlacementValues; its return value is not looked at there, and whatever is still -1 receives
  // a default.
  virtual bool LoadPlacement(int variant) { (void)variant; return false; }
  // Also run by the close event: a factory close()s a splitter before it
  // deletes it, since the destructor no longer reaches this override.
  virtual void SavePlacement(int variant) { (void)variant; }
  virtual void Serialize(CArchive& ar);
  // The six values a stored placement holds: both bar positions and both overlap sizes.
  CSplitterPlacement GetPlacementValues() const { return {m_posStacked, m_posSideBySide, m_overlapSize[0], m_overlapSize[1]}; }
  // Only stores the values. Outside LoadPlacement, a RecalcLayout is needed to make them visible.
  void SetPlacementValues(const CSplitterPlacement& placement) {
    m_posStacked = placement.stacked;
    m_posSideBySide = placement.sideBySide;
    m_overlapSize = {placement.first, placement.second};
  }

  // ----- layout -----
  bool RecalcLayout(int moveMode);
  // Each orientation keeps its own position, so turning the splitter and back finds the old one.
  // The value is -1 while none is set.
  int GetSplitPos() const { return m_orientation == 1 ? m_posStacked : m_posSideBySide; }
  void SetSplitPos(int position);
  void SetOrientation(int orientation);
  void ChangeOrientation(int orientation);
  int GetOrientation() const { return m_orientation; }
  // Mode 0 places the panes next to each other, mode 1 is overlap mode. The new mode shows after
  // the next RecalcLayout.
  void SetMode(int mode);
  int GetMode() const { return m_mode; }
  void SetActivePane(int paneIndex);
  int GetActivePane() const { return m_foreground; }
  int GetOverlapSize(int paneIndex) const;
  void SetOverlapSize(int paneIndex, int size);
  // With the bar off, the gap and both halves are 0, so the position is the border between the
  // panes itself. It takes effect at the next layout.
  void SetShowSplitterBar(bool show) { m_barGapShown = show; }
  bool IsSplitterBarShown() const { return m_barGapShown; }
  // Repaints because the theme is told whether the bar is movable when it draws it.
  void SetMovable(bool movable) {
    m_movable = movable;
    update();
  }
  bool IsMovable() const { return m_movable; }
  int GetBarGap() const { return m_barGapShown ? m_barWidth : 0; }
  int GetBarWidth() const { return m_barWidth; }
  void InitLayoutState(int variant);
  QWidget* GetPaneHost(int index) const;
  // False means either that a pane window is missing and nothing was placed, or that the panes
  // were placed but the window did not get the wanted size from its parent. Move mode 1 places a
  // pane through its own move method; other values just set the geometry.
  bool ApplyLayout(zui::Size size, int firstState, int secondState, int position, int foreground, bool redraw,
                   int firstMoveMode, int secondMoveMode);

  // ----- geometry and size negotiation -----
  int ClampPosition(zui::Size size, int position) const;
  zui::Size PaneSizeAt(int index, zui::Size size, int state, int position, int foreground) const;
  zui::Size PaneSizeAtFree(int index, zui::Size size, int state, int position) const;
  int PositionForStates(zui::Size size, int firstState, int secondState, int position, int foreground) const;
  // The states are passed by reference, so callers that must not lose theirs hand in copies and
  // pass false for mayChangeStates.
  int FitPosition(zui::Size size, int& firstState, int& secondState, int wanted, bool mayChangeStates, int foreground);
  bool FitSize(zui::Size size, int firstState, int secondState, int position, int foreground, zui::Size& outSize,
               int& outFirst, int& outSecond, int& outPosition);
  void SizeForChildRequest(int index, zui::Size requested, zui::Size size, int firstState, int secondState,
                           int position, int foreground, zui::Size& result, int& resultPosition);

  // ----- pane states, dragging, maximising -----
  CFMPaneTitleWnd* GetTitleWndOf(const CFMFrameBase* child) const;
  int GetPaneStateOf(const CFMFrameBase* child) const;
  bool SetPaneStateOf(const CFMFrameBase* child, int state, bool redraw);
  int IsPaneMaximized(const CFMFrameBase* child) const;
  bool MaximizePaneOf(const CFMFrameBase* child, int state);
  void ActivatePaneOf(const CFMFrameBase* child);
  void SetPaneRules(bool firstMayClose, bool secondMayClose, bool bothMayClose, bool bothMayOpen);
  bool AreStatesValid(int first, int second) const;
  bool NormalizeStates(int changedPane, int& first, int& second) const;
  bool SetBothPaneStates(int first, int second, bool redraw);
  bool SetPaneStates(int first, int second, bool redraw);
  bool ApplyStates(zui::Size size, int position, int first, int second, bool flag);
  bool OpenFirstPane(bool redraw);
  bool OpenSecondPane(bool redraw);
  bool CloseFirstPane(bool redraw);
  bool CloseSecondPane(bool redraw);
  // These four succeed at once when the pane is already in the wanted condition, so SetMaximized
  // runs only for a real change.
  bool MaximizeFirstPane() { return m_maximized[0] ? true : SetMaximized(0, 1); }
  bool MaximizeSecondPane() { return m_maximized[1] ? true : SetMaximized(1, 1); }
  bool RestoreFirstPane() { return !m_maximized[0] ? true : SetMaximized(0, 0); }
  bool RestoreSecondPane() { return !m_maximized[1] ? true : SetMaximized(1, 0); }
  bool SetMaximized(int paneIndex, int state);
  void ActivatePane(int paneIndex);

  // ----- pane interface -----
  bool MoveFrame(const zui::Rect& rect) override;
  CFMFrameBase* FindMaximizingSplitter() override;
  CFMFrameBase* GetMaximizedFrame() override;
  void GetMinMaxSize(zui::Size& minimum, zui::Size& maximum) override;
  void SetEnabled(int state, int argument) override;
  bool AdjustSize(zui::Size requested, int dimension, bool constrain, zui::Size alternative, zui::Size& out,
                  int& outFlag) override;
  bool UpdateAppearance() override;
  bool OnChildSizeRequest(CFMFrameBase* child, zui::Size size) override;
  bool CompareClientSize(CFMFrameBase* child, zui::Size size, zui::Size* out) override;

  // ----- read access -----
  CFMPaneTitleWnd* GetTitleWnd(int index) const { return index == 0 || index == 1 ? m_titles[index].get() : nullptr; }
  CFMFrameBase* GetChild(int index) const { return index == 0 || index == 1 ? m_children[index] : nullptr; }
  // The index must be 0 or 1; unlike GetChild, this accessor and the two after it do not check it.
  int GetState(int index) const { return m_states[index]; }
  int GetMaximized(int index) const { return m_maximized[index]; }
  int GetClosedExtent(int index) const { return m_closedExtent[index]; }
  bool IsReady() const { return m_ready; }
  bool IsDragging() const { return m_dragging; }
  zui::Rect GetBarRect() const { return m_barRect; }
  const QString& GetName() const { return m_name; }
  int GetNodeId() const { return m_nodeId; }
  int TitleHeight(int index) const;
  // The upper half takes the odd pixel, so both always add up to the bar width. A width of 3
  // splits into 1 and 2: at position 121 the bar covers pixels 120 to 122.
  int LowerHalf() const { return m_barGapShown ? m_barWidth / 2 : 0; }
  int UpperHalf() const { return m_barGapShown ? m_barWidth - m_barWidth / 2 : 0; }
  COverlapContainer* GetContainer(int index) const { return m_containers[index].get(); }

  bool m_keepHeight = false;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  // Losing the focus or the screen mid-drag is losing the capture: the drag
  // ends without moving the bar.
  void focusOutEvent(QFocusEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  friend class COverlapContainer;
  int IndexOf(const CFMFrameBase* child) const;
  QWidget* PaneWindow(int index) const;
  // The size the window really has, which ApplyLayout compares with the size it asked of its
  // parent.
  zui::Size ClientSizeNow() const { return {width(), height()}; }
  bool MayCloseNow(int index) const;
  bool AskPaneSize(int index, zui::Size size, int position, int state, bool mayChangeStates, zui::Size& accepted,
                   int& proposedState);
  void StorePosition(int position, zui::Size size, int foreground);
  void UpdateTitleStates();
  void SetPositionOfOrientation(int position);
  int DefaultPosition() const;
  void EndDrag(bool apply, int mouseAxis, bool restoreFocus = true);
  void DrawTracker(bool show);
  int Axis(QPoint p) const { return m_orientation == 1 ? p.y() : p.x(); }
  int Axis(zui::Size s) const { return m_orientation == 1 ? s.cy : s.cx; }

  // These become null by themselves when a pane window is destroyed, so layout code tests them
  // before use.
  std::array<QPointer<QWidget>, 2> m_paneWnds;
  QPointer<QWidget> m_parentWnd;
  QString m_name;
  int m_nodeId = 0;
  // Not owned and not cleared automatically: a pane has to be swapped out through ReplacePane
  // before its owner deletes it.
  std::array<CFMFrameBase*, 2> m_children{nullptr, nullptr};
  // Present only in overlap mode; SetMode creates them and drops them again.
  std::array<std::unique_ptr<COverlapContainer>, 2> m_containers;
  // Owned here although they are also child widgets. They are released before the QWidget base
  // deletes its remaining children, so nothing is deleted twice.
  std::array<std::unique_ptr<CFMPaneTitleWnd>, 2> m_titles;
  // 1 is open, 0 is closed. In overlap mode the titles show the foreground pane instead.
  std::array<int, 2> m_states{1, 1};
  std::array<int, 2> m_maximized{0, 0};
  // Set by Configure once both panes and titles exist; until then resize events cause no layout.
  bool m_ready = false;
  bool m_movable = true;
  std::array<bool, 2> m_mayClose{true, true};
  bool m_bothMayClose = true;
  bool m_bothMayOpen = true;
  int m_orientation = -1;
  int m_mode = -1;
  // The bar's middle for the stacked and the side-by-side orientation; -1 asks InitLayoutState for
  // a default.
  int m_posStacked = -1;
  int m_posSideBySide = -1;
  // Width counts side by side, height when stacked. A component of -1 is replaced by two thirds of
  // the window.
  std::array<zui::Size, 2> m_overlapSize{zui::Size{-1, -1}, zui::Size{-1, -1}};
  // Index of the pane in front; InitLayoutState turns -1 into 0.
  int m_foreground = -1;
  // Width of the strip a pane closed side by side still takes up, measured from its title's state
  // button; 0 without a visible title.
  std::array<int, 2> m_closedExtent{0, 0};
  int m_barWidth = -1;
  bool m_barGapShown = true;
  zui::Rect m_trackerRect{-1, -1, -1, -1};
  zui::Rect m_barRect;
  bool m_dragging = false;
  int m_grabOffset = -1;
  int m_dragStart = -1;
  int m_trackerOffset = -1;
  QPointer<QWidget> m_previousFocus;
  // MoveFrame clears this around its setGeometry so that one move leads to one layout instead of
  // two.
  bool m_relayoutOnSize = true;
  bool m_placingAgain = false; // the panes are being placed in the window as it is, after a refused size
  std::array<int, 2> m_guard{-1, -1};
  QPointer<QWidget> m_ghost;
};
