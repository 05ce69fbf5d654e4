#pragma once
// The workstation's mail-client back-end (profiles, message stores, mails
// found in them) as this system has it: there is no such service on Linux,
// so every question gets the honest answer "not available" instead of an
// empty list that would look like an empty profile. The settings dialog
// shows NotAvailableText() where the profile and store choices would be.
#include <QString>
#include <QStringList>

class CZavMapi {
 public:
  // Tells the log, once per run, which of the back-end's settings are set
  // although they change nothing here.
  CZavMapi();

  // Nothing to log on to; no profile, no store.
  void Logon(const QString& profileName) { (void)profileName; }
  void Logoff(bool) {}
  QStringList GetProfileNames(int& defaultIndex) const;
  QStringList GetMessageStores(int& currentIndex) const;
  // Refused: the selection stays "none" (-1), which is also the old index.
  int SetMessageStore(int index);
  bool SetMessageStore(const QString& name);
  int SelectedStore() const { return m_nStoreIndex; }
  bool IsInitialized() const { return false; }
  bool IsMAPIDllInitialized() const { return false; }

  // Why the choices are empty, for the user.
  static QString NotAvailableText();

 private:
  int m_nStoreIndex = -1;
};

// The settings of the mail-client back-end and of the separate print and
// mail process the Windows program had; set ones are logged once (at the
// program's start and by the first CZavMapi) as having no effect.
QStringList IneffectiveMailSettingsSet();
void LogIneffectiveMailSettingsOnce();
