/*
 * Assembles the mail purely from its arguments; nothing is read, checked or sent here, so the
 * caller must see to it that the file list is not empty and the recipient is set.
 */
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
