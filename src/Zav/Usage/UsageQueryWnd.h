#pragma once
// The usage and cost report window: the users of the signed-in customer, a
// cost centre and a period are chosen; Go runs the usage query on a worker
// (one query per user in per-user mode, in turn) and shows per day and per
// database what was used, with sums; Copy, Copy all and Print give the
// report as RTF and text or as CSV, and on paper.
#include "Controls/dialogs/DialogX.h"
#include "Output/BackgroundWork.h"
#include "Usage/UsageQueries.h"
#include "Usage/UsageReportFormat.h"
#include "app/helpers/DateTimeTexts.h"
#include "uikit/AppMessage.h"
#include "uikit/Geometry.h"

#include <QString>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class CCheckListCtrl;
class CSuchvorlageComboBox;
class CUQEdit;
class CZavZeitbandCtrlDlg;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMimeData;
class QPrinter;
class QPushButton;

// What the window needs of the program, filled by whoever opens it.
struct UsageWindowContext {
  CComPtr<IZavRechercheVDBD> query; // null: the window says so and still opens
  QString ownUser;
  std::vector<QString> costCentres;
  QString csvSeparator = QStringLiteral("\t");
  bool oxa = false; // the edition without a day part
  // Where the period's times come from.
  SuchzeitSource times = DefaultSuchzeitSource();
  // Where the queries run (empty: a thread of their own).
  BackgroundStarter start;
  // The clipboard (tests catch the data here); empty: the system clipboard.
  std::function<void(std::unique_ptr<QMimeData>)> clipboard;
  // Asks for the printer; false cancels. Empty: the print dialog.
  std::function<bool(QPrinter&)> choosePrinter;
};

class CUsageQueryWnd : public CDialogX, public zui::AppMessageHandler {
  Q_OBJECT
 public:
  static constexpr UINT IDD = 164;
  static constexpr int kHelpContext = 0x21019;

  explicit CUsageQueryWnd(UsageWindowContext context, QWidget* parent = nullptr);
  ~CUsageQueryWnd() override;

  LRESULT onAppMessage(zui::AppMessage& message) override;

  void OnGo();
  void OnCopy() { Copy(m_shown); }
  void OnCopyAll() { Copy(-1); }
  void OnPrint();

  // What tests and the program read.
  CCheckListCtrl* UserList() const { return m_users; }
  CSuchvorlageComboBox* CostCentreBox() const { return m_costCentre; }
  CSuchvorlageComboBox* DisplayedUserBox() const { return m_displayedUser; }
  CZavZeitbandCtrlDlg* TimeBand() const { return m_band; }
  QCheckBox* ShowInactiveCheck() const { return m_showInactive; }
  QCheckBox* PerUserCheck() const { return m_perUser; }
  QCheckBox* ConnectTimeCheck() const { return m_connectTime; }
  QCheckBox* CsvCheck() const { return m_csv; }
  QCheckBox* SelectAllCheck() const { return m_selectAll; }
  QPushButton* GoButton() const { return m_go; }
  QPushButton* CopyButton() const { return m_copy; }
  QPushButton* CopyAllButton() const { return m_copyAll; }
  QPushButton* PrintButton() const { return m_print; }
  CUQEdit* Field(int id) const;
  QString Headline() const;
  const std::vector<usage::UsageReportRecord>& Records() const { return m_records; }
  int ShownRecord() const { return m_shown; }
  bool Running() const { return m_running; }

 private:
  static constexpr UINT WM_USAGE_ANSWER = 0xA5E1;

  void BuildControls();
  void FillUserList();
  void InitPeriods();
  void OnUserCheckChanged();
  void OnUserComboSelection();
  void OnConnectTime();
  void OnShowInactive();
  void OnSelectAllUsers();
  bool ApplyPeriod();
  usage::CostCentreChoice ChosenCostCentre() const;
  void RefreshUserCombo();
  std::vector<usage::QueryUsers> QuerySets() const;
  void OnAnswer(zui::AppMessage& message);
  void ShowRecord(int index);
  void ShowHeaders();
  void FitFields();
  void UpdateGo();
  usage::ReportQuery QueryForHead() const;
  void Copy(int index);
  std::vector<int> CheckedRows() const;
  QString AllUserName(int index) const;

  void resizeEvent(QResizeEvent* event) override;

  UsageWindowContext m_context;
  std::vector<usage::UsageReportRecord> m_records;
  std::pair<QString, QString> m_recordsPeriod; // from and until of the records' Go
  int m_shown = 0;
  bool m_perUserMode = false;
  bool m_running = false;
  bool m_hadResult = false;
  WPARAM m_generation = 0;
  // Children of the window.
  QLineEdit* m_headline = nullptr;
  QCheckBox* m_showInactive = nullptr;
  QCheckBox* m_selectAll = nullptr;
  CCheckListCtrl* m_users = nullptr;
  QLabel* m_costLabel = nullptr;
  CSuchvorlageComboBox* m_costCentre = nullptr;
  CZavZeitbandCtrlDlg* m_band = nullptr;
  QCheckBox* m_perUser = nullptr;
  QLabel* m_displayedLabel = nullptr;
  CSuchvorlageComboBox* m_displayedUser = nullptr;
  QCheckBox* m_connectTime = nullptr;
  QCheckBox* m_csv = nullptr;
  CUQEdit* m_dayHeader = nullptr;
  CUQEdit* m_dayLines = nullptr;
  CUQEdit* m_daySum = nullptr;
  CUQEdit* m_docHeader = nullptr;
  CUQEdit* m_docLines = nullptr;
  CUQEdit* m_docSum = nullptr;
  QPushButton* m_go = nullptr;
  QPushButton* m_copy = nullptr;
  QPushButton* m_copyAll = nullptr;
  QPushButton* m_print = nullptr;
  QPushButton* m_close = nullptr;
};

// The INI's separator of the CSV copy, "\t", "\r" and "\n" written out.
QString UsageCsvSeparator();
// The print margins of the settings (hundredths of a millimetre).
zui::Rect UsagePrintMargins();
// Puts the data on the system clipboard.
void PutOnClipboard(std::unique_ptr<QMimeData> data);
// The print dialog without page range, selection and print to file; false on Cancel.
bool ChooseUsagePrinter(QPrinter& printer, QWidget* parent);
