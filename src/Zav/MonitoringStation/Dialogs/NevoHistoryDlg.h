#pragma once
// "Logbuch": the status history of one station message, in the scope the
// user picks (the current hit, its workflow, the message, the message in the
// whole editorial office). Every pick asks the server once, on the station's
// runner; an answer of an earlier pick, or one that comes after the dialog
// closed, is dropped by its generation. The message is held as its hit: each
// fetch looks up where the hit stands in the list then, since arrivals and
// moves renumber the rows while the dialog is open.
#include "MonitoringStation/StationJobs.h"
#include "middleware/interfaces/IZavSuche.h"
#include "middleware/interfaces/IZavTreffer.h"
#include "uikit/AppMessage.h"

#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QStringList>
#include <QTreeWidget>

#include <cstddef>
#include <vector>

constexpr UINT WM_NEVO_HISTORY = 0xA62C; // payload StationResult<NevoHistoryRows>

// The rows of a history: date, user, status text and note, each on one
// line; the hit they are of, found on the runner when the dialog had none.
struct NevoHistoryRows {
  std::vector<QStringList> rows;
  CComPtr<IZavTreffer> hit;
  bool gone = false; // the hit has left the list: there is nothing to ask for
};
// A log book shows at most this many entries, as the server keeps them.
constexpr std::size_t kMaxHistoryRows = 500;

// A cell's text on one line: CR LF, LF and tabs become one blank each.
QString NevoHistoryCell(QString text);
// A status as the server keeps it ("VERSENDET_NEVO NEVO2": the word, then
// whom it went to) in the session's language ("Versendet an Station NEVO2");
// a word the program does not know is shown as it came.
QString NevoStatusText(const QString& raw);
// The scope a combo text stands for (strings 774 to 777); the current hit for any other.
NevoHistoryStatus NevoHistoryScopeOf(const QString& text);

class CNevoHistoryDlg : public QDialog, public zui::AppMessageHandler {
  Q_OBJECT
 public:
  static constexpr UINT IDD = 1046, IDC_SCOPE = 1666, IDC_LIST = 1663;
  // The search that holds the hit, the hit (null: the one at hitIndex, taken
  // on the first fetch) and its index there (-1 without a hit: nothing is
  // asked); the fetches run on jobs, under the station's poller lock.
  CNevoHistoryDlg(IZavSuche* search, IZavTreffer* hit, LONG hitIndex, IZavNevoConnection* station, CStationJobs& jobs,
                  bool kiv, QWidget* parent = nullptr);
  ~CNevoHistoryDlg() override;

  int DoModal() { return exec() == QDialog::Accepted ? 1 : 2; }
  // Asks for the history of the scope chosen (the combo's change runs it).
  void OnScopeChanged();
  // Fetches asked for so far, and whether one is on its way (tests).
  int Fetches() const { return m_fetches; }
  bool Fetching() const { return m_fetching; }

  QComboBox* Scope() const { return m_scope; }
  QTreeWidget* List() const { return m_list; }

  LRESULT onAppMessage(zui::AppMessage& message) override;

 private:
  CComPtr<IZavSuche> m_pSuche;
  CComPtr<IZavTreffer> m_hit;
  LONG m_nTrefferIndex = -1;
  CComPtr<IZavNevoConnection> m_station;
  CStationJobs& m_jobs;
  QComboBox* m_scope = nullptr;
  QTreeWidget* m_list = nullptr;
  QPushButton* m_closeButton = nullptr;
  unsigned m_generation = 0;
  int m_fetches = 0;
  bool m_fetching = false;
};
