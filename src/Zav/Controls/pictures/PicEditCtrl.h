#pragma once
// A picture stretched over the control with a crop rectangle the user marks
// with the mouse: drag out a new one, move it, or pull one of its edges. The
// rectangle is kept in control pixels and in percent of the control, so it
// survives resizing; every change posts ID_PICEDIT_CHANGED as a command to
// the window to notify (the control itself without one).
#include "uikit/AppMessage.h"
#include "uikit/Geometry.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <memory>

constexpr UINT ID_PICEDIT_CHANGED = 33186;

class CPicEditCtrl : public QWidget, public zui::AppMessageHandler {
  Q_OBJECT
 public:
  explicit CPicEditCtrl(QWidget* notifyWindow = nullptr, QWidget* parent = nullptr);

  void SetPicture(std::shared_ptr<const QImage> picture);
  void SetCropPercent(float left, float top, float right, float bottom);
  void GetCropPercent(float& left, float& top, float& right, float& bottom) const;
  float GetAspectRatio() const;
  void GetCropSize(int& width, int& height) const;
  zui::Rect GetCropRect() const { return m_crop; }
  // Drops the selection shown (the crop percentages stay as they are).
  void ClearSelection() {
    m_crop = zui::Rect{-1, -1, -1, -1};
    update();
  }
  // 1 left, 2 top, 3 right, 4 bottom, 5 inside, 0 elsewhere.
  int HitTest(zui::Point point) const;

  LRESULT onAppMessage(zui::AppMessage& message) override;

 signals:
  // The control's own change notices (when it has no window to notify).
  void cropChanged();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void PostChanged();
  void UpdatePercent();

  std::shared_ptr<const QImage> m_picture;
  int m_pictureWidth = -1, m_pictureHeight = -1;
  zui::Rect m_crop{-1, -1, -1, -1};
  bool m_creating = false, m_moving = false;
  int m_pulledEdge = 0;
  int m_toleranceX = 1, m_toleranceY = 1;
  float m_percent[4] = {0, 0, 100, 100};
  QPointer<QWidget> m_notify;
  QPoint m_last{-1, -1}, m_down{-1, -1};
};
