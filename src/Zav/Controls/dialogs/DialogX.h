#pragma once
// The base of the program's resizable dialogs: a derived dialog registers
// its controls once with four percentages (how much of the width or height
// change each edge follows), and every later size change places them anew,
// always from the first size. The dialog never gets smaller than its first
// size, and a size grip sits in its bottom-right corner.
#include "uikit/WinDefs.h"

#include <QDialog>
#include <QPointer>
#include <QRect>

#include <vector>

class QSizeGrip;

class CDialogX : public QDialog {
  Q_OBJECT
 public:
  explicit CDialogX(QWidget* parent = nullptr);
  ~CDialogX() override;

  // False when the dialog has no control of that id.
  bool AddAnchor(UINT controlId, int left, int top, int right, int bottom);
  bool AddAnchor(QWidget* control, int left, int top, int right, int bottom);

  QSize GetFirstClientSize() const { return m_firstClient.size(); }
  QSizeGrip* GetSizeGrip() const { return m_grip; }

 protected:
  // A derived dialog may do without the grip (set in its constructor).
  bool m_showGrip = true;

  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  struct Anchor {
    QPointer<QWidget> control;
    int left, top, right, bottom; // percent
    QRect rect;                   // in the dialog's client coordinates when registered
  };
  void RecordFirstSize();
  void PlaceGrip();

  QSizeGrip* m_grip = nullptr; // child of this dialog
  QRect m_firstClient;
  std::vector<Anchor> m_anchors;
};
