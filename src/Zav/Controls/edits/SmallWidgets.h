#pragma once
// The small controls: a list box whose items show their text as a tooltip,
// the owner-drawn multi-selection list of the expert search, the status bar
// of the monitoring terminal with its day/night menu, a slider that can run
// inverted, and the window that plays videos.
#include "uikit/Dc.h"

#include <QListWidget>
#include <QMenu>
#include <QSlider>
#include <QStatusBar>

#include <memory>
#include <vector>

class CExListBox : public QListWidget {
  Q_OBJECT
 public:
  using QListWidget::QListWidget;
  // The item under the point, or -1 (outside set when it lies below every item).
  int ItemFromPointEx(int x, int y, bool& outside) const;
  QString GetTextAtPoint(int x, int y) const;
  // The tooltip text of an item: at most 79 characters.
  QString TipText(int item) const;

 protected:
  bool viewportEvent(QEvent* event) override;
};

class CExpertSimpleList : public QListWidget {
  Q_OBJECT
 public:
  explicit CExpertSimpleList(QWidget* parent = nullptr);
  void SetGreyLastItem(bool grey) { m_greyLastItem = grey, viewport()->update(); }
  void DeleteString(int index);
  void ResetContent();
  void SetSel(int index, bool selected);
  bool IsSelectionChanged();
  int SetCurSel(int index);
  int SelectString(int start, const QString& text);
  int GetHorizontalExtent() const { return m_extent; }

  COLORREF m_selFocusText, m_selFocusBk, m_selNoFocusText, m_selNoFocusBk;

 private:
  friend class ExpertListDelegate;
  std::vector<int> SelectedRows() const;
  void GrowExtent(int width);

  bool m_greyLastItem = false;
  int m_remembered = static_cast<int>(0x80000000);
  std::vector<int> m_snapshot;
  int m_extent = 0;
};

class CNevoStatusBar : public QStatusBar {
  Q_OBJECT
 public:
  static constexpr UINT ID_DAY_MODE = 34249;
  static constexpr UINT ID_NIGHT_MODE = 34250;
  using QStatusBar::QStatusBar;
  // The day/night menu, built on first use; its commands go to the window's router.
  QMenu* PopupMenu();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  std::unique_ptr<QMenu> m_menu;
};

class ZavSliderControl : public QSlider {
  Q_OBJECT
 public:
  explicit ZavSliderControl(QWidget* parent = nullptr) : QSlider(Qt::Horizontal, parent) {}
  void SetInverted(bool inverted) { m_inverted = inverted; }
  void SetPosition(int position) { setValue(m_inverted ? minimum() + maximum() - position : position); }
  int GetPosition() const { return m_inverted ? minimum() + maximum() - value() : value(); }
  void SetTicFrequency(int frequency) { setTickInterval(frequency), setTickPosition(QSlider::TicksBelow); }
  void Redraw() { repaint(); }
  void SetFocused(bool focused);

 private:
  bool m_inverted = false;
};

// Plays a video when Qt Multimedia is there; otherwise it says so.
class CMediaplayer : public QWidget {
  Q_OBJECT
 public:
  explicit CMediaplayer(QWidget* parent = nullptr);
  ~CMediaplayer() override;
  bool Create(const QString& name, const QRect& rect, QWidget* parent, int controlId);
  // Starts playing the file or address; false when playback is not available.
  bool Play(const QString& source);
  void Stop();
  bool IsPlaybackAvailable() const;
  QString StatusText() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};
