#pragma once
// The strip of a shown mail's attachments. An attachment opened is written
// to a private file on a worker (the mail server is never waited on here)
// and handed to the desktop only when its bytes and name make it a document:
// programs and scripts are never run. A drag offers the selected attachments
// as files, each fetched only when a target asks for the drop, on a worker,
// and not at all while a send holds the mail connection (the user is told).
#include "Mail/EMailData.h"
#include "uikit/AppMessage.h"

#include <QListWidget>
#include <QPointer>

#include <functional>
#include <memory>

class CDDRender;

class CMailAttachmentStrip : public QListWidget, public zui::AppMessageHandler {
  Q_OBJECT
 public:
  explicit CMailAttachmentStrip(QWidget* parent = nullptr);
  ~CMailAttachmentStrip() override;

  // The mail whose attachments are listed (the files opened for the one before stay the viewer's).
  void SetMail(const EMailData& mail);
  // Writes the attachment to a file on a worker, then opens it.
  void OpenAttachment(int attachmentIndex);
  // The renderer armed with the selected attachments (the current one first).
  CDDRender& PrepareDrag();

  // Hands a checked file to the desktop (tests record it; the desktop's handler otherwise).
  std::function<bool(const QString& path)> openWithDesktop;
  // Tells the user something (tests record it; a message box otherwise).
  std::function<void(const QString& text)> notify;
  // A file written for the mail shown: the viewer deletes it with the next mail.
  std::function<void(const QString& path)> fileOpened;

  LRESULT onAppMessage(zui::AppMessage& message) override;

 protected:
  void startDrag(Qt::DropActions actions) override;

 private:
  static QString FetchForDrop(QPointer<CMailAttachmentStrip> strip, const EMailData& mail, int index);

  EMailData m_mail;
  unsigned m_generation = 0;
  std::unique_ptr<CDDRender> m_render;
};
