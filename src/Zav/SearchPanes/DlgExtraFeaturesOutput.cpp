// The extra-features pane's part in the main view's save and print: the tab
// the options name, with its picture and description.
#include "SearchPanes/DlgExtraFeatures.h"

#include "Output/OutputOptions.h"
#include "Output/OutputTarget.h"
#include "Output/PrintJob.h"
#include "SearchPanes/ExtraFeaturesOutput.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"

#include <QFileInfo>

namespace {
// Both bits stand for the one chosen tab, so every entry point here tests a part against this
// pair.
constexpr DWORD kEfParts = kPartVisualisation | kPartEntities;
constexpr UINT kEfSaveTextTitle = 303;
constexpr UINT kEfVisualisationFile = 766;
} // namespace

// The caller's mask is narrowed to the two parts even when the answer is false, which also happens
// without a control or without a tab to offer.
bool CDlgExtraFeatures::AddOutputParts(DWORD& parts) {
  parts &= kEfParts;
  return parts != 0 && m_dlgControl && !efout::OfferedTabs(*m_dlgControl).isEmpty();
}

void CDlgExtraFeatures::AddOutputOffer(COutputOptions& offer, bool printing) {
  if (m_dlgControl) efout::FillOutputOptions(*m_dlgControl, offer, printing);
}

std::shared_ptr<IPrintable> CDlgExtraFeatures::GetPrintJob(DWORD part, const COutputOptions& options) {
  // The chosen tab prints once, whichever of the two parts asked first.
  if (!m_dlgControl || !(part & kEfParts) || (part == kPartEntities && (options.parts & kPartVisualisation))) return nullptr;
  try {
    return efout::PrintJob(*m_dlgControl, options);
  } catch (const _com_error&) {
    return nullptr; // a search that cannot be read prints nothing
  }
}

// Returns 0 when written, 1 when the save was declined and -1 for a foreign part, a missing
// control or an error.
int CDlgExtraFeatures::WriteOutputRun(DWORD part, const QString& path, const COutputOptions& run) {
  if (!(part & kEfParts) || !m_dlgControl) return -1;
  COutputTarget target(run);
  COutputOptions& options = target.Options();
  // Save receives only the target, so path and format are put into the target's own options
  // through the reference; the caller's run stays unchanged.
  options.targetPath = path;
  // The last suffix picks the format: "Hits.HTML" gives "html", a name without a suffix gives
  // "txt".
  const QString format = QFileInfo(path).suffix().toLower();
  options.formats = QStringList{format.isEmpty() ? QStringLiteral("txt") : format};
  int result = -1;
  try {
    result = efout::Save(*m_dlgControl, target);
  } catch (const _com_error& error) {
    target.AddError(CString(zui::loadString(kEfSaveTextTitle).toStdU16String()), 0);
    zui::messageBox(this, QString::fromStdU16String(error.ErrorMessage().str()), QString(), MB_OK | MB_ICONERROR);
  }
  target.Close();
  // Tested before the error report, so a declined save shows no report.
  if (result == kOutputDeclined) return 1;
  if (const QString report = target.GetErrorReport(); !report.isEmpty()) {
    zui::messageBox(this, report, QString(), MB_OK | MB_ICONERROR);
    return -1;
  }
  return result < 0 ? -1 : 0;
}

int CDlgExtraFeatures::WriteOutput(DWORD part, const QString& path) { return WriteOutputRun(part, path, COutputOptions()); }

QString CDlgExtraFeatures::ProposedFileName(DWORD part) {
  return (part & kEfParts) ? zui::loadString(kEfVisualisationFile) : QString();
}
