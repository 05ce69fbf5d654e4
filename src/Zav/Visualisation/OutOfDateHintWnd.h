#pragma once
// A one-line hint bar that says new hits have arrived, with a small icon at
// the left, a line along the bottom and links to refresh. Its text comes
// from the string table; only numeric links count, and a click posts the
// command set after the text to the notify window.
#include "Controls/common/ControlMessages.h"
#include "Controls/html/HTMLStatic.h"

#include <QImage>
#include <QPointer>

// Posted to the notify window on a click: wParam the command (the message
// of a numeric link, so a host handles both alike).
constexpr UINT WM_OUTOFDATE_COMMAND = WM_HTMLLINK;

class COutOfDateHintWnd : public CHTMLStatic {
 public:
  explicit COutOfDateHintWnd(QWidget* parent = nullptr);

  void SetCommand(int command) { m_command = command; }
  int GetCommand() const { return m_command; }
  // Resets the command: a host that wants clicks sets it afterwards.
  void SetHtmlText(const QString& text, QWidget* notifyWindow = nullptr) override;
  // The icon, centred vertically one pixel from the left edge.
  zui::Rect IconRect() const;

  void Draw(zui::Dc& dc, const zui::Rect& rect) override;
  void DrawBackground(zui::Dc& dc, const zui::Rect& rect) override;
  void OnLinkClicked() override;

 protected:
  void mousePressEvent(QMouseEvent* event) override;

 private:
  int m_command = -1;
  QImage m_bitmap;
  QPointer<QWidget> m_notify;
};
