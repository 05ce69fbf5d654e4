#pragma once
// The mail with the program's configuration that support asks for: the
// settings files in use attached, the user's settings as text in the body.
// It opens in the desktop's mail program as a draft the user sends.
#include <QString>
#include <QStringList>

struct ConfigurationMail {
  QString recipient;
  QString subject;
  QString body;
  QStringList attachments; // absolute paths
};

ConfigurationMail BuildConfigurationMail(const QString& versionText, const QString& settingsDump,
                                         const QStringList& iniFiles, const QString& recipient,
                                         const QString& subject);
