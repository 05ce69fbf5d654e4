#pragma once
// The application's settings store and trace behind the small service
// interfaces through which the frame framework and the control library read
// their options (installed at start-up, removed when the application goes).
#include "Controls/common/ControlServices.h"
#include "FrameManager/FrameServices.h"

class CParameterStore;
class CUserSettingsStore;

class CAppFrameServices : public CDefaultFrameServices {
 public:
  // nevoSettings: the server-side settings of the monitoring connection (null: defaults).
  CAppFrameServices(CParameterStore& store, QString edition, CUserSettingsStore* nevoSettings = nullptr)
      : m_store(store), m_edition(std::move(edition)), m_nevoSettings(nevoSettings) {}
  COLORREF GetColor(int colourId) override;
  bool GetBool(int optionId) override;
  void PutBool(int optionId, bool value) override;
  // Options the store's tables name go to the store; others stay in memory.
  DWORD GetDWORD(int optionId) override;
  void PutDWORD(int optionId, DWORD value) override;
  QString GetString(int stringId) override;
  void PutString(int stringId, const QString& text) override;
  // The fonts the user stored; the monitoring fonts (9 to 12) and options are
  // kept on the server, font 13 with the local ones.
  LOGFONT GetDisplayFont(int fontId, bool printer) override;
  LOGFONT GetNevoFont(int fontId) override;
  DWORD GetNevoOption(int optionId) override;
  QString GetIniString(const QString& section, const QString& key, const QString& fallback) override;
  int GetFramesetProfile() override;
  void PutFramesetProfile(int profile) override;
  DWORD GetTimeout() override;
  void PutTimeout(DWORD seconds) override;
  DWORD GetDlgPlacementValue(int rechercheType, const QString& pane, const QString& name) override;
  void PutDlgPlacementValue(int rechercheType, const QString& pane, const QString& name, DWORD value) override;
  QString GetStoredText(const QString& name, bool perUser) override;
  void PutStoredText(const QString& name, bool perUser, const QString& value) override;
  void GetFindOptions(QString& text, DWORD& flags) override;
  void PutFindOptions(const QString& text, DWORD flags) override;
  // "Kiv" for the KIV session type, as the frame layer compares it.
  QString GetEdition() override;
  void WriteTraceLog(const QString& text, int category) override;

 private:
  CParameterStore& m_store;
  QString m_edition;
  CUserSettingsStore* m_nevoSettings;
};

class CAppControlServices : public IControlServices {
 public:
  // userSettings: the signed-in user's own store, whose cached monitoring
  // options the controls read (null: every such option answers 0).
  CAppControlServices(CParameterStore& store, CUserSettingsStore* userSettings = nullptr)
      : m_store(store), m_userSettings(userSettings) {}
  DWORD GetDWORD(int optionId) override;
  void PutDWORD(int optionId, DWORD value) override;
  QString GetString(int optionId) override;
  void PutString(int optionId, const QString& value) override;
  long GetProfileLong(const QString& section, const QString& key, long defaultValue) override;
  // The dialogs' help and its trace go where the main view's help goes.
  void OpenHelp(DWORD contextId) override;
  void WriteLog(const QString& line) override;
  // From what the user's store already holds: the send dialog and the address
  // combo ask on the user-interface thread, which never waits on the server.
  int GetNevoOption(int optionId) override;

 private:
  CParameterStore& m_store;
  CUserSettingsStore* m_userSettings;
};
