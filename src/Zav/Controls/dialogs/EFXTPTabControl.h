#pragma once
// The tab control of the extra-features dialog: the platform's tab widget,
// created with the arrow cursor and no background of its own.
#include <QRect>
#include <QTabWidget>

class CEFXTPTabControl : public QTabWidget {
  Q_OBJECT
 public:
  explicit CEFXTPTabControl(QWidget* parent = nullptr) : QTabWidget(parent) {}
  bool Create(const QRect& rect, QWidget* parent, int controlId);
};
