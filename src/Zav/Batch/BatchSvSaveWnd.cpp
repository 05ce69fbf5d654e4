#include "Batch/BatchSvSaveWnd.h"

#include "Batch/BatchFile.h"
#include "Batch/BatchVorlage.h"
#include "middleware/interfaces/IZavSuchvorlage.h"
#include "Controls/common/ControlServices.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

CBatchSvSaveWnd::CBatchSvSaveWnd(IZavSuchvorlage* vorlage, FileSetting file, QWidget* parent)
    : QDialog(parent), m_vorlage(vorlage), m_setting(std::move(file)) {
  Build();
  CComBSTR term;
  if (m_vorlage && SUCCEEDED(m_vorlage->get_m_Suchbegriff(&term)))
    m_name->setText(QString::fromStdU16String(std::u16string(term.view())));
  UpdateSave();
}

CBatchSvSaveWnd::CBatchSvSaveWnd(std::vector<Entry> entries, FileSetting file, QWidget* parent)
    : QDialog(parent), m_entries(std::move(entries)), m_setting(std::move(file)) {
  Build();
  m_name->setEnabled(false);
  UpdateSave();
}

CBatchSvSaveWnd::~CBatchSvSaveWnd() = default;

void CBatchSvSaveWnd::Build() {
  setObjectName(QStringLiteral("CBatchSvSaveWnd"));
  setWindowTitle(zui::loadString(21536));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  new QShortcut(QKeySequence(Qt::Key_F1), this, [this] { ShowContextHelp(this, kHelpContext); });
  m_name = new QLineEdit(this);
  m_name->setProperty("controlId", IDC_NAME);
  m_file = new QLineEdit(m_setting.initial, this);
  m_file->setProperty("controlId", IDC_FILE);
  m_browse = new QPushButton(zui::loadString(21537), this);
  m_browse->setProperty("controlId", IDC_BROWSE);
  m_browse->setAutoDefault(false);
  m_save = new QPushButton(zui::loadString(21538), this);
  m_save->setProperty("controlId", 1);
  m_save->setDefault(true);
  m_cancel = new QPushButton(zui::loadString(21539), this);
  m_cancel->setProperty("controlId", 2);
  m_cancel->setAutoDefault(false);

  auto* fileRow = new QHBoxLayout;
  fileRow->addWidget(m_file, 1);
  fileRow->addWidget(m_browse);
  auto* form = new QFormLayout;
  form->addRow(zui::loadString(21540), m_name);
  form->addRow(zui::loadString(21541), fileRow);
  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(m_save, QDialogButtonBox::AcceptRole);
  buttons->addButton(m_cancel, QDialogButtonBox::RejectRole);
  auto* column = new QVBoxLayout(this);
  column->addLayout(form);
  column->addWidget(buttons);

  connect(m_name, &QLineEdit::textChanged, this, &CBatchSvSaveWnd::UpdateSave);
  connect(m_file, &QLineEdit::textChanged, this, &CBatchSvSaveWnd::UpdateSave);
  connect(m_browse, &QPushButton::clicked, this, [this] {
    QFileDialog dialog(this, QString(), m_file->text(), zui::loadString(21542));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
      m_file->setText(dialog.selectedFiles().front());
  });
  connect(m_save, &QPushButton::clicked, this, &CBatchSvSaveWnd::accept);
  connect(m_cancel, &QPushButton::clicked, this, &CBatchSvSaveWnd::reject);
}

void CBatchSvSaveWnd::UpdateSave() {
  const bool something = m_vorlage ? !m_name->text().isEmpty() : !m_entries.empty();
  m_save->setEnabled(!m_file->text().isEmpty() && something);
}

bool CBatchSvSaveWnd::Append(const QString& name, IZavSuchvorlage* vorlage, bool single) {
  zav::batch::CBatchFile file;
  QString error;
  const std::optional<zav::batch::BatchTemplate> tmpl = zav::batch::ReadBatchTemplate(vorlage);
  if (tmpl && file.AppendJob(m_file->text(), name, *tmpl, &error)) return true;
  if (single) {
    QString text = zui::loadString(21543);
    if (!error.isEmpty()) text += QLatin1Char('\n') + error;
    zui::messageBox(this, text, QString(), MB_OK | MB_ICONWARNING);
  } else {
    QString text = zui::loadString(21544).arg(name);
    if (!error.isEmpty()) text += QLatin1Char('\n') + error;
    zui::messageBox(this, text, QString(), MB_OK | MB_ICONERROR);
  }
  return false;
}

void CBatchSvSaveWnd::accept() {
  if (!m_save->isEnabled()) return;
  if (m_vorlage) Append(m_name->text(), m_vorlage, true);
  else
    for (const Entry& entry : m_entries) Append(entry.name, entry.vorlage, false);
  if (m_setting.store) m_setting.store(m_file->text());
  QDialog::accept();
}
