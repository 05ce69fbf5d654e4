#pragma once
// A date picker that is never seen itself: shown by its owner, it opens its
// month calendar below its own place at once and hides. The owner hears of
// the calendar through three callbacks, as a date picker's notifications:
// it dropped down, the chosen date changed, it closed (escape: with Escape,
// so the choice is to be dropped).
#include "platform/AfxTime.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QCalendarWidget;

class CZavDateTimeCtrl : public QWidget {
  Q_OBJECT
 public:
  explicit CZavDateTimeCtrl(QWidget* parent = nullptr);
  ~CZavDateTimeCtrl() override;

  // The open month calendar, or null.
  QCalendarWidget* GetMonthCalendar() const;
  void SetMonthCalendarSelection(const COleDateTime& value);
  COleDateTime GetMonthCalendarSelection() const;
  // Closes an open calendar as a click outside it would (escape: as Escape).
  void CloseUp(bool escape);

  std::function<void()> onDropDown;
  std::function<void(const COleDateTime&)> onDateTimeChange;
  std::function<void(bool escape)> onCloseUp;

 protected:
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void DropDown();
  void Finished();

  QPointer<QWidget> m_popup;
  QCalendarWidget* m_calendar = nullptr;
  bool m_escape = false;
  bool m_closing = false;
};
