#pragma once
// The options pane below a dialog's own controls, fitted to the screen: the
// dialog as wide as the pane needs and at most as tall as the screen, the
// pane scrolling downwards inside its area when the screen is too low. The
// fit is made again when the pane's content changes (another area shows
// other groups), so the pane never scrolls sideways.
#include <QObject>
#include <QSize>

#include <functional>

class QDialog;
class QEvent;
class QScrollArea;
class QWidget;

class COptionsPaneFit : public QObject {
 public:
  // area holds pane and sits in dialog's layout; the fit is the dialog's child.
  COptionsPaneFit(QDialog* dialog, QScrollArea* area, QWidget* pane);

  // Lays the dialog out for a screen of that size.
  void Fit(QSize available);
  // What the dialog's screen offers (the primary screen's before it shows).
  static QSize AvailableFor(const QWidget* dialog);
  // The screen a refit after a change of the pane's content lays out for;
  // by default AvailableFor the dialog.
  std::function<QSize()> availableSize;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QDialog* m_dialog;
  QScrollArea* m_area;
  QWidget* m_pane;
  QSize m_fittedHint;
  bool m_refitPending = false;
};
