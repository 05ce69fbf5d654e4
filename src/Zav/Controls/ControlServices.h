#pragma once
// What the controls need of the application core: the user's options by id
// (remembered printer) and the settings file's values. The application
// installs its implementation; until then an in-memory store with the
// options' defaults answers, so tests and early start-up work alike.
#include "uikit/WinDefs.h"

#include <QString>

#include <map>

// DWORD option ids.
constexpr int kOptionDefaultPrinter = 38; // remember the printer (default 1)
constexpr int kOptionLandscape = 39;      // stored orientation (default 1)
// String option ids.
constexpr int kOptionPrinterName = 1;
constexpr int kOptionSpooler = 2;
constexpr int kOptionPort = 3;

class IControlServices {
 public:
  virtual ~IControlServices() = default;
  virtual DWORD GetDWORD(int optionId) = 0;
  virtual void PutDWORD(int optionId, DWORD value) = 0;
  virtual QString GetString(int optionId) = 0;
  virtual void PutString(int optionId, const QString& value) = 0;
  // A number of the settings file ([section] key), or the default.
  virtual long GetProfileLong(const QString& section, const QString& key, long defaultValue) = 0;
};

IControlServices& ControlServices();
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

 private:
  std::map<int, DWORD> m_dwords;
  std::map<int, QString> m_strings;
};
