#pragma once
// In an overlapping splitter each pane sits in a container sized like a pane.
// The container in front lets its pane fill it; the one behind keeps its pane
// at the remembered size anchored at the splitter's outer edge, so the front
// pane seems to lie over it.
#include "uikit/Geometry.h"

#include <QPointer>
#include <QWidget>

class CFMFrameBase;
class CFMSplitterBase;

class COverlapContainer : public QWidget {
  Q_OBJECT
 public:
  COverlapContainer();
  ~COverlapContainer() override;

  bool CreateContainer(int paneIndex, CFMFrameBase* pane, CFMSplitterBase* splitter, int controlId);
  // Moves the container, then the pane (through its frame) to the inner rectangle.
  bool MovePane(const zui::Rect& rect);
  zui::Rect InnerRect(int w, int h) const;
  void SetPane(CFMFrameBase* pane);
  CFMSplitterBase* GetSplitter() const;

  int m_paneIndex = 0;
  int m_orientation = 0;
  int m_keptWidth = 0;
  int m_keptHeight = 0;
  bool m_inFront = false;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QPointer<QWidget> m_paneWnd;
  CFMFrameBase* m_pane = nullptr;
  QPointer<QWidget> m_splitter;
};
