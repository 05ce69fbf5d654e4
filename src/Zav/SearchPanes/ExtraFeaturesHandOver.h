#pragma once
// Tells whether the input that changes a view came from the keyboard or the
// mouse, so that the extra features hand a choice made with the keys over
// only once the user stops (the pause itself is the selections' business).
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <vector>

class CEfInputKind : public QObject {
 public:
  explicit CEfInputKind(QObject* parent) : QObject(parent) {}
  ~CEfInputKind() override;
  // Watches the target itself.
  void Watch(QObject* target) { target->installEventFilter(this); }
  // Watches the root and every window inside it, also those made later.
  void WatchTree(QWidget* root);
  bool FromKeyboard() const { return m_keyboard; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Note(const QEvent* event);

  std::vector<QPointer<QWidget>> m_roots;
  bool m_appWide = false;
  bool m_keyboard = false;
};
