#pragma once
// The about box (variant 0) and the customer-service box (variant 1): the
// version, a contact link and the two support functions, saving the log
// held in memory and preparing a mail with the configuration.
#include "uikit/WinDefs.h"

#include <QDialog>

class CBeyondStatic;
class CHTMLStatic;
class QPushButton;

// What the box needs of the running program.
class IAboutServices {
 public:
  virtual ~IAboutServices() = default;
  // The four-part client version.
  virtual QString ClientVersion() = 0;
  // A value of the program's INI file.
  virtual long ProfileLong(const QString& section, const QString& key, long fallback) = 0;
  virtual QString ProfileString(const QString& section, const QString& key, const QString& fallback) = 0;
  // Writes the log kept in memory to the file; its result is not shown.
  virtual void DumpMemoryLog(const QString& path) = 0;
  // Prepares the configuration mail for the user to send (failures are
  // shown to the user there).
  virtual void SendConfiguration(const QString& versionText, const QString& supportAddress, QWidget* owner) = 0;
};

class CAboutDlg : public QDialog {
  Q_OBJECT
 public:
  static constexpr UINT IDD = 132;
  static constexpr UINT IDC_CONTACT = 1524, IDC_VERSION = 1121, IDC_SAVE_LOG = 1357, IDC_SEND_CONFIGURATION = 1358;

  CAboutDlg(int variant, IAboutServices& services, QWidget* parent = nullptr);

  const QString& VersionText() const { return m_strVersion; }
  CHTMLStatic* ContactLink() const { return m_lnkContact; }
  QPushButton* SaveLogButton() const { return m_saveLog; }
  QPushButton* SendConfigurationButton() const { return m_sendConfiguration; }
  // The mailbox the link names: help desk (variant 0) or customer care (1).
  QString ContactAddress() const;

  void OnSaveLogFile();
  void OnSendConfiguration();

 private:
  IAboutServices& m_services;
  CHTMLStatic* m_lnkContact = nullptr; // children of the dialog
  CBeyondStatic* m_stcVersion = nullptr;
  QPushButton* m_saveLog = nullptr;
  QPushButton* m_sendConfiguration = nullptr;
  QString m_strVersion;
  int m_nVariant = 0;
  bool m_bShowSaveLog = false;
};
