/*
 * Runs the dialog around two trips to a worker: the constructor has Open fetch the receivers and
 * the preview, and OnExport has the request sent. Neither worker touches the dialog; each holds
 * the window handle, a generation and its own copies or references, and posts its result.
 * onAppMessage passes a result on to Opened or Exported only when its generation is the current
 * one. m_busy covers both trips, m_sending only the second, during which reject is refused. When
 * the runner cannot start the work, the same handlers are called directly with an empty result, so
 * the dialog does not stay busy.
 */
#include "Export/DamExportDlg.h"

#include "Controls/pictures/DibPainter.h"
#include "Export/BstrText.h"
#include "Export/DAMExport.h"
#include "Export/DamPicEditDlg.h"
#include "Export/ExportStrings.h"
#include "Export/SafeFileWrite.h"
#include "app/bridges/AppCore.h"
#include "app/bridges/SearchThreadWork.h"
#include "app/settings/ParameterStore.h"
#include "middleware/interfaces/IZavAnhang.h"
#include "middleware/interfaces/IZavConnection.h"
#include "middleware/interfaces/IZavTreffer.h"
#include "platform/com/ComError.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"
#include "utility/Paths.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using exporttext::Text;

namespace {

constexpr int kOptionReceivers = 25, kOptionComment = 26, kOptionUsage = 27, kOptionInformation = 28;
constexpr qint64 kMaxSettingsFileBytes = 1024 * 1024;
constexpr int kPreviewWidth = 220, kPreviewHeight = 165;

// Without an application core every option reads as empty, so the fields start blank and no
// receiver is selected.
QString Option(int id) {
  IAppCore* app = AppCore();
  return app ? QString::fromStdU16String(app->Parameters().Get_String(id).str()) : QString();
}

// Without an application core the value is dropped silently; the export itself goes on.
void PutOption(int id, const QString& value) {
  if (IAppCore* app = AppCore()) app->Parameters().Put_String(id, CString(value.toStdU16String()));
}

// Each step that fails gives a null image, which the dialog treats as a hit without a picture.
QImage PictureOf(IZavAnhang* attachment, const char16_t* format) {
  CComPtr<IPicture> picture;
  if (FAILED(attachment->get_m_Image(CComBSTR(format), 0, RECT{}, 0, 0, &picture)) || !picture) return {};
  OLE_HANDLE handle = 0;
  if (FAILED(picture->get_Handle(&handle)) || !handle) return {};
  return ImageOfBitmap(reinterpret_cast<HBITMAP__*>(handle));
}

// On the worker: the receivers (the service, else the file beside the
// program) and the hit's preview.
DamOpening Open(IZavConnection* connection, IZavTreffer* hit) {
  DamOpening opening;
  try {
    if (connection) {
      // No hit is passed, so CallService adds no prepared parameters and the request carries just
      // the name of the file wanted.
      CDAMExport call(connection, nullptr);
      call.SetParam(u"retrievefile"_qs, u"DAMExportSettings.xml"_qs);
      if (call.CallService()) {
        opening.fromService = true;
        opening.configuration = call.m_resultText;
      }
    }
    // Reached without a connection or after an answer other than status 200. A middleware call
    // that throws goes straight to the catch below.
    if (!opening.fromService) {
      QByteArray bytes;
      const QString path = QString::fromStdU16String(GetAppPath(u"DAMExportSettings.xml").str());
      if (ReadRegularFile(path, kMaxSettingsFileBytes, bytes)) {
        opening.fileRead = true;
        opening.configuration = QString::fromUtf8(bytes).remove(u'\r').remove(u'\n');
      }
    }
    LONG count = 0;
    if (hit && SUCCEEDED(hit->get_m_NrOfAttachments(&count)) && count > 0) {
      CComPtr<IZavAnhang> attachment;
      if (SUCCEEDED(hit->get_m_Attachment(0, &attachment)) && attachment) {
        opening.preview = PictureOf(attachment, u"RMINP");
        CComBSTR value;
        // Read whether or not the preview worked, but it has an effect only with a preview:
        // OnExport sends no picture unless PictureAvailable() holds.
        if (SUCCEEDED(attachment->get_m_Wert(CComBSTR(u"VOLLB"), &value))) opening.picPath = Text(value);
      }
    }
  } catch (const _com_error& error) {
    opening.error = QString::fromStdU16String(error.ErrorMessage().str());
  }
  return opening;
}

} // namespace

CDAMExportDlg::CDAMExportDlg(IZavTreffer* hit, IZavConnection* connection, QWidget* parent, Runner run)
    : QDialog(parent), m_hit(hit), m_connection(connection), m_run(std::move(run)) {
  // A runner returns false when it could not start the work. The same runner is handed on to the
  // picture editor in OnEdit.
  if (!m_run) m_run = [](std::function<void()> work) { return RunOnSearchThread(std::move(work), u"DamExport"); };
  // A caption but no close box: the dialog ends through its buttons or Escape.
  setWindowFlags((windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint) & ~Qt::WindowCloseButtonHint);
  setWindowTitle(zui::loadString(exportstrings::kDamCaption));

  m_receivers = new QListWidget(this);
  m_receivers->setSelectionMode(QAbstractItemView::MultiSelection);
  m_comment = new QLineEdit(this);
  m_usage = new QPlainTextEdit(this);
  m_information = new QPlainTextEdit(this);
  for (QPlainTextEdit* edit : {m_usage, m_information}) edit->setTabChangesFocus(true);
  m_exportPicture = new QCheckBox(zui::loadString(exportstrings::kDamExportBox), this);
  m_hitInfo = new QLabel(this);
  m_hitInfo->setWordWrap(true);
  m_previewLabel = new QLabel(this);
  m_previewLabel->setFixedSize(kPreviewWidth, kPreviewHeight);
  m_previewLabel->setAlignment(Qt::AlignCenter);
  m_previewLabel->hide();
  m_edit = new QPushButton(zui::loadString(exportstrings::kDamEdit), this);
  m_export = new QPushButton(zui::loadString(exportstrings::kDamExportButton), this);
  m_skip = new QPushButton(zui::loadString(exportstrings::kDamSkip), this);
  m_cancel = new QPushButton(zui::loadString(exportstrings::kDamCancel), this);
  m_export->setDefault(true);
  // Named for the whole-program tests, which find the controls by name.
  m_receivers->setObjectName(u"DamReceivers"_qs);
  m_comment->setObjectName(u"DamComment"_qs);
  m_usage->setObjectName(u"DamUsage"_qs);
  m_previewLabel->setObjectName(u"DamPreview"_qs);
  m_export->setObjectName(u"DamSend"_qs);
  m_edit->setEnabled(false); // until the picture is known to be there
  m_exportPicture->setEnabled(false);
  m_export->setEnabled(false); // until the receivers are in

  auto* production = new QGroupBox(zui::loadString(exportstrings::kDamProduction), this);
  auto* form = new QFormLayout(production);
  form->addRow(zui::loadString(exportstrings::kDamCommentLabel), m_comment);
  form->addRow(zui::loadString(exportstrings::kDamUsageLabel), m_usage);
  form->addRow(zui::loadString(exportstrings::kDamInformationLabel), m_information);
  auto* pictures = new QGroupBox(zui::loadString(exportstrings::kDamPictures), this);
  auto* pictureLayout = new QVBoxLayout(pictures);
  pictureLayout->addWidget(m_hitInfo);
  pictureLayout->addWidget(m_previewLabel);
  auto* pictureButtons = new QHBoxLayout;
  pictureButtons->addWidget(m_exportPicture);
  pictureButtons->addStretch(1);
  pictureButtons->addWidget(m_edit);
  pictureLayout->addLayout(pictureButtons);
  auto* top = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  left->addWidget(new QLabel(zui::loadString(exportstrings::kDamReceiversLabel), this));
  left->addWidget(m_receivers, 1);
  top->addLayout(left, 1);
  top->addWidget(pictures);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(m_export);
  buttons->addWidget(m_skip);
  buttons->addWidget(m_cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(production);
  layout->addLayout(buttons);

  connect(m_export, &QPushButton::clicked, this, [this] { OnExport(); });
  connect(m_skip, &QPushButton::clicked, this, [this] {
    // Set before reject(), which emits finished: a listener such as the export series asks
    // WasSkipped() at that moment to tell Skip from Cancel.
    m_skipped = true;
    reject();
  });
  connect(m_cancel, &QPushButton::clicked, this, [this] { reject(); });
  connect(m_edit, &QPushButton::clicked, this, [this] { OnEdit(); });

  if (m_hit) {
    CComBSTR title;
    if (SUCCEEDED(m_hit->get_m_Titel(&title))) m_hitInfo->setText(Text(title));
  } else {
    m_hitInfo->setText(zui::loadString(exportstrings::kDamNoSelection));
  }
  m_comment->setText(Option(kOptionComment));
  m_usage->setPlainText(Option(kOptionUsage));
  m_information->setPlainText(Option(kOptionInformation));

  // Set before the runner is called, because Opened clears it again and may run directly from the
  // failing branch below.
  m_busy = true;
  const WPARAM generation = ++m_generation;
  // Taken here on the dialog's own thread; the worker needs just this handle and the generation to
  // post its result.
  const HWND target = zui::windowId(this);
  // The captured smart pointers hold their own references, so the connection and the hit outlive a
  // dialog closed while the worker is still running.
  auto work = [target, generation, connection = m_connection, hit = m_hit] {
    zui::postAppMessage(target, WM_DAM_OPENED, generation, 0,
                        std::make_unique<zui::PayloadOf<DamOpening>>(Open(connection, hit)));
  };
  // An empty opening counts as neither service nor file, so Opened reports the unreadable file and
  // leaves the receiver list empty.
  if (!m_run(std::move(work))) Opened(DamOpening{});
}

CDAMExportDlg::~CDAMExportDlg() = default;

void CDAMExportDlg::reject() {
  if (m_sending) return;
  QDialog::reject();
}

LRESULT CDAMExportDlg::onAppMessage(zui::AppMessage& message) {
  // The opening runs as generation 1 and the export as 2, so a message still carrying 1 after
  // Export was pressed is dropped.
  if (message.wParam != m_generation) return 0;
  if (message.message == WM_DAM_OPENED) {
    if (const DamOpening* opening = message.payloadAs<DamOpening>()) Opened(*opening);
    return 1;
  }
  if (message.message == WM_DAM_EXPORTED) {
    if (const DamAnswer* answer = message.payloadAs<DamAnswer>()) Exported(*answer);
    return 1;
  }
  return 0;
}

// Takes over what the worker found. Export is enabled even when no receivers came; DamExportChecks
// then refuses it, since no row can be selected. A failed call and a missing configuration are
// reported separately, so one opening can show two messages.
void CDAMExportDlg::Opened(const DamOpening& opening) {
  m_busy = false;
  m_export->setEnabled(true);
  if (!opening.error.isEmpty()) zui::messageBox(this, opening.error, {}, MB_OK | MB_ICONERROR);
  std::vector<std::pair<QString, QString>> receivers;
  if (!opening.fromService && !opening.fileRead) {
    zui::messageBox(this, zui::loadString(exportstrings::kDamFileUnreadable), {}, MB_OK | MB_ICONERROR);
  } else if (!ParseDamReceivers(opening.configuration, receivers)) {
    zui::messageBox(this, zui::loadString(exportstrings::kDamXmlCorrupt), {}, MB_OK | MB_ICONERROR);
  }
  // After a failed read or parse the pairs are empty, and the list with them. The rows of the
  // widget follow m_list.names one to one, which is what lets the row numbers from
  // RestoredDamSelection be used on the widget directly.
  m_list = MakeDamReceiverList(receivers);
  m_receivers->clear();
  m_receivers->addItems(m_list.names);
  for (const int row : RestoredDamSelection(m_list.names, Option(kOptionReceivers)))
    m_receivers->item(row)->setSelected(true);
  // PictureAvailable() tests this image, so it has to be in place before the edit button is
  // enabled.
  m_preview = opening.preview;
  m_picPath = opening.picPath;
  if (!m_preview.isNull()) {
    // The picture takes the place of the hit's title.
    m_hitInfo->hide();
    ShowPreview();
    m_previewLabel->show();
    m_exportPicture->setEnabled(true);
    m_edit->setEnabled(true);
  }
}

// Scales the preview into the label and marks the crop in red. It starts from m_preview each time,
// so a rectangle drawn for an earlier crop disappears. A preview of 1000 x 500 is shown as 220 x
// 110; a crop of 25, 0, 75, 100 percent then runs from x 55 to x 165 over the full height.
void CDAMExportDlg::ShowPreview() {
  QImage shown = m_preview.scaled(kPreviewWidth, kPreviewHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  const float* crop = m_picture.crop;
  // The exact comparison works because 0, 0, 100, 100 are the stored defaults and are represented
  // exactly as floats; they stand for the whole picture and get no mark.
  if (!(crop[0] == 0 && crop[1] == 0 && crop[2] == 100 && crop[3] == 100)) {
    // The crop chosen, marked on the small picture.
    QPainter painter(&shown);
    painter.setPen(QPen(Qt::red, 2));
    const int w = shown.width(), h = shown.height();
    painter.drawRect(QRect(QPoint(static_cast<int>(w * crop[0] / 100), static_cast<int>(h * crop[1] / 100)),
                           QPoint(static_cast<int>(w * crop[2] / 100), static_cast<int>(h * crop[3] / 100))));
  }
  m_previewLabel->setPixmap(QPixmap::fromImage(shown));
}

void CDAMExportDlg::OnEdit() {
  if (!PictureAvailable()) return;
  // The editor starts from the last accepted choice, so opening it again continues where the user
  // left off.
  auto* editor = new CDAMPicEditDlg(m_hit, m_picture.crop, m_picture.width, m_picture.height, this, m_run);
  editor->setAttribute(Qt::WA_DeleteOnClose);
  // The result is fetched in finished, when the editor still exists: deletion on close is deferred
  // to the event loop. m_editor turns null by itself once the editor is gone.
  connect(editor, &QDialog::finished, this, [this, editor](int result) {
    // A cancelled editor leaves the earlier crop and size as they were.
    if (result != QDialog::Accepted) return;
    const CDAMPicEditDlg::Result chosen = editor->GetResult();
    for (int i = 0; i < 4; ++i) m_picture.crop[i] = chosen.crop[i];
    m_picture.width = chosen.width;
    m_picture.height = chosen.height;
    // Accepting the editor also ticks the box, so an edited picture is exported unless the user
    // unticks it again.
    m_exportPicture->setChecked(true);
    ShowPreview();
  });
  m_editor = editor;
  editor->open();
}

// Walks the rows from top to bottom, so the names come in list order, not in the order of
// clicking. The numbers of the Receiver parameters follow from it.
QStringList CDAMExportDlg::SelectedNames() const {
  QStringList names;
  for (int row = 0; row < m_receivers->count(); ++row)
    if (m_receivers->item(row)->isSelected()) names << m_receivers->item(row)->text();
  return names;
}

// Checks the input, stores it as the next dialog's defaults, then freezes the buttons and hands
// the request to the worker. The steps depend on this order: a refused export stores nothing and
// leaves the dialog usable.
void CDAMExportDlg::OnExport() {
  if (m_busy) return;
  const QStringList names = SelectedNames();
  const QString comment = m_comment->text();
  const QString usage = m_usage->toPlainText();
  const std::vector<unsigned> failed = DamExportChecks(static_cast<int>(names.size()), comment, usage);
  // Each failed check gets its own message, and the focus ends on the last one's field: with
  // comment and usage remark both missing, the user sees two warnings and lands in the usage
  // remark.
  for (const unsigned id : failed) {
    zui::messageBox(this, zui::loadString(id), {}, MB_OK | MB_ICONWARNING);
    (id == kDamNoReceiver ? static_cast<QWidget*>(m_receivers)
                          : id == kDamNoComment ? static_cast<QWidget*>(m_comment) : m_usage)
        ->setFocus();
  }
  if (!failed.empty()) return;
  // The separator must stay the one RestoredDamSelection splits at, or the selection is not found
  // again.
  PutOption(kOptionReceivers, names.join(u"; "_qs));
  PutOption(kOptionComment, comment);
  PutOption(kOptionUsage, usage);
  PutOption(kOptionInformation, m_information->toPlainText());
  // Decided afresh for each export. picPath is copied regardless, but DamExportParams leaves it
  // out when exportPicture is false.
  m_picture.exportPicture = m_exportPicture->isChecked() && PictureAvailable();
  m_picture.picPath = m_picPath;
  // Worked out here because widgets may be read only on the GUI thread; the worker gets its own
  // copy of the finished list.
  const auto params = DamExportParams(names, m_list.values, comment, usage, m_information->toPlainText(), m_picture);
  m_busy = true;
  // From here until Exported, Escape and Cancel have no effect.
  m_sending = true;
  m_export->setEnabled(false);
  m_skip->setEnabled(false);
  m_cancel->setEnabled(false);
  const WPARAM generation = ++m_generation;
  const HWND target = zui::windowId(this);
  auto work = [target, generation, connection = m_connection, hit = m_hit, params] {
    DamAnswer answer;
    try {
      // With the hit passed in, CallService appends the hit's prepared parameters after those set
      // below.
      CDAMExport call(connection, hit);
      for (const auto& [name, value] : params) call.SetParam(name, value);
      answer.ok = call.CallService();
      // Kept for a failed status too: Exported shows the server's text after its own failure
      // message.
      answer.text = call.m_resultText;
    } catch (const _com_error& error) {
      answer.text = QString::fromStdU16String(error.ErrorMessage().str());
    }
    zui::postAppMessage(target, WM_DAM_EXPORTED, generation, 0, std::make_unique<zui::PayloadOf<DamAnswer>>(answer));
  };
  // An empty answer has ok false and no text, so the user sees the general failure message alone.
  if (!m_run(std::move(work))) Exported(DamAnswer{});
}

void CDAMExportDlg::Exported(const DamAnswer& answer) {
  m_busy = false;
  m_sending = false;
  if (answer.ok) {
    zui::messageBox(this, zui::loadString(exportstrings::kDamDone), {}, MB_OK | MB_ICONINFORMATION);
  } else {
    zui::messageBox(this, zui::loadString(exportstrings::kDamFailed), {}, MB_OK | MB_ICONERROR);
    if (!answer.text.isEmpty()) zui::messageBox(this, answer.text, {}, MB_OK | MB_ICONERROR);
  }
  // A failed export also ends the dialog as accepted, so a series counts the attempt and moves on
  // to the next hit.
  accept();
}
