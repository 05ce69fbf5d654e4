#pragma once
// The title bar a splitter keeps over each of its panes: the caption as HTML
// text, a state button (open/close, or front/back in overlapping splitters),
// a maximise button and optional tabs that switch panes of the same screen.
// Everything is painted by the current frame-manager theme.
#include "Controls/html/HTMLStatic.h"
#include "FrameManager/PaneTitleProperties.h"
#include "uikit/Archive.h"

class CFMFrameBase;
class CFMSplitterBase;
namespace zui { class Dc; }

class CFMPaneTitleWnd : public CHTMLStatic {
  Q_OBJECT
 public:
  static constexpr int kRightTextMargin = 6;
  CFMPaneTitleWnd();
  ~CFMPaneTitleWnd() override;

  bool Create(CFMSplitterBase* splitter, int paneIndex);
  void SetPane(CFMFrameBase* pane) { m_pane = pane; }
  CFMFrameBase* GetPane() const { return m_pane; }
  // Not owned: the layout node keeps the properties.
  void SetProperties(CFMPaneTitleProperties* properties);
  CFMPaneTitleProperties* GetProperties() const { return m_properties; }

  QString GetTitleText() const;
  zui::Rect GetTextRect() const { return m_textRect; }

  void SetTitleVisible(bool visible);
  void SetStateDisplay(int state);
  void SetMaximizedDisplay(int maximised);
  void SetOrientation(int orientation);
  void SetButtonMode(int mode);
  void SetReservedWidth(int width) { m_reservedWidth = width; }
  int ReservedWidth() const { return m_reservedWidth; }
  // How links in the caption look: colour, colour under the mouse, and
  // whether they are underlined always and under the mouse.
  // True when any of the four changed.
  bool SetLinkAppearance(COLORREF link, COLORREF hover, bool underline, bool underlineHover) {
    const bool changed = link != m_linkColor || hover != m_hoverColor || underline != m_linkUnderline ||
                         underlineHover != m_hoverUnderline;
    m_linkColor = link;
    m_hoverColor = hover;
    m_linkUnderline = underline;
    m_hoverUnderline = underlineHover;
    return changed;
  }

  void UpdateButtons();
  virtual bool UpdateFromProperties();
  virtual void ToggleState();
  virtual void ToggleMaximize();
  virtual bool OnTabButton(int frameId, int state, const std::vector<int>& frameIds);
  void Serialize(CArchive& ar);

  // Paints the title (buttons, caption, tabs) and leaves the text rectangle.
  void Draw(zui::Dc& dc);
  void DrawBackground(zui::Dc& dc, const zui::Rect& rect);

  // State for the splitter and tests.
  int GetPaneIndex() const { return m_paneIndex; }
  int GetStateDisplay() const { return m_paneState; }
  int GetMaximizedDisplay() const { return m_maximized; }
  int GetButtonMode() const { return m_buttonMode; }
  int GetOrientation() const { return m_orientation; }
  bool IsStateButtonEnabled() const { return m_stateButtonEnabled; }
  bool IsMaximizeButtonShown() const { return m_showMaximize != 0; }
  bool IsMaximizeButtonEnabled() const { return m_maximizeButtonEnabled; }
  zui::Rect GetStateButtonRect() const { return m_stateButtonRect; }
  zui::Rect GetMaximizeButtonRect() const { return m_maximizeButtonRect; }
  zui::Rect GetActiveTabRect() const { return m_activeTabRect; }
  bool IsCaptionCut() const { return m_captionCut; }
  const QString& GetCurrentTooltip() const { return m_currentTooltip; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  CFMFrameBase* FindPane(int frameId) const;
  bool TabHit(const CFMTitleButton& button, QPoint point) const;

  CFMFrameBase* m_pane = nullptr;
  CFMPaneTitleProperties* m_properties = nullptr;
  CFMSplitterBase* m_splitter = nullptr;
  int m_orientation = -1;
  int m_buttonMode = -1;
  int m_paneIndex = -1;
  int m_stateButtonStyle = 0;
  bool m_stateButtonEnabled = true;
  int m_paneState = -1;
  int m_showMaximize = 0;
  bool m_maximizeButtonEnabled = true;
  int m_stateBeforeMaximize = -1;
  int m_maximized = -1;
  zui::Rect m_stateButtonRect, m_maximizeButtonRect, m_textRect, m_activeTabRect;
  bool m_hoverState = false, m_pressedState = false, m_hoverMaximize = false, m_pressedMaximize = false;
  bool m_captionCut = false;
  int m_reservedWidth = 0;
  QString m_currentTooltip;
};
