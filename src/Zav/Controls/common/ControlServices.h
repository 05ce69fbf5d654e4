#pragma once
// What the controls need of the application core: the user's options by id
// (remembered printer, colours), the settings file's values, the session
// type, the active cost centre and the context help. The application
// installs its implementation; until then an in-memory store with the
// options' defaults answers, so tests and early start-up work alike.
#include "uikit/WinDefs.h"

#include <QString>

#include <map>
#include <optional>

// DWORD option ids.
constexpr int kOptionDefaultPrinter = 38; // remember the printer (default 1)
constexpr int kOptionLandscape = 39;      // stored orientation (default 1)
// String option ids.
constexpr int kOptionPrinterName = 1;
constexpr int kOptionSpooler = 2;
constexpr int kOptionPort = 3;
// DWORD option: close the banner automatically (default 0).
constexpr int kOptionAutomaticBannerClose = 16;
// Colour option ids (GetColor answers CLR_NONE when the option holds none).
constexpr int kColorSelBg = 1;
constexpr int kColorSelText = 2;
constexpr int kColorSelBgNoFocus = 50;
constexpr int kColorSelTextNoFocus = 52;
// Server-side option of the monitoring user: addresses complete to e-mails.
constexpr int kNevoAutocompleteEmail = 23;

class IControlServices {
 public:
  virtual ~IControlServices() = default;
  virtual DWORD GetDWORD(int optionId) = 0;
  virtual void PutDWORD(int optionId, DWORD value) = 0;
  virtual QString GetString(int optionId) = 0;
  virtual void PutString(int optionId, const QString& value) = 0;
  // A number of the settings file ([section] key), or the default.
  virtual long GetProfileLong(const QString& section, const QString& key, long defaultValue) = 0;
  // A text of the settings file ([section] key), or the default.
  virtual QString GetProfileString(const QString& /*section*/, const QString& /*key*/, const QString& defaultValue) {
    return defaultValue;
  }
  // The session type of this run ([USERTYPE] SESSIONTYPE, "ZAV" by default).
  virtual QString GetSessionType() { return GetProfileString(QStringLiteral("USERTYPE"), QStringLiteral("SESSIONTYPE"), QStringLiteral("ZAV")); }
  // A colour option, CLR_NONE when it holds no colour.
  virtual COLORREF GetColor(int /*colorId*/) { return CLR_NONE; }
  // A server-side option of the monitoring user.
  virtual int GetNevoOption(int /*optionId*/) { return 0; }
  // The cost centre new searches are booked to (empty, a name or the
  // no-cost-centre text).
  virtual QString GetActiveCostCentre() { return m_activeCostCentre; }
  virtual void SetActiveCostCentre(const QString& name) { m_activeCostCentre = name; }
  // Opens the program's help at a context id. The application's services
  // pass it on to the program's one help, where the panes' help goes too.
  virtual void OpenHelp(DWORD /*contextId*/) {}
  // Writes a line to the program's log.
  virtual void WriteLog(const QString& /*line*/) {}

 private:
  QString m_activeCostCentre;
};

IControlServices& ControlServices();

class QWidget;
// The help of a dialog at its context id; with [DEBUG] HELP set the call is
// first shown in a message box and logged.
void ShowContextHelp(QWidget* owner, DWORD contextId);
// Installs services (not owned; null restores the defaults).
void SetControlServices(IControlServices* services);

// Options kept in memory with their defaults; the settings file is read
// through the utility library.
class CDefaultControlServices : public IControlServices {
 public:
  DWORD GetDWORD(int optionId) override;
  void PutDWORD(int optionId, DWORD value) override { m_dwords[optionId] = value; }
  QString GetString(int optionId) override;
  void PutString(int optionId, const QString& value) override { m_strings[optionId] = value; }
  long GetProfileLong(const QString& section, const QString& key, long defaultValue) override;
  QString GetProfileString(const QString& section, const QString& key, const QString& defaultValue) override;
  QString GetSessionType() override;
  // Tests and the start-up set the session type of the run.
  void SetSessionType(const QString& type) { m_sessionType = type; }

 private:
  std::optional<QString> m_sessionType;
  std::map<int, DWORD> m_dwords;
  std::map<int, QString> m_strings;
};
