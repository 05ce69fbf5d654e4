#pragma once
// The message display's viewer: HTML (a message in its HTML format, an
// attachment's file) and the monitoring station's mails (a header with
// sender, recipients, subject and date, a strip of the attachments, the body
// as a page), shown safely. It runs no script and no plug-in and
// loads nothing a page names (pictures, style sheets, frames): only the
// style sheet the program gives it. A link click is handed on to be opened
// outside, never followed in place. Besides: find, copy, select all, zoom
// and printing.
#include "Mail/EMailData.h"
#include "Message/EmailViewerRules.h"
#include "Message/MailAttachmentStrip.h"
#include "Web/WebContextMenuHost.h"
#include "uikit/AppMessage.h"

#include <QStringList>
#include <QTextBrowser>
#include <QUrl>
#include <QWidget>

#include <functional>

class CSendData;
class QLabel;
class QListWidget;
class QPrinter;
class QPushButton;

// The browser behind the viewer: every resource a page asks for is refused
// (and noted), except those the program added to its document. A right
// click goes to the window hosting it (the viewer).
class CSafeHtmlBrowser : public QTextBrowser {
  Q_OBJECT
 public:
  explicit CSafeHtmlBrowser(QWidget* parent = nullptr);
  QVariant loadResource(int type, const QUrl& name) override;
  const QStringList& RefusedLoads() const { return m_refused; }
  void ForgetRefused() { m_refused.clear(); }

 signals:
  // Ctrl and the wheel: the program's zoom factor goes up (in) or down, the
  // page is not zoomed on its own.
  void zoomRequested(bool in);

 protected:
  void wheelEvent(QWheelEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  QStringList m_refused;
};

class CMapiEmailViewerDlg : public QWidget, public zui::AppMessageHandler, public IWebContextMenuHost {
  Q_OBJECT
 public:
  // A reply or forward's answer from its worker (wParam: the send's
  // generation, lParam: sent).
  static constexpr UINT WM_MAIL_SENT_ON = 0xA1FD;
  // The mail file of "open e-mail", saved on a worker (wParam: the open's generation).
  static constexpr UINT WM_MAIL_FILE_SAVED = 0xA0E5;

  explicit CMapiEmailViewerDlg(QWidget* parent = nullptr);
  ~CMapiEmailViewerDlg() override;
  LRESULT onAppMessage(zui::AppMessage& message) override;
  // A right click in the page: the menu is the viewer's parent's (the
  // message display's), asked at the click's point once the click's own
  // handling is over.
  bool ShowWebContextMenu(const QPoint& global) override;

  // Shows an HTML page; styleSheet: the program's style sheet for it.
  void ShowHtml(const QString& html, const QString& styleSheet = {});
  // Shows a fetched mail with its header. The files of the mail shown before
  // are deleted, but for pictures the new one embeds; its embedded pictures
  // are the only resources the page may show.
  void SetMail(const EMailData& mail, bool takeFocus);
  bool IsHeaderShown() const { return m_headerShown; }
  const EMailData& Mail() const { return m_mail; }
  const SenderLine& Sender() const { return m_sender; }
  CMailAttachmentStrip* AttachmentList() const { return m_attachments; }
  QWidget* Header() const { return m_header; }
  QPushButton* OpenMailButton() const { return m_open; }
  // "Open e-mail": the mail saved as a mail file on a worker, then handed
  // to the desktop's handler for mail files.
  void OpenMail();
  // Hands the mail file to the desktop (tests record it; the desktop's handler otherwise).
  std::function<bool(const QString& path)> openWithDesktop;
  // Tells the user of a failed open (tests record it; a message box otherwise).
  std::function<void(const QString& text)> notify;
  // Shows a local file an attachment was saved to (HTML or text), the file
  // shown before is deleted; false when it cannot be read.
  bool ShowFile(const QString& path);
  void Clear();
  // The refresh of the current document (the display's viewer mode).
  void Refresh(bool restoreFocus);
  // Option "Prefs\HtmlZoomFactor": the page's size in percent (10 to 1000).
  void SetZoomFactor(int percent);
  int ZoomFactor() const { return m_zoom; }
  // Finds text from the selection on; false when there is none (also after wrapping).
  bool Find(const QString& text, QTextDocument::FindFlags flags, bool wrap);
  bool HasSelection() const;
  // Copies the selection, or everything when whole is set or nothing is selected.
  void Copy(bool whole);
  void SelectAll();
  void Print(QPrinter& printer);
  // What a printed mail carries above its page: sender, recipients, subject
  // and date as escaped HTML; empty while no mail is shown.
  QString PrintHeading() const;
  QString PlainText() const;

  void SetMonitoringMode(bool on) { m_monitoring = on; }
  bool IsMonitoringMode() const { return m_monitoring; }
  void SetHtmlPresentation(bool on) { m_htmlPresentation = on; }
  bool IsHtmlPresentation() const { return m_htmlPresentation; }
  void SetViewerFlag(bool on) { m_viewerFlag = on; }

  CSafeHtmlBrowser* Browser() const { return m_browser; }
  QPushButton* ReplyButton() const { return m_reply; }
  QPushButton* ForwardButton() const { return m_forward; }

  // "Reply" and "Forward": the send dialog names the recipients (a reply's
  // is filled in) and a message; the mail then goes through the program's
  // mail connection on a thread of its own while the viewer goes on
  // answering, both buttons greyed until the answer has come. Nothing
  // happens without a connection, or while a mail is still on its way.
  void Reply() { SendOn(true); }
  void Forward() { SendOn(false); }
  bool IsSending() const { return m_sending; }
  // The send dialog (tests give their own); true when it ended with OK.
  std::function<bool(CSendData& record, const QString& fromText)> runSendDialog;

 signals:
  // A link of the page was clicked, or the mail's own address asked to be opened.
  void linkActivated(const QUrl& url);
  // An attachment of the shown mail was opened (its attachment index).
  void attachmentActivated(int attachmentIndex);
  // Ctrl and the wheel over the page (in: away from the user).
  void zoomRequested(bool in);
  // A reply or forward has gone (sent), or failed with the reason shown.
  void mailSentOn(bool sent);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void ApplyZoom();
  void ZoomOnPageWrite();
  void ShowHeader(bool shown);
  void DeleteOpenedFiles(const QStringList& keep);
  void BuildHeader();
  void SendOn(bool reply);
  bool RunSendDialog(CSendData& record);
  void UpdateSendButtons();
  void MailFileSaved(const QString& path, const QString& error, unsigned generation);
  void TellOpenFailed(const QString& why);

  CSafeHtmlBrowser* m_browser = nullptr;
  QString m_shownFile;
  int m_zoom = 100;
  qreal m_baseSize = 0;
  bool m_monitoring = false;
  bool m_htmlPresentation = false;
  bool m_viewerFlag = false;
  bool m_headerShown = false;
  // The shown mail can be answered or forwarded (it has a back-end and the program a connection).
  bool m_canSendOn = false;
  // A reply or forward is on its way; only the answer of this generation ends it.
  bool m_sending = false;
  WPARAM m_sendGeneration = 0;
  // Only the mail file of the latest "open" of the shown mail is opened.
  unsigned m_openGeneration = 0;
  EMailData m_mail;
  SenderLine m_sender;
  // Files written for the shown mail (its embedded pictures), deleted with the next mail.
  QStringList m_openedFiles;
  QWidget* m_header = nullptr;
  QLabel* m_from = nullptr;
  QLabel* m_to = nullptr;
  QLabel* m_cc = nullptr;
  QLabel* m_subject = nullptr;
  QLabel* m_sent = nullptr;
  QPushButton* m_reply = nullptr;
  QPushButton* m_forward = nullptr;
  QPushButton* m_open = nullptr;
  CMailAttachmentStrip* m_attachments = nullptr;
};
