#pragma once
// "Nachrichteneingang verwalten": the profiles that feed the station's inbox,
// each a search term over sources chosen in the program's source tree, and
// "Nevo Profil-Eigenschaften", one profile's term and sources. The server
// calls (loading the list, the term check, the favourites, the save) run on
// the station's runner; the profile objects are the list's local copies and
// are changed on the user-interface thread only while no job holds them.
// Only the administration dialog's OK saves the list; favourites are stored
// at once.
#include "Dialogs/FavoritDlg.h" // the name check its tests reach through this header
#include "MonitoringStation/StationJobs.h"
#include "SearchControls/SourceCatalogue.h"
#include "SearchControls/ZavThemenQuellenAuswahlDlg.h"
#include "middleware/interfaces/IZavConnection.h"
#include "middleware/interfaces/IZavNevoProfile.h"
#include "middleware/interfaces/IZavRecherche.h"
#include "platform/UserNotify.h"
#include "uikit/AppMessage.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class CSourceArea;
class QLineEdit;
class QPushButton;
class QTreeWidget;

constexpr UINT WM_NEVO_PROFILES_LOADED = 0xA62F; // payload StationResult<NevoProfileLoad>
constexpr UINT WM_NEVO_PROFILES_SAVED = 0xA630;  // payload StationResult<QString>: the refusal's text, empty when saved
constexpr UINT WM_NEVO_TERM_CHECKED = 0xA631;    // payload StationResult<NevoTermCheck>
constexpr UINT WM_NEVO_FAVOURITE_DONE = 0xA632;  // payload StationResult<QString>: the refusal's text, empty when done

// A profile's source codes in source order, joined by "," without blanks.
QString NevoProfileSources(IZavNevoProfile* profile);

// The last error the connection reported, empty when none.
QString NevoConnectionError(IZavConnection* connection);

struct NevoProfileLoad {
  CComPtr<IZavNevoProfileList> list;
  CComPtr<IZavRecherche> agency; // the main connection's agency search
};

struct NevoTermCheck {
  LONG position = 0; // 0: the term is valid; else the character position (from 1) of the error
  QString error;
};

class CDlgNevoProfileProperties : public QDialog, public zui::AppMessageHandler, public IFavouriteOwner {
  Q_OBJECT
 public:
  static constexpr UINT IDD = 1077, IDC_TERM = 1725, IDC_SOURCES = 1058;

  // agency: the search whose topic tree, favourites and templates the dialog uses.
  CDlgNevoProfileProperties(IZavRecherche* agency, IZavConnection* main, CSourceTreeCache& trees,
                            CStationJobs& jobs, QWidget* parent = nullptr);
  ~CDlgNevoProfileProperties() override;

  // Either the profile to edit, or the list a new profile is created in at OK.
  CComPtr<IZavNevoProfile> m_pProfile;
  CComPtr<IZavNevoProfileList> m_pProfileList;

  // Shows the profile's values (the dialog's opening; DoModal runs it).
  void Init();
  int DoModal();
  // OK: a source must be chosen (882), the term is checked on the runner;
  // an invalid one shows the server's text with the caret at its place.
  void accept() override;
  // Cancel: the profile gets its values back from the copy taken at the opening.
  void reject() override;
  bool SaveAsFavorit(const QString& name, bool typed) override;
  bool DeleteFavorit(int index);

  LONG CreatedIndex() const { return m_createdIndex; }
  bool Busy() const { return m_busy; }
  QLineEdit* TermEdit() const { return m_term; }
  CSourceArea* Sources() const { return m_sources; }
  QPushButton* OkButton() const { return m_ok; }

  LRESULT onAppMessage(zui::AppMessage& message) override;

 private:
  void SetBusy(bool busy);
  void RefreshFavorites();
  void TakeValues();
  bool StartFavouriteJob(std::function<ErrorLevel()> work, UINT refusedText);

  CComPtr<IZavRecherche> m_agency;
  CComPtr<IZavConnection> m_main;
  CStationJobs& m_jobs;
  CComPtr<IZavNevoProfile> m_backup;
  QString m_strSuchbegriff;
  LONG m_createdIndex = -1;
  CSourceArea* m_sources = nullptr;
  QLineEdit* m_term = nullptr;
  QPushButton* m_ok = nullptr;
  QPushButton* m_cancel = nullptr;
  unsigned m_generation = 1;
  UINT m_favouriteRefusal = 0;
  bool m_busy = false;
};

class CDlgNevoProfileAdmin : public QDialog, public zui::AppMessageHandler {
  Q_OBJECT
 public:
  static constexpr UINT IDD = 1076, IDC_LIST = 1721, IDC_INSERT = 1722, IDC_DELETE = 1723, IDC_EDIT = 1725;

  // kostenstelle: the user's cost centre, for an agency search made when the main connection has none.
  CDlgNevoProfileAdmin(IZavNevoConnection* station, IZavConnection* main, const QString& kostenstelle,
                       CStationJobs& jobs, QWidget* parent = nullptr);
  ~CDlgNevoProfileAdmin() override;

  int DoModal() { return exec() == QDialog::Accepted ? IDOK : IDCANCEL; }
  void OnInsert();
  void OnDelete();
  void EditSelected();
  // OK saves the list on the runner; a refused save keeps the dialog open.
  void accept() override;
  void FillList();

  // How a properties dialog runs (tests answer it); unset: DoModal.
  std::function<int(CDlgNevoProfileProperties&)> runProperties;

  bool Loading() const { return m_loading; }
  bool Saving() const { return m_saving; }
  IZavNevoProfileList* ProfileList() const { return m_list; }
  IZavRecherche* Agency() const { return m_agency; }
  QTreeWidget* List() const { return m_listView; }

  LRESULT onAppMessage(zui::AppMessage& message) override;

 private:
  int RunProperties(CDlgNevoProfileProperties& dialog);
  void UpdateButtons();
  void SetRow(int row, IZavNevoProfile* profile);

  CComPtr<IZavNevoConnection> m_station;
  CComPtr<IZavConnection> m_main;
  CStationJobs& m_jobs;
  CSourceTreeCache m_trees;
  CComPtr<IZavNevoProfileList> m_list;
  CComPtr<IZavRecherche> m_agency;
  QTreeWidget* m_listView = nullptr;
  QPushButton* m_insert = nullptr;
  QPushButton* m_delete = nullptr;
  QPushButton* m_edit = nullptr;
  QPushButton* m_ok = nullptr;
  QPushButton* m_cancel = nullptr;
  unsigned m_generation = 1;
  bool m_loading = false;
  bool m_saving = false;
};
