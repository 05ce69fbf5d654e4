#include "Message/MapiEmailViewerDlg.h"
#include "Controls/common/DesktopOpenRule.h"

#include "Message/MessageParts.h"
#include "uikit/DisplayText.h"

#include "Mail/MailForward.h"
#include "Message/MessageServices.h"
#include "Output/HtmlClipboard.h"
#include "Send/DlgAblageSend.h"
#include "Send/SendData.h"
#include "uikit/MessageBox.h"
#include "uikit/ModalDialog.h"
#include "uikit/Strings.h"

#include <QApplication>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMimeDatabase>
#include <QPushButton>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QPointer>
#include <QPrinter>
#include <QStyle>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>
#include <QWheelEvent>

#include <memory>

namespace {
constexpr qint64 kMaxShownFile = 16 * 1024 * 1024;
constexpr qint64 kMaxEmbeddedPicture = 8 * 1024 * 1024;
constexpr int kIconSize = 17;
constexpr UINT kStringReply = 1390, kStringForward = 1808, kStringOpenMail = 1769, kStringSent = 1822,
               kStringFrom = 1757, kStringTo = 1651, kStringCc = 1652, kStringSubject = 1655,
               kStringSubjectPrefix = 946, kStringMailFailed = 901, kStringOpenMailFailed = 22185;

// The mail file the viewer's "open" had saved on the worker, or why not.
struct SavedMailFile {
  QString path, error;
};
// The send dialog's caller kind: the monitoring station, whose recipients include e-mail addresses.
constexpr int kCallerMonitoring = 8;
constexpr DWORD kHtmlMessageFormat = 9;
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

void CSafeHtmlBrowser::wheelEvent(QWheelEvent* event) {
  if (!(event->modifiers() & Qt::ControlModifier)) {
    QTextBrowser::wheelEvent(event);
    return;
  }
  const int delta = event->angleDelta().y();
  if (delta != 0) emit zoomRequested(delta > 0);
  event->accept();
}

void CSafeHtmlBrowser::contextMenuEvent(QContextMenuEvent* event) {
  if (OfferToContextMenuHost(this, event->globalPos())) {
    event->accept();
    return;
  }
  QTextBrowser::contextMenuEvent(event);
}

CMapiEmailViewerDlg::CMapiEmailViewerDlg(QWidget* parent) : QWidget(parent), m_browser(new CSafeHtmlBrowser(this)) {
  setObjectName(QStringLiteral("MapiEmailViewer"));
  m_baseSize = m_browser->font().pointSizeF();
  connect(m_browser, &QTextBrowser::anchorClicked, this, &CMapiEmailViewerDlg::linkActivated);
  connect(m_browser, &CSafeHtmlBrowser::zoomRequested, this, &CMapiEmailViewerDlg::zoomRequested);
  BuildHeader();
  ShowHeader(false);
}

bool CMapiEmailViewerDlg::ShowWebContextMenu(const QPoint& global) {
  QWidget* const parent = parentWidget();
  if (!parent) return true; // nobody to show a menu: none
  // Posted: the parent's menu runs a loop of its own, which must not start
  // inside the page's event.
  auto ask = std::make_unique<QContextMenuEvent>(QContextMenuEvent::Mouse, parent->mapFromGlobal(global), global);
  QCoreApplication::postEvent(parent, ask.release());
  return true;
}

void CMapiEmailViewerDlg::BuildHeader() {
  m_header = new QWidget(this);
  auto* grid = new QGridLayout(m_header);
  grid->setContentsMargins(6, 6, 6, 0);
  grid->setVerticalSpacing(1);
  auto value = [&](int row, UINT caption) {
    grid->addWidget(new QLabel(zui::loadString(caption), m_header), row, 0);
    auto* label = new QLabel(m_header);
    label->setTextFormat(Qt::PlainText); // names and subjects are the sender's text, never markup
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    grid->addWidget(label, row, 1);
    return label;
  };
  m_from = value(0, kStringFrom);
  m_to = value(1, kStringTo);
  m_cc = value(2, kStringCc);
  m_subject = value(3, kStringSubject);
  grid->setColumnStretch(1, 1);
  grid->addWidget(new QLabel(zui::loadString(kStringSent), m_header), 0, 2);
  m_sent = new QLabel(m_header);
  m_sent->setTextFormat(Qt::PlainText);
  grid->addWidget(m_sent, 0, 3, 1, 2);
  m_reply = new QPushButton(zui::loadString(kStringReply), m_header);
  m_forward = new QPushButton(zui::loadString(kStringForward), m_header);
  m_open = new QPushButton(zui::loadString(kStringOpenMail), m_header);
  m_open->setObjectName(QStringLiteral("mailOpen"));
  m_reply->setEnabled(false);
  m_forward->setEnabled(false);
  connect(m_reply, &QPushButton::clicked, this, &CMapiEmailViewerDlg::Reply);
  connect(m_forward, &QPushButton::clicked, this, &CMapiEmailViewerDlg::Forward);
  grid->addWidget(m_reply, 2, 2);
  grid->addWidget(m_forward, 2, 3);
  grid->addWidget(m_open, 2, 4);
  connect(m_open, &QPushButton::clicked, this, &CMapiEmailViewerDlg::OpenMail);
  m_attachments = new CMailAttachmentStrip(this);
  m_attachments->setObjectName(QStringLiteral("MailAttachments"));
  m_attachments->setViewMode(QListView::ListMode);
  m_attachments->setFlow(QListView::LeftToRight);
  m_attachments->setWrapping(false);
  m_attachments->setIconSize(QSize(kIconSize, kIconSize));
  m_attachments->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  m_attachments->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  connect(m_attachments, &QListWidget::itemActivated, this,
          [this](QListWidgetItem* item) { emit attachmentActivated(item->data(Qt::UserRole).toInt()); });
  // Opened attachments go with the next mail, as its pictures do.
  m_attachments->fileOpened = [this](const QString& path) { m_openedFiles << path; };
}

void CMapiEmailViewerDlg::ShowHeader(bool shown) {
  m_headerShown = shown;
  m_header->setVisible(shown);
  m_attachments->setVisible(shown);
  resizeEvent(nullptr);
}

void CMapiEmailViewerDlg::DeleteOpenedFiles(const QStringList& keep) {
  for (const QString& path : m_openedFiles)
    if (!keep.contains(path)) QFile::remove(path);
  m_openedFiles.clear();
}

void CMapiEmailViewerDlg::SetMail(const EMailData& mail, bool takeFocus) {
  DeleteOpenedFiles(mail.strEmbeddedAttachments);
  m_openedFiles = mail.strEmbeddedAttachments;
  m_mail = mail;
  m_sender = SenderLineOf(mail.from, mail.fromAddress);
  // The header's lines show what fits in a line or two, as the sender wrote it but never reordered.
  constexpr qsizetype kLongestHeaderLine = 1000;
  m_from->setText(zui::DisplayBounded(m_sender.fromText, kLongestHeaderLine));
  m_to->setText(zui::DisplayBounded(mail.GetToText(), kLongestHeaderLine));
  m_cc->setText(zui::DisplayBounded(mail.GetCcText(), kLongestHeaderLine));
  m_subject->setText(zui::DisplayBounded(mail.subject, kLongestHeaderLine));
  m_sent->setText(zui::DisplayBounded(mail.sentDate, kLongestHeaderLine));
  // Only a mail the program's own account read can be saved as a mail file.
  m_open->setEnabled(!mail.messageId.isEmpty() && mail.emailConnection.contains(QStringLiteral("IMAP")));
  ++m_openGeneration; // a mail file still on its way belongs to the mail before
  m_canSendOn = !mail.emailConnection.isEmpty() && MessageServices().HasMailConnection(false);
  UpdateSendButtons();
  m_attachments->clear();
  m_attachments->SetMail(mail);
  const QMimeDatabase types;
  for (const EMailAttachmentInfo& attachment : mail.attachments) {
    // The icon by the name alone: nothing of the attachment is read for it.
    const QMimeType type = types.mimeTypeForFile(attachment.fileName, QMimeDatabase::MatchExtension);
    auto* item = new QListWidgetItem(QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName())),
                                     attachment.fileName, m_attachments);
    item->setData(Qt::UserRole, attachment.attachmentIndex);
  }
  m_htmlPresentation = false;
  if (!m_shownFile.isEmpty()) QFile::remove(m_shownFile);
  m_shownFile.clear();
  ShowHeader(true);
  QTextDocument* document = m_browser->document();
  document->clear();
  document->setDefaultStyleSheet(QString());
  m_browser->ForgetRefused();
  // The embedded pictures are the page's only resources: each under the very
  // reference the body names it by, read from the file the back-end wrote.
  for (const QString& path : mail.strEmbeddedAttachments) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxEmbeddedPicture) continue;
    const QImage picture = QImage::fromData(file.readAll());
    if (!picture.isNull()) document->addResource(QTextDocument::ImageResource, QUrl(path), picture);
  }
  m_browser->setHtml(BoundedPage(MailPageText(mail)));
  ZoomOnPageWrite();
  ApplyZoom();
  if (takeFocus) m_browser->setFocus();
}

CMapiEmailViewerDlg::~CMapiEmailViewerDlg() {
  if (!m_shownFile.isEmpty()) QFile::remove(m_shownFile);
  DeleteOpenedFiles({});
}

void CMapiEmailViewerDlg::ShowHtml(const QString& html, const QString& styleSheet) {
  if (m_headerShown) ShowHeader(false);
  QTextDocument* document = m_browser->document();
  document->clear();
  document->setDefaultStyleSheet(styleSheet);
  m_browser->setHtml(BoundedPage(html));
  ZoomOnPageWrite();
  ApplyZoom();
}

bool CMapiEmailViewerDlg::ShowFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxShownFile) return false;
  const QByteArray bytes = file.readAll();
  if (m_headerShown) ShowHeader(false);
  if (!m_shownFile.isEmpty() && m_shownFile != path) QFile::remove(m_shownFile);
  m_shownFile = path;
  m_htmlPresentation = false;
  const QString suffix = QFileInfo(path).suffix().toLower();
  if (suffix == u"htm" || suffix == u"html") ShowHtml(QString::fromUtf8(bytes));
  else {
    QString text = QString::fromUtf8(bytes);
    if (text.size() > kMaxPageUnits) text = text.left(kMaxPageUnits) + QChar(0x2026);
    m_browser->setPlainText(WithBreakableWords(text, false));
  }
  return true;
}

void CMapiEmailViewerDlg::Clear() {
  ShowHeader(false);
  m_browser->clear();
  m_browser->ForgetRefused();
}

bool CMapiEmailViewerDlg::RunSendDialog(CSendData& record) {
  zui::ModalDialog<CDlgAblageSend> dialog(&record, 1, this, true, kCallerMonitoring);
  dialog->setWindowTitle(dialog->windowTitle() + QStringLiteral(" - ") + m_sender.fromText);
  const QStringList named = record.GetEntries(kTargetEmail, 0);
  if (!named.isEmpty()) dialog->SetRecipientText(named.join(QStringLiteral("; ")));
  return dialog->Loaded() && dialog.Exec() == QDialog::Accepted;
}

void CMapiEmailViewerDlg::UpdateSendButtons() {
  m_reply->setEnabled(m_canSendOn && !m_sending);
  m_forward->setEnabled(m_canSendOn && !m_sending);
}

void CMapiEmailViewerDlg::SendOn(bool reply) {
  if (m_sending || m_mail.emailConnection.isEmpty() || !MessageServices().HasMailConnection(false)) return;
  CSendData& record = AppSendData();
  record.Clear();
  record.m_nTarget = kTargetEmail;
  if (reply) record.AddEntry(ReplyRecipient(m_sender), kTargetEmail, 0);
  const QString prefix = zui::loadString(kStringSubjectPrefix);
  record.SetSubject(prefix + m_mail.subject);
  QPointer<CMapiEmailViewerDlg> self(this);
  bool confirmed = false;
  try {
    confirmed = runSendDialog ? runSendDialog(record, m_sender.fromText) : RunSendDialog(record);
  } catch (const _com_error& error) {
    zui::messageBox(this, QString::fromStdU16String(error.ErrorMessage().str()), {}, MB_OK | MB_ICONERROR);
  }
  if (!self) return;
  MailForward forward;
  forward.to = record.GetEntries(kTargetEmail, 0);
  forward.cc = record.GetEntries(kTargetEmail, 1);
  forward.bcc = record.GetEntries(kTargetEmail, 2);
  forward.subject = record.GetSubject();
  forward.subjectPrefix = prefix;
  forward.messagePlain = record.GetMessageText(true, false).trimmed();
  forward.messageHtml = PlainMessageAsHtml(forward.messagePlain);
  forward.withAttachments = !reply;
  record.Clear();
  // Recipients of other kinds (stations, users) get no e-mail from here.
  // The dialog ran an event loop: a send may have started meanwhile.
  if (!confirmed || m_sending || forward.to.size() + forward.cc.size() + forward.bcc.size() == 0) return;
  // The mail server may take its time (or never answer): the send runs on a
  // worker while the viewer goes on answering; logout and the program's end
  // stop it before they wait for it.
  IMessageServices* services = &MessageServices();
  const EMailData mail = m_mail;
  const HWND target = zui::windowId(this);
  const WPARAM generation = ++m_sendGeneration;
  const bool started = services->RunMailWorker([services, target, generation, mail, forward] {
    bool sent = false;
    try {
      QString error;
      sent = services->ForwardMail(mail, forward, &error);
    } catch (...) {
      sent = false; // a send that threw has not gone
    }
    zui::postAppMessage(target, WM_MAIL_SENT_ON, generation, sent ? 1 : 0);
  });
  if (!started) {
    zui::messageBox(this, zui::loadString(kStringMailFailed), QString(), MB_OK | MB_ICONERROR);
    emit mailSentOn(false);
    return;
  }
  m_sending = true;
  UpdateSendButtons();
  setCursor(Qt::BusyCursor);
}

void CMapiEmailViewerDlg::OpenMail() {
  if (m_mail.messageId.isEmpty()) return;
  const HWND self = zui::windowId(this);
  const unsigned generation = ++m_openGeneration;
  const bool started = MessageServices().RunMailWorker([self, generation, mail = m_mail] {
    SavedMailFile saved;
    saved.path = MessageServices().SaveMailFile(mail, &saved.error);
    const QString path = saved.path;
    // A closed viewer takes no message: the file it would have opened goes.
    if (!zui::postAppMessage(self, WM_MAIL_FILE_SAVED, generation, 0,
                             std::make_unique<zui::PayloadOf<SavedMailFile>>(std::move(saved))) &&
        !path.isEmpty())
      QFile::remove(path);
  });
  if (!started) TellOpenFailed(QStringLiteral("no worker"));
}

void CMapiEmailViewerDlg::TellOpenFailed(const QString& why) {
  const QString text = zui::loadString(kStringOpenMailFailed).arg(why);
  if (notify) notify(text);
  else zui::messageBox(this, text, QString(), MB_OK | MB_ICONERROR);
}

void CMapiEmailViewerDlg::MailFileSaved(const QString& path, const QString& error, unsigned generation) {
  if (generation != m_openGeneration) {
    if (!path.isEmpty()) QFile::remove(path); // the user has moved on to another mail
    return;
  }
  if (path.isEmpty()) return TellOpenFailed(error);
  m_openedFiles << path; // goes with the next mail
  // The desktop's handler for mail files, and only for a file that is a document.
  if (!MayOpenFileWithDesktop(path)) return TellOpenFailed(QFileInfo(path).fileName());
  const bool opened = openWithDesktop ? openWithDesktop(path) : QDesktopServices::openUrl(QUrl::fromLocalFile(path));
  if (!opened) TellOpenFailed(QFileInfo(path).fileName());
}

LRESULT CMapiEmailViewerDlg::onAppMessage(zui::AppMessage& message) {
  if (message.message == WM_MAIL_FILE_SAVED) {
    if (const SavedMailFile* saved = message.payloadAs<SavedMailFile>())
      MailFileSaved(saved->path, saved->error, static_cast<unsigned>(message.wParam));
    return 1;
  }
  if (message.message != WM_MAIL_SENT_ON) return 0;
  // Only the answer of the send under way ends it.
  if (!m_sending || message.wParam != m_sendGeneration) return 1;
  m_sending = false;
  UpdateSendButtons();
  unsetCursor();
  const bool sent = message.lParam != 0;
  if (!sent) zui::messageBox(this, zui::loadString(kStringMailFailed), QString(), MB_OK | MB_ICONERROR);
  emit mailSentOn(sent);
  return 1;
}

void CMapiEmailViewerDlg::Refresh(bool restoreFocus) {
  m_browser->viewport()->update();
  if (restoreFocus) m_browser->setFocus();
}

void CMapiEmailViewerDlg::SetZoomFactor(int percent) {
  m_zoom = std::clamp(percent, 10, 1000);
  ApplyZoom();
}

void CMapiEmailViewerDlg::ZoomOnPageWrite() {
  // The Kiv edition reading messages as HTML gives every page written the
  // stored zoom factor; elsewhere a page keeps the viewer's present one.
  IMessageServices& services = MessageServices();
  if (!services.IsKivEdition()) return;
  const int format = m_monitoring ? msgopt::NevoMessageFormat : msgopt::MessageFormat;
  if (services.Option(format) == kHtmlMessageFormat)
    m_zoom = std::clamp(static_cast<int>(services.Option(msgopt::HtmlZoomFactor)), 10, 1000);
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
  // The whole mail as the program copies HTML: nothing in it runs or loads.
  CopyHtmlToClipboard(m_browser->document()->toHtml());
}

void CMapiEmailViewerDlg::SelectAll() { m_browser->selectAll(); }

void CMapiEmailViewerDlg::Print(QPrinter& printer) { m_browser->document()->print(&printer); }

QString CMapiEmailViewerDlg::PrintHeading() const {
  if (!m_headerShown) return {};
  QString rows;
  auto row = [&](UINT caption, const QString& value) {
    if (value.isEmpty()) return;
    rows += QStringLiteral("<tr><td><b>%1</b></td><td>%2</td></tr>")
                .arg(zui::loadString(caption).toHtmlEscaped(), value.toHtmlEscaped());
  };
  row(kStringFrom, m_sender.fromText);
  row(kStringTo, m_mail.GetToText());
  row(kStringCc, m_mail.GetCcText());
  row(kStringSubject, m_mail.subject);
  row(kStringSent, m_mail.sentDate);
  return QStringLiteral("<table>") + rows + QStringLiteral("</table><hr>");
}

QString CMapiEmailViewerDlg::PlainText() const { return m_browser->document()->toPlainText(); }

void CMapiEmailViewerDlg::resizeEvent(QResizeEvent* event) {
  if (event) QWidget::resizeEvent(event);
  if (!m_headerShown) {
    m_browser->setGeometry(rect());
    return;
  }
  const int headerHeight = m_header->sizeHint().height();
  m_header->setGeometry(0, 0, width(), headerHeight);
  // The strip fits one row of entries, with room for its scroll bar even when empty.
  const int scrollBar = m_attachments->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  const int rowHeight = m_attachments->count() > 0 ? std::max(kIconSize, m_attachments->sizeHintForRow(0)) : 0;
  const int stripHeight = rowHeight + scrollBar + 2;
  const int left = 6;
  m_attachments->setGeometry(left, headerHeight + 4, std::max(0, width() - 2 * left), stripHeight);
  const int top = m_attachments->geometry().bottom() + 10;
  m_browser->setGeometry(0, top, width(), std::max(0, height() - top));
}
