/*
 * Shows the schedule held in a template's digest filter and writes the user's changes back to that
 * filter. SetSuchvorlage keeps the template and fills the widgets, CheckSettings judges what they
 * show, and SaveToDigestfilter fetches the filter again and writes to it. Saving does not
 * validate, so the check has to run first, as the dialog's accept does. The shared m_interval (0
 * daily, 1 weekly, 2 monthly) decides which widgets are enabled and where stored hours are shown.
 * The delivery pause has no widget here; its two dates are carried from fill to save. Failed
 * middleware calls leave through Check as exceptions.
 */
#include "Templates/SvDigestSettingsControl.h"

#include "SearchControls/SearchLocale.h"
#include "Templates/TemplateAccess.h"
#include "Templates/TemplateRules.h"
#include "Templates/TemplateStrings.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"

#include <QButtonGroup>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using zav::com::Check;

constexpr UINT IDS_START_OF_DELIVERY = 24601, IDS_DAILY = 24602, IDS_WEEKLY = 24603, IDS_MONTHLY = 24604;
constexpr UINT IDS_EMAIL_SETTINGS = 24605;

const QString kDateFormat = QStringLiteral("dd.MM.yyyy");

// A missing time object gives a null QDate, which is invalid just like an impossible day such as
// 31.02., so callers need a single isValid() test for both.
QDate DateOf(IZavSuchzeit* time) {
  if (!time) return {};
  LONG day = 0, month = 0, year = 0;
  Check(time->get_m_Tag(&day));
  Check(time->get_m_Monat(&month));
  Check(time->get_m_Jahr(&year));
  return QDate(year, month, day); // invalid when that day does not exist
}

using TimeGetter = HRESULT (IZavDigestfilter::*)(IZavSuchzeit**);

// The getter comes in as a member pointer so that the start date and both pause dates share this
// code. The result can be null, which DateOf and InitDay both accept.
CComPtr<IZavSuchzeit> TimeOf(IZavDigestfilter* filter, TimeGetter get) {
  CComPtr<IZavSuchzeit> time;
  Check((filter->*get)(&time));
  return time;
}

// Changes the time object the getter returns and puts nothing back into the filter, so it relies
// on that object being the filter's own. A filter without the object is skipped. An invalid date
// is written as -1 for year, month and day, while hour and minute are still set.
void InitDay(IZavDigestfilter* filter, TimeGetter get, const QDate& date, LONG hour, LONG minute) {
  CComPtr<IZavSuchzeit> time = TimeOf(filter, get);
  if (!time) return;
  if (date.isValid()) Check(time->Init(date.year(), date.month(), date.day(), hour, minute));
  else Check(time->Init(-1, -1, -1, hour, minute));
}

// Expects the display form: "08:00" selects row 8. A time such as "08:30" matches no entry and
// leaves the selection as it was.
void SelectTime(QComboBox* combo, const QString& shown) {
  // The first entry that begins with the time, as a list box finds it.
  for (int i = 0; i < combo->count(); ++i)
    if (combo->itemText(i).startsWith(shown, Qt::CaseInsensitive)) {
      combo->setCurrentIndex(i);
      return;
    }
}

} // namespace

CSvDigestSettingsControl::CSvDigestSettingsControl(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("DigestSettings"));
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(0, 0, 0, 0);
  m_startLabel = new QLabel(zui::loadString(IDS_START_OF_DELIVERY), this);
  m_startEdit = new QLineEdit(this);
  m_startEdit->setObjectName(QStringLiteral("StartDate"));
  m_startLabel->setBuddy(m_startEdit);
  m_calendarButton = new QToolButton(this);
  m_calendarButton->setArrowType(Qt::DownArrow);
  m_calendarButton->setObjectName(QStringLiteral("CalendarButton"));
  auto* startRow = new QHBoxLayout;
  startRow->addWidget(m_startLabel);
  startRow->addWidget(m_startEdit);
  startRow->addWidget(m_calendarButton);
  startRow->addStretch();
  grid->addLayout(startRow, 0, 0, 1, 3);

  m_intervalGroup = new QButtonGroup(this);
  const UINT labels[] = {IDS_DAILY, IDS_WEEKLY, IDS_MONTHLY};
  for (int i = 0; i < 3; ++i) {
    auto* radio = new QRadioButton(zui::loadString(labels[i]), this);
    // The button's id is the interval number itself. The click handler stores it unchanged in
    // m_interval, and SetInterval finds the radio button by it.
    m_intervalGroup->addButton(radio, i);
    grid->addWidget(radio, 1, i);
  }
  m_times = new QListWidget(this);
  m_times->setObjectName(QStringLiteral("DailyTimes"));
  m_times->setSelectionMode(QAbstractItemView::NoSelection);
  m_weekly = new QComboBox(this);
  m_monthly = new QComboBox(this);
  // The daily list and both combo boxes get the same 24 texts, so a stored hour is looked up by
  // the same display text in whichever of them is in use.
  for (const QString& hour : DeliveryHourEntries()) {
    auto* item = new QListWidgetItem(hour, m_times);
    // Leaves out the selectable flag: the check mark is what counts here, and CheckedTimes reads
    // nothing else.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    m_weekly->addItem(hour);
    m_monthly->addItem(hour);
  }
  m_times->setFixedHeight(110);
  grid->addWidget(m_times, 2, 0, Qt::AlignTop);
  grid->addWidget(m_weekly, 2, 1, Qt::AlignTop);
  grid->addWidget(m_monthly, 2, 2, Qt::AlignTop);

  // The calendar drops down under the button; Esc closes it without taking the day.
  m_calendarPopup = new QWidget(this, Qt::Popup);
  auto* popupLayout = new QVBoxLayout(m_calendarPopup);
  popupLayout->setContentsMargins(1, 1, 1, 1);
  m_calendar = new QCalendarWidget(m_calendarPopup);
  m_calendar->setLocale(BandLocale()); // month and day names as the search center's calendars write them
  popupLayout->addWidget(m_calendar);
  m_calendar->installEventFilter(this);
  // clicked answers the mouse and activated the Enter key; both take the day into the edit and
  // close the popup.
  connect(m_calendar, &QCalendarWidget::clicked, this, [this](QDate day) {
    m_startEdit->setText(day.toString(kDateFormat));
    m_calendarPopup->hide();
  });
  connect(m_calendar, &QCalendarWidget::activated, this, [this](QDate day) {
    m_startEdit->setText(day.toString(kDateFormat));
    m_calendarPopup->hide();
  });
  connect(m_calendarButton, &QToolButton::clicked, this, &CSvDigestSettingsControl::OpenCalendar);
  // idClicked comes from the user's click, not from setChecked, so SetInterval has to update
  // m_interval and the enabling itself.
  connect(m_intervalGroup, &QButtonGroup::idClicked, this, [this](int id) {
    m_interval = id;
    ApplyIntervalRule();
  });
  // Until a filter is shown the dates are today's, so a schedule without a
  // filter is refused for its missing times rather than for its dates.
  m_startEdit->setText(QDate::currentDate().toString(kDateFormat));
  // The pause dates must be valid too, or CheckDigestSchedule would stop at them before it gets to
  // the missing times.
  m_pauseFrom = m_pauseTo = QDate::currentDate();
  // Needs the radio buttons, lists and start row to exist, because the interval rule touches them.
  // The empty fill that follows then disables the control but keeps today's dates.
  SetInterval(0);
  FillFromDigestfilter(nullptr);
}

CSvDigestSettingsControl::~CSvDigestSettingsControl() = default;

// Passes on the control's present state, so that changing the interval while no filter is shown
// does not mark the inner widgets as enabled.
void CSvDigestSettingsControl::SetInterval(int interval) {
  m_interval = interval;
  if (QAbstractButton* button = m_intervalGroup->button(interval)) button->setChecked(true);
  ApplyIntervalRule(isEnabled());
}

// Text that is not a real date in the form dd.MM.yyyy gives an invalid QDate, for instance
// "31.02.2024" or an empty field. Spaces around it do no harm.
QDate CSvDigestSettingsControl::StartDate() const {
  return QDate::fromString(m_startEdit->text().trimmed(), kDateFormat);
}

// The times come in list order, thus ascending by hour, and SaveToDigestfilter stores them in that
// order.
QStringList CSvDigestSettingsControl::CheckedTimes() const {
  QStringList times;
  for (int i = 0; i < m_times->count(); ++i)
    if (m_times->item(i)->checkState() == Qt::Checked) times << m_times->item(i)->text();
  return times;
}

void CSvDigestSettingsControl::SetSuchvorlage(IZavSuchvorlage* suchvorlage) {
  m_suchvorlage = suchvorlage;
  FillFromDigestfilter(DigestfilterOf(suchvorlage));
}

void CSvDigestSettingsControl::FillFromDigestfilter(IZavDigestfilter* filter) {
  // Clears the marks of a filter shown before, since the loop further down sets check marks but
  // removes none.
  for (int i = 0; i < m_times->count(); ++i) m_times->item(i)->setCheckState(Qt::Unchecked);
  m_showsFilter = filter != nullptr;
  if (!filter) {
    // Nothing to schedule: the control stays disabled until a filter is shown.
    EnableAll(false);
    return;
  }
  // A date that is missing or invalid leaves the edit empty, because an invalid QDate formats to
  // an empty string.
  m_startEdit->setText(DateOf(TimeOf(filter, &IZavDigestfilter::get_m_SuchintervallVon)).toString(kDateFormat));
  m_pauseFrom = DateOf(TimeOf(filter, &IZavDigestfilter::get_m_LieferpauseVon));
  m_pauseTo = DateOf(TimeOf(filter, &IZavDigestfilter::get_m_LieferpauseBis));
  DigestSuchintervall code = DigestDaily;
  Check(filter->get_m_Suchintervall(&code));
  // A code without a matching radio button keeps the interval that was set before. This must come
  // before the times are read, as m_interval picks the widget that shows them.
  if (const auto interval = IntervalFromCode(code)) SetInterval(*interval);
  EnableAll(true);
  LONG count = 0;
  Check(filter->get_m_NrOfZeiten(&count));
  auto shownTime = [&](LONG i) {
    CComBSTR zeit;
    Check(filter->get_m_Zeit(i, &zeit));
    return ZeitToDisplay(QText(zeit));
  };
  if (m_interval == 0) {
    // A time that is not a full hour finds no entry and is not shown.
    for (LONG i = count - 1; i >= 0; --i) {
      const auto found = m_times->findItems(shownTime(i), Qt::MatchStartsWith);
      if (found.isEmpty()) continue;
      found.first()->setCheckState(Qt::Checked);
      if (i == 0) m_times->scrollToItem(found.first(), QAbstractItemView::PositionAtTop);
    }
  } else if (count >= 1) {
    // A weekly or monthly digest has a single delivery hour, so further stored times are not
    // looked at.
    SelectTime(m_interval == 1 ? m_weekly : m_monthly, shownTime(0));
  }
}

void CSvDigestSettingsControl::EnableAll(bool on) {
  setEnabled(on);
  ApplyIntervalRule(on);
}

// Daily delivery uses the list of hours and no start date; weekly and monthly use the start row
// and their own combo box. With on false, each of these widgets is disabled whatever the interval.
void CSvDigestSettingsControl::ApplyIntervalRule(bool on) {
  const bool fromDate = on && m_interval != 0;
  m_startLabel->setEnabled(fromDate);
  m_startEdit->setEnabled(fromDate);
  m_calendarButton->setEnabled(fromDate);
  m_weekly->setEnabled(on && m_interval == 1);
  m_monthly->setEnabled(on && m_interval == 2);
  m_times->setEnabled(on && m_interval == 0);
}

// Gathers plain values so that the rules themselves stay free of widgets. The number
// CheckDigestSchedule returns is the id of the message text, and 0 means the schedule is
// acceptable.
bool CSvDigestSettingsControl::CheckSettings() {
  DigestScheduleInput input;
  input.startValid = StartDate().isValid();
  input.pauseFromValid = m_pauseFrom.isValid();
  input.pauseToValid = m_pauseTo.isValid();
  input.interval = m_interval;
  input.checkedDailyTimes = static_cast<int>(CheckedTimes().size());
  if (const UINT message = CheckDigestSchedule(input)) {
    zui::messageBox(this, zui::loadString(message), {}, MB_OK | MB_ICONERROR);
    return false;
  }
  return true;
}

// Without a template this raises E_POINTER; a template without a digest filter counts as saved.
// Failures arrive as exceptions, not as false, and the values written before the failing call stay
// in the filter.
bool CSvDigestSettingsControl::SaveToDigestfilter() {
  if (!m_suchvorlage) Check(E_POINTER);
  CComPtr<IZavDigestfilter> filter = DigestfilterOf(m_suchvorlage);
  if (!filter) return true;
  InitDay(filter, &IZavDigestfilter::get_m_SuchintervallVon, StartDate(), 0, 0);
  InitDay(filter, &IZavDigestfilter::get_m_LieferpauseVon, m_pauseFrom, 0, 0);
  // The pause ends at 23:59, whereas the other two dates start at 00:00, so its last day belongs
  // to it in full.
  InitDay(filter, &IZavDigestfilter::get_m_LieferpauseBis, m_pauseTo, 23, 59);
  if (const auto code = CodeFromInterval(m_interval))
    Check(filter->put_m_Suchintervall(static_cast<DigestSuchintervall>(*code)));
  // The times follow the code the filter now holds, not m_interval, so they fit the stored
  // interval even if m_interval had no code to write.
  DigestSuchintervall stored = DigestDaily;
  Check(filter->get_m_Suchintervall(&stored));
  if (stored == DigestDaily) {
    const QStringList times = CheckedTimes();
    // Without a checked hour the stored times stay as they were.
    for (int k = 0; k < times.size(); ++k) {
      // The count grows before each time is put, so that index k exists. For 08:00 and 16:00 this
      // sets count 1 and "0800" at 0, then count 2 and "1600" at 1. The first step also cuts a
      // longer old list down to one.
      Check(filter->put_m_NrOfZeiten(k + 1));
      Check(filter->put_m_Zeit(k, ToBstr(DisplayToZeit(times[k]))));
    }
  } else if (stored == DigestWeekly || stored == DigestMonthly) {
    QComboBox* combo = stored == DigestWeekly ? m_weekly : m_monthly;
    Check(filter->put_m_NrOfZeiten(1));
    Check(filter->put_m_Zeit(0, ToBstr(DisplayToZeit(combo->currentText()))));
  }
  return true;
}

void CSvDigestSettingsControl::OpenCalendar() {
  // The calendar opens on the typed date, or on today when the text is not a date.
  const QDate start = StartDate();
  m_calendar->setSelectedDate(start.isValid() ? start : QDate::currentDate());
  m_calendarPopup->adjustSize();
  // The popup is a window of its own, so its position has to be given in screen coordinates.
  m_calendarPopup->move(m_calendarButton->mapToGlobal(QPoint(0, m_calendarButton->height())));
  m_calendarPopup->show();
  m_calendar->setFocus();
}

bool CSvDigestSettingsControl::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_calendar && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    m_calendarPopup->hide(); // the start date stays
    // The key counts as handled here and travels no further.
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

CSvDigestSettingsDlg::CSvDigestSettingsDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(zui::loadString(IDS_EMAIL_SETTINGS));
  auto* layout = new QVBoxLayout(this);
  m_control = new CSvDigestSettingsControl(this);
  layout->addWidget(m_control);
  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(zui::loadString(tplstr::kSave), QDialogButtonBox::AcceptRole)->setDefault(true);
  buttons->addButton(zui::loadString(tplstr::kCancel), QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

// The dialog closes only at the end of the chain. A failed check shows its message and a failed
// call is shown by RunGuarded; in both cases the dialog stays open with the user's entries.
void CSvDigestSettingsDlg::accept() {
  RunGuarded(this, [this] {
    if (m_control->CheckSettings() && m_control->SaveToDigestfilter()) QDialog::accept();
  });
}
