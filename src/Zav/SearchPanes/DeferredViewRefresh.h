#pragma once
// A rebuild of a view the user cannot see is put off: the view is marked and
// rebuilt once, when it shows or when its owner reads it (an output of a tab
// not shown). A burst of changes thus costs only the views on screen, and a
// view out of sight pays once for the last of them. "Out of sight" is what
// showing the window would not show (a tab not chosen, a page behind
// another); a window never shown counts as in sight, so a view built before
// its window opens is rebuilt at once.
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

class QEvent;

class CDeferredViewRefresh : public QObject {
 public:
  using Rebuild = std::function<void(QWidget* view)>;
  explicit CDeferredViewRefresh(Rebuild rebuild, QObject* parent = nullptr);

  static bool IsOutOfSight(const QWidget* view);
  // True when view is out of sight: it is marked and the caller skips its rebuild.
  bool Defer(QWidget* view);
  // Rebuilds a marked view now; an unmarked one is current and is left alone.
  void CatchUp(QWidget* view);
  // The next rebuild of the caller covers view: a mark would rebuild it twice.
  void Unmark(const QWidget* view);
  bool IsMarked(const QWidget* view) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  Rebuild m_rebuild;
  std::vector<QPointer<QWidget>> m_marked;
};
