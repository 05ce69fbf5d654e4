#pragma once
// The pane interface of every window in a frame layout (pane dialogs,
// splitters, hosting views): where the window sits in its layout, and the
// negotiation of sizes, pane states and maximising with its parent.
// Questions (ChangePaneState, CheckCanMaximize) are separate from commands
// (SetPaneState, MaximizePane).
#include <QPointer>
#include <QWidget>

#include "platform/CString.h"
#include "uikit/Geometry.h"

class CFMFrameInfo;
class CFMSplitterBase;
class CFMPaneTitleWnd;

class CFMFrameBase {
 public:
  explicit CFMFrameBase(QWidget* ownWnd) : m_ownWnd(ownWnd) {}
  virtual ~CFMFrameBase() = default;
  CFMFrameBase(const CFMFrameBase&) = delete;
  CFMFrameBase& operator=(const CFMFrameBase&) = delete;

  virtual void SetWnd(QWidget* hostView) { m_hostView = hostView; }
  virtual void SetFrameInfo(CFMFrameInfo* root) { m_frameInfo = root; }
  virtual void SetParentFrame(CFMFrameBase* parent);
  virtual bool MoveFrame(const zui::Rect& rect) = 0;
  virtual CFMFrameBase* FindMaximizingSplitter() = 0;
  virtual CFMFrameBase* GetMaximizedFrame() = 0;
  virtual void GetMinMaxSize(zui::Size& minimum, zui::Size& maximum) = 0;
  virtual void SetEnabled(int state, int argument);
  virtual void CallParentHook(int argument);
  virtual bool AdjustSize(zui::Size requested, int dimension, bool constrain, zui::Size alternative, zui::Size& out,
                          int& outFlag);
  virtual bool UpdateAppearance() { return true; }
  // Question: may the pane go to this state?
  virtual bool OnChangePaneState(int) { return true; }
  virtual void OnSetEnabled(int, int) {}
  // Question: may the pane be maximised (1) or restored (0)?
  virtual bool CanMaximize(int) { return true; }
  virtual void OnParentHook(int) {}
  virtual CString GetPrintTitle() { return {}; }
  virtual CString GetPrintSubTitle() { return {}; }
  virtual bool OnChildSizeRequest(CFMFrameBase* child, zui::Size size);
  virtual bool CompareClientSize(CFMFrameBase* child, zui::Size size, zui::Size* out);

  QWidget* GetWnd() const { return m_hostView; }
  CFMFrameInfo* GetFrameInfo() const { return m_frameInfo; }
  QWidget* GetOwnWnd() const { return m_ownWnd; }
  CFMFrameBase* GetParentFrame() const { return m_parentFrame; }
  CFMSplitterBase* GetParentSplitter() const { return m_parentSplitter; }
  static QWidget* GetFrameWnd(const CFMFrameBase* frame) { return frame ? frame->m_ownWnd.data() : nullptr; }

  CFMPaneTitleWnd* GetPaneTitleWnd();
  int GetPaneState();
  bool SetPaneState(int state, bool redraw);
  bool ChangePaneState(int state);
  int IsMaximized();
  bool MaximizePane(int state);
  bool CheckCanMaximize(int state);
  void ActivatePane();
  bool RequestSize(zui::Size size);
  bool AskParentSize(zui::Size size, zui::Size* out);

  // The own window's rectangle in its parent's coordinates.
  zui::Rect WindowRect() const;
  zui::Size ClientSize() const;

 private:
  QPointer<QWidget> m_hostView;
  CFMFrameInfo* m_frameInfo = nullptr;
  QPointer<QWidget> m_ownWnd;
  CFMFrameBase* m_parentFrame = nullptr;
  CFMSplitterBase* m_parentSplitter = nullptr;
  bool m_guardSetEnabled = false;
  bool m_guardChangePaneState = false;
  bool m_guardCallParentHook = false;
  bool m_guardCheckCanMaximize = false;
};

// Shared pane instances: deleted when the last holder lets go.
class IRefCount {
 public:
  virtual ~IRefCount() = default;
  void AddRef() { ++m_refCount; }
  void Release() {
    if (--m_refCount <= 0) delete this;
  }
  int RefCount() const { return m_refCount; }

 private:
  int m_refCount = 0;
};

// The view that hosts a layout: splitters climb to it at binding, and
// maximising moves a splitter over its whole client area.
class IFMHostView {
 public:
  virtual ~IFMHostView() = default;
  // Lays the shown layout out again (after a pane was restored).
  virtual void RecalcLayout() = 0;
  virtual CFMFrameBase* GetMaximizedFrame() = 0;
  virtual void RestoreMaximizedPane() = 0;
};
