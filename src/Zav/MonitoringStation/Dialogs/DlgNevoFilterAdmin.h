#pragma once
// "Filter verwalten": the station's automatic filters, each copying or moving
// matching incoming messages into one of the station's named folders. The
// grid edits a copy of the list; the list object itself is read, changed and
// saved only on the station's runner, and only OK writes anything. A failed
// save keeps the dialog open on the same list object, so a second OK goes on
// from what the first one left.
#include "MonitoringStation/StationJobs.h"
#include "platform/UserNotify.h"
#include "uikit/AppMessage.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <vector>

class QLabel;
class QPushButton;
class QStandardItem;
class QStandardItemModel;
class QTreeView;
struct IZavNevoAutomaticFilterList;

constexpr UINT WM_NEVO_FILTERNAME_VALIDATED = 0xA283; // wParam: the record's serial; payload the name
constexpr UINT WM_NEVO_FILTERS_LOADED = 0xA62D;      // payload StationResult<NevoFilterLoad>
constexpr UINT WM_NEVO_FILTERS_SAVED = 0xA62E;       // payload StationResult<NevoFilterSave>

// One filter as a grid row holds it. listIndex: its place in the list
// object, -1 for a row whose filter does not exist yet.
struct NevoFilterRow {
  QString name, term, folder;
  bool toInbox = true; // the inverse of the filter's exclude-from-inbox flag
  bool active = false;
  LONG listIndex = -1;
};

// What the opening job reads: the list's filters and the named folders.
struct NevoFilterLoad {
  CComPtr<IZavNevoAutomaticFilterList> list;
  std::vector<NevoFilterRow> rows;
  QStringList folders;
};

// What a save job answers: every row's list index afterwards (created
// filters have one now) and whether the server took all of it.
struct NevoFilterSave {
  std::vector<LONG> indexes;
  bool saved = false;
};

// The names of the station's named folders: the monitoring searches from
// index 3 on (the inbox pair and the completed list are no filter's target).
// Runner only: it reads the middleware's folder objects.
QStringList NevoNamedFolders(IZavNevoConnection* station);

// Applies the deletions (list indexes, each as it was when its row went,
// the stored filter's own name taken from the list) and the rows to the
// list, then saves it. Runner only.
NevoFilterSave SaveNevoFilters(IZavNevoAutomaticFilterList* list, const std::vector<LONG>& deletions,
                               const std::vector<NevoFilterRow>& rows);

class CDlgNevoFilterAdmin : public QDialog, public zui::AppMessageHandler {
  Q_OBJECT
 public:
  static constexpr UINT IDD = 1075, IDC_GRID = 100, IDC_INSERT = 1716, IDC_DELETE = 1717;
  // Grid columns as shown; the model keeps the same order.
  enum Column { ColName = 0, ColTerm = 1, ColFolder = 2, ColToInbox = 3, ColActive = 4, ColumnCount = 5 };

  CDlgNevoFilterAdmin(IZavNevoConnection* station, CStationJobs& jobs, QWidget* parent = nullptr);
  ~CDlgNevoFilterAdmin() override;

  // IDOK after a successful save, IDCANCEL otherwise.
  int DoModal() { return exec() == QDialog::Accepted ? IDOK : IDCANCEL; }

  void OnInsert();
  void OnDelete();
  // OK: every row checked in the order the rows were added, then the save on the runner.
  void accept() override;

  // The rows in the order they were added (the grid's sorting aside).
  std::vector<NevoFilterRow> Rows() const;
  // Deletions that the next save applies to the list (their list indexes).
  const std::vector<LONG>& PendingDeletions() const { return m_deletions; }
  const QStringList& FolderNames() const { return m_folders; }
  bool Loading() const { return m_loading; }
  bool Saving() const { return m_saving; }
  // The row of the record added as the n-th (0-based), -1 when it is gone.
  int RowOfRecord(int added) const;

  QTreeView* Grid() const { return m_grid; }
  QStandardItemModel* Model() const { return m_model; }
  QPushButton* InsertButton() const { return m_insert; }
  QPushButton* DeleteButton() const { return m_delete; }
  QPushButton* OkButton() const { return m_ok; }

  LRESULT onAppMessage(zui::AppMessage& message) override;

 private:
  void AddRecord(const NevoFilterRow& row);
  void OnItemChanged(QStandardItem* item);
  void OnNameValidated(int serial, const QString& name);
  void OpenCell(int row, int column);
  void UpdateButtons();
  void ShowLoaded(NevoFilterLoad& load);
  int RowOfSerial(int serial) const;
  std::vector<int> RowsInAddedOrder() const;
  NevoFilterRow RowAt(int row) const;

  CComPtr<IZavNevoConnection> m_station;
  CStationJobs& m_jobs;
  CComPtr<IZavNevoAutomaticFilterList> m_list; // touched on the runner only
  QTreeView* m_grid = nullptr;
  QStandardItemModel* m_model = nullptr;
  QLabel* m_status = nullptr;
  QPushButton* m_insert = nullptr;
  QPushButton* m_delete = nullptr;
  QPushButton* m_ok = nullptr;
  QPushButton* m_cancel = nullptr;
  QStringList m_folders;
  std::vector<LONG> m_deletions;
  unsigned m_generation = 1;
  int m_nextSerial = 0;
  int m_filling = 0;
  bool m_loading = false;
  bool m_saving = false;
};
