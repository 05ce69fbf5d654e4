#include "Dialogs/ConfigurationMail.h"

ConfigurationMail BuildConfigurationMail(const QString& versionText, const QString& settingsDump,
                                         const QStringList& iniFiles, const QString& recipient,
                                         const QString& subject) {
  ConfigurationMail mail;
  mail.recipient = recipient;
  mail.subject = subject;
  mail.body = QStringLiteral("Verwendete ZAV-Version: ") + versionText + QStringLiteral("\n\n") +
              QStringLiteral("Diese E-Mail beinhält die angeforderte ZAV.ini.\n\nmfg \nIhr Uvo-Zavdesk\n\n Registry:\n\n") +
              settingsDump;
  mail.attachments = iniFiles;
  return mail;
}

QStringList XdgEmailArguments(const ConfigurationMail& mail) {
  QStringList arguments{QStringLiteral("--utf8"), QStringLiteral("--subject"), mail.subject, QStringLiteral("--body"),
                        mail.body};
  for (const QString& file : mail.attachments) arguments << QStringLiteral("--attach") << file;
  // The address as a mailto link, so it is never taken for an option.
  arguments << QStringLiteral("mailto:") + mail.recipient;
  return arguments;
}
