#pragma once
// A tool-bar button of a command whose picture is 42 x 16 pixels (the
// product links of the main frame). In a menu the command stays an ordinary
// item; on a tool bar the button is 49 x 23 and draws its picture 3 pixels
// from the left, vertically centred, or centred near the top on a bar docked
// at the left or right edge. A command without a picture shows its text.
#include <QToolButton>

class QAction;
class QToolBar;

constexpr int kWideImageWidth = 42;
constexpr int kWideImageHeight = 16;

class CXTPControlButtonWide : public QToolButton {
 public:
  CXTPControlButtonWide(QAction* command, QWidget* parent);

  // 49 x 23; a command without a picture shows its text instead.
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }
  // Where the picture goes within rect for a bar of that orientation.
  static QRect ImageRect(const QRect& rect, Qt::Orientation barOrientation);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// Puts a wide button of the command on the bar; the button shows and hides
// with the command. Returns the bar's action of the button.
QAction* AddWideButton(QToolBar* bar, QAction* command);
