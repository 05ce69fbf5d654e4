#pragma once
// The send dialog: the user types recipients as free text, separated by ";",
// and sees suggestions of the recipient directory while typing; a summary
// shows how the text resolves. "Senden" resolves every token, keeps the
// text in the recipient history and writes the recipients, the personal
// message and the notification choice into the send record; the caller
// then sends from the record. Mode 0 sends a storage folder to users, mode 1
// messages to users, stations, e-mail addresses and the editorial system.
#include "Send/RecipientDirectory.h"
#include "uikit/AppMessage.h"

#include <QDialog>
#include <QTimer>

#include <functional>
#include <memory>

class CSendData;
class CListCtrlHighlight;
class CSendRecipientCombo;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

// What the dialog reads and keeps outside itself; the application's comes
// from AppSendDialogEnvironment, tests give their own.
struct SendDialogEnvironment {
  bool kiv = false;
  bool internalMode = false;
  int editorsNeeded = 3;          // [USERTYPE] RECIPIENTEDITORSNEEDED: bit 0 users/stations, bit 1 editorial system
  bool disableExportNote = false; // [ZORB] DISABLE_EXPORT_NOTE
  unsigned maxHistory = 20;       // [ZAV] ABLAGENROFSENDUSERS
  int maxSuggestions = 100;       // [USERTYPE] AUTOCOMPLETE_ENTRIES_MAXLEN
  bool autocompleteEmail = false; // the server's NEVO_AUTOCOMPLETE_EMAIL
  std::function<int()> lastSendAs = [] { return -1; };
  std::function<void(int)> setLastSendAs = [](int) {};
  std::function<bool()> notifyOption = [] { return true; };
  std::function<void(bool)> setNotifyOption = [](bool) {};
  std::function<QStringList(const QString& section)> readHistory = [](const QString&) { return QStringList{}; };
  std::function<void(const QString& section, const QStringList&)> writeHistory = [](const QString&, const QStringList&) {};
  // Keeps an address among the server's recipients as soon as it is committed.
  std::function<void(const QString& address)> storeEmail = [](const QString&) {};
  std::shared_ptr<IRecipientSource> source;
};

// Over the running application's settings and connection.
SendDialogEnvironment AppSendDialogEnvironment();

class CDlgAblageSend : public QDialog, public zui::AppMessageHandler {
  Q_OBJECT
 public:
  static constexpr UINT WM_RECIPIENTS_CHANGED = 0xA297;
  static constexpr int kDebounceMs = 300;

  CDlgAblageSend(CSendData* sendData, int mode, QWidget* parent, bool extendedRecipients, int callerKind,
                 SendDialogEnvironment environment = AppSendDialogEnvironment());
  ~CDlgAblageSend() override;

  LRESULT onAppMessage(zui::AppMessage& message) override;

  // The history section of the mode and send-as choice.
  QString HistorySection() const;
  int SendAs() const { return m_sendAs; }
  const CRecipientDirectory& Directory() const { return m_directory; }
  // False when the directory could not be read (the error was shown): the
  // dialog is then not to be run.
  bool Loaded() const { return m_loaded; }

  // What the debounce timer does once typing pauses: suggestions at the
  // caret (while the field has the focus), then the summary.
  void OnTimer();
  void OnSendAsChanged();
  void accept() override;

  // Fills in recipients before the dialog runs (a reply's sender).
  void SetRecipientText(const QString& text);

  // The parts tests and screenshots look at.
  CSendRecipientCombo* Combo() const { return m_combo; }
  CListCtrlHighlight* Suggestions() const { return m_list; }
  QPlainTextEdit* PersonalMessage() const { return m_message; }
  QCheckBox* NotifyBox() const { return m_notify; }
  QRadioButton* SendAsZorb() const { return m_zorb; }
  QRadioButton* SendAsZav() const { return m_zav; }
  QGroupBox* SendAsGroup() const { return m_group; }
  QLabel* RecipientLabel() const { return m_recipientLabel; }
  // Summary values: 0 ZORB task, 1 ZAV recipients, 2 ZORB info, 3 e-mail, 4 Nevo recipients.
  QLabel* SummaryValue(int index) const { return m_summaryValues[index]; }
  bool SummaryShown() const;

 private:
  RecipientContext Context() const;
  void LoadRecipientDirectory();
  void ReloadHistory();
  void UpdateRecipientLabel();
  void ShowSuggestions(const QString& fragment);
  void RefreshSummary();
  void ShowSummary(bool show);
  void FillSendData(const RecipientParse& parse);
  void OnEditChanged();
  void OnSuggestionClick(int item);
  void OnSuggestionHover();
  bool Guarded(const std::function<void()>& step);

  CSendData* m_sendData;
  int m_mode;
  bool m_extended;
  int m_callerKind;
  int m_sendAs = 1;
  bool m_forcedZav = false;
  bool m_loaded = false;
  SendDialogEnvironment m_env;
  CRecipientDirectory m_directory;
  QStringList m_history;
  int m_hotItem = -1;
  int m_savedStart = 0, m_savedEnd = 0;
  QTimer m_timer;

  QGroupBox* m_group = nullptr;
  QRadioButton *m_zav = nullptr, *m_zorb = nullptr;
  QLabel* m_recipientLabel = nullptr;
  CSendRecipientCombo* m_combo = nullptr;
  CListCtrlHighlight* m_list = nullptr;
  QLabel* m_messageLabel = nullptr;
  QPlainTextEdit* m_message = nullptr;
  QCheckBox* m_notify = nullptr;
  QWidget* m_summary = nullptr;
  QLabel* m_summaryValues[5] = {};
  QPushButton *m_send = nullptr, *m_cancel = nullptr;
};
