#pragma once
// The alarm popup: a small top-most window at the bottom right of the
// screen that fades in, stays 7 seconds and fades out, drawn from the items
// of its content (frame, bars, pictures, texts, links, buttons). Texts are
// drawn as plain text, whatever the server sent. A click on a link or
// button reports its id; the popup reports when it has closed.
#include "Alarms/AlarmRules.h"

#include <QPropertyAnimation>
#include <QTimer>
#include <QWidget>

#include <functional>

class CAlarmPopup : public QWidget {
 public:
  explicit CAlarmPopup(QWidget* parent = nullptr);
  ~CAlarmPopup() override;

  void SetContent(const alarms::PopupContent& content);
  const std::vector<alarms::PopupItem>& Items() const { return m_items; }
  // Fades in at the bottom right of the screen and starts its display time.
  void ShowPopup();
  // Hides at once; reports the close when it was shown.
  void ClosePopup();
  // The display time stops while held and starts afresh when let go.
  void Hold(bool hold);
  bool IsShown() const { return m_shown; }
  // Whether its display time runs; how long it is (7 s, shorter in tests).
  bool IsCounting() const { return m_display.isActive(); }
  void SetDisplayTime(int milliseconds) { m_displayMs = milliseconds; }
  // The screen rectangle of the item with the id (the menu opens there).
  QRect ItemScreenRect(int id) const;

  std::function<void(int id)> onItemClicked;
  std::function<void()> onClosed;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  const alarms::PopupItem* ItemAt(QPoint pos) const;
  void FadeOut();
  void Finish();

  alarms::PopupContent m_content;
  std::vector<alarms::PopupItem> m_items;
  QTimer m_display; // the popup's own display time
  QPropertyAnimation m_fade;
  bool m_shown = false;
  bool m_fadingOut = false;
  int m_hoverId = 0;
  int m_displayMs = alarms::kPopupDisplayMs;
};
