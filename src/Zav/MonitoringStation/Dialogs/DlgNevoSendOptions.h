#pragma once
// "Sendeoptionen Nevo": gives one send button of the station its receiver:
// another station, a colleague, an e-mail address or an editorial user (in
// the Kiv edition an editorial folder with its responsible person). The list
// shows the candidates of the chosen kind and narrows 300 ms after the last
// keystroke; a chosen row proposes the short form the button shows. OK hands
// back one receiver.
//
// The candidates and the folder tree are read on the station's runner before
// the dialog opens; the dialog itself never calls the server.
#include "MonitoringStation/Dialogs/NevoSendOptionsRules.h"
#include "MonitoringStation/Editorial/ZorbFolderFilter.h"
#include "uikit/WinDefs.h"

#include <QDialog>
#include <QString>
#include <QTimer>

#include <functional>
#include <map>
#include <vector>

class CDlgZorbFolders;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;

struct NevoSendOptionsEnvironment {
  std::vector<RecipientRecord> users;
  // (state name, address) of the station's regional recipients.
  std::vector<std::pair<QString, QString>> regions;
  // The monitoring connection's own station name: never offered.
  QString ownStation;
  // [USERTYPE] RECIPIENTEDITORSNEEDED.
  int editorsNeeded = 3;
  bool kiv = false;
  // The editorial folder tree (Kiv edition).
  std::vector<ZorbFolderEntry> zorbFolders;
  // Writes Prefs\NevoLastUsedRecipientType.
  std::function<void(int type)> storeLastType;
};

class CDlgNevoSendOptions : public QDialog {
  Q_OBJECT
 public:
  static constexpr UINT IDD = 1041;
  static constexpr int kSearchDelayMs = 300;
  static constexpr int kMaxShortForm = 50;
  static constexpr UINT IDS_NODE_NOT_SELECTED = 965, IDS_NODE_READONLY = 966;

  explicit CDlgNevoSendOptions(NevoSendOptionsEnvironment env, QWidget* parent = nullptr);
  ~CDlgNevoSendOptions() override;

  void SetSelectedRecipient(const NevoReceiver& receiver);
  void SetRecipientType(int type);
  int GetRecipientType() const { return nevo_send_options::TypeOfSendAs(m_nSendAs); }
  // The receiver after OK.
  const NevoReceiver& Result() const { return m_result; }

  // Fills the dialog as it opens (DoModal runs it; tests call it themselves).
  void InitDialog();
  int DoModal();
  void accept() override;

  // The search timer's turn (tests run it instead of waiting 300 ms).
  void OnSearchTimer();
  // A kind button clicked.
  void OnSendAs(int sendAs);
  // A click on a column's header.
  void SortByColumn(int column);

  // What tests look at.
  int SendAs() const { return m_nSendAs; }
  QTreeWidget* List() const { return m_list; }
  QLineEdit* SearchEdit() const { return m_search; }
  QLineEdit* ShortFormEdit() const { return m_shortForm; }
  QLineEdit* ResponsibleEdit() const { return m_responsible; }
  QRadioButton* KindButton(int sendAs) const { return m_kinds[sendAs]; }
  QGroupBox* KindBox() const { return m_kindBox; }
  QPushButton* OkButton() const { return m_ok; }
  QLabel* KindLabel() const { return m_kindLabel; }
  CDlgZorbFolders* Folders() const { return m_folders; }
  const QTimer& SearchTimer() const { return m_searchTimer; }
  // The receiver of a row (the row keeps the candidate's index).
  const NevoReceiver* RowReceiver(int row) const;

 private:
  bool KivZorb() const { return m_env.kiv && m_nSendAs == nevo_send_options::kZorb; }
  void FillRecipientList(const QString& filter);
  void UpdateShortForm();
  void SetSendAsLabels();
  void ArrangeSendAsButtons();
  void ShowKindControls();
  bool AcceptKivFolder();

  NevoSendOptionsEnvironment m_env;
  int m_nSendAs = nevo_send_options::kZav;
  QString m_strSearch, m_strShortForm, m_strResponsible;
  NevoReceiver m_result;
  std::vector<NevoReceiver> m_candidates;
  // The editorial editors by their lower-case display name (the responsible person).
  std::map<QString, RecipientRecord> m_responsibleMap;
  int m_nSortColumn = -1;
  bool m_bSortAscending = false;
  bool m_bInitDone = false;
  QTimer m_searchTimer;

  QGroupBox* m_kindBox;
  QRadioButton* m_kinds[4];
  QLabel* m_kindLabel;
  QLineEdit* m_search;
  QTreeWidget* m_list;
  QLabel* m_shortFormLabel;
  QLineEdit* m_shortForm;
  QLabel* m_responsibleLabel;
  QLineEdit* m_responsible;
  QPushButton* m_ok;
  QPushButton* m_cancel;
  CDlgZorbFolders* m_folders = nullptr;
};
