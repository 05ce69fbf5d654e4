#pragma once
// The dialogs the application core opens (the password change, the about
// and customer-service boxes, the progress window, the boxes with a check
// box, the page set-up, the e-mail address), over the running application.
// Dialogs that come with later areas answer as if cancelled; their commands
// stay disabled until they land.
#include "Dialogs/AboutDlg.h"
#include "Dialogs/ConfigurationMail.h"
#include "Dialogs/ProgressWnd.h"
#include "app/desktop/AppWindows.h"

#include <functional>
#include <memory>

class IAppCore;
class QWidget;

class CAppDialogs : public IAppDialogs, public IAboutServices {
 public:
  // `parent`: the window the dialogs belong to (the main frame; may be null).
  CAppDialogs(IAppCore& app, QWidget* parent);

  // ---- IAppDialogs
  std::optional<CString> AskNewPassword(bool expired) override;
  void ShowProgress(const CString& title, const CString& text) override;
  void HideProgress() override;
  void SetProgressDetails(const CString& text2, int autoCloseOption) override;
  void ShowProgressFile(const ProgressFileTexts& display) override;
  IOutputProgress* Progress() override { return m_progress.get(); }
  int MessageBoxCheck(const CString& text, bool& checked, UINT type, QWidget* parent) override;
  int QuestionBoxCheck(const CString& text, bool& checked, UINT type) override;
  CProgressWnd* ProgressWindow() const { return m_progress.get(); }
  void ShowAbout(int mode) override;
  int AskAblageReceived(const CString& proposedName, const CString& sender, const CString& note,
                        const QStringList& existing) override;
  std::optional<CString> AskAblageName(const CString& proposedName, const QString& caption = {},
                                       const std::vector<QString>* stationFolders = nullptr,
                                       QWidget* parent = nullptr, const QStringList* ownFolders = nullptr) override;
  bool PageSetup(LONG (&margins)[4], CString& header, CString& footer) override;
  std::optional<CString> AskEmailAddress(const CString& current, bool forced, bool keep) override;
  void FinishWaitDialog() override;

  // ---- IAboutServices
  QString ClientVersion() override;
  long ProfileLong(const QString& section, const QString& key, long fallback) override;
  QString ProfileString(const QString& section, const QString& key, const QString& fallback) override;
  void DumpMemoryLog(const QString& path) override;
  void SendConfiguration(const QString& versionText, const QString& supportAddress, QWidget* owner) override;

  // Hands the configuration mail to the desktop's mail program; false when
  // it could not. The program installs the mail layer's (a mail to its one
  // recipient); without one the mail cannot go.
  std::function<bool(const ConfigurationMail& mail)> composeConfigurationMail;

 private:
  IAppCore& m_app;
  QWidget* m_parent;
  std::unique_ptr<CProgressWnd> m_progress;
};
