#pragma once
// The FTP page: server (optionally "host:port"), user, password (kept in
// the keyring by the store) and directory. OK stores them and then tests
// the account on a worker: sign in, change into the directory. The sheet
// waits with its buttons disabled; a failed test asks whether to change the
// settings (Yes keeps the sheet open).
#include "Options/OptionPageBase.h"
#include "uikit/AppMessage.h"

#include <atomic>
#include <memory>

class COptFtp : public COptionPageBase, public zui::AppMessageHandler {
  Q_OBJECT
 public:
  enum : UINT {
    IDC_SERVER = 1427, IDC_USER = 1424, IDC_PASSWORD = 1425, IDC_DIRECTORY = 1426, IDC_SERVER_LABEL = 11427,
    IDC_USER_LABEL = 11424, IDC_PASSWORD_LABEL = 11425, IDC_DIRECTORY_LABEL = 11426,
  };
  static constexpr UINT WM_FTP_CHECKED = 0x8000 + 0x3F1;
  // Connect and whole-check limits of the test, in milliseconds.
  struct Limits {
    unsigned connectMs, totalMs;
  };
  static constexpr Limits kLimits{15000, 30000};
  explicit COptFtp(const COptionsContext& context) : COptFtp(context, kLimits) {}
  COptFtp(const COptionsContext& context, Limits limits);
  ~COptFtp() override;

  // "host:port" split at its last colon (port 0 when there is none or it is no number).
  static std::pair<QString, unsigned> SplitHostPort(const QString& server);
  // The directory as the test enters it: "/dir/"; empty and "." stay as they are.
  static QString NormalisedDirectory(const QString& directory);
  bool IsChecking() const { return m_checking; }

  LRESULT onAppMessage(zui::AppMessage& message) override;

 signals:
  // The test's answer has been handled: whether the sheet closes.
  void checked(bool closes);

 protected:
  void Load(bool defaultsOnly) override;
  void ToControls() override;
  void FromControls() override;
  bool Write() override;
  bool SaveUnloaded() override { return true; }

 private:
  Limits m_limits = kLimits;
  QString m_server, m_user, m_password, m_directory;
  bool m_checking = false;
  WPARAM m_generation = 0;
  std::shared_ptr<std::atomic<bool>> m_cancel;
};
