#include "Export/SaveMeldungskeyDlg.h"

#include "Export/ExportStrings.h"
#include "Export/SafeFileWrite.h"
#include "app/bridges/AppCore.h"
#include "app/bridges/SearchThreadWork.h"
#include "app/settings/ParameterStore.h"
#include "platform/com/ComError.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"

#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kOptionMeldungskeysFile = 44; // "Prefs\\MeldungskeysFile"

QString StoredPath() {
  IAppCore* app = AppCore();
  return app ? QString::fromStdU16String(app->Parameters().Get_String(kOptionMeldungskeysFile).str()) : QString();
}

} // namespace

CSaveMeldungskeyDlg::CSaveMeldungskeyDlg(SourceFactory source, QWidget* parent, Runner run)
    : QDialog(parent), m_sourceFactory(std::move(source)), m_run(std::move(run)) {
  if (!m_run) m_run = [](std::function<void()> work) { return RunOnSearchThread(std::move(work), u"MeldungskeyScan"); };
  setWindowTitle(zui::loadString(exportstrings::kKeyDialogCaption));
  m_from = new QLineEdit(this);
  m_to = new QLineEdit(this);
  m_file = new QLineEdit(StoredPath(), this);
  for (QLineEdit* edit : {m_from, m_to}) {
    edit->setMaxLength(12);
    edit->setInputMethodHints(Qt::ImhDigitsOnly);
  }
  m_browse = new QPushButton(zui::loadString(exportstrings::kKeyBrowse), this);
  m_save = new QPushButton(zui::loadString(exportstrings::kKeySave), this);
  m_cancel = new QPushButton(zui::loadString(exportstrings::kKeyCancel), this);
  m_save->setDefault(true);
  m_progress = new QProgressBar(this);
  m_progress->setRange(0, 100);
  m_progress->hide();
  m_progressText = new QLabel(this);
  m_progressText->hide();

  auto* form = new QFormLayout;
  form->addRow(zui::loadString(exportstrings::kKeyFromLabel), m_from);
  form->addRow(zui::loadString(exportstrings::kKeyToLabel), m_to);
  auto* fileRow = new QHBoxLayout;
  fileRow->addWidget(m_file, 1);
  fileRow->addWidget(m_browse);
  form->addRow(zui::loadString(exportstrings::kKeyFileLabel), fileRow);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(m_save);
  buttons->addWidget(m_cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(m_progressText);
  layout->addWidget(m_progress);
  layout->addLayout(buttons);

  connect(m_file, &QLineEdit::textChanged, this, [this] { UpdateSave(); });
  connect(m_browse, &QPushButton::clicked, this, [this] { OnBrowse(); });
  connect(m_save, &QPushButton::clicked, this, [this] { OnSave(); });
  connect(m_cancel, &QPushButton::clicked, this, [this] { reject(); });
  UpdateSave();
}

CSaveMeldungskeyDlg::~CSaveMeldungskeyDlg() {
  // A scan still under way stops; what it posts goes nowhere.
  if (m_cancelFlag) m_cancelFlag->store(true);
}

void CSaveMeldungskeyDlg::UpdateSave() { m_save->setEnabled(!m_scanning && !m_file->text().trimmed().isEmpty()); }

void CSaveMeldungskeyDlg::OnBrowse() {
  const QString chosen = QFileDialog::getSaveFileName(this, {}, m_file->text(),
                                                      zui::loadString(exportstrings::kKeyFileFilter));
  if (chosen.isEmpty()) return;
  m_file->setText(chosen.endsWith(u".txt"_qs, Qt::CaseInsensitive) || chosen.contains(u'.') ? chosen : chosen + u".txt"_qs);
}

void CSaveMeldungskeyDlg::StorePath() {
  if (IAppCore* app = AppCore()) app->Parameters().Put_String(kOptionMeldungskeysFile, CString(m_file->text().toStdU16String()));
}

void CSaveMeldungskeyDlg::OnSave() {
  if (m_scanning) return;
  // Each end is checked before anything runs: a wrong one names its field and nothing is written.
  const KeyPeriodEnd from = ParseKeyPeriodEnd(m_from->text());
  const KeyPeriodEnd to = ParseKeyPeriodEnd(m_to->text());
  for (const auto& [end, edit, label] : {std::tuple{from, m_from, exportstrings::kKeyFromLabel},
                                        std::tuple{to, m_to, exportstrings::kKeyToLabel}}) {
    if (!end.refused) continue;
    zui::messageBox(this, zui::loadString(exportstrings::kKeyTimeRefused).arg(zui::loadString(label).remove(u':')), {},
                    MB_OK | MB_ICONWARNING);
    edit->setFocus();
    edit->selectAll();
    return;
  }
  m_scanning = true;
  m_cancelFlag = std::make_shared<std::atomic<bool>>(false);
  const WPARAM generation = ++m_generation;
  for (QWidget* w : std::initializer_list<QWidget*>{m_from, m_to, m_file, m_browse}) w->setEnabled(false);
  m_progress->setValue(0);
  m_progress->show();
  m_progressText->show();
  UpdateSave();
  const HWND target = zui::windowId(this);
  auto work = [target, generation, factory = m_sourceFactory, cancel = m_cancelFlag, from = from.minute,
               to = to.minute] {
    KeyScanOutcome outcome;
    try {
      std::unique_ptr<IKeySource> source = factory ? factory() : nullptr;
      if (source)
        outcome.scan = ScanMeldungskeys(*source, from, to, *cancel, [&](KeyScanProgress step) {
          zui::postAppMessage(target, WM_KEYSCAN_PROGRESS, generation, 0,
                              std::make_unique<zui::PayloadOf<KeyScanProgress>>(step));
        });
      else
        outcome.noStation = true;
    } catch (const _com_error& error) {
      outcome.error = QString::fromStdU16String(error.ErrorMessage().str());
    } catch (const std::exception& error) {
      outcome.error = QString::fromLocal8Bit(error.what());
    }
    zui::postAppMessage(target, WM_KEYSCAN_DONE, generation, 0,
                        std::make_unique<zui::PayloadOf<KeyScanOutcome>>(std::move(outcome)));
  };
  if (!m_run(std::move(work))) {
    KeyScanOutcome none;
    none.error = zui::loadString(exportstrings::kKeyNoStation);
    Finish(none);
  }
}

LRESULT CSaveMeldungskeyDlg::onAppMessage(zui::AppMessage& message) {
  if (message.wParam != m_generation) return 0; // an older scan's
  if (message.message == WM_KEYSCAN_PROGRESS) {
    if (const KeyScanProgress* step = message.payloadAs<KeyScanProgress>()) {
      m_progressText->setText(zui::loadString(exportstrings::kKeyProgress).arg(step->search).arg(step->searches));
      m_progress->setValue(step->percent);
    }
    return 1;
  }
  if (message.message == WM_KEYSCAN_DONE) {
    if (const KeyScanOutcome* outcome = message.payloadAs<KeyScanOutcome>()) Finish(*outcome);
    return 1;
  }
  return 0;
}

void CSaveMeldungskeyDlg::Finish(const KeyScanOutcome& outcome) {
  m_scanning = false;
  m_progress->hide();
  m_progressText->hide();
  if (!outcome.error.isEmpty()) {
    // A failing station call writes nothing and keeps the path as it was.
    zui::messageBox(this, outcome.error, {}, MB_OK | MB_ICONERROR);
    for (QWidget* w : std::initializer_list<QWidget*>{m_from, m_to, m_file, m_browse}) w->setEnabled(true);
    UpdateSave();
    return;
  }
  if (!outcome.scan.cancelled && !outcome.noStation) {
    const SafeWriteResult written = WriteFileSafely(m_file->text().trimmed(), MeldungskeyFile(outcome.scan.lines), 0644);
    if (!written.ok)
      zui::messageBox(this, zui::loadString(exportstrings::kKeyFileFailed).arg(m_file->text().trimmed(), written.reason), {},
                      MB_OK | MB_ICONERROR);
  }
  StorePath();
  accept();
}

void CSaveMeldungskeyDlg::reject() {
  if (m_scanning) {
    // The worker sees the flag between two variants and posts its end.
    m_cancelFlag->store(true);
    m_cancel->setEnabled(false);
    return;
  }
  QDialog::reject();
}
