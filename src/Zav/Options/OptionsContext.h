#pragma once
// What the option pages need of the running program beside the settings
// store: the session's permissions and lists, the connection's few calls,
// the sounds, the printer and the re-login. The program fills it from the
// application and its connection (View/ProgramOptionPages.cpp); the tests
// fill it with their own answers. An empty function answers "no", nothing
// or does nothing, as a program with nobody signed in.
#include <QString>

#include <functional>
#include <utility>
#include <vector>

class CNevoColorStore;
class CParameterStore;
class CUserSettingsStore;
class QWidget;

struct COptionsContext {
  CParameterStore* store = nullptr;

  // ----- the session -----
  std::function<bool()> connected;            // signed in with a connection
  std::function<bool()> internalMode;
  std::function<bool()> nevoErlaubt;          // monitoring start permitted
  std::function<bool()> receiveNevoAblagen;   // the inbox area is granted
  std::function<bool(int)> rechercheTypeAllowed;
  std::function<QString(int)> rechercheTypeTitle;
  bool kiv = false;                           // the Kiv edition's product words

  // ----- the connection (only asked while connected) -----
  std::function<bool()> specialChars;
  std::function<void(bool)> putSpecialChars;
  std::function<std::vector<QString>()> groups;
  std::function<QString()> activeGroup;
  std::function<void(const QString&)> setGroup;
  std::function<void()> emptyCache;
  // The PDF qualities the server offers: key and shown text.
  std::function<std::vector<std::pair<QString, QString>>()> pdfQualities;
  // The monitoring stations: short code and description.
  std::function<std::vector<std::pair<QString, QString>>()> nevoStations;

  // ----- the program -----
  std::function<void(int)> playSound;         // a message-beep value
  std::function<int()> currentLanguage;       // primary language id of the interface
  std::function<int()> defaultLanguage;       // the language the program would use by default
  std::function<void()> requestReLogin;       // after OK: sign out and in again
  std::function<void()> selectAppPrinter;
  std::function<void()> updateSearchCenters;  // the active template group changed
  std::function<bool()> extraLogging;         // [DEBUG] EXTRALOGGING: the pages log what they store
  std::function<void(const QString&)> log;    // a line of the program's log

  // ----- the monitoring station's sheet -----
  CUserSettingsStore* userSettings = nullptr;   // the user's server-side settings (main connection)
  CUserSettingsStore* nevoSettings = nullptr;   // the station's (monitoring connection)
  CNevoColorStore* nevoColors = nullptr;        // the colours the station's lists paint with
  std::function<bool()> nevoConnected;          // a monitoring connection exists
  std::function<QString()> userName;            // the login the per-user keys end in
  std::function<QString()> ownStation;          // the short code of the station signed in
  std::function<bool()> nightModeAvailable;     // the station offers day and night mode
  // The station's similar-documents search: its sources ("#"-joined short
  // codes) and its period's end and start as text, edited in the
  // similar-search dialog; false when cancelled or a stored text does not parse.
  std::function<bool(QString& sources, QString& to, QString& from, QWidget* parent)> editNevoSimilarSearch;

  bool Connected() const { return connected && connected(); }
  bool InternalMode() const { return internalMode && internalMode(); }
  bool NevoErlaubt() const { return nevoErlaubt && nevoErlaubt(); }
  bool ReceiveNevoAblagen() const { return receiveNevoAblagen && receiveNevoAblagen(); }
  bool NevoConnected() const { return nevoConnected && nevoConnected(); }
  bool RechercheTypeAllowed(int type) const { return !rechercheTypeAllowed || rechercheTypeAllowed(type); }
};
