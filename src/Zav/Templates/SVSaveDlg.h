#pragma once
// Saves the current search as a named template of the user, or replaces one
// of his templates, with its sharing, its alarm channels and, for a search
// over all sources, its digest e-mail. The dialog edits a copy of the
// template: a save that fails or is cancelled leaves the caller's template
// as it was. The search center's commands "default template" (180) and
// "alert active" (181) switch their setting and save at once, showing the
// dialog only when a check stops the save.
#ifndef Q_MOC_RUN // C++20 that moc cannot read; moc needs nothing of it
#include "middleware/interfaces/IZavRecherche.h"
#include "middleware/interfaces/IZavSuchvorlage.h"
#endif

#include "Templates/TemplateWork.h"

#include <QDialog>

#include <functional>

class CDlgSVAlarmControl;
class CDlgSVDigestControl;
class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QGroupBox;
class QPushButton;

constexpr UINT kCommandDefaultTemplate = 180;
constexpr UINT kCommandToggleAlert = 181;

class CSVSaveDlg : public QDialog, public zui::AppMessageHandler {
  Q_OBJECT
 public:
  // kind: the recherche type of the calling pane (0 news, 1 all sources, 2 events, 4 alarms, …).
  CSVSaveDlg(IZavRecherche* recherche, int kind, IZavSuchvorlage* suchvorlage, const QString& preselectName,
             const QString& preselectUser, QWidget* parent, UINT command = 0);
  ~CSVSaveDlg() override;

  // IDOK when the template was saved below StopOp, IDCANCEL otherwise.
  int DoModal();
  // The template as saved (after IDOK), else the caller's template.
  CComPtr<IZavSuchvorlage> GetSuchvorlage() const;
  // Opens the template administration; set by the application (none: the button is disabled).
  static void SetAdministration(std::function<int(QWidget* parent)> open);

  // Runs the checks and starts the save on a worker, the dialog's controls
  // greyed meanwhile; false when a check stopped it (the dialog stays). The
  // saved template ends the dialog accepted; a save the server refused or a
  // failed call is shown with the server's text and the dialog stays.
  bool Save();
  bool IsSaving() const { return m_controls.Held(); }
  QDialogButtonBox* Buttons() const { return m_buttons; }
  LRESULT onAppMessage(zui::AppMessage& message) override;
  // Not while the save runs: its answer must find the dialog.
  void reject() override;
  int LoadEntrySettings(const QString& name, const QString& owner, bool loadDigest);
  bool IsSameQuery(int index);

  CDlgSVAlarmControl& AlarmControl() { return *m_alarm; }
  CDlgSVDigestControl* DigestControl() { return m_digest; }
  QComboBox* NameCombo() const { return m_name; }
  QCheckBox* DefaultBox() const { return m_default; }
  QPushButton* ManageButton() const { return m_manage; }
  bool IsDigestLayout() const { return m_digestLayout; }

 private:
  CComPtr<IZavSuchvorlageInfo> GetListEntryInfo(LONG index) const;
  CComPtr<IZavSuchvorlage> GetListSuchvorlage(LONG index) const;
  void FillNames();
  void SelectSuchvorlage(const QString& name, const QString& owner);
  void OnSuchvorlageSelected();
  void LoadAlarmSettings(IZavAlarmfilter* alarm, IZavDigestfilter* digest);
  void UpdateSMSForSources(IZavSuchvorlage* suchvorlage);
  void OnManageSuchvorlagen();
  void RefillSuchvorlagen();
  void accept() override;
  void showEvent(QShowEvent* event) override;
  void StartSave(bool isDefault);
  void SaveEnded(bool saved, const QString& error);

  CComPtr<IZavRecherche> m_recherche;
  CComPtr<IZavSuchvorlage> m_callers;     // the template the caller handed in
  CComPtr<IZavSuchvorlage> m_suchvorlage; // the copy this dialog edits and saves
  CComPtr<IZavSuchvorlageInfo> m_selectedInfo;
  int m_kind;
  UINT m_autoCommand;
  bool m_defaultOffered = false;
  bool m_digestLayout = false;
  bool m_filling = false;
  bool m_saved = false;
  QString m_preselectName, m_preselectUser;
  QComboBox* m_name;
  QCheckBox* m_default;
  QPushButton* m_manage;
  QGroupBox* m_frame;
  CDlgSVAlarmControl* m_alarm;
  CDlgSVDigestControl* m_digest = nullptr;
  QDialogButtonBox* m_buttons = nullptr;
  CTemplateStepControls m_controls;
  WPARAM m_step = 0;
  // A one-click command's save waits out of sight; a failure shows the dialog.
  bool m_waitingUnseen = false;
  QString m_unseenError;
};
