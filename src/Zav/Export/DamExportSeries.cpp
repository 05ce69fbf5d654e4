/*
 * Chains the dialogs through a shared state instead of a loop. StartDamExportSeries fills the
 * state, and OpenNext opens one dialog and returns at once. That dialog's finished signal then
 * either calls OpenNext again or hands the count of accepted dialogs to done.
 */
#include "Export/DamExportSeries.h"

#include "middleware/interfaces/IZavConnection.h"
#include "middleware/interfaces/IZavTreffer.h"

#include <QPointer>
#include <QWidget>

namespace {

struct Series {
  std::vector<CComPtr<IZavTreffer>> hits;
  CComPtr<IZavConnection> connection;
  QPointer<QWidget> parent;
  // A null QPointer alone cannot tell a parent that was destroyed from one never given; a series
  // started without a parent must go on.
  bool hadParent = false; // a parent that goes ends the series
  std::function<void(int)> done;
  CDAMExportDlg::Runner run;
  std::size_t next = 0;
  int exported = 0;
};

void OpenNext(const std::shared_ptr<Series>& series) {
  if (series->next >= series->hits.size() || (series->hadParent && series->parent.isNull())) {
    if (series->done) series->done(series->exported);
    return;
  }
  // Advanced before the dialog opens, so its handler finds the following hit.
  IZavTreffer* hit = series->hits[series->next++];
  auto* dialog = new CDAMExportDlg(hit, series->connection, series->parent, series->run);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  // The captured shared_ptr keeps the state alive while a dialog is open.
  QObject::connect(dialog, &QDialog::finished, dialog, [series, dialog](int result) {
    if (result == QDialog::Accepted) ++series->exported;
    if (result == QDialog::Accepted || dialog->WasSkipped()) OpenNext(series);
    else if (series->done) series->done(series->exported);
  });
  dialog->open();
}

} // namespace

void StartDamExportSeries(std::vector<CComPtr<IZavTreffer>> hits, IZavConnection* connection, QWidget* parent,
                          std::function<void(int exported)> done, CDAMExportDlg::Runner run) {
  auto series = std::make_shared<Series>();
  series->hits = std::move(hits);
  series->connection = connection;
  series->parent = parent;
  series->hadParent = parent != nullptr;
  series->done = std::move(done);
  series->run = std::move(run);
  if (series->hits.empty()) series->hits.push_back(nullptr); // the dialog also opens without a hit
  OpenNext(series);
}
