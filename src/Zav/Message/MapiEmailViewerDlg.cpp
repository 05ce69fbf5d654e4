#include "Message/MapiEmailViewerDlg.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QPrinter>
#include <QTextCursor>
#include <QTextDocument>

namespace {
constexpr qint64 kMaxShownFile = 16 * 1024 * 1024;
} // namespace

CSafeHtmlBrowser::CSafeHtmlBrowser(QWidget* parent) : QTextBrowser(parent) {
  setObjectName(QStringLiteral("MessageViewer"));
  setOpenLinks(false);
  setOpenExternalLinks(false);
  setUndoRedoEnabled(false);
  setTabChangesFocus(true);
}

QVariant CSafeHtmlBrowser::loadResource(int, const QUrl& name) {
  // Resources the program put into the document are found before this is asked.
  m_refused << name.toString();
  // An empty answer, not none: with none the document would read a local
  // file of that name itself.
  return QVariant(QByteArray());
}

CMapiEmailViewerDlg::CMapiEmailViewerDlg(QWidget* parent) : QWidget(parent), m_browser(new CSafeHtmlBrowser(this)) {
  setObjectName(QStringLiteral("MapiEmailViewer"));
  m_baseSize = m_browser->font().pointSizeF();
  connect(m_browser, &QTextBrowser::anchorClicked, this, &CMapiEmailViewerDlg::linkActivated);
}

CMapiEmailViewerDlg::~CMapiEmailViewerDlg() {
  if (!m_shownFile.isEmpty()) QFile::remove(m_shownFile);
}

void CMapiEmailViewerDlg::ShowHtml(const QString& html, const QString& styleSheet) {
  QTextDocument* document = m_browser->document();
  document->clear();
  document->setDefaultStyleSheet(styleSheet);
  m_browser->setHtml(html);
  ApplyZoom();
}

bool CMapiEmailViewerDlg::ShowFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxShownFile) return false;
  const QByteArray bytes = file.readAll();
  if (!m_shownFile.isEmpty() && m_shownFile != path) QFile::remove(m_shownFile);
  m_shownFile = path;
  m_htmlPresentation = false;
  const QString suffix = QFileInfo(path).suffix().toLower();
  if (suffix == u"htm" || suffix == u"html") ShowHtml(QString::fromUtf8(bytes));
  else m_browser->setPlainText(QString::fromUtf8(bytes));
  return true;
}

void CMapiEmailViewerDlg::Clear() {
  m_browser->clear();
  m_browser->ForgetRefused();
}

void CMapiEmailViewerDlg::Refresh(bool restoreFocus) {
  m_browser->viewport()->update();
  if (restoreFocus) m_browser->setFocus();
}

void CMapiEmailViewerDlg::SetZoomFactor(int percent) {
  m_zoom = std::clamp(percent, 10, 1000);
  ApplyZoom();
}

void CMapiEmailViewerDlg::ApplyZoom() {
  QFont font = m_browser->document()->defaultFont();
  if (m_baseSize > 0) font.setPointSizeF(m_baseSize * m_zoom / 100.0);
  m_browser->document()->setDefaultFont(font);
}

bool CMapiEmailViewerDlg::Find(const QString& text, QTextDocument::FindFlags flags, bool wrap) {
  if (m_browser->find(text, flags)) return true;
  if (!wrap) return false;
  QTextCursor start(m_browser->document());
  if (flags & QTextDocument::FindBackward) start.movePosition(QTextCursor::End);
  m_browser->setTextCursor(start);
  return m_browser->find(text, flags);
}

bool CMapiEmailViewerDlg::HasSelection() const { return m_browser->textCursor().hasSelection(); }

void CMapiEmailViewerDlg::Copy(bool whole) {
  if (!whole && HasSelection()) {
    m_browser->copy();
    return;
  }
  auto* data = new QMimeData;
  data->setHtml(m_browser->document()->toHtml());
  data->setText(m_browser->document()->toPlainText());
  QApplication::clipboard()->setMimeData(data);
}

void CMapiEmailViewerDlg::SelectAll() { m_browser->selectAll(); }

void CMapiEmailViewerDlg::Print(QPrinter& printer) { m_browser->document()->print(&printer); }

QString CMapiEmailViewerDlg::PlainText() const { return m_browser->document()->toPlainText(); }

void CMapiEmailViewerDlg::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  m_browser->setGeometry(rect());
}
