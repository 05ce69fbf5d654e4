#include "Message/MailAttachmentStrip.h"

#include "Controls/common/DesktopOpenRule.h"
#include "DragDrop/DDRender.h"
#include "Message/MessageServices.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"

#include "Output/BackgroundWork.h"

#include <QDesktopServices>
#include <QFile>
#include <QTimer>
#include <QUrl>

#include <mutex>
#include <optional>

namespace {

// An attachment file written on the worker; wParam is the mail's generation.
constexpr UINT WM_MAILATTACHMENT_SAVED = 0xA2E2;
constexpr UINT kStringNeverRun = 22181, kStringMailBusy = 22184;

} // namespace

CMailAttachmentStrip::CMailAttachmentStrip(QWidget* parent) : QListWidget(parent), m_render(std::make_unique<CDDRender>()) {
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setDragEnabled(true);
  setDragDropMode(QAbstractItemView::DragOnly);
  connect(this, &QListWidget::itemActivated, this,
          [this](QListWidgetItem* item) { OpenAttachment(item->data(Qt::UserRole).toInt()); });
}

CMailAttachmentStrip::~CMailAttachmentStrip() = default;

void CMailAttachmentStrip::SetMail(const EMailData& mail) {
  m_mail = mail;
  ++m_generation; // a file still on its way belongs to the mail before
}

void CMailAttachmentStrip::OpenAttachment(int attachmentIndex) {
  const HWND self = zui::windowId(this);
  const unsigned generation = m_generation;
  MessageServices().RunWorker([self, generation, mail = m_mail, attachmentIndex] {
    auto path = std::make_unique<zui::PayloadOf<QString>>(MessageServices().SaveMailAttachment(mail, attachmentIndex));
    zui::postAppMessage(self, WM_MAILATTACHMENT_SAVED, generation, 0, std::move(path));
  });
}

LRESULT CMailAttachmentStrip::onAppMessage(zui::AppMessage& message) {
  if (message.message != WM_MAILATTACHMENT_SAVED) return 0;
  const QString* saved = message.payloadAs<QString>();
  // An attachment that could not be written was reported by the connection.
  if (!saved || saved->isEmpty()) return 0;
  const QString path = *saved;
  if (message.wParam != m_generation) {
    QFile::remove(path); // the user has moved on to another mail
    return 0;
  }
  if (fileOpened) fileOpened(path);
  if (!MayOpenFileWithDesktop(path)) {
    const QString text = zui::loadString(kStringNeverRun).arg(path);
    if (notify) notify(text);
    else zui::messageBox(this, text, {}, MB_OK | MB_ICONINFORMATION);
    return 0;
  }
  // Nothing written from a mail is ever made executable.
  QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
  if (openWithDesktop) openWithDesktop(path);
  else QDesktopServices::openUrl(QUrl::fromLocalFile(path));
  return 0;
}

// A dropped attachment's file, written on a mail worker while this thread
// goes on answering (the target's request waits meanwhile). While a send
// holds the connection it is not waited for: the drop leaves the file out
// and the user is told why, once the request has been answered.
QString CMailAttachmentStrip::FetchForDrop(QPointer<CMailAttachmentStrip> strip, const EMailData& mail, int index) {
  struct Fetch {
    std::mutex lock;
    bool done = false;
    std::optional<QString> path;
  };
  auto fetch = std::make_shared<Fetch>();
  const bool started = MessageServices().RunMailWorker([fetch, mail, index] {
    std::optional<QString> path;
    try {
      path = MessageServices().SaveMailAttachmentUnlessBusy(mail, index);
    } catch (...) {
      path = QString(); // a fetch that threw wrote nothing
    }
    std::lock_guard lock(fetch->lock);
    fetch->path = std::move(path);
    fetch->done = true;
  });
  if (!started) return {};
  WaitAnswering(
      [&fetch] {
        std::lock_guard lock(fetch->lock);
        return fetch->done;
      },
      nullptr);
  std::lock_guard lock(fetch->lock);
  if (fetch->path) return *fetch->path;
  if (strip)
    QTimer::singleShot(0, strip, [strip] {
      if (!strip) return;
      const QString text = zui::loadString(kStringMailBusy);
      if (strip->notify) strip->notify(text);
      else zui::messageBox(strip, text, {}, MB_OK | MB_ICONINFORMATION);
    });
  return {};
}

CDDRender& CMailAttachmentStrip::PrepareDrag() {
  std::vector<int> indexes;
  if (QListWidgetItem* current = currentItem()) indexes.push_back(current->data(Qt::UserRole).toInt());
  for (QListWidgetItem* item : selectedItems())
    if (const int index = item->data(Qt::UserRole).toInt(); std::find(indexes.begin(), indexes.end(), index) == indexes.end())
      indexes.push_back(index);
  std::vector<CDDItem> items;
  for (int index : indexes) {
    CDDItem item;
    item.fetchFile = [self = QPointer<CMailAttachmentStrip>(this), mail = m_mail, index] {
      return FetchForDrop(self, mail, index);
    };
    items.push_back(std::move(item));
  }
  m_render->SetSettings(LoadDDSettings());
  CDDOptions options;
  options.mode = dd::kModeMailItems;
  m_render->SetOptions(options);
  m_render->SetItems(std::move(items));
  m_render->SetDataProvider(nullptr);
  m_render->SetTreffer(nullptr);
  return *m_render;
}

void CMailAttachmentStrip::startDrag(Qt::DropActions) {
  if (selectedItems().isEmpty() && !currentItem()) return;
  CDDRender& render = PrepareDrag();
  render.SetDragPending(true);
  render.StartDrag(this);
}
