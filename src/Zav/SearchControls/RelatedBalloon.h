#pragma once
// The balloon that lists related terms or synonyms at the caret of a text
// input, one a line. A line is chosen with the mouse or the keyboard; a
// small menu then asks how to join it to the term (UND, ODER, UND NICHT or
// in its place), and the input's term range gets the result. The balloon
// deletes itself when it closes and tells the window it follows
// (WM_RELATED_BALLOON_DESTROYED).
#include "Controls/dialogs/BalloonHelp.h"

#include <QMenu>
#include <QPointer>

#include <vector>

class CZavTextInputCtrl;

// The connector menu: Space acts like Enter.
class CMyXTPPopupBar : public QMenu {
  Q_OBJECT
 public:
  explicit CMyXTPPopupBar(QWidget* parent = nullptr) : QMenu(parent) {}

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

class CRelatedBalloon : public CBalloonHelp {
  Q_OBJECT
 public:
  static constexpr UINT kCommandAnd = 35001, kCommandOr = 35002, kCommandReplace = 35003, kCommandAndNot = 35004;
  static constexpr int kDisplayMs = 30000;

  // Shows a new balloon (anchor in the followed window's coordinates); the
  // caller keeps the pointer until the balloon is destroyed.
  static CRelatedBalloon* ShowRelatedBalloon(const QString& title, const QStringList& lines, QPoint anchor,
                                             QWidget* followed, CZavTextInputCtrl* input, int start, int end);
  void HideIfShown();

  struct Line {
    QRect rect;
    QString text;
  };
  const std::vector<Line>& Lines() const { return m_lines; }
  int FocusLine() const { return m_focus; }
  int HoverLine() const { return m_hover; }
  // A line chosen (by the mouse at the point in window coordinates, or by
  // the keyboard with the point (0, 0)).
  void ChooseLine(int index, QPoint at);

 protected:
  CRelatedBalloon();
  QSize PaintText(QPainter* painter, int top) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  // The keyboard goes back to the input the balloon served.
  void OnBeforeHide() override;

 private:
  QPoint ContentOrigin() const;

  QPointer<QWidget> m_followed;
  CZavTextInputCtrl* m_input = nullptr;
  QPointer<QWidget> m_inputWindow;
  int m_start = -1, m_end = -1;
  std::vector<Line> m_lines;
  int m_focus = -1;
  int m_hover = -1;
  int m_contentTop = 0;
  QFont m_underlined;
};
