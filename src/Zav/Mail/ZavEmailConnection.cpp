#include "Mail/ZavEmailConnection.h"

#include "Mail/DlgNevoEMailSettings.h"
#include "app/settings/ParameterStore.h"
#include "app/bridges/AppCore.h"

#include <QFile>

namespace {

QString TypeFromSettings() {
  IAppCore* app = AppCore();
  if (!app) return mailbackend::Mapi;
  return QString::fromStdU16String(app->Parameters().Get_String(kStrEmailConnection).str());
}

} // namespace

QStringList MailBackendOrder(const QString& type, bool imapFirst) {
  QStringList order;
  const bool imap = type.contains(mailbackend::Imap), mapi = type.contains(mailbackend::Mapi);
  if (imapFirst) {
    if (imap) order << mailbackend::Imap;
    if (mapi) order << mailbackend::Mapi;
  } else {
    if (mapi) order << mailbackend::Mapi;
    if (imap) order << mailbackend::Imap;
  }
  return order;
}

MailSendRoute ChooseMailSendRoute(const QString& type, bool imapConfigured) {
  if (type.contains(mailbackend::Imap) && imapConfigured) return MailSendRoute::Smtp;
  if (type.contains(mailbackend::Mapi)) return MailSendRoute::DesktopComposer;
  return MailSendRoute::None;
}

CZavEmailConnection::CZavEmailConnection() : m_type(TypeFromSettings()) {}

CZavEmailConnection::~CZavEmailConnection() = default;

bool CZavEmailConnection::Initialize(const MailAccount* account, bool ask, QWidget* parent) {
  if (IsConnected()) return true;
  // Asked before the lock is taken: the dialog waits on the user, and a
  // completed dialog may have changed the type as well as the account.
  if (ask && !account && !MailSettingsComplete()) {
    if (!AskMailSettingsIfIncomplete(parent)) return false;
    Reset();
  }
  std::lock_guard lock(m_lock);
  if (m_type.contains(mailbackend::Imap)) {
    MailAccount settings = account ? *account : ReadMailAccount();
    if (settings.IsConfigured()) {
      if (!m_imap) {
        m_imap = std::make_unique<CZavImap>();
        m_imap->SetCancel(&m_cancel);
      }
      m_imap->Setup(std::move(settings));
    }
  }
  return m_type.contains(mailbackend::Mapi) || (m_imap && m_imap->IsConfigured());
}

bool CZavEmailConnection::IsConnected() const {
  std::lock_guard lock(m_lock);
  // The desktop's mail program needs no logon; with both words only it counts.
  if (m_type.contains(mailbackend::Mapi)) return true;
  return m_type.contains(mailbackend::Imap) && m_imap && m_imap->IsConfigured();
}

void CZavEmailConnection::Reset() {
  std::lock_guard lock(m_lock);
  m_type = TypeFromSettings();
  if (m_imap) m_imap->LogoffAndClear();
}

EMailData CZavEmailConnection::GetMessageData(const QString& messageId, const QString& mailbox, bool setRead,
                                              bool imapFirst) {
  std::lock_guard lock(m_lock);
  EMailData record;
  for (const QString& backend : MailBackendOrder(m_type, imapFirst)) {
    if (!record.emailConnection.isEmpty()) break;
    // The desktop's mail program cannot be asked for a received mail.
    if (backend == mailbackend::Imap && m_imap && m_imap->CanFetch())
      record = m_imap->GetMessageData(messageId, mailbox, setRead);
  }
  return record;
}

bool CZavEmailConnection::FindMessage(const QString& messageId, const QString& mailbox) {
  std::lock_guard lock(m_lock);
  return m_imap && m_imap->CanFetch() && m_imap->FindMessage(messageId, mailbox);
}

QString CZavEmailConnection::SaveHitToMsg(const QString& messageId, const QString& mailbox, const QString& path,
                                          QString* error) {
  std::lock_guard lock(m_lock);
  if (!m_imap || !m_imap->CanFetch()) {
    if (error) *error = QStringLiteral("no mail account to read the mail from");
    return {};
  }
  const QString written = m_imap->SaveHitToMsg(messageId, mailbox, path);
  if (error) *error = written.isEmpty() ? m_imap->LastError() : QString();
  return written;
}

QString CZavEmailConnection::OpenAttachment(const EMailData* mail, int attachmentIndex) {
  std::lock_guard lock(m_lock);
  if (!mail || !mail->emailConnection.contains(mailbackend::Imap) || !m_imap) return {};
  return m_imap->OpenAttachment(mail, attachmentIndex);
}

std::optional<QString> CZavEmailConnection::OpenAttachmentUnlessBusy(const EMailData* mail, int attachmentIndex) {
  std::unique_lock lock(m_lock, std::try_to_lock);
  if (!lock.owns_lock()) return std::nullopt;
  if (!mail || !mail->emailConnection.contains(mailbackend::Imap) || !m_imap) return QString();
  return m_imap->OpenAttachment(mail, attachmentIndex);
}

bool CZavEmailConnection::SendMail(const OutgoingMail& mail, QString* error, const ComposerStart& start) {
  std::lock_guard lock(m_lock);
  switch (ChooseMailSendRoute(m_type, m_imap && m_imap->IsConfigured())) {
    case MailSendRoute::Smtp: return m_imap->SendMail(mail, error);
    case MailSendRoute::DesktopComposer: return ComposeInDesktopMailer(mail, error, start ? start : m_composerStart);
    case MailSendRoute::None: break;
  }
  if (error) *error = QStringLiteral("no mail connection is set up");
  return false;
}

bool CZavEmailConnection::ForwardMail(const EMailData& mail, const MailForward& forward, QString* error,
                                      const ComposerStart& start) {
  std::lock_guard lock(m_lock);
  const bool byImap = mail.emailConnection == mailbackend::Imap && m_type.contains(mailbackend::Imap) && m_imap &&
                      m_imap->IsConfigured();
  const bool byDesktop = !byImap && m_type.contains(mailbackend::Mapi);
  if (!byImap && !byDesktop) {
    if (error) *error = QStringLiteral("no mail connection is set up");
    return false;
  }
  QStringList files;
  if (forward.withAttachments && m_imap && mail.emailConnection == mailbackend::Imap)
    for (const EMailAttachmentInfo& attachment : mail.attachments) {
      // One that cannot be saved is left out; the back-end has noted why.
      const QString path = m_imap->OpenAttachment(&mail, attachment.attachmentIndex);
      if (!path.isEmpty() && !files.contains(path)) files << path;
    }
  if (byImap) {
    const bool sent = m_imap->SendMail(BuildForwardMail(mail, forward, files), error);
    for (const QString& path : files) QFile::remove(path);
    return sent;
  }
  OutgoingMail composed;
  if (!BuildComposerForwardMail(mail, forward, files, composed, nullptr)) {
    if (error) *error = QStringLiteral("the mail's page cannot be written");
    return false;
  }
  return ComposeInDesktopMailer(std::move(composed), error, start ? start : m_composerStart);
}

bool CZavEmailConnection::SendsItself(const EMailData* forwarded) const {
  std::lock_guard lock(m_lock);
  const bool imapReady = m_imap && m_imap->IsConfigured();
  if (forwarded)
    return forwarded->emailConnection == mailbackend::Imap && m_type.contains(mailbackend::Imap) && imapReady;
  return ChooseMailSendRoute(m_type, imapReady) == MailSendRoute::Smtp;
}
