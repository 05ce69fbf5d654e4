#include "uikit/MessageBox.h"

#include "uikit/ModalDialog.h"
#include "uikit/Strings.h"

#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>

#include <cstdint>
#include <mutex>

namespace zui {
namespace {

std::mutex g_lock;
MessageBoxHandler g_handler;
std::uint64_t g_opened = 0; // under g_lock
QString g_defaultCaption = QStringLiteral("Zav");

QMessageBox::StandardButton ToStandard(int id) {
  switch (id) {
    case IDOK: return QMessageBox::Ok;
    case IDCANCEL: return QMessageBox::Cancel;
    case IDABORT: return QMessageBox::Abort;
    case IDRETRY: return QMessageBox::Retry;
    case IDIGNORE: return QMessageBox::Ignore;
    case IDYES: return QMessageBox::Yes;
    case IDNO: return QMessageBox::No;
    default: return QMessageBox::NoButton;
  }
}

// Closed without a button: Windows answers with Cancel, else the only or the
// "No" choice.
int CloseChoice(const std::vector<int>& ids) {
  for (int id : ids)
    if (id == IDCANCEL) return IDCANCEL;
  return ids.size() == 1 ? ids.front() : IDNO;
}

int ShowDialog(const MessageBoxRequest& request) {
  ModalDialog<QMessageBox> box(request.owner ? request.owner : QApplication::activeWindow());
  box->setWindowTitle(request.caption);
  box->setText(request.text);
  switch (request.type & MB_ICONMASK) {
    case MB_ICONERROR: box->setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box->setIcon(QMessageBox::Question); break;
    case MB_ICONWARNING: box->setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box->setIcon(QMessageBox::Information); break;
    default: break;
  }
  const std::vector<int> ids = messageBoxButtons(request.type);
  std::vector<std::pair<QAbstractButton*, int>> buttons;
  for (int id : ids) buttons.emplace_back(box->addButton(ToStandard(id)), id);
  const std::size_t defaultIndex = (request.type & MB_DEFMASK) >> 8;
  if (defaultIndex < buttons.size()) box->setDefaultButton(static_cast<QPushButton*>(buttons[defaultIndex].first));
  if (request.checked) {
    auto* check = new QCheckBox(request.checkText, box.get());
    check->setChecked(*request.checked);
    box->setCheckBox(check);
  }
  box.Exec();
  if (box.Gone()) return CloseChoice(ids);
  if (request.checked && box->checkBox()) *request.checked = box->checkBox()->isChecked();
  for (auto [button, id] : buttons)
    if (box->clickedButton() == button) return id;
  return CloseChoice(ids);
}

} // namespace

std::vector<int> messageBoxButtons(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
    default: return {IDOK};
  }
}

int messageBox(QWidget* owner, const QString& text, const QString& caption, UINT type) {
  MessageBoxRequest request{owner, text, caption, type, {}, nullptr};
  MessageBoxHandler handler;
  {
    std::lock_guard guard(g_lock);
    if (request.caption.isEmpty()) request.caption = g_defaultCaption;
    handler = g_handler;
    ++g_opened;
  }
  if (handler) return handler(request);
  return ShowDialog(request);
}

int messageBox(QWidget* owner, UINT textId, UINT type) { return messageBox(owner, loadString(textId), {}, type); }

int messageBoxCheck(QWidget* owner, const QString& text, const QString& checkText, UINT type, bool& checked) {
  MessageBoxRequest request{owner, text, {}, type, checkText, &checked};
  MessageBoxHandler handler;
  {
    std::lock_guard guard(g_lock);
    request.caption = g_defaultCaption;
    handler = g_handler;
    ++g_opened;
  }
  if (handler) return handler(request);
  return ShowDialog(request);
}

std::uint64_t messageBoxesOpened() {
  std::lock_guard guard(g_lock);
  return g_opened;
}

MessageBoxHandler setMessageBoxHandler(MessageBoxHandler handler) {
  std::lock_guard guard(g_lock);
  return std::exchange(g_handler, std::move(handler));
}

void setDefaultCaption(const QString& caption) {
  std::lock_guard guard(g_lock);
  g_defaultCaption = caption;
}

void InstallMessageBoxAsUserNotifier() {
  zav::SetUserNotifier([](std::u16string_view text, std::u16string_view caption, UINT type) {
    auto show = [&] {
      return messageBox(nullptr, QString::fromStdU16String(std::u16string(text)),
                        QString::fromStdU16String(std::u16string(caption)), type);
    };
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) return show();
    int answer = IDCANCEL;
    QMetaObject::invokeMethod(app, [&] { answer = show(); }, Qt::BlockingQueuedConnection);
    return answer;
  });
}

} // namespace zui
