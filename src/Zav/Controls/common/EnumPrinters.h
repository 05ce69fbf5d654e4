#pragma once
// The printers of the workstation and the two records that name a printer
// for printing: the device mode (printer and its settings, here orientation)
// and the device names (driver, device, port in the DEVNAMES layout). The
// application restores the remembered printer at start-up and stores the
// chosen printer and orientation in the user's options.
#include "uikit/WinDefs.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

constexpr int DMORIENT_PORTRAIT = 1;
constexpr int DMORIENT_LANDSCAPE = 2;

struct DevMode {
  QString deviceName;
  int orientation = DMORIENT_PORTRAIT;
};

struct DevNames {
  QString driver; // at most 15 characters
  QString device;
  QString output;
  // The DEVNAMES block: three 16-bit offsets in characters, a 16-bit default
  // flag, then the three texts each ending in NUL (UTF-16).
  QByteArray ToBytes() const;
};

// What the program needs of the print system (Qt's print support; tests
// install a fake).
struct PrinterInfo {
  QString name, location, shareName, portName;
};
class IPrinterSystem {
 public:
  virtual ~IPrinterSystem() = default;
  virtual std::vector<PrinterInfo> EnumPrinters() = 0;
  // The printer's default device mode; none when it cannot be opened.
  virtual std::optional<DevMode> OpenPrinter(const QString& name) = 0;
  // The system's default printer (empty when none is set).
  virtual QString DefaultPrinter() { return {}; }
};
IPrinterSystem& PrinterSystem();
// The entry that prints to a PDF file, last in the print system's list: the
// name Qt's print dialog gives it ("In PDF-Datei drucken"), "PDF" as port.
QString PdfFilePrinterName();
constexpr const char* kPdfFilePort = "PDF";
void SetPrinterSystem(IPrinterSystem* system); // null: Qt's print support

class CEnumPrinters {
 public:
  CEnumPrinters();
  virtual ~CEnumPrinters() = default;

  bool BuildPrinterHandles(std::unique_ptr<DevMode>& mode, std::unique_ptr<DevNames>& names, const QString& device,
                           const QString& driver, const QString& port);
  bool SetPrinterByIndex(std::unique_ptr<DevMode>& mode, std::unique_ptr<DevNames>& names, int index);
  bool SetPrinterByNames(std::unique_ptr<DevMode>& mode, std::unique_ptr<DevNames>& names, const QString& device,
                         const QString& driver, const QString& port);
  static bool SetOrientation(DevMode* mode, int orientation);
  bool SavePrinterSettings(const DevMode* mode, const DevNames* names);
  bool RestorePrinter(std::unique_ptr<DevMode>& mode, std::unique_ptr<DevNames>& names);

  QStringList m_printerNames, m_locations, m_shareNames, m_portNames;
};
