#pragma once
// The administration of the user's search templates with their alarms and
// digests, one section per product (news agencies, all sources, events)
// and one of watched messages. Every row edits a copy of its template; only
// "Save changes" writes to the server, and a changed template is saved
// before its stored form is deleted, so that no template is lost.
#ifndef Q_MOC_RUN // C++20 that moc cannot read; moc needs nothing of it
#include "middleware/interfaces/IZavRecherche.h"
#include "middleware/interfaces/IZavSuchvorlage.h"
#endif
#include "Templates/TemplateWork.h"
#include "uikit/AppMessage.h"

#include <QDialog>
#include <QStringList>

#include <map>
#include <vector>

class CSVAdminHeaderDlg;
class CAlarmSettingsDlg;
class CZavListControl;
class CZavListEntry;
class CZavListEntryItem;
class QLabel;
class QPushButton;
class QVBoxLayout;

class CSVAdminDlg : public QDialog, public zui::AppMessageHandler {
  Q_OBJECT
 public:
  static constexpr UINT kAgenturen = 1330, kAlleQuellen = 1331, kTermine = 1332, kWatchThis = 1333;
  // Cell keys of a template row.
  static constexpr UINT kName = 241, kTerm = 242, kSources = 243, kPeriod = 244, kEdit = 245, kAlarm = 247, kEmail = 248,
                        kEmailFullText = 256, kSms = 250, kPush = 59142, kDigest = 255, kDigestSettings = 249,
                        kAlarmSettings = 292;
  static constexpr UINT kIconImage = 912;
  static constexpr UINT kWatchCheck = 298, kWatchKey = 294, kWatchTitle = 295, kWatchSource = 296, kWatchTime = 297;

  explicit CSVAdminDlg(QWidget* parent);
  ~CSVAdminDlg() override;

  // Starts writing the changes on a worker of the template services, the
  // controls greyed meanwhile; false when a check stopped it (nothing
  // written) or no worker started. The answer comes back as a message:
  // Saved() then tells that the save went through; a failure (a template
  // refused, or the call failed) shows the server's text and keeps the
  // dialog with the user's changes.
  bool SaveChanges();
  bool IsSaving() const { return m_controls.Held(); }
  bool Saved() const { return m_saved; }
  void OnDeleteSelected();
  bool IsModified() const { return m_bModified; }

  CZavListControl* GetList(UINT section) const;
  CSVAdminHeaderDlg* GetHeader(UINT section) const;
  // The row of the template with that name in the section, −1 for none.
  int FindRow(UINT section, const QString& name) const;
  CComPtr<IZavSuchvorlage> WorkingCopy(UINT section, int row) const;
  CZavListEntryItem* Cell(UINT section, int row, UINT key) const;
  // Tells the dialog that the user changed the cell (as the list does).
  void CellChanged(CZavListEntryItem* cell) { OnItemChanged(cell); }

  void accept() override;
  void reject() override;
  // The disabled icon at the left edge, beside the delete button.
  QLabel* Icon() const { return m_Icon; }

 private:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void PlaceIcon();
  struct Pair {
    CComPtr<IZavSuchvorlage> working, stored;
    UINT section;
  };
  void AddSection(UINT section);
  void AddTemplateRow(CZavListControl* list, UINT section, IZavSuchvorlage* working);
  void AddWatchThisSection();
  LRESULT onAppMessage(zui::AppMessage& message) override;
  void OnItemChanged(CZavListEntryItem* cell);
  // The alarm panel of an all-sources row: its channels as far as the
  // template's sources and the user's rights allow.
  void AddAlarmSettingsCell(CZavListControl* list, CZavListEntry* entry, IZavSuchvorlage* working);
  void OnAlarmSettingsChanged(IZavSuchvorlage* working, CAlarmSettingsDlg& panel);
  bool CheckAlarmSettings(CZavListEntry* entry, const Pair& pair);
  // The query cells and the edit button of a row: a double click on a query
  // cell or a press of the button edits the term, sources and period.
  void OnQueryCellChanged(CZavListEntry* entry, CZavListEntryItem* cell, const Pair& pair, bool wasModified);
  // Runs the search settings dialog on a copy of the working template and
  // takes the result over; true when the template changed. confirmed: OK.
  bool EditTemplate(CZavListEntry* entry, const Pair& pair, bool& confirmed);
  // E-mail and SMS alarms only for templates of agencies alone: a source of
  // another kind switches them off, with 735.
  void CheckAlarmChannels(CZavListEntry* entry, const Pair& pair);
  // The mouse entered (or left) a cell: the query cells of its row light up together.
  void OnItemHover(CZavListEntryItem* cell, bool entered);
  void OnNameChanged(CZavListEntry* entry, CZavListEntryItem* cell, const Pair& pair);
  void OnDigestChanged(CZavListEntry* entry, CZavListEntryItem* cell, const Pair& pair);
  void OnDigestSettings(CZavListEntry* entry, const Pair& pair);
  void UpdateDigestSummary(IZavDigestfilter* filter, CZavListEntryItem* cell);
  static CComPtr<IZavDigestfilter> GetDigestfilter(const Pair& pair, bool create);
  const Pair* PairOf(IUnknown* working) const;
  CZavListEntry* EntryOf(const Pair& pair) const;
  bool IsHeaderDefault(const Pair& pair) const;
  // What a save does once the server has the changes.
  enum class SaveThen { Stay, Accept, Reject };
  // One template of a save, with what its row showed when the save started.
  struct SaveJob {
    CComPtr<IZavSuchvorlage> working, stored;
    CComPtr<IZavRecherche> recherche;
    bool listed = false;
    bool digestCell = false, digestOn = false, digestNoHits = false;
    QString digestEmail, digestFormat;
    LONG def = 0;
  };
  struct SaveContext {
    QString user;
    bool superUser = false;
    CComPtr<IZavRecherche> cross;
    QStringList watchThisToDelete;
  };
  // What the server made of the save: the texts of templates it refused, old
  // names it kept (with its word on them), and whether anything was written.
  struct SaveOutcome {
    QStringList failed, keptOld, keptOldWhy;
    QString broke; // the text of a call that broke the save off
    bool wrote = false;
  };
  bool StartSave(SaveThen then);
  // On the worker: the save's server calls.
  static QString RefusalText(const QString& name);
  static SaveOutcome WriteChanges(const std::vector<SaveJob>& jobs, const SaveContext& context);
  void SaveEnded(const SaveOutcome& outcome);
  void SaveFailed(const QString& error);
  bool CheckTemplate(const Pair& pair);
  // Another row of the section holds the template's name for the same owner:
  // saving both would make one overwrite the other on the server.
  bool NameTakenInSection(const Pair& pair) const;
  void FitList(CZavListControl* list);

  std::map<UINT, CComPtr<IZavRecherche>> m_Recherchen;
  std::map<UINT, CZavListControl*> m_ListControls;
  std::map<UINT, CSVAdminHeaderDlg*> m_HeaderDlgs;
  std::vector<Pair> m_StoredTemplates;
  QStringList m_WatchThisToDelete;
  QString m_strUserEmail;
  bool m_bInitialised = false;
  bool m_bModified = false;
  QVBoxLayout* m_sections;
  QPushButton* m_Delete = nullptr;
  QWidget* m_scroll = nullptr;
  QWidget* m_buttons = nullptr;
  CTemplateStepControls m_controls;
  WPARAM m_saveStep = 0;
  SaveThen m_saveThen = SaveThen::Stay;
  bool m_saved = false;
  // A save of this dialog wrote to the server (even one refused in part):
  // the callers read their templates anew however the dialog closes.
  bool m_wrote = false;
  QLabel* m_Icon = nullptr;
};
