#include "Dialogs/PropertiesDlg.h"

#include "FrameManager/ScrollControls.h"
#include "app/helpers/MiddlewareInterfaces.h"
#include "Dialogs/SearchCallWait.h"
#include "platform/com/ComError.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"

#include <QFontMetrics>
#include <QPushButton>
#include <QEvent>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {
constexpr UINT IDS_PROPERTIES_CAPTION = 160, IDS_OK = 19104;
} // namespace

CPropertiesDlg::CPropertiesDlg(IZavQuelle* source, int mode, QWidget* parent)
    : CPropertiesDlg(ReadSourceProperties(source), mode, parent) {}

CPropertiesDlg::CPropertiesDlg(SourceProperties source, int mode, QWidget* parent)
    : CPropertiesDlg([source = std::move(source), mode](const LineFits& fits) {
        return SourcePropertiesText(source, mode, fits);
      }, parent) {}

CPropertiesDlg::CPropertiesDlg(IZavTreffer* hit, QWidget* parent) : CPropertiesDlg(ReadHitProperties(hit), parent) {}

CPropertiesDlg::CPropertiesDlg(HitProperties hit, QWidget* parent)
    : CPropertiesDlg([hit = std::move(hit)](const LineFits& fits) { return HitPropertiesText(hit, fits); }, parent) {}

CPropertiesDlg::CPropertiesDlg(IZavAnhang* attachment, QWidget* parent)
    : CPropertiesDlg(ReadAttachmentProperties(attachment), parent) {}

CPropertiesDlg::CPropertiesDlg(AttachmentProperties attachment, QWidget* parent)
    : CPropertiesDlg([attachment = std::move(attachment)](const LineFits& fits) {
        return AttachmentPropertiesText(attachment, fits);
      }, parent) {}

CPropertiesDlg::CPropertiesDlg(std::function<QString(const LineFits&)> text, QWidget* parent)
    : QDialog(parent), m_text(std::move(text)) {
  setWindowTitle(zui::loadString(IDS_PROPERTIES_CAPTION));
  setSizeGripEnabled(true);
  m_edtText = new CScrollEdit(this);
  m_edtText->setProperty("controlId", IDC_TEXT);
  m_edtText->setReadOnly(true);
  // The dialog breaks the lines itself, so the edit must not break them again.
  m_edtText->setLineWrapMode(QPlainTextEdit::NoWrap);
  m_btnOK = new QPushButton(zui::loadString(IDS_OK), this);
  m_btnOK->setDefault(true);
  connect(m_btnOK, &QPushButton::clicked, this, &QDialog::accept);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_edtText, 1);
  layout->addWidget(m_btnOK, 0, Qt::AlignHCenter);
  // About 222 x 191 dialog units of text.
  const QFontMetrics metrics(font());
  resize(metrics.averageCharWidth() * 222 / 4 + 24, metrics.height() * 191 / 8 + m_btnOK->sizeHint().height() + 36);
  m_edtText->installEventFilter(this);
  FillText();
}

bool CPropertiesDlg::eventFilter(QObject* watched, QEvent* event) {
  // The edit's new size, not the dialog's: the text is wrapped to the edit.
  if (watched == m_edtText && event->type() == QEvent::Resize) FillText();
  return QDialog::eventFilter(watched, event);
}

void CPropertiesDlg::FillText() {
  const QFontMetrics metrics(m_edtText->font());
  int width = m_edtText->contentsRect().width() - 2 * static_cast<int>(m_edtText->document()->documentMargin());
  if (QScrollBar* bar = m_edtText->verticalScrollBar(); bar && bar->isVisible()) width -= bar->width();
  m_strText = m_text([&metrics, width](const QString& line) { return metrics.horizontalAdvance(line) < width; });
  QString shown = m_strText;
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  m_edtText->setPlainText(shown);
  m_edtText->ShowVScrollIfNeeded(shown);
}

namespace {

// Reading the object may fail in the middleware: the user reads its text
// instead of the dialog, and nothing leaves the command.
template <typename Object>
void ShowGuarded(Object* object, QWidget* parent, IZavConnection* connection) {
  if (!object) return;
  CComPtr<Object> held(object); // the object stays alive while the dialog shows it
  try {
    CPropertiesDlg dialog(held.p, parent);
    dialog.exec();
  } catch (const _com_error& e) {
    zui::messageBox(parent, SearchCallErrorText(connection, e), QString(), MB_OK | MB_ICONERROR);
  }
}

} // namespace

void ShowSourceProperties(IZavQuelle* source, int mode, QWidget* parent) {
  if (!source) return;
  CComPtr<IZavQuelle> held(source); // the source stays alive while the dialog shows it
  CPropertiesDlg dialog(held, mode, parent);
  dialog.exec();
}

void ShowHitProperties(IZavTreffer* hit, QWidget* parent, IZavConnection* connection) {
  ShowGuarded(hit, parent, connection);
}

void ShowAttachmentProperties(IZavAnhang* attachment, QWidget* parent, IZavConnection* connection) {
  ShowGuarded(attachment, parent, connection);
}
