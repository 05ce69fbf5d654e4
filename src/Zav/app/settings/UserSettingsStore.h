#pragma once
// CUserSettingsStore: the user's options kept on the server in section
// "USERSETTINGS", mostly of the monitoring terminal. One load per login takes
// the whole section from the middleware's option list; any other key costs one
// server call per login and is then cached, also when it was missing. Writes
// compare with the cache and skip the server when nothing changed. Used on the
// user-interface thread only.
#include "app/settings/ServerOptionCalls.h"
#include "platform/CString.h"
#include "uikit/Color.h"
#include "uikit/Font.h"
#include "uikit/WinDefs.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

// What the store needs of the application.
struct UserSettingsHost {
  // The chosen connection's option calls, null while it does not exist.
  std::function<IServerOptionCalls*(int connectionChoice)> connection;
  std::function<bool()> monitoringConnectionOpen;
  std::function<bool()> kivEdition;
  // Tells the monitoring terminal that its group and priority colours are stale.
  std::function<void()> coloursStale;
};

// The default of id 10 (the button face) is taken once, when first needed.
struct NevoOption {
  int id;
  const char16_t* key;
  LONG def;
};

class CUserSettingsStore {
 public:
  explicit CUserSettingsStore(int connectionChoice);
  ~CUserSettingsStore();
  CUserSettingsStore(const CUserSettingsStore&) = delete;
  CUserSettingsStore& operator=(const CUserSettingsStore&) = delete;

  void SetHost(UserSettingsHost host) { m_host = std::move(host); }

  CString GetString(const CString& key);
  int GetInt(const CString& key, int def);
  void GetText(const CString& key, CString& text);
  // writer: where the change goes instead of the store's connection (a queue
  // that sends it later); the cache holds the new value at once either way.
  void SetDWORD(const CString& key, LONG value, LONG def, IServerOptionCalls* writer = nullptr);
  int SetString(const CString& key, const CString& value, const CString& def, bool force,
                IServerOptionCalls* writer = nullptr);
  void LoadAll();
  void Clear();

  // For a dialog that must not wait on the server: Fetch runs on a worker
  // over its own calls and returns what the dialog reads (the whole load and
  // the per-user keys of qualifier); Take puts it into the cache on the
  // user-interface thread, keeping what the cache held already.
  using Entries = std::vector<std::pair<CString, CString>>;
  static Entries Fetch(IServerOptionCalls& calls, const CString& qualifier);
  void Take(const Entries& entries);
  // While off, a key the cache does not hold answers empty (its default)
  // without asking the server.
  void SetServerReads(bool on) { m_serverReads = on; }
  bool ServerReads() const { return m_serverReads; }
  // What the cache holds for the option, its default otherwise; never asks
  // the server, so the user-interface thread may call it at any time.
  LONG Held_NevoOption(int id);
  // Where writes go when the caller names no writer (null: the connection).
  void SetWriteQueue(IServerOptionCalls* queue) { m_writeQueue = queue; }
  IServerOptionCalls* WriteQueue() const { return m_writeQueue; }

  LONG Get_NevoOption(int id, bool defaultOnly = false);
  LONG Get_NevoColor(int id, bool defaultOnly = false) { return Get_NevoOption(id, defaultOnly); }
  void Put_NevoOption(int id, LONG value, IServerOptionCalls* writer = nullptr);
  void Put_NevoColor(int id, COLORREF value) { Put_NevoOption(id, static_cast<LONG>(value)); }
  LONG Get_NevoOptionFor(int id, const CString& qualifier, bool defaultOnly = false);
  void Put_NevoOptionFor(int id, LONG value, const CString& qualifier);

  LOGFONT* Get_NevoFont(int fontId, bool printer = false, bool defaultOnly = false);
  void Put_NevoFont(const LOGFONT& font, int fontId, bool printer = false);
  static bool IsNevoFontId(int id);

  CString Get_NevoGroupSources(int n, bool defaultOnly = false);
  void Put_NevoGroupSources(int n, const CString& text);
  COLORREF Get_NevoGroupColor(int n, bool defaultOnly = false);
  void Put_NevoGroupColor(int n, COLORREF colour);
  COLORREF Get_NevoPrioColor(int n, bool defaultOnly = false);
  void Put_NevoPrioColor(int n, COLORREF colour);
  CString Get_NevoSendButton(int n);
  void Put_NevoSendButton(int n, const CString& text);
  CString Get_NevoButtonsConfig();
  void Put_NevoButtonsConfig(const CString& text);
  CString Get_NevoButtonsConfigHistory();
  void Put_NevoButtonsConfigHistory(const CString& text);
  CString Get_NevoHistoryButton(int n);
  void Put_NevoHistoryButton(int n, const CString& text);
  CString Get_NevoZorbFoldersHistory();
  void Put_NevoZorbFoldersHistory(const CString& text);
  CString Get_NevoMonitoringStation();
  void Put_NevoMonitoringStation(const CString& text);

  // The monitoring option table in its order (id 37 stands twice).
  static const std::vector<NevoOption>& NevoOptions();

 private:
  IServerOptionCalls& Connection();
  IServerOptionCalls& Writer(IServerOptionCalls* writer) {
    return writer ? *writer : m_writeQueue ? *m_writeQueue : Connection();
  }
  // Keeps a written value for a key the cache did not hold yet.
  void Remember(int index, const CString& key, const CString& value);
  bool MonitoringOpen() const { return m_host.monitoringConnectionOpen && m_host.monitoringConnectionOpen(); }
  bool Kiv() const { return m_host.kivEdition && m_host.kivEdition(); }
  int Find(const CString& key) const;
  void Append(const CString& key, const CString& value);
  void AppendFromList(IServerOptionCalls& calls, const CString& key);
  void Load(IServerOptionCalls& calls);
  void LoadButtons(IServerOptionCalls& calls, int countId, const char16_t* format);

  int m_connectionChoice;
  int m_loading = 0;
  LOGFONT m_font;
  std::vector<CString> m_keys;
  std::vector<CString> m_values;
  UserSettingsHost m_host;
  bool m_serverReads = true;
  IServerOptionCalls* m_writeQueue = nullptr;
};
