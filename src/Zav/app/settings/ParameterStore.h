#pragma once
// CParameterStore: the main program's local per-user options by small integer
// id. Every read starts from the option's default and every write of a value
// equal to its default deletes the value, so only deviations are stored.
// Without a settings object (before Open) getters answer defaults and setters
// do nothing. Used on the user-interface thread; numeric reads may also come
// from worker threads, since they touch only constant tables and the settings
// object's own per-call handles.
#include "FrameManager/FrameServices.h"
#include "FrameSupport/OutputOptions.h"
#include "platform/CString.h"
#include "platform/com/Com.h"
#include "uikit/Font.h"
#include "uikit/WinDefs.h"
#include "utility/Registry.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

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

// What the window-state options need of the running program; each has a
// stand-in for a store used without the application (tests, tools).
struct ParameterStoreEnvironment {
  std::function<int()> framesetProfile;       // the frame manager's profile (3: none)
  std::function<int()> nevoOrientation;       // 0 portrait, 1 landscape
  std::function<bool(int)> isProductHidden;   // a recherche type hidden for the user
  std::function<int()> mainWorkAreaWidth;     // of the monitor holding the main window
  DWORD timeoutDefault = 43200, timeoutMin = 900, timeoutMax = 46740; // seconds
};

// A frame's placement as Windows keeps it.
struct ParameterWindowPlacement {
  UINT length = 0, flags = 0, showCmd = 0;
  LONG minX = 0, minY = 0, maxX = 0, maxY = 0;
  LONG left = 0, top = 0, right = 0, bottom = 0;
};

// A search that the start configuration opens after login.
struct StartProductSearch {
  CString templateName;
  CString templateOwner;
  DWORD automatic = 0;
};
struct StartProductConfig {
  int rechercheType = 0;
  DWORD display = 1;
  DWORD lastOpened = 1;
  DWORD count = 1;
  std::vector<StartProductSearch> searches;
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

  // ---- Fonts, save and print options, find options, alarm and export modes
  // Fonts come back in the one cached LOGFONT that every font call overwrites.
  LOGFONT* Get_Font(int fontId, bool printer = false, bool defaultOnly = false);
  void Put_Font(const LOGFONT& font, int fontId, bool printer = false);
  // kind 0 saving, 1 printing.
  LONG Get_SaveOptionDWORD(int kind, int id, bool defaultOnly = false);
  void Put_SaveOptionDWORD(int kind, int id, DWORD value);
  void Get_SaveOptions(int kind, COutputOptions& options);
  void Put_SaveOptions(int kind, const COutputOptions& options);
  DWORD Get_SPOption(int kind);
  void ResetSaveOptions(int kind, COutputOptions& options);
  // Removes the stored numbers of a set; the kind lists and types, which
  // both sets share, stay. The next read gives the defaults.
  void DeleteSaveDefaults(int kind);
  void SetCachedPrintMargins(const ParameterRect& margins);
  void ClearSaveItems();
  void Get_SaveFields(COutputOptions& options);
  void Get_SaveFieldsEnsureSelection(COutputOptions& options);
  void Put_SaveFields(const COutputOptions& options);
  void Get_FindOptions(CString& text, DWORD& flags);
  void Put_FindOptions(const CString& text, DWORD flags);
  DWORD Get_AlarmModus(bool defaultOnly = false);
  void Put_AlarmModus(DWORD value);
  DWORD Get_AlarmModusEingang(bool defaultOnly = false);
  void Put_AlarmModusEingang(DWORD value);
  DWORD Get_ExportModus(bool defaultOnly = false);
  void Put_ExportModus(DWORD value);
  DWORD Get_ExportModusZorb(bool defaultOnly = false);
  void Put_ExportModusZorb(DWORD value);
  // Message-beep types: -2 none, -1 beep, 0 default, 16/32/48/64 the icons' sounds.
  int Get_AlarmSound(bool defaultOnly = false);
  void Put_AlarmSound(int type);
  int Get_AlarmSoundEingang(bool defaultOnly = false);
  void Put_AlarmSoundEingang(int type);

  // ---- Hit-list and dialog state (type: the recherche type)
  void SetEnvironment(ParameterStoreEnvironment environment) { m_environment = std::move(environment); }
  CString Get_ProfilePrefix() const;
  CString Get_NevoListPrefix(int listKind) const;
  DWORD Get_TrefferListenView(int type);
  void Put_TrefferListenView(DWORD mode, int type);
  DWORD Get_MessageListType(int type, bool defaultOnly = false);
  void Put_MessageListType(DWORD value, int type);
  DWORD Get_LineHeight(int type, bool defaultOnly = false);
  void Put_LineHeight(DWORD value, int type);
  CString Get_ListLayout(int type, DWORD displayMode);
  void Put_ListLayout(int type, DWORD displayMode, const CString& layout);
  DWORD Get_VisType(int type, bool defaultOnly = false);
  void Put_VisType(int type, DWORD value);
  DWORD Get_EntityType(int type, bool defaultOnly = false);
  void Put_EntityType(int type, DWORD value);
  DWORD Get_ExtraFeaturesType(int type, WORD& first, WORD& second, bool defaultOnly = false);
  void Put_ExtraFeaturesType(int type, WORD first, WORD second);
  static int Get_MaxTabs(int type);
  DWORD Get_DlgPlacement(int type, const CString& pane);
  void Put_DlgPlacement(int type, const CString& pane, DWORD value);
  static DWORD Get_DlgPlacementDefault(int type, const CString& pane);
  DWORD Get_DlgPlacementValue(int type, const CString& pane, const CString& name);
  void Put_DlgPlacementValue(int type, const CString& pane, const CString& name, DWORD value);
  // listKind 1 to 3 names a monitoring list, anything else the frame-set profile.
  bool Get_SplitterPlacement(const CString& name, CSplitterPlacement& placement, int listKind = 0);
  void Put_SplitterPlacement(const CString& name, const CSplitterPlacement& placement, int listKind = 0);
  DWORD Get_FramesetProfile();
  void Put_FramesetProfile(DWORD value);
  DWORD Get_ListTextLayout();
  void Put_ListTextLayout(DWORD value);
  void Get_RelatedDlgState(DWORD& width, DWORD& height, DWORD& combo);
  void Put_RelatedDlgState(DWORD width, DWORD height, DWORD combo);
  DWORD Get_AttachmentDlgHeight(int n);
  void Put_AttachmentDlgHeight(int n, DWORD value);
  DWORD Get_AttachmentDlgWidth(int n);
  void Put_AttachmentDlgWidth(int n, DWORD value);
  void Get_NevoPosSize(LONG& left, LONG& top, LONG& right, LONG& bottom);
  void Put_NevoPosSize(LONG left, LONG top, LONG right, LONG bottom);
  bool Get_WindowPos(ParameterWindowPlacement& placement);
  bool Put_WindowPos(const ParameterWindowPlacement& placement);
  void Get_ExpertDlgList(const CString& dialog, std::vector<int>& numbers, std::vector<CString>& texts);
  void Put_ExpertDlgList(const CString& dialog, const std::vector<int>& numbers, const std::vector<CString>& texts);
  DWORD Get_Timeout();
  void Put_Timeout(DWORD seconds);
  DWORD Get_VersionUsed(bool defaultOnly = false);
  void Put_VersionUsed(DWORD value);
  bool Get_StartProduct(int type, DWORD& display, DWORD& lastOpened, DWORD& count,
                        std::vector<StartProductSearch>& searches, bool defaultOnly = false);
  void Put_StartProduct(const StartProductConfig& config);
  void Get_LastOpenedSearchesList(int type, CString& text, bool defaultOnly = false);
  void Put_LastOpenedSearchesList(int type, const CString& text);
  void Get_SendUsers(const CString& key, std::vector<CString>& users, bool defaultOnly = false);
  void Put_SendUsers(const std::vector<CString>& users, const CString& key);

 private:
  int ReadAlarmSound(const char16_t* name, bool defaultOnly);
  void WriteAlarmSound(const char16_t* name, int type);
  DWORD ReadAlways(const char16_t* name, DWORD def, bool defaultOnly) { return ReadDword(name, def, defaultOnly); }
  void WriteAlways(const char16_t* name, DWORD value);
  void InvalidateOutputCaches();

  void WriteText(const CString& name, const CString& value);
  CString ReadText(const CString& name, const CString& def);
  void DisplayModeTrace(const CString& line);

  ParameterStoreEnvironment m_environment;
  LOGFONT m_font;
  COutputOptions m_outputCache[2];
  bool m_outputCacheValid[2] = {false, false};

 private:
  bool IsKiv() const { return m_edition == u"KIV"; }
  bool IsOxa() const { return m_edition == u"OXA"; }
  std::optional<LONG> SpecialDwordDefault(int id) const;
  COLORREF ColorDefault(int id, bool& known) const;
  DWORD ReadDword(const char16_t* name, DWORD def, bool defaultOnly);
  DWORD ReadDwordOrText(const char16_t* name, DWORD def);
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
