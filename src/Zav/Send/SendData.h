#pragma once
// The application's record of a pending send: to whom the chosen hits or a
// folder go (monitoring stations, users, e-mail addresses, the editorial
// system), with which text, subject and notes, and the switches of the send
// flow. The send dialog fills it, the sending code reads it; a send starts
// with Clear and nothing of it is kept on disk.
#include "Send/NevoReceiver.h"

#include <QString>
#include <QStringList>

#include <functional>

// The middleware's recipient kinds, which are also the record's targets.
enum SendTarget : int { kTargetCurrent = -1, kTargetNevo = 0, kTargetZav = 1, kTargetEmail = 2, kTargetZorb = 3 };

// What the record reads of its surroundings: the option that asks for the
// monitoring send dialog (0 = ask) and whether Shift or Ctrl is down.
struct SendDataEnvironment {
  std::function<unsigned()> sendDialogOption = [] { return 0u; };
  std::function<bool()> shiftDown = [] { return false; };
  std::function<bool()> ctrlDown = [] { return false; };
};

class CSendData {
 public:
  using Environment = SendDataEnvironment;
  explicit CSendData(bool kivEdition = false, SendDataEnvironment environment = {});

  void Clear();

  int m_nTarget = kTargetCurrent;

  // Lists. target -1 means m_nTarget; a list the target and type do not name
  // gives 0 and empty answers.
  int AddEntry(const QString& value, int target, int type);
  int SetEntry(const QString& value, int target, int type);
  int AddZorbFolder(const QString& value);
  int AddEntries(const QStringList& values, int target, int type);
  int SetEntries(const QStringList& values, int target, int type);
  QStringList GetEntries(int target, int type) const;
  QString GetEntriesText(int target, int type) const;
  int GetEntryCount(int target, int type) const;

  // A send button's receiver goes to the lists its kind flags select.
  void AddReceiver(NevoReceiver receiver);

  const QString& GetReceiverName() const { return m_receiverName; }
  void SetReceiverName(const QString& v) { m_receiverName = v; }
  const QString& GetMainRecipient() const { return m_mainRecipient; }
  void SetMainRecipient(const QString& v) { m_mainRecipient = v; }
  const QString& GetExtraText() const { return m_extraText; }
  void SetExtraText(const QString& v) { m_extraText = v; }
  void SetTextCaption(const QString& v) { m_textCaption = v; }
  const QString& GetTextCaption() const { return m_textCaption; }
  const QString& GetText() const { return m_text; }
  void SetText(const QString& v) { m_text = v; }
  void AppendText(const QString& v);
  const QString& GetSubject() const { return m_subject; }
  void SetSubject(const QString& v) { m_subject = v; }
  void AddNote(const QString& note) { m_notes.append(note); }
  void ClearNotes() { m_notes.clear(); }
  const QStringList& Notes() const { return m_notes; }
  QString GetNotesText(bool html) const;
  QString GetMessageText(bool withCaption, bool html) const;

  bool GetNoShift() const { return m_noShift; }
  void SetNoShift(bool v) { m_noShift = v; }
  bool GetNotifyByEmail() const { return m_notifyByEmail; }
  void SetNotifyByEmail(bool v) { m_notifyByEmail = v; }
  bool HasZorbFolderTargets() const { return m_zorbFolderTargets; }
  void SetZorbFolderTargets(bool v) { m_zorbFolderTargets = v; }
  bool HasZorbTaskInfo() const { return m_hasZorbTaskInfo; }
  void SetHasZorbTaskInfo(bool v) { m_hasZorbTaskInfo = v; }
  bool GetCtrlDialogAllowed() const { return m_ctrlDialogAllowed; }
  void SetCtrlDialogAllowed(bool v) { m_ctrlDialogAllowed = v; }
  void SetSendDialog(bool v) { m_sendDialog = v; }
  void SetKeepAllNotes(bool v) { m_keepAllNotes = v; }
  bool IsSendDialogWanted() const { return m_sendDialog && m_ctrlDialogAllowed; }
  void CheckCtrlKey();

  // The responsible person of an editorial send was named by the user (in
  // the send dialog), so no rule may put another one in its place.
  bool GetOwnChoice() const { return m_ownChoice; }
  void SetOwnChoice(bool v) { m_ownChoice = v; }

  bool IsKivEdition() const { return m_kiv; }

 private:
  QStringList* List(int target, int type, bool folderFlag);
  const QStringList* List(int target, int type, bool folderFlag) const;

  bool m_kiv;
  Environment m_env;
  QStringList m_emailTo, m_emailCc, m_emailBcc, m_stations0, m_stations1, m_users, m_zorbNames, m_zorbFolderIds;
  QString m_receiverName, m_mainRecipient, m_extraText, m_textCaption, m_text, m_subject;
  QStringList m_notes;
  bool m_sendDialog = false, m_noShift = true, m_notifyByEmail = false, m_zorbFolderTargets = false,
       m_hasZorbTaskInfo = false, m_ctrlDialogAllowed = true, m_keepAllNotes = false, m_ownChoice = false;
};

// Whether a send's recipients are settled or the send dialog must name them
// first. When the record asks for the dialog, its text is emptied for it and
// the answer is DialogWanted: the caller opens the dialog and sends after its
// OK. Otherwise an editorial send to users outside the Kiv edition has its
// first editorial user as the responsible person, unless the user named one.
enum class SendRecipients { Settled, DialogWanted };
SendRecipients PrepareSendRecipients(CSendData& record);

// The one record of the running program: its edition, the option and the
// keyboard's state come from the application.
CSendData& AppSendData();
