#pragma once
// The one object through which the program reads and sends the monitoring
// station's mail. Two back-ends, chosen by the connection type (a text
// holding "IMAP", "MAPI" or both): "IMAP" is the program's own IMAP and SMTP
// account; "MAPI", the workstation's mail program, is here the desktop's
// mail program, which composes new mails but cannot be asked for received
// ones. Fetches may run on a worker thread: one lock guards the back-end.
#include "Mail/DesktopMailComposer.h"
#include "Mail/MailForward.h"
#include "Mail/TransferCancel.h"
#include "Mail/ZavImap.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>
#include <optional>

class QWidget;

namespace mailbackend {
inline const QString Imap = QStringLiteral("IMAP");
inline const QString Mapi = QStringLiteral("MAPI");
} // namespace mailbackend

// The back-ends a fetch asks, in order: IMAP first only when asked for.
QStringList MailBackendOrder(const QString& connectionType, bool imapFirst);

// How a new mail goes out: by the own SMTP account when the type names IMAP
// and the account is complete, else through the desktop's mail program when
// the type names MAPI, else not at all.
enum class MailSendRoute { None, Smtp, DesktopComposer };
MailSendRoute ChooseMailSendRoute(const QString& connectionType, bool imapConfigured);

class CZavEmailConnection {
 public:
  // The type from the settings ("Save\EmailConnection").
  CZavEmailConnection();
  explicit CZavEmailConnection(QString connectionType) : m_type(std::move(connectionType)) {}
  ~CZavEmailConnection();

  const QString& ConnectionType() const { return m_type; }
  // Sets up the back-ends the type names; true when the connection is usable.
  // account: the IMAP account (by default the settings' one). ask: settings
  // that name no usable way to mail are asked for first with the settings
  // dialog over parent (user-interface thread only); a cancelled dialog
  // says so and leaves the account unset.
  bool Initialize(const MailAccount* account = nullptr, bool ask = false, QWidget* parent = nullptr);
  bool IsConnected() const;
  void Reset();

  // The mail of a message id; emailConnection empty when no back-end found it.
  EMailData GetMessageData(const QString& messageId, const QString& mailbox, bool setRead, bool imapFirst);
  // Whether the account's mailbox holds the mail (the IMAP back-end alone can be asked).
  bool FindMessage(const QString& messageId, const QString& mailbox);
  // The mail as a mail file (.eml; CZavImap::SaveHitToMsg), its read flag
  // unchanged; its path, empty with the reason when that failed.
  QString SaveHitToMsg(const QString& messageId, const QString& mailbox, const QString& path = {},
                       QString* error = nullptr);
  // An attachment of a fetched mail as a private file; empty when that failed.
  QString OpenAttachment(const EMailData* mail, int attachmentIndex);
  // The same, but it never waits for another operation that holds the
  // connection (a send on its way): nothing while one does.
  std::optional<QString> OpenAttachmentUnlessBusy(const EMailData* mail, int attachmentIndex);
  // Sends (SMTP) or hands to the desktop's mail program; false with the reason.
  bool SendMail(const OutgoingMail& mail, QString* error = nullptr, const ComposerStart& start = {});

  // Sends a fetched mail on (a reply or a forward): by SMTP when the IMAP
  // account found it and is set up, else through the desktop's mail program
  // when the type names MAPI; false with the reason. A forward's attachments
  // are saved from the mail first; what was saved for an SMTP send is
  // deleted once it has gone (the desktop's program reads its files later).
  bool ForwardMail(const EMailData& mail, const MailForward& forward, QString* error = nullptr,
                   const ComposerStart& start = {});

  // True when a send (or, with a fetched mail, its forward) goes out through
  // the program's own SMTP, which knows when the mail has gone; false when
  // the desktop's mail program only opens it, where the user may still
  // discard it.
  bool SendsItself(const EMailData* forwarded = nullptr) const;
  // How the desktop's mail program is started when a call names no way
  // (tests record it); empty: xdg-email.
  void SetComposerStart(ComposerStart start) { m_composerStart = std::move(start); }

  // The IMAP back-end, null until set up (tests point it at their servers).
  CZavImap* Imap() { return m_imap.get(); }

  // Stops every transfer under way within about a second, and refuses new
  // ones, until ResumeTransfers: logout and the program's end ask it before
  // they wait for the threads that may be sending. Any thread may call it;
  // it takes no lock.
  void CancelTransfers() { m_cancel.Cancel(); }
  void ResumeTransfers() { m_cancel.Reset(); }
  bool TransfersCancelled() const { return m_cancel.IsCancelled(); }

 private:
  QString m_type;
  std::unique_ptr<CZavImap> m_imap;
  mutable std::mutex m_lock;
  CTransferCancel m_cancel;
  ComposerStart m_composerStart;
};
