/*
 * Opens a month calendar in a popup of its own each time the control is shown. A queued call from
 * showEvent leads to DropDown; a chosen day, Enter or Escape leads to CloseUp; and the end of the
 * popup, however it came, leads to Finished, which alone calls onCloseUp. m_escape carries the way
 * of closing from CloseUp to Finished.
 */
#include "SearchControls/ZavDateTimeCtrl.h"

#include "SearchControls/SearchLocale.h"
#include "SearchControls/SuchzeitValues.h"

#include <QCalendarWidget>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QVBoxLayout>

namespace {

COleDateTime FromQDate(const QDate& date) { return MakeDate(date.year(), date.month(), date.day()); }

} // namespace

// Hidden explicitly, so that showing the parent does not show the control and open the calendar.
CZavDateTimeCtrl::CZavDateTimeCtrl(QWidget* parent) : QWidget(parent) { hide(); }

CZavDateTimeCtrl::~CZavDateTimeCtrl() {
  // The popup belongs to the window, not to this control, and would outlive it.
  if (m_popup) {
    m_popup->removeEventFilter(this);
    delete m_popup;
  }
}

QCalendarWidget* CZavDateTimeCtrl::GetMonthCalendar() const { return m_popup ? m_calendar : nullptr; }

void CZavDateTimeCtrl::SetMonthCalendarSelection(const COleDateTime& value) {
  if (!GetMonthCalendar() || value.GetStatus() != COleDateTime::valid) return;
  const QSignalBlocker quiet(m_calendar); // the owner's own setting is no change of the user's
  m_calendar->setSelectedDate(QDate(value.GetYear(), value.GetMonth(), value.GetDay()));
}

COleDateTime CZavDateTimeCtrl::GetMonthCalendarSelection() const {
  if (!GetMonthCalendar()) {
    COleDateTime none;
    none.SetStatus(COleDateTime::invalid);
    return none;
  }
  return FromQDate(m_calendar->selectedDate());
}

void CZavDateTimeCtrl::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Shown: the calendar opens and the picker itself stays out of sight.
  QMetaObject::invokeMethod(this, [this] {
    // Runs from the event loop once the showing is complete, and not at all if the control is gone
    // by then.
    hide();
    DropDown();
  }, Qt::QueuedConnection);
}

void CZavDateTimeCtrl::paintEvent(QPaintEvent*) {}

void CZavDateTimeCtrl::DropDown() {
  if (m_popup) return;
  m_escape = false;
  m_closing = false;
  auto* popup = new QWidget(window(), Qt::Popup);
  // Any closing, a click outside included, deletes the popup, and its destroyed signal then
  // reaches Finished.
  popup->setAttribute(Qt::WA_DeleteOnClose);
  popup->setObjectName(QStringLiteral("ZavDateTimeCalendar"));
  auto* layout = new QVBoxLayout(popup);
  layout->setContentsMargins(1, 1, 1, 1);
  m_calendar = new QCalendarWidget(popup);
  m_calendar->setGridVisible(false);
  m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
  m_calendar->setLocale(BandLocale());
  layout->addWidget(m_calendar);
  m_popup = popup;
  // Escape reaches whichever part of the calendar has the focus.
  popup->installEventFilter(this);
  m_calendar->installEventFilter(this);
  for (QWidget* part : m_calendar->findChildren<QWidget*>()) part->installEventFilter(this);
  // Moving through the days with the arrow keys also comes here, so the owner may hear of several
  // dates before the calendar closes.
  connect(m_calendar, &QCalendarWidget::selectionChanged, this, [this] {
    if (onDateTimeChange) onDateTimeChange(GetMonthCalendarSelection());
  });
  // A day clicked or Enter: the choice is made.
  connect(m_calendar, &QCalendarWidget::activated, this, [this] { CloseUp(false); });
  connect(m_calendar, &QCalendarWidget::clicked, this, [this] { CloseUp(false); });
  connect(popup, &QObject::destroyed, this, [this] { Finished(); });
  // The calendar exists but is not visible yet, so the owner can set its first date from this
  // callback.
  if (onDropDown) onDropDown();
  // Below the picker's place, kept on the screen.
  popup->adjustSize();
  const QPoint below = parentWidget() ? parentWidget()->mapToGlobal(geometry().bottomLeft()) : QPoint();
  QRect place(below, popup->sizeHint());
  if (QScreen* screen = QGuiApplication::screenAt(below)) {
    const QRect area = screen->availableGeometry();
    if (place.right() > area.right()) place.moveRight(area.right());
    // No room below: the popup goes above the control. With the control's bottom at 1000 and a
    // height of 20, the popup ends at 980.
    if (place.bottom() > area.bottom()) place.moveBottom(below.y() - height());
    if (place.left() < area.left()) place.moveLeft(area.left());
  }
  popup->setGeometry(place);
  popup->show();
  m_calendar->setFocus();
}

void CZavDateTimeCtrl::CloseUp(bool escape) {
  if (!m_popup || m_closing) return;
  // Set before closing, since Finished reads it later; a click outside leaves the false set by
  // DropDown.
  m_escape = escape;
  m_popup->close();
}

void CZavDateTimeCtrl::Finished() {
  if (m_closing) return;
  m_closing = true;
  m_calendar = nullptr;
  if (onCloseUp) onCloseUp(m_escape);
}

bool CZavDateTimeCtrl::eventFilter(QObject* watched, QEvent* event) {
  // Caught here because a popup closes on Escape by itself, and the choice would then count as
  // kept.
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    CloseUp(true);
    return true;
  }
  return QWidget::eventFilter(watched, event);
}
