#pragma once
// A balloon hint with a "do not show again" box: it points at a window, a
// click on it tells the window the hint is about, and when it goes it hands
// the box's state to the owner, who stores whether the hint comes again.
#include "Controls/dialogs/BalloonHelp.h"

#include <QPointer>

#include <functional>
#include <memory>

class QCheckBox;

class CHintBalloon : public CBalloonHelp {
  Q_OBJECT
 public:
  // Called as the balloon hides, with whether the hint is to show again.
  using StoreHook = std::function<void(bool showAgain)>;

  // Builds and shows the balloon (five seconds, then it goes on its own).
  ~CHintBalloon() override;
  static std::unique_ptr<CHintBalloon> ShowHintBalloon(const QString& title, const QString& text, QPoint anchor,
                                                       QWidget* anchorWindow, StoreHook store);
  // The window told (0xA258 with wParam 0) when the user clicks the balloon.
  void SetClickTarget(QWidget* target) { m_clickTarget = target; }
  void Hide() { HideBalloon(); }
  QCheckBox* CheckBox() const { return m_checkBox; }

 protected:
  QSize MeasureWindowSize() override;
  void PlaceAndShape() override;
  void OnBeforeHide() override;
  // The frame hides a hint directly when a newer one comes or the layout changes.
  void hideEvent(QHideEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  QCheckBox* m_checkBox = nullptr;
  QPointer<QWidget> m_clickTarget;
  StoreHook m_store;
  bool m_stored = false;
};
