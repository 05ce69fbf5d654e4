#pragma once
// The base of every pane dialog: a child widget with a background colour,
// size limits and snap sizes, a scroll helper, a reference count, Tab
// navigation across pane borders and the printing hooks of the host view.
#include "FrameManager/FMFrameBase.h"
#include "FrameManager/ScrollHelper.h"
#include "uikit/AppMessage.h"
#include "uikit/Archive.h"
#include "uikit/Dc.h"

#include <QWidget>

#include <memory>
#include <vector>

class IFrameFactory;

// Program messages of the frame manager.
constexpr UINT WM_FM_PANELINE = 0xA26B; // wParam: const zui::Rect* in screen coordinates, lParam: COLORREF
constexpr UINT WM_FM_PANETAB = 0xA26D;  // wParam: the pane's new state

struct CPrintInfo;

class CFMDialogBase : public QWidget, public CFMFrameBase, public IRefCount, public zui::AppMessageHandler {
  Q_OBJECT
 public:
  explicit CFMDialogBase(QWidget* parent = nullptr);
  ~CFMDialogBase() override;

  // Creates the pane's window under parent (its content comes from
  // OnInitDialog); false when the pane cannot be built.
  bool CreateDlg(QWidget* parent);
  bool HasWindow() const { return m_created; }

  // 1 when the colour changed, 0 when it was already set.
  virtual int SetBkColor(COLORREF colour);
  COLORREF GetBkColor() const { return m_bkColor; }
  virtual bool StorePaneState(CArchive&) { return true; }
  virtual bool LoadPaneState(CArchive&) { return true; }
  virtual void OnBeginPrinting(zui::Dc&, CPrintInfo*) {}
  virtual void OnPrint(zui::Dc&, CPrintInfo*) {}
  virtual void OnEndPrinting(zui::Dc&, CPrintInfo*) {}
  // Called before a layout node replaces this pane by a fresh one.
  virtual void PrepareRecreate() {}
  // Esc: restores the maximised pane of the layout instead of closing.
  virtual void OnCancel();

  // Pane interface.
  bool MoveFrame(const zui::Rect& rect) override;
  CFMFrameBase* FindMaximizingSplitter() override { return nullptr; }
  CFMFrameBase* GetMaximizedFrame() override { return nullptr; }
  void GetMinMaxSize(zui::Size& minimum, zui::Size& maximum) override;
  bool AdjustSize(zui::Size requested, int dimension, bool constrain, zui::Size alternative, zui::Size& out,
                  int& outFlag) override;
  void OnSetEnabled(int state, int argument) override;

  void SetMinSize(int cx, int cy) { m_minWidth = cx; m_minHeight = cy; }
  void SetMaxSize(int cx, int cy) { m_maxWidth = cx; m_maxHeight = cy; }

  // Snap sizes: preferred sizes with a tolerance for size fitting.
  void AddWidthSnap(int size, int tolerance) { AddSnap(m_widthSnaps, size, tolerance); }
  void AddHeightSnap(int size, int tolerance) { AddSnap(m_heightSnaps, size, tolerance); }
  void ClearWidthSnaps() { m_widthSnaps.clear(); }
  void ClearHeightSnaps() { m_heightSnaps.clear(); }
  int GetWidthSnapCount() const { return static_cast<int>(m_widthSnaps.size()); }
  int GetHeightSnapCount() const { return static_cast<int>(m_heightSnaps.size()); }
  void RemoveWidthSnap(int index) { RemoveSnap(m_widthSnaps, index); }
  void RemoveHeightSnap(int index) { RemoveSnap(m_heightSnaps, index); }
  int SnapSize(int dimension, int value) const;
  bool m_ignoreWidthTolerance = false;
  bool m_ignoreHeightTolerance = false;

  // The title text, shown by the title window of the parent splitter.
  void SetTitleText(const QString& text, QWidget* linkWindow, int fontAttribute, int reservedWidth);

  CScrollHelper& GetScrollHelper() { return *m_scrollHelper; }
  IFrameFactory* GetFactory() const { return m_factory; }
  void SetFactory(IFrameFactory* factory) { m_factory = factory; }
  zui::Rect GetPaneLineRect() const { return m_paneLineRect; }

  LRESULT onAppMessage(zui::AppMessage& message) override;

  // The next tab stop after start inside host (backwards: before it),
  // wrapping around; start itself when nothing else qualifies.
  static QWidget* FindNextTabStop(QWidget* host, QWidget* start, bool backwards);

 protected:
  virtual bool OnInitDialog() { return true; }
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  bool focusNextPrevChild(bool next) override;
  void childEvent(QChildEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Snap {
    int size;
    int tolerance;
  };
  static void AddSnap(std::vector<Snap>& list, int size, int tolerance);
  static void RemoveSnap(std::vector<Snap>& list, int index);

  int m_minWidth = 0;
  int m_minHeight = 0;
  int m_maxWidth = 10000;
  int m_maxHeight = 10000;
  COLORREF m_bkColor = 0xFFFFFF;
  std::unique_ptr<CScrollHelper> m_scrollHelper;
  zui::Rect m_paneLineRect;
  COLORREF m_paneLineColor = 0;
  std::vector<Snap> m_widthSnaps;
  std::vector<Snap> m_heightSnaps;
  IFrameFactory* m_factory = nullptr;
  bool m_created = false;
};
