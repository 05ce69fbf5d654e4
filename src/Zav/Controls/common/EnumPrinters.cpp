/*
 * Lists printers, opens them by name and remembers the chosen one in the options. CEnumPrinters
 * works through the replaceable IPrinterSystem, whose default uses Qt. A selection yields two
 * objects, the mode with the orientation and the names of driver, device and port; both are built
 * in BuildPrinterHandles, and saving and restoring carry them to and from the control services.
 */
#include "Controls/common/EnumPrinters.h"

#include "Controls/common/ControlServices.h"

#include <QCoreApplication>
#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>

namespace {

// Qt's print support: CUPS queues (the queue name stands for the port),
// then the PDF file, which Qt's print dialog offers on every machine.
class QtPrinterSystem : public IPrinterSystem {
 public:
  std::vector<PrinterInfo> EnumPrinters() override {
    std::vector<PrinterInfo> out;
    for (const QPrinterInfo& info : QPrinterInfo::availablePrinters())
      out.push_back({info.printerName(), info.location(), QString(), info.printerName()});
    out.push_back({PdfFilePrinterName(), QString(), QString(), QString::fromLatin1(kPdfFilePort)});
    return out;
  }
  std::optional<DevMode> OpenPrinter(const QString& name) override {
    // The PDF entry is no queue that QPrinterInfo could find, so it is answered before the lookup.
    if (name == PdfFilePrinterName()) return DevMode{name, DMORIENT_PORTRAIT};
    const QPrinterInfo info = QPrinterInfo::printerInfo(name);
    if (info.isNull()) return std::nullopt;
    QPrinter printer(info);
    if (!printer.isValid()) return std::nullopt;
    return DevMode{name, printer.pageLayout().orientation() == QPageLayout::Landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT};
  }
  QString DefaultPrinter() override { return QPrinterInfo::defaultPrinterName(); }
};

IPrinterSystem* g_installedPrinters = nullptr;

} // namespace

// The text comes from the translation context of Qt's print dialog, so it follows the installed
// translation. Listing and opening both call this function and therefore agree on the name.
QString PdfFilePrinterName() { return QCoreApplication::translate("QPrintDialog", "Print to File (PDF)"); }

IPrinterSystem& PrinterSystem() {
  static QtPrinterSystem qt;
  return g_installedPrinters ? *g_installedPrinters : qt;
}

void SetPrinterSystem(IPrinterSystem* system) { g_installedPrinters = system; }

// Lays the names out like the Windows DEVNAMES structure: four 16-bit words, then three
// zero-terminated UTF-16 texts. The first three words are offsets counted in characters, not
// bytes. For driver "winspool" (8) and device "Laser" (5) they are 4, 5 + 8 = 13 and 6 + 8 + 5 =
// 19.
QByteArray DevNames::ToBytes() const {
  const QString driverText = driver.left(15);
  QByteArray out;
  // Appends the low byte first, whatever the byte order of the machine.
  auto word = [&](int value) {
    out.append(static_cast<char>(value & 0xFF));
    out.append(static_cast<char>((value >> 8) & 0xFF));
  };
  auto text = [&](const QString& s) {
    for (QChar c : s) word(c.unicode());
    word(0);
  };
  const int driverLength = static_cast<int>(driverText.size());
  word(4);
  word(5 + driverLength);
  word(6 + driverLength + static_cast<int>(device.size()));
  word(0);
  text(driverText);
  text(device);
  text(output);
  return out;
}

// The four lists run in parallel, so one index describes the same printer in each. They are a
// snapshot: printers added later do not appear in this object.
CEnumPrinters::CEnumPrinters() {
  for (const PrinterInfo& p : PrinterSystem().EnumPrinters()) {
    m_printerNames << p.name;
    m_locations << p.location;
    m_shareNames << p.shareName;
    m_portNames << p.portName;
  }
}

// When the printer cannot be opened, the mode is cleared but the names keep their former value.
// The driver name is cut to 15 characters, the same limit ToBytes applies.
bool CEnumPrinters::BuildPrinterHandles(std::unique_ptr<DevMode>& mode, std::unique_ptr<DevNames>& names,
                                        const QString& device, const QString& driver, const QString& port) {
  std::optional<DevMode> opened = PrinterSystem().OpenPrinter(device);
  if (!opened) {
    mode.reset();
    return false;
  }
  mode = std::make_unique<DevMode>(*opened);
  names = std::make_unique<DevNames>(DevNames{driver.left(15), device, port});
  return true;
}

// An index outside the list is passed on as a printer called "Error", so the result depends on
// whether the printer system can open that name.
bool CEnumPrinters::SetPrinterByIndex(std::unique_ptr<DevMode>& mode, std::unique_ptr<DevNames>& names, int index) {
  const bool valid = index >= 0 && index < m_printerNames.size();
  return BuildPrinterHandles(mode, names, valid ? m_printerNames[index] : QStringLiteral("Error"), QStringLiteral("winspool"),
                             valid ? m_portNames[index] : QStringLiteral("Error"));
}

bool CEnumPrinters::SetPrinterByNames(std::unique_ptr<DevMode>& mode, std::unique_ptr<DevNames>& names,
                                      const QString& device, const QString& driver, const QString& port) {
  // An empty name returns before anything is touched, so the caller's former selection stays.
  if (device.isEmpty() || driver.isEmpty() || port.isEmpty()) return false;
  return BuildPrinterHandles(mode, names, device, driver, port);
}

bool CEnumPrinters::SetOrientation(DevMode* mode, int orientation) {
  if (!mode || (orientation != DMORIENT_PORTRAIT && orientation != DMORIENT_LANDSCAPE)) return false;
  mode->orientation = orientation;
  return true;
}

// Nothing is stored when remembering is switched off or there are no names. Without a mode the
// names are still saved and the stored orientation stays as it was.
bool CEnumPrinters::SavePrinterSettings(const DevMode* mode, const DevNames* names) {
  IControlServices& options = ControlServices();
  if (options.GetDWORD(kOptionDefaultPrinter) == 0 || !names) return false;
  options.PutString(kOptionPrinterName, names->device);
  options.PutString(kOptionSpooler, names->driver);
  options.PutString(kOptionPort, names->output);
  if (mode) options.PutDWORD(kOptionLandscape, static_cast<DWORD>(mode->orientation));
  return true;
}

bool CEnumPrinters::RestorePrinter(std::unique_ptr<DevMode>& mode, std::unique_ptr<DevNames>& names) {
  IControlServices& options = ControlServices();
  if (options.GetDWORD(kOptionDefaultPrinter) == 1) {
    const QString device = options.GetString(kOptionPrinterName);
    const QString driver = options.GetString(kOptionSpooler);
    const QString port = options.GetString(kOptionPort);
    // The remembered printer must still be in the list read at construction; one that has since
    // been removed is not opened.
    if (!device.isEmpty() && !driver.isEmpty() && !port.isEmpty() && m_printerNames.contains(device) &&
        BuildPrinterHandles(mode, names, device, driver, port)) {
      // A stored value other than the two orientations leaves the one the printer reported when
      // opened.
      const DWORD orientation = options.GetDWORD(kOptionLandscape);
      if (orientation == DMORIENT_PORTRAIT || orientation == DMORIENT_LANDSCAPE)
        SetOrientation(mode.get(), static_cast<int>(orientation));
      return true;
    }
  }
  // Every failed restore ends here with both objects cleared, including a partly successful one,
  // so a caller never keeps a stale selection.
  mode.reset();
  names.reset();
  return false;
}
