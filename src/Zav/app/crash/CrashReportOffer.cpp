/*
 * Takes the pending crash reports one by one, and marks each as offered before any question
 * appears. A "no" deletes the report; a "yes" leads to the dialog, whose ticked choices are
 * carried out only if it was accepted.
 */
#include "app/crash/CrashReportOffer.h"

#include "Controls/dialogs/ServiceDialogs.h"
#include "app/crash/CrashHandler.h"
#include "uikit/MessageBox.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QUrl>

namespace {
constexpr UINT IDS_OFFER_DIAGNOSIS_FILE = 360;
void OpenInFileManager(const QString& folder) { QDesktopServices::openUrl(QUrl::fromLocalFile(folder)); }
} // namespace

void (*g_openCrashReportFolder)(const QString& folder) = OpenInFileManager;

void OfferCrashReports(QWidget* parent, const std::function<void(CDumpFinishDlg&)>& show) {
  for (const CString& report : PendingCrashReports()) {
    // Done first, so a program that ends while the question is open does not ask again; from here
    // on the report is reached by its offered name.
    MarkCrashReportOffered(report); // offered once, however the dialog ends
    const QString path = QString::fromStdString(report.ToUtf8())
                             .replace(QStringLiteral(".crash.txt"), QStringLiteral(".offered.txt"));
    // The user decides whether the diagnosis file is kept: "no" leaves none behind.
    if (zui::messageBox(parent, IDS_OFFER_DIAGNOSIS_FILE, MB_YESNO | MB_ICONQUESTION) != IDYES) {
      QFile::remove(path);
      continue;
    }
    CDumpFinishDlg dialog(parent);
    if (show) show(dialog);
    else dialog.exec();
    // Any other ending skips both actions but keeps the report.
    if (dialog.result() != QDialog::Accepted) continue;
    if (dialog.m_copyPath) QGuiApplication::clipboard()->setText(path);
    if (dialog.m_openFolder) g_openCrashReportFolder(QFileInfo(path).absolutePath());
  }
}
