/*
 * Lets the user pick users, a cost centre and a period, runs the usage queries on a worker and
 * shows, copies or prints the records. OnGo claims the query object, checks the period, fixes the
 * per-user mode and starts the worker with one or several user sets; OnAnswer turns each result
 * into a record in m_records. The fields show one record at a time, while copying and printing
 * work from the whole list. Checks in the user list decide which other controls are enabled, and
 * m_running and m_generation keep a single current query.
 */
#include "Usage/UsageQueryWnd.h"

#include "Controls/buttons/CheckListCtrl.h"
#include "Controls/common/ControlMessages.h"
#include "Controls/common/ControlServices.h"
#include "FrameManager/AppServices.h"
#include "FrameManager/FrameServices.h"
#include "Output/OutputOptions.h"
#include "SearchControls/SuchvorlageComboBox.h"
#include "SearchControls/ZavZeitbandCtrlDlg.h"
#include "Usage/UQEdit.h"
#include "Usage/UsageColours.h"
#include "Usage/UsagePeriod.h"
#include "Usage/UsageQueryStart.h"
#include "Usage/UsageReportOutput.h"
#include "Usage/UsageStrings.h"
#include "uikit/MessageBox.h"
#include "uikit/ModalDialog.h"
#include "uikit/Strings.h"
#include "utility/Registry.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QResizeEvent>
#include <QShortcut>

namespace {

namespace ids = usage::ids;
using usage::ids::S;
constexpr int kOptionConnectTime = 73, kOptionCopyCsv = 134;
// The role under which each list row keeps its user's index in the middleware. Rows are sorted by
// display name, so the row number can't serve as that index.
constexpr int kUserIndexRole = Qt::UserRole + 90;

} // namespace

QString UsageCsvSeparator() {
  // The tab is handed in as the fallback, and DecodeSeparator turns the raw setting into the
  // separator that is used.
  const CString raw = CRegistry::GetPrivateProfileStringEx(u"ZAV", u"CSV_SEPERATOR", u"\t", 1);
  return usage::DecodeSeparator(QString::fromStdU16String(std::u16string(raw.str())));
}

zui::Rect UsagePrintMargins() {
  COutputOptions options;
  AppServices().GetSaveOptions(1, options);
  return options.Margins;
}

// QClipboard::setMimeData takes ownership of the data, which is why the pointer is released and
// not just passed.
void PutOnClipboard(std::unique_ptr<QMimeData> data) { QApplication::clipboard()->setMimeData(data.release()); }

bool ChooseUsagePrinter(QPrinter& printer, QWidget* parent) {
  zui::ModalDialog<QPrintDialog> dialog(&printer, parent);
  // Selection, page range and print to file are turned off, as the report is printed whole and on
  // paper.
  dialog->setOption(QAbstractPrintDialog::PrintSelection, false);
  dialog->setOption(QAbstractPrintDialog::PrintPageRange, false);
  dialog->setOption(QAbstractPrintDialog::PrintToFile, false);
  const bool accepted = dialog.Exec() == QDialog::Accepted;
  // If the dialog is gone after Exec, the answer is false whatever Exec returned, and the dialog
  // is not touched again.
  if (dialog.Gone()) return false;
  dialog.Discard();
  return accepted;
}

CUsageQueryWnd::CUsageQueryWnd(UsageWindowContext context, QWidget* parent)
    : CDialogX(parent), m_context(std::move(context)) {
  setWindowTitle(S(ids::Caption));
  // Has to come first: FillUserList below already updates the cost centre box, the per-user box,
  // the select-all box and Go.
  BuildControls();
  // The headline and the users.
  m_headline->setText(m_context.query
                          ? S(ids::UsageDataFor).replace(QStringLiteral("%s"),
                                                          usage::QueryText(m_context.query, &IZavRechercheVD::get_m_Kunde))
                          : S(ids::InvalidQuery));
  FillUserList();
  InitPeriods();
  const bool connectTime = FrameServices().GetBool(kOptionConnectTime);
  // Setting the box in code does not send clicked, so OnConnectTime does not run and the option is
  // not written back. ShowHeaders is called by hand for the same reason.
  m_connectTime->setChecked(connectTime);
  ShowHeaders();
  // These two entries are fixed choices that ChosenCostCentre recognises by their text; the named
  // cost centres follow them.
  m_costCentre->AddOrUpdate(S(ids::AllUsage), m_context.ownUser, kNoPicture, 0);
  m_costCentre->AddOrUpdate(S(ids::WithoutCostCentre), m_context.ownUser, kNoPicture, 0);
  for (const QString& name : m_context.costCentres) m_costCentre->AddOrUpdate(name, m_context.ownUser, kNoPicture, 0);
  m_costCentre->SelectSuchvorlage(S(ids::AllUsage), m_context.ownUser);
  usage::ApplyColours(*m_band, {m_costCentre, m_displayedUser});
  for (int i = 0; i < m_users->GetItemCount(); ++i)
    if (m_users->GetItemText(i) == m_context.ownUser) m_users->SetCheck(i, true);
  // The checks were changed by code, so the controls that depend on them are brought up to date
  // here.
  OnUserCheckChanged();
  m_csv->setChecked(FrameServices().GetBool(kOptionCopyCsv));
  m_copy->setEnabled(false);
  m_copyAll->setEnabled(false);
  m_print->setEnabled(false);
  if (m_context.oxa) {
    m_dayHeader->hide();
    m_dayLines->hide();
    m_daySum->hide();
    // Without the day columns the document fields start at the day fields' left edge and take over
    // their space. The day header is hidden but keeps its geometry, so its x can still be read.
    for (CUQEdit* field : {m_docHeader, m_docLines, m_docSum})
      field->setGeometry(m_dayHeader->x(), field->y(), m_docHeader->geometry().right() - m_dayHeader->x(), field->height());
    AddAnchor(m_docHeader, 0, 0, 100, 0);
    AddAnchor(m_docLines, 0, 0, 100, 100);
    AddAnchor(m_docSum, 0, 100, 100, 100);
  } else {
    // With both columns shown each takes one half of the window's width, and only the lines fields
    // stretch in height.
    AddAnchor(m_dayHeader, 0, 0, 50, 0);
    AddAnchor(m_dayLines, 0, 0, 50, 100);
    AddAnchor(m_daySum, 0, 100, 50, 100);
    AddAnchor(m_docHeader, 50, 0, 100, 0);
    AddAnchor(m_docLines, 50, 0, 100, 100);
    AddAnchor(m_docSum, 50, 100, 100, 100);
  }
  connect(m_docLines, &CUQEdit::FontIndexChosen, this, [this] { FitFields(); });
  AddAnchor(m_headline, 0, 0, 100, 0);
  AddAnchor(m_band, 0, 0, 100, 0);
  AddAnchor(m_users, 0, 0, 50, 0);
  AddAnchor(m_costLabel, 50, 0, 50, 0);
  AddAnchor(m_costCentre, 50, 0, 100, 0);
  for (QPushButton* button : {m_go, m_copy, m_copyAll, m_print, m_close}) AddAnchor(button, 100, 100, 100, 100);
  FitFields();
}

CUsageQueryWnd::~CUsageQueryWnd() = default;

// Makes the controls at their first positions and connects them; nothing is read from the query
// here. Qt's default tab order follows the order in which the controls are made, so moving a line
// also moves its place in that order.
void CUsageQueryWnd::BuildControls() {
  resize(1020, 500);
  auto check = [this](UINT textId, QRect rect) {
    auto* box = new QCheckBox(S(textId), this); // children of the window
    box->setGeometry(rect);
    return box;
  };
  auto field = [this](int columns, QRect rect) {
    auto* edit = new CUQEdit(columns, this);
    edit->setGeometry(rect);
    return edit;
  };
  auto button = [this](UINT textId, QRect rect) {
    auto* b = new QPushButton(S(textId), this);
    b->setGeometry(rect);
    return b;
  };
  m_headline = new QLineEdit(this);
  m_headline->setReadOnly(true);
  m_headline->setGeometry(10, 10, 1000, 24);
  m_showInactive = check(ids::ShowInactive, {10, 40, 490, 22});
  m_showInactive->setChecked(true);
  m_selectAll = check(ids::SelectAll, {10, 62, 490, 22});
  m_users = new CCheckListCtrl(this);
  // onAppMessage compares the list's notices with this number, so the two must stay equal.
  m_users->setProperty("controlId", 1164);
  m_users->setGeometry(10, 86, 490, 112);
  m_costLabel = new QLabel(S(ids::CostCentre), this);
  m_costLabel->setGeometry(510, 40, 110, 24);
  m_costCentre = new CSuchvorlageComboBox(this);
  m_costCentre->setGeometry(620, 40, 390, 24);
  m_costLabel->setBuddy(m_costCentre);
  m_band = new CZavZeitbandCtrlDlg(this, m_context.times);
  m_band->setGeometry(510, 70, 500, std::max(100, m_band->sizeHint().height()));
  m_perUser = check(ids::PerUser, {10, 204, 240, 22});
  m_displayedLabel = new QLabel(S(ids::DisplayedUser), this);
  m_displayedLabel->setGeometry(255, 204, 205, 22);
  m_displayedUser = new CSuchvorlageComboBox(this);
  m_displayedUser->setGeometry(460, 202, 140, 24);
  m_displayedLabel->setBuddy(m_displayedUser);
  // The choice of a displayed user stays off until a Go in per-user mode fills it, see
  // RefreshUserCombo.
  m_displayedLabel->setEnabled(false);
  m_displayedUser->setEnabled(false);
  m_connectTime = check(ids::ConnectTime, {610, 204, 200, 22});
  m_csv = check(ids::CopyCsv, {820, 204, 190, 22});
  m_dayHeader = field(44, {10, 232, 495, 24});
  m_dayLines = field(44, {10, 258, 495, 166});
  m_daySum = field(44, {10, 426, 495, 24});
  m_docHeader = field(66, {515, 232, 495, 24});
  m_docLines = field(66, {515, 258, 495, 166});
  m_docSum = field(66, {515, 426, 495, 24});
  m_go = button(ids::Go, {530, 462, 90, 28});
  m_go->setDefault(true);
  m_copy = button(ids::Copy, {626, 462, 90, 28});
  m_copyAll = button(ids::CopyAll, {722, 462, 90, 28});
  m_print = button(ids::Print, {818, 462, 90, 28});
  m_close = button(ids::Close, {914, 462, 96, 28});

  connect(m_go, &QPushButton::clicked, this, &CUsageQueryWnd::OnGo);
  connect(m_copy, &QPushButton::clicked, this, &CUsageQueryWnd::OnCopy);
  connect(m_copyAll, &QPushButton::clicked, this, &CUsageQueryWnd::OnCopyAll);
  connect(m_print, &QPushButton::clicked, this, &CUsageQueryWnd::OnPrint);
  connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
  connect(m_showInactive, &QCheckBox::clicked, this, &CUsageQueryWnd::OnShowInactive);
  connect(m_selectAll, &QCheckBox::clicked, this, &CUsageQueryWnd::OnSelectAllUsers);
  connect(m_connectTime, &QCheckBox::clicked, this, &CUsageQueryWnd::OnConnectTime);
  // The choice is only saved here; Copy reads the box itself at the moment of copying, so no
  // report has to be rebuilt.
  connect(m_csv, &QCheckBox::clicked, this, [this](bool on) { FrameServices().PutBool(kOptionCopyCsv, on); });
  // F1 anywhere in the window, the report fields included, opens its help topic.
  auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this, [this] { ShowContextHelp(this, kHelpContext); });
  help->setContext(Qt::WindowShortcut);
}

CUQEdit* CUsageQueryWnd::Field(int id) const {
  switch (id) {
    case 1174: return m_dayHeader;
    case 1173: return m_dayLines;
    case 1175: return m_daySum;
    case 1177: return m_docHeader;
    case 1179: return m_docLines;
    case 1180: return m_docSum;
    default: return nullptr;
  }
}

QString CUsageQueryWnd::Headline() const { return m_headline->text(); }

// Takes the middleware's index of the user, not the list row. Empty without a query or when the
// getter fails.
QString CUsageQueryWnd::AllUserName(int index) const {
  CComBSTR name;
  if (!m_context.query || FAILED(m_context.query->get_m_AllUser(index, &name))) return {};
  return QString::fromStdU16String(std::u16string(name.view()));
}

// Brings the list in line with the show-inactive box without rebuilding it: rows that stay keep
// their check marks. A user counts as hidden when UserDisplayName gives an empty text.
void CUsageQueryWnd::FillUserList() {
  if (!m_context.query) return;
  LONG count = 0;
  if (FAILED(m_context.query->get_m_NrOfAllUser(&count))) count = 0;
  const bool showInactive = m_showInactive->isChecked();
  auto displayName = [&](int i) {
    CComBSTR since;
    // An inactivity date that can't be read is passed on as an empty text.
    if (FAILED(m_context.query->get_m_AllUserInaktivitaetsdatum(i, &since))) since = CComBSTR();
    return usage::UserDisplayName(AllUserName(i), QString::fromStdU16String(std::u16string(since.view())),
                                  showInactive);
  };
  // Rows whose user is hidden now go; rows of users newly shown come in, in order.
  for (int row = m_users->GetItemCount() - 1; row >= 0; --row)
    if (displayName(m_users->item(row)->data(kUserIndexRole).toInt()).isEmpty()) delete m_users->takeItem(row);
  for (int i = 0; i < count; ++i) {
    const QString name = displayName(i);
    if (name.isEmpty()) continue;
    bool present = false;
    for (int row = 0; row < m_users->GetItemCount() && !present; ++row)
      present = m_users->item(row)->data(kUserIndexRole).toInt() == i;
    if (present) continue;
    int at = 0;
    while (at < m_users->GetItemCount() && QString::localeAwareCompare(m_users->GetItemText(at), name) <= 0) ++at;
    // The index is stored on the row that InsertItem returns, so that it lands on the new row even
    // if that differs from the position asked for.
    at = m_users->InsertItem(at, name);
    m_users->item(at)->setData(kUserIndexRole, i);
  }
  // Added or removed rows can change whether all are checked and whether Go has any user left.
  OnUserCheckChanged();
}

void CUsageQueryWnd::InitPeriods() { usage::InitPeriods(*m_band, m_context.query, m_context.times); }

// The row numbers hold only until the list changes, so callers fetch them anew and don't keep
// them.
std::vector<int> CUsageQueryWnd::CheckedRows() const {
  std::vector<int> rows;
  for (int i = 0; i < m_users->GetItemCount(); ++i)
    if (m_users->GetCheck(i)) rows.push_back(i);
  return rows;
}

void CUsageQueryWnd::UpdateGo() { m_go->setEnabled(!m_running && !CheckedRows().empty()); }

void CUsageQueryWnd::OnUserCheckChanged() {
  const std::vector<int> checked = CheckedRows();
  // Starts as false for an empty selection, because the loop below would otherwise leave it true
  // with no user checked. A cost centre can be chosen only while each checked row is the own user.
  bool onlyOwn = !checked.empty();
  for (int row : checked) onlyOwn = onlyOwn && m_users->GetItemText(row) == m_context.ownUser;
  m_costCentre->setEnabled(onlyOwn);
  // Separate records make sense from two users on. A tick may remain on the disabled box, so
  // RefreshUserCombo tests both states.
  m_perUser->setEnabled(checked.size() > 1);
  // The row count is tested first, since in an empty list 0 checked of 0 rows would pass as all.
  m_selectAll->setChecked(m_users->GetItemCount() > 0 &&
                          static_cast<int>(checked.size()) == m_users->GetItemCount());
  UpdateGo();
}

void CUsageQueryWnd::OnShowInactive() { FillUserList(); }

void CUsageQueryWnd::OnSelectAllUsers() {
  m_users->SetCheck(-1, m_selectAll->isChecked());
  OnUserCheckChanged();
}

void CUsageQueryWnd::ShowHeaders() {
  m_dayHeader->setPlainText(S(m_connectTime->isChecked() ? ids::DayHeaderConnect : ids::DayHeader));
  m_docHeader->setPlainText(S(ids::DocHeader));
}

void CUsageQueryWnd::OnConnectTime() {
  // Saved even when no query follows, so the next window starts with the same choice.
  FrameServices().PutBool(kOptionConnectTime, m_connectTime->isChecked());
  ShowHeaders();
  // The lines are formatted with or without the column: the query runs again.
  if (m_hadResult && !m_running) OnGo();
}

bool CUsageQueryWnd::ApplyPeriod() { return usage::ApplyPeriod(this, *m_band, m_context.query); }

usage::CostCentreChoice CUsageQueryWnd::ChosenCostCentre() const {
  const QString text = m_costCentre->currentText();
  // A disabled cost centre box counts as all usage, whatever text it still shows. The result is an
  // empty name with all true for all usage, an empty name with all false for usage without a cost
  // centre, and the name with all false for a named one.
  if (!m_costCentre->isEnabled() || text == S(ids::AllUsage)) return {QString(), true};
  if (text == S(ids::WithoutCostCentre)) return {QString(), false};
  return {text, false};
}

void CUsageQueryWnd::RefreshUserCombo() {
  // The mode is fixed here for the whole Go. QuerySets and OnUserComboSelection read the member
  // and not the box, so a later click on the box does not change how the present records are
  // treated.
  m_perUserMode = m_perUser->isEnabled() && m_perUser->isChecked();
  m_displayedUser->clear();
  m_displayedUser->setEnabled(m_perUserMode);
  m_displayedLabel->setEnabled(m_perUserMode);
  if (!m_perUserMode) return;
  bool first = true;
  for (int row : CheckedRows()) {
    m_displayedUser->AddOrUpdate(m_users->GetItemText(row), m_context.ownUser, kNoPicture, 0);
    // The first checked user is preselected, in line with OnAnswer, which starts by showing the
    // first record.
    if (first) m_displayedUser->SelectSuchvorlage(m_users->GetItemText(row), m_context.ownUser);
    first = false;
  }
}

// Three checked users A, B and C give three sets of one user each in per-user mode, and otherwise
// one set with three names and the text "A, B, C". It relies on m_perUserMode, so RefreshUserCombo
// has to run before it.
std::vector<usage::QueryUsers> CUsageQueryWnd::QuerySets() const {
  std::vector<usage::QueryUsers> sets;
  const std::vector<int> rows = CheckedRows();
  auto add = [&](const std::vector<int>& members) {
    usage::QueryUsers set;
    QStringList texts;
    for (int row : members) {
      // The query gets the middleware's name, found through the stored index, while the report
      // shows the row's display text.
      set.names.push_back(AllUserName(m_users->item(row)->data(kUserIndexRole).toInt()));
      texts << m_users->GetItemText(row);
    }
    set.text = texts.join(QStringLiteral(", "));
    // With no row checked the joined text is empty and no set is added, which OnGo takes as
    // nothing to ask.
    if (!set.text.isEmpty()) sets.push_back(std::move(set));
  };
  if (m_perUserMode)
    for (int row : rows) add({row});
  else add(rows);
  return sets;
}

void CUsageQueryWnd::OnGo() {
  if (!m_context.query || m_running) return;
  // The application's one query object may still serve the query of a
  // closed window: neither its period nor the report shown changes before
  // the object is this window's.
  usage::QueryClaim claim = usage::ClaimForGo(this, m_context.query.p);
  // ApplyPeriod writes to the shared query object, so it may run only once the claim is held. A
  // return here or further down drops the claim and frees the object again.
  if (!claim || !ApplyPeriod()) return;
  const QString minDate = usage::QueryText(m_context.query, &IZavRechercheVD::get_m_MinDatum);
  const QString today = usage::QueryText(m_context.query, &IZavRechercheVD::get_m_AktuellesDatum);
  const QString from = usage::QueryText(m_context.query, &IZavRechercheVD::get_m_From);
  const QString until = usage::QueryText(m_context.query, &IZavRechercheVD::get_m_Until);
  // YYYYMMDD texts compare in calendar order: an earliest date of 20200101 refuses a start of
  // 20191231. In the same way, a current date of 20240115 refuses an end of 20240116 below.
  if (minDate > from) {
    zui::messageBox(this, usage::DateMessage(ids::FromOnly, minDate), QString(), MB_OK | MB_ICONINFORMATION);
    return;
  }
  if (today < until) {
    zui::messageBox(this, usage::DateMessage(ids::UntilOnly, today), QString(), MB_OK | MB_ICONINFORMATION);
    return;
  }
  const usage::CostCentreChoice costCentre = ChosenCostCentre();
  // Comes after the period checks, so a Go refused for its dates leaves the present records
  // available to copy and print.
  m_records.clear();
  RefreshUserCombo();
  const std::vector<usage::QueryUsers> sets = QuerySets();
  if (sets.empty()) return;
  // Kept with the records because a later Go writes its period to the query object before its
  // dates are checked, and may then be refused.
  m_recordsPeriod = {from, until};
  // Sets and cost centre go to the worker as copies, so it does not need the window's controls,
  // which may be gone before the query ends.
  usage::StartQuery(this, std::move(claim), m_context.query, m_context.start, WM_USAGE_ANSWER, {m_running, m_generation, [this] { UpdateGo(); }},
                    [sets, costCentre](const CComPtr<IZavRechercheVDBD>& query) { return usage::RunUsageQueries(query, sets, costCentre); });
}

LRESULT CUsageQueryWnd::onAppMessage(zui::AppMessage& message) {
  switch (message.message) {
    case WM_CHECKLIST_CHANGED:
      // The list's control id is in the low 16 bits of wParam; notices from a list with another id
      // are accepted but change nothing.
      if ((message.wParam & 0xFFFF) == 1164) OnUserCheckChanged();
      return 1;
    case WM_SV_COMBO_CHANGED:
      // Both combo boxes can send this notice, so the sender is told by its address; a change of
      // the cost centre needs no action until the next Go.
      if (message.wParam == reinterpret_cast<WPARAM>(m_displayedUser)) OnUserComboSelection();
      return 1;
    case WM_USAGE_ANSWER: OnAnswer(message); return 1;
    default: return 0;
  }
}

void CUsageQueryWnd::OnAnswer(zui::AppMessage& message) {
  if (message.wParam != m_generation) return; // an older Go's answer
  m_running = false;
  // Done before the payload is tested, so Go is freed also when the answer carries nothing.
  UpdateGo();
  const auto* answer = message.payloadAs<usage::UsageAnswer>();
  if (!answer) return;
  const bool connectTime = m_connectTime->isChecked();
  for (const usage::QueryOutcome& outcome : answer->outcomes)
    if (outcome.result) m_records.push_back(usage::BuildRecord(*outcome.result, outcome.users, connectTime));
  if (!m_records.empty()) {
    m_hadResult = true;
    m_copy->setEnabled(true);
    m_copyAll->setEnabled(true);
    m_print->setEnabled(true);
  }
  // With no records this shows the no-record text, as index 0 is then out of range.
  ShowRecord(0);
  AppServices().TimestampLog(QStringLiteral("Usage report shows %1 records").arg(m_records.size()));
  // Comes last, so results gathered before the failure are already on view behind the message.
  if (!answer->error.isEmpty()) zui::messageBox(this, answer->error, QString(), MB_OK | MB_ICONERROR);
}

void CUsageQueryWnd::ShowRecord(int index) {
  // Negative or too large indexes are allowed and mean that there is nothing to show;
  // OnUserComboSelection passes -1 on purpose. m_shown then keeps its earlier value.
  if (index < 0 || static_cast<std::size_t>(index) >= m_records.size()) {
    // Nothing to show: the lines say so, the sums are emptied.
    m_dayLines->setPlainText(S(ids::NoRecord));
    m_docLines->setPlainText(S(ids::NoRecord));
    m_daySum->clear();
    m_docSum->clear();
    return;
  }
  m_shown = index;
  const usage::UsageReportRecord& r = m_records[static_cast<std::size_t>(index)];
  m_dayLines->setPlainText(r.dayLines);
  m_docLines->setPlainText(r.documentLines);
  m_daySum->setPlainText(r.daySum);
  m_docSum->setPlainText(r.documentSum);
}

void CUsageQueryWnd::OnUserComboSelection() {
  if (!m_perUserMode) return;
  const QString text = m_displayedUser->GetCurSuchvorlage();
  if (text.isEmpty()) return;
  for (std::size_t i = 0; i < m_records.size(); ++i)
    if (m_records[i].users == text) {
      ShowRecord(static_cast<int>(i));
      return;
    }
  ShowRecord(-1);
}

// Collects what the report heads need. The customer text is read from the query at the time of the
// call, and the connect time choice comes from the box as it stands then.
usage::ReportQuery CUsageQueryWnd::QueryForHead() const {
  usage::ReportQuery q;
  q.present = m_context.query != nullptr;
  if (q.present) {
    q.kunde = usage::QueryText(m_context.query, &IZavRechercheVD::get_m_Kunde);
    // The period the records were asked for, not one a later Go refused.
    q.from = m_recordsPeriod.first;
    q.until = m_recordsPeriod.second;
  }
  q.oxa = m_context.oxa;
  q.connectTime = m_connectTime->isChecked();
  return q;
}

void CUsageQueryWnd::Copy(int index) {
  if (m_records.empty()) return;
  std::unique_ptr<QMimeData> data;
  // The CSV form gets plain text with the separator from the context. The other form marks up its
  // heads first, with the same line break that is then passed to the report builder.
  if (m_csv->isChecked()) {
    const usage::ReportHead head = usage::BuildCsvHead(QueryForHead(), m_context.csvSeparator);
    data = usage::CsvReportMime(usage::BuildCsvReport(head, m_records, index, m_context.oxa, m_context.csvSeparator));
  } else {
    usage::ReportHead head = usage::BuildTextHead(QueryForHead());
    const QString nl = usage::MarkupBreak();
    head.head = usage::MarkupHead(head.head, nl);
    head.dayHeader = usage::MarkupHead(head.dayHeader, nl);
    head.documentHeader = usage::MarkupHead(head.documentHeader, nl);
    data = usage::MarkedUpReportMime(usage::BuildTextReport(head, m_records, index, m_context.oxa, true, nl,
                                                            usage::MarkupColumnsOn(), usage::MarkupColumnsOff()));
  }
  if (m_context.clipboard) m_context.clipboard(std::move(data));
  else PutOnClipboard(std::move(data));
}

void CUsageQueryWnd::OnPrint() {
  if (m_records.empty()) return;
  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName(QStringLiteral("Verbrauchsauskunft"));
  // With a chooser from the context no dialog opens, and the margins below are zero instead of the
  // saved ones.
  const bool chosen = m_context.choosePrinter ? m_context.choosePrinter(printer) : ChooseUsagePrinter(printer, this);
  if (!chosen) return;
  if (!printer.isValid()) {
    zui::messageBox(this, ids::PrinterFailed, MB_OK | MB_ICONERROR);
    return;
  }
  usage::ReportHead head = usage::BuildTextHead(QueryForHead());
  const QString nl = usage::MarkupBreak();
  head.head = usage::MarkupHead(head.head, nl);
  // Paper shows the header with its blanks, aligned over the columns.
  if (!m_context.oxa) head.dayHeader = S(m_connectTime->isChecked() ? ids::DayHeaderConnect : ids::DayHeader);
  head.documentHeader = S(ids::DocHeader);
  std::vector<QString> texts;
  for (std::size_t i = 0; i < m_records.size(); ++i)
    texts.push_back(usage::BuildTextReport(head, m_records, static_cast<int>(i), m_context.oxa, false, nl,
                                           usage::MarkupColumnsOn(), usage::MarkupColumnsOff()));
  const zui::Rect margins = m_context.choosePrinter ? zui::Rect{} : UsagePrintMargins();
  if (!usage::PrintReportTexts(printer, texts, margins)) zui::messageBox(this, ids::DocumentFailed, MB_OK | MB_ICONERROR);
}

void CUsageQueryWnd::FitFields() {
  // The document lines choose the size; the other fields follow it.
  const int index = m_docLines->GetFontIndex();
  for (CUQEdit* field : {m_dayHeader, m_dayLines, m_daySum, m_docHeader, m_docSum}) field->SetFixedFontIndex(index);
}

void CUsageQueryWnd::resizeEvent(QResizeEvent* event) {
  CDialogX::resizeEvent(event);
  // m_docLines is null until BuildControls has made it; a resize before that is left to the base
  // class alone.
  if (m_docLines) FitFields();
}
