#pragma once
// The progress window of a hit list's load of many hits (a column sort, a
// find through the list): the application's title, a first line ("%d %%
// sortiert" for a sort, "Treffer werden geladen..." alone for a find), the
// second line "Treffer werden geladen...", a bar and Cancel. It keeps input
// from the list's window while it is up, but runs no loop of its own: the
// load goes on behind it on a worker and the program's events flow as ever.
#include <QDialog>

#include <functional>

// The share of a load through the list in percent, over the whole way: a
// find loads its rows a stretch at a time, and its progress runs once from
// the first stretch to the list's end. rowsBefore: rows of the way before
// the stretch loading now; stretchRows: the stretch's rows; done of total:
// the stretch's hits loaded of those it loads; rangeRows: the whole way.
int LoadProgressPercent(int rowsBefore, int stretchRows, int done, int total, int rangeRows);

class QLabel;
class QProgressBar;
class QPushButton;

class CHitLoadProgress : public QDialog {
  Q_OBJECT
 public:
  // sorting: the first line tells the percentage sorted.
  CHitLoadProgress(QWidget* parent, bool sorting, std::function<void()> cancelled);

  void SetPercent(int percent);
  int Percent() const;
  QPushButton* CancelButton() const { return m_cancel; }

 public slots:
  void reject() override; // Esc, the close box and Cancel

 private:
  bool m_sorting;
  std::function<void()> m_cancelled;
  QLabel* m_first;
  QLabel* m_second;
  QProgressBar* m_bar;
  QPushButton* m_cancel;
};
