#pragma once
// CParameterStore: the main program's local per-user options by small integer
// id. Every read starts from the option's default and every write of a value
// equal to its default deletes the value, so only deviations are stored.
// Without a settings object (before Open) getters answer defaults and setters
// do nothing. Used on the user-interface thread; numeric reads may also come
// from worker threads, since they touch only constant tables and the settings
// object's own per-call handles.
#include "platform/CString.h"
#include "platform/com/Com.h"
#include "uikit/WinDefs.h"
#include "utility/Registry.h"

#include <functional>
#include <memory>
#include <optional>

class ISecretStore;

// The option ids that the settings store's own rules name.
enum ParameterId : int {
  kParamInitialRechercheType = 7,
  kParamLastRechercheType = 6,
  kParamPaneMaximized = 11,
  kParamFullWindowWorkflow = 12,
  kParamUserFirstLogin = 25,
  kParamMessageFormat = 37,
  kParamLanguage = 53,
  kParamDDUserOptions = 75,
  kParamNevoMessageFormat = 93,
  kParamNevoImmediateStart = 96,
  kParamAutoImageChain = 110,
  kParamDDAllowBrowserDrop = 138,
};
enum StringParameterId : int {
  kStrPrintHeader = 14,
  kStrPrintFooter = 15,
  kStrFtpPassword = 20,
  kStrEmailConnection = 31,
  kStrNevoImapServer = 35,
  kStrNevoImapPassword = 37,
  kStrPdfResolution = 43,
};

struct ParameterRect {
  LONG left = 0, top = 0, right = 0, bottom = 0;
  friend bool operator==(const ParameterRect&, const ParameterRect&) = default;
};

class CParameterStore {
 public:
  CParameterStore();
  virtual ~CParameterStore();
  CParameterStore(const CParameterStore&) = delete;
  CParameterStore& operator=(const CParameterStore&) = delete;

  // The edition text ([USERTYPE] SESSIONTYPE); "KIV" and "OXA" change defaults.
  void SetEdition(const CString& edition) { m_edition = edition; }
  // Where password options live (not owned; null: they are not stored).
  void SetSecretStore(ISecretStore* secrets) {
    m_secretSource = [secrets] { return secrets; };
  }
  // The same, looked up only when a password is first needed.
  void SetSecretStoreSource(std::function<ISecretStore*()> source) { m_secretSource = std::move(source); }

  bool Open(const CString& path);
  // The user object is only held (one reference) until ResetUser.
  int SetUser(const CString& userName, IUnknown* user);
  int ResetUser();
  CString DumpRegistry();
  bool IsOpen() const { return m_settings != nullptr; }
  const CString& UserName() const { return m_userName; }

  DWORD Get_DWORD(int id, bool defaultOnly = false);
  void Put_DWORD(int id, DWORD value);
  BOOL Get_BOOL(int id, bool defaultOnly = false) { return static_cast<BOOL>(Get_DWORD(id, defaultOnly)); }
  void Put_BOOL(int id, BOOL value) { Put_DWORD(id, static_cast<DWORD>(value)); }
  int Get_Int(int id, bool defaultOnly = false) { return static_cast<int>(Get_DWORD(id, defaultOnly)); }
  void Put_Int(int id, int value) { Put_DWORD(id, static_cast<DWORD>(value)); }
  LONG Get_DWORDDefault(int id) const;
  CString Get_DWORDValueName(int id) const;

  CString Get_String(int id, bool defaultOnly = false);
  void Put_String(int id, const CString& value);
  CString Get_StringValueName(int id) const;
  CString Get_StringDefault(int id) const;

  COLORREF Get_Color(int id, bool defaultOnly = false);
  void Put_Color(int id, COLORREF colour);
  COLORREF Get_CustomColor(int n, bool defaultOnly = false);
  void Put_CustomColor(int n, COLORREF colour);

  ParameterRect Get_Rect(int id);
  void Put_Rect(int id, const ParameterRect& rect);

  bool Get_DDAllowBrowserDrop();

 private:
  bool IsKiv() const { return m_edition == u"KIV"; }
  bool IsOxa() const { return m_edition == u"OXA"; }
  std::optional<LONG> SpecialDwordDefault(int id) const;
  COLORREF ColorDefault(int id, bool& known) const;
  DWORD ReadDword(const char16_t* name, DWORD def, bool defaultOnly);
  void WriteOrDelete(const char16_t* name, DWORD value, DWORD def);
  CString SecretKey(const CString& valueName) const;
  CString ReadPassword(const CString& valueName);
  void WritePassword(const CString& valueName, const CString& value);

  CComPtr<IUnknown> m_user;
  std::unique_ptr<CRegistry> m_settings;
  CString m_rootPath;
  CString m_userName;
  CString m_edition = u"ZAV";
  ISecretStore* Secrets() const { return m_secretSource ? m_secretSource() : nullptr; }
  std::function<ISecretStore*()> m_secretSource;
};
