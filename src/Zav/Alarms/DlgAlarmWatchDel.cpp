/*
 * Lists active alarm templates and watched topics as ticked rows and, on OK, switches off or
 * deletes those the user has unticked. The constructor fetches two researches, and Fill builds
 * three groups from them. Each row points to a record owned by m_records, and ApplyUnticked uses
 * that record to decide what to do with the row. Failed COM calls are raised as exceptions: accept
 * shows a _com_error in a message box, while one raised during construction goes to the code that
 * creates the dialog.
 */
#include "Alarms/DlgAlarmWatchDel.h"

#include "Alarms/AlarmActions.h"
#include "Alarms/AlarmStrings.h"
#include "platform/com/Bstr.h"
#include "platform/com/ComError.h"
#include "uikit/Color.h"
#include "uikit/Dc.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

using namespace alarms;

namespace {

constexpr COLORREF kGrey = 0xAAAAAA;

QString Text(const CComBSTR& value) {
  const auto view = value.view();
  return QString::fromUtf16(view.data(), static_cast<qsizetype>(view.size()));
}

// A group row (its record's bit 0 clear) is grey text across the whole row,
// with no check box; every other row is drawn by the check list itself.
class CSVAlarmListDelegate : public QStyledItemDelegate {
 public:
  CSVAlarmListDelegate(CSVAlarmListCtrl* list, QAbstractItemDelegate* base)
      : QStyledItemDelegate(list), m_list(list), m_base(base) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const CItemData* data = m_list->GetItemData(index.row());
    // A row without a record is treated as an ordinary one. With a record, bit 0 alone decides:
    // flags 1 or 3 go to the list's own drawing, 0 or 2 are drawn here as a group.
    if (!data || (data->GetFlags() & 1) != 0) {
      m_base->paint(painter, option, index);
      return;
    }
    zui::Dc dc(*painter);
    dc.SelectFont(option.font);
    const zui::Rect r = zui::Rect::fromQRect(option.rect);
    dc.FillSolidRect(r, zui::GetSysColor(zui::COLOR_WINDOW));
    dc.SetTextColor(kGrey);
    dc.SetBkMode(TRANSPARENT);
    // DT_NOPREFIX keeps an ampersand in the text visible instead of underlining the letter after
    // it, and DT_END_ELLIPSIS shortens a text that is too wide for the row.
    dc.DrawText(index.data(Qt::DisplayRole).toString(), r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return m_base->sizeHint(option, index);
  }

 private:
  CSVAlarmListCtrl* m_list;
  QAbstractItemDelegate* m_base; // the check list's own, a child of the list
};

} // namespace

CSVAlarmListCtrl::CSVAlarmListCtrl(QWidget* parent) : CCheckListCtrl(parent) {
  setObjectName(u"alarmList"_qs);
  m_dragReordering = false;
  setSelectionMode(QAbstractItemView::NoSelection); // ticked and unticked, never selected
  // itemDelegate() is evaluated before setItemDelegate replaces it, so the new delegate receives
  // the check list's own one. Qt does not delete a delegate that is replaced, so it stays usable
  // for drawing ordinary rows.
  setItemDelegate(new CSVAlarmListDelegate(this, itemDelegate())); // owned by this list
}

// The row holds a bare pointer to data; the caller keeps ownership and must keep the record alive
// for as long as the row exists.
int CSVAlarmListCtrl::AddGroup(const QString& text, CItemData* data) {
  const int row = InsertItem(GetItemCount(), text, data, false);
  SetCheckable(row, false); // clicks and keys leave it alone
  return row;
}

int CSVAlarmListCtrl::AddEntry(const QString& text, CItemData* data) {
  const int row = InsertItem(GetItemCount(), text, data, true);
  if (QListWidgetItem* entry = item(row)) entry->setText(u"    "_qs + text); // indented under its group
  return row;
}

CDlgAlarmWatchDel::CDlgAlarmWatchDel(IZavConnection* connection, const QString& costCentre, QWidget* parent)
    : QDialog(parent), m_connection(connection), m_costCentre(costCentre) {
  // A null connection ends construction here, before AlarmResearch is given the pointer.
  if (!connection) zav::com::Check(E_POINTER);
  using namespace alarmstrings;
  setObjectName(u"alarmWatchDel"_qs);
  setWindowTitle(zui::loadString(kDeactivateTitle));
  m_spRechAgentur = AlarmResearch(connection, AFTAgentur, costCentre);
  m_spRechCross = AlarmResearch(connection, AFTCrossRe, costCentre);
  auto* layout = new QVBoxLayout(this); // owned by this window
  layout->addWidget(new QLabel(zui::loadString(kTemplates), this));
  m_lstAlarms = new CSVAlarmListCtrl(this);
  m_lstAlarms->setMinimumSize(300, 320);
  layout->addWidget(m_lstAlarms, 1);
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton(zui::loadString(kOk), QDialogButtonBox::AcceptRole);
  ok->setDefault(true);
  buttons->addButton(zui::loadString(kCancel), QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  Fill();
}

CDlgAlarmWatchDel::~CDlgAlarmWatchDel() {
  // Left to Qt, the list would be deleted as a child in the base class destructor, which runs
  // after m_records has been destroyed.
  delete m_lstAlarms; // before the records its rows point to
  m_lstAlarms = nullptr;
}

void CDlgAlarmWatchDel::AddTemplates(IZavRecherche* research) {
  if (!research) return;
  LONG count = 0;
  zav::com::Check(research->get_m_NrOfSuchvorlagen(&count));
  for (LONG i = 0; i < count; ++i) {
    CComPtr<IZavSuchvorlage> suchvorlage;
    zav::com::Check(research->get_m_Suchvorlage(i, &suchvorlage));
    // Templates with any status other than 'A' get no row, so if two of three templates have that
    // status, two rows are added.
    if (!suchvorlage || AlarmStatus(suchvorlage) != 'A') continue;
    const QString name = TemplateName(suchvorlage);
    auto record = std::make_unique<CSVWatchItemData>(name, suchvorlage, nullptr, IsDefaultTemplate(research, suchvorlage));
    m_lstAlarms->AddEntry(name, record.get());
    // Moving the unique_ptr changes the owner but not the record's address, so the pointer given
    // to the row stays valid, also when the vector grows.
    m_records.push_back(std::move(record));
  }
}

void CDlgAlarmWatchDel::Fill() {
  using namespace alarmstrings;
  auto group = [&](UINT text) {
    // Group records are plain CItemData, so the cast to CSVWatchItemData in ApplyUnticked gives
    // null for them and their rows are passed over.
    auto record = std::make_unique<CItemData>(zui::loadString(text), 0);
    m_lstAlarms->AddGroup(record->GetText(), record.get());
    m_records.push_back(std::move(record));
  };
  group(kGroupAgencies);
  AddTemplates(m_spRechAgentur);
  group(kGroupAllSources);
  AddTemplates(m_spRechCross);
  group(kGroupWatch);
  // Watched topics are read from this research alone; without it the third heading stands with
  // nothing below it.
  if (!m_spRechCross) return;
  LONG watches = 0;
  zav::com::Check(m_spRechCross->get_m_NrOfWatchThis(&watches));
  for (LONG i = 0; i < watches; ++i) {
    CComPtr<IZavWatchThis> watch;
    zav::com::Check(m_spRechCross->get_m_WatchThis(i, &watch));
    if (!watch) continue;
    CComBSTR title;
    zav::com::Check(watch->get_m_MeldungsTitel(&title));
    // A watch record has a null template and a template record a null watch, which is how
    // ApplyUnticked tells the two apart.
    auto record = std::make_unique<CSVWatchItemData>(Text(title), nullptr, watch, false);
    m_lstAlarms->AddEntry(Text(title), record.get());
    m_records.push_back(std::move(record));
  }
}

// Returns how many unticked entries were handled: with three entries and one unticked, 1. A
// failing call leaves the loop by exception, so the rows after it are not touched and no count is
// returned.
int CDlgAlarmWatchDel::ApplyUnticked() {
  int changed = 0;
  for (int row = 0; row < m_lstAlarms->GetItemCount(); ++row) {
    auto* record = dynamic_cast<CSVWatchItemData*>(m_lstAlarms->GetItemData(row));
    if (!record || m_lstAlarms->GetCheck(row)) continue;
    if (record->m_spSuchvorlage) {
      SwitchAlarmOff(record->m_spSuchvorlage, record->m_bDefault);
    } else if (record->m_spWatchThis && m_spRechCross) {
      CComBSTR key;
      zav::com::Check(record->m_spWatchThis->get_m_MeldungsKey(&key));
      // Deletion goes by message key and not by the index used in Fill, so removing one watch does
      // not disturb the next.
      zav::com::Check(m_spRechCross->DeleteWatchThis(key));
    }
    ++changed;
  }
  return changed;
}

void CDlgAlarmWatchDel::accept() {
  try {
    ApplyUnticked();
  } catch (const _com_error& error) {
    // What was switched off before stays off; the rest is left as it was.
    zui::messageBox(this, QString::fromStdU16String(error.ErrorMessage().str()), {}, MB_ICONWARNING);
  }
  // Reached after a reported failure too, so the dialog closes as accepted either way.
  QDialog::accept();
}
