#pragma once
// Sending a prepared message over SMTP with libcurl: STARTTLS required (the
// connection fails rather than continue in the clear), the server's
// certificate and name verified, the account's user and password for AUTH.
#include <QByteArray>
#include <QString>
#include <QStringList>

class CTransferCancel;

struct SmtpEndpoint {
  QString host;
  int port = 587;
  QString user;
  QString password; // held in memory only, never logged
  // A CA file for servers the system's store does not know (tests); empty: the system's.
  QString caFile;
  long timeoutSeconds = 60;
  // What stops the transfer from another thread (null: nothing).
  CTransferCancel* cancel = nullptr;
};

struct SmtpResult {
  bool sent = false;
  QString error; // the transfer's error, without the password
  bool cancelled = false;
};

SmtpResult SendSmtpMessage(const SmtpEndpoint& endpoint, const QString& from, const QStringList& recipients,
                           const QByteArray& message);
