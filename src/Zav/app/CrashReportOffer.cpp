/*
 * Goes through the pending crash reports one dialog at a time and, on acceptance, copies the
 * report's path, opens its folder, or both. The show argument and the function pointer let a
 * caller replace the dialog's run and the folder's opening.
 */
#include "app/CrashReportOffer.h"

#include "Controls/ServiceDialogs.h"
#include "app/CrashHandler.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QUrl>

namespace {
void OpenInFileManager(const QString& folder) { QDesktopServices::openUrl(QUrl::fromLocalFile(folder)); }
} // namespace

void (*g_openCrashReportFolder)(const QString& folder) = OpenInFileManager;

void OfferCrashReports(QWidget* parent, const std::function<void(CDumpFinishDlg&)>& show) {
  for (const CString& report : PendingCrashReports()) {
    MarkCrashReportOffered(report); // offered once, however the dialog ends
    // The path handed out carries the later name: a.crash.txt is given as a.offered.txt.
    const QString path = QString::fromStdString(report.ToUtf8())
                             .replace(QStringLiteral(".crash.txt"), QStringLiteral(".offered.txt"));
    CDumpFinishDlg dialog(parent);
    if (show) show(dialog);
    else dialog.exec();
    // Declining skips this report only; a show callback must therefore leave a result in the
    // dialog.
    if (dialog.result() != QDialog::Accepted) continue;
    if (dialog.m_copyPath) QGuiApplication::clipboard()->setText(path);
    if (dialog.m_openFolder) g_openCrashReportFolder(QFileInfo(path).absolutePath());
  }
}
