#include "Mail/ZavImap.h"

#include "app/settings/ParameterStore.h"
#include "app/startup/ZavApp.h"
#include "utility/Registry.h"

namespace {
constexpr int kOptionImapMailbox = 34, kOptionImapServer = 35, kOptionImapUser = 36, kOptionImapPassword = 37,
              kOptionImapFrom = 38;
} // namespace

bool MailAccount::IsConfigured() const {
  return !server.isEmpty() && !user.isEmpty() && !password.isEmpty() && !fromAddress.isEmpty();
}

MailAccount ReadMailAccount() {
  MailAccount account;
  CZavApp* app = theAppPtr();
  if (!app) return account;
  CParameterStore& store = app->Parameters();
  auto text = [&](int id) { return QString::fromStdU16String(store.Get_String(id).str()); };
  account.server = text(kOptionImapServer);
  account.user = text(kOptionImapUser);
  account.password = text(kOptionImapPassword);
  account.fromAddress = text(kOptionImapFrom);
  account.mailbox = text(kOptionImapMailbox);
  const CString server = CRegistry::GetPrivateProfileStringEx(u"NEVO", u"IMAP_SMTP_SERVER", u"");
  if (!server.IsEmpty()) {
    account.server = QString::fromStdU16String(server.str());
    account.fromAddress = account.user;
  }
  return account;
}

bool CZavImap::Setup(MailAccount account) {
  account.mailbox.replace(QStringLiteral("\\"), QStringLiteral("\\\\"));
  m_account = std::move(account);
  return true;
}

bool CZavImap::SendMail(OutgoingMail mail, QString* error) {
  auto fail = [&](const QString& why) {
    if (error) *error = why;
    return false;
  };
  if (!IsConfigured()) return fail(QStringLiteral("the mail account is not complete"));
  mail.from = m_account.fromAddress;
  QByteArray message;
  QString why;
  if (!BuildMimeMessage(mail, message, why)) return fail(why);
  SmtpEndpoint endpoint;
  endpoint.host = m_account.server;
  endpoint.port = m_smtpPort;
  endpoint.user = m_account.user;
  endpoint.password = m_account.password;
  endpoint.caFile = m_caFile;
  const SmtpResult result = SendSmtpMessage(endpoint, mail.from, mail.Recipients(), message);
  return result.sent || fail(result.error);
}
