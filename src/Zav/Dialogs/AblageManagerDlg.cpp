/*
 * Lists the user's storage folders with the message count of the selected one and runs the
 * commands on them through the callbacks in m_services. Names and counts are read on a worker
 * where one is available and come back as posted messages to onAppMessage, which drops those whose
 * generation is outdated. A command that changes something ends in AfterChange, which either reads
 * the list again at once or disables the dialog until ChangeAnswered does so. While a read or a
 * change is under way the commands are blocked, so they do not work on a list that is about to be
 * replaced.
 */
#include "Dialogs/AblageManagerDlg.h"

#include "platform/com/ComError.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>
#include <utility>

namespace {
constexpr UINT kStringRenameCaption = 769;
constexpr UINT kStringCaption = 26128;
constexpr UINT kStringNew = 26129;
constexpr UINT kStringOpen = 26130;
constexpr UINT kStringSend = 26131;
constexpr UINT kStringRename = 26132;
constexpr UINT kStringDeleteButton = 26133;
constexpr UINT kStringFolders = 26134;
constexpr UINT kStringMessages = 26135;
constexpr UINT WM_ABLAGE_COUNTED = 0xA5F2; // wParam: generation; payload: the count
constexpr UINT WM_ABLAGE_CHANGED = 0xA5F3; // wParam: the change's generation; payload: ChangeAnswer
constexpr UINT WM_ABLAGE_NAMES = 0xA5F5;   // wParam: the read's generation; payload: NamesRead

// A change's answer from the worker that ran it.
struct ChangeAnswer {
  bool succeeded = false;
  QString refusal; // empty when the connection has told the user already
  // Called from onAppMessage when a successful answer is still awaited; a dropped answer leaves it
  // uncalled.
  std::function<void()> done;
};

// The folders' names as a worker read them, or why it could not.
struct NamesRead {
  QStringList names;
  QString refusal;
  QString select; // the folder selected once they are shown
};

// What a failed read or change says: its thrower's words, else the system's.
QString ManagerErrorText(const _com_error& error) {
  const CString& told = error.Description();
  return QString::fromStdU16String(std::u16string((told.IsEmpty() ? error.ErrorMessage() : told).str()));
}

} // namespace

// The generation must equal the dialog's m_changeGeneration when the message arrives, otherwise
// the answer is ignored. An empty refusal with succeeded false ends the waiting without a message
// box.
void CDlgAblageManager::PostChangeAnswer(HWND dialog, WPARAM generation, bool succeeded, QString refusal,
                                         std::function<void()> done) {
  auto answer =
      std::make_unique<zui::PayloadOf<ChangeAnswer>>(ChangeAnswer{succeeded, std::move(refusal), std::move(done)});
  zui::postAppMessage(dialog, WM_ABLAGE_CHANGED, generation, 0, std::move(answer));
}

CDlgAblageManager::CDlgAblageManager(AblageManagerServices services, QWidget* parent)
    : QDialog(parent), m_services(std::move(services)) {
  setWindowTitle(zui::loadString(kStringCaption));
  auto* layout = new QHBoxLayout(this);
  auto* folders = new QGroupBox(zui::loadString(kStringFolders), this);
  auto* inner = new QVBoxLayout(folders);
  m_list = new QListWidget(folders);
  m_list->setSelectionMode(QAbstractItemView::SingleSelection);
  inner->addWidget(m_list);
  m_info = new QGroupBox(folders);
  auto* infoRow = new QHBoxLayout(m_info);
  infoRow->addWidget(new QLabel(zui::loadString(kStringMessages), m_info));
  m_count = new QLabel(QStringLiteral("0"), m_info);
  infoRow->addWidget(m_count, 1);
  inner->addWidget(m_info);
  layout->addWidget(folders, 1);
  auto* buttons = new QVBoxLayout;
  m_new = new QPushButton(zui::loadString(kStringNew), this);
  m_open = new QPushButton(zui::loadString(kStringOpen), this);
  m_send = new QPushButton(zui::loadString(kStringSend), this);
  m_rename = new QPushButton(zui::loadString(kStringRename), this);
  m_delete = new QPushButton(zui::loadString(kStringDeleteButton), this);
  auto* close = new QDialogButtonBox(QDialogButtonBox::Close, Qt::Vertical, this);
  for (QPushButton* b : {m_new, m_open, m_send, m_rename, m_delete}) buttons->addWidget(b);
  // Named for the whole-program checks, which find them on the screen by name.
  m_list->setObjectName(QStringLiteral("folderList"));
  m_open->setObjectName(QStringLiteral("folderOpen"));
  m_send->setObjectName(QStringLiteral("folderSend"));
  m_rename->setObjectName(QStringLiteral("folderRename"));
  buttons->addStretch();
  buttons->addWidget(close);
  layout->addLayout(buttons);
  connect(m_new, &QPushButton::clicked, this, &CDlgAblageManager::OnNew);
  connect(m_open, &QPushButton::clicked, this, &CDlgAblageManager::OnOpen);
  connect(m_send, &QPushButton::clicked, this, &CDlgAblageManager::OnSend);
  connect(m_rename, &QPushButton::clicked, this, &CDlgAblageManager::OnRename);
  connect(m_delete, &QPushButton::clicked, this, &CDlgAblageManager::OnDelete);
  connect(close, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(m_list, &QListWidget::itemSelectionChanged, this, &CDlgAblageManager::UpdateSelectionInfo);
  connect(m_list, &QListWidget::itemDoubleClicked, this, &CDlgAblageManager::OnOpen);
  // With a worker this returns before any name is there, so the next call shows an empty caption
  // and a count of 0 until TakeFolderNames runs. The opened callback comes last because it
  // receives the finished dialog.
  FillFolderList();
  UpdateSelectionInfo();
  if (m_services.opened) m_services.opened(*this);
}

QPushButton* CDlgAblageManager::Button(int id) const {
  switch (id) {
    case kNew: return m_new;
    case kOpen: return m_open;
    case kSend: return m_send;
    case kRename: return m_rename;
    case kDelete: return m_delete;
    default: return nullptr;
  }
}

// An empty result stands for "nothing selected", and the commands test for just that.
QString CDlgAblageManager::SelectedName() const {
  const auto items = m_list->selectedItems();
  return items.isEmpty() ? QString() : items.front()->text();
}

// A name that is not in the list leaves the selection as it is.
void CDlgAblageManager::Select(const QString& name) {
  for (int i = 0; i < m_list->count(); ++i)
    if (m_list->item(i)->text() == name) m_list->setCurrentRow(i);
}

QStringList CDlgAblageManager::ShownNames() const {
  QStringList names;
  for (int i = 0; i < m_list->count(); ++i) names << m_list->item(i)->text();
  return names;
}

void CDlgAblageManager::FillFolderList(const QString& select) {
  // Without a name to select, the present selection is carried over the refill, which clears the
  // list.
  const QString keep = select.isEmpty() ? SelectedName() : select;
  // The lambda holds copies of the callback and the name, so it can run on a worker without
  // touching the dialog. A _com_error becomes text here, because it could not be caught by the
  // dialog once the read runs on another thread.
  const auto read = [names = m_services.names, keep] {
    NamesRead read;
    read.select = keep;
    try {
      if (names) read.names = names(); // the server's order
    } catch (const _com_error& error) {
      read.refusal = ManagerErrorText(error);
    }
    return read;
  };
  // Names that are at hand, or that no worker can fetch, are read in place, and the list is filled
  // before this function returns.
  if (!m_services.runWorker || !m_services.names || m_services.namesAtHand) {
    const NamesRead now = read();
    return TakeFolderNames(now.names, now.refusal, now.select);
  }
  // The list waits for the server's answer: the commands with it.
  const WPARAM generation = ++m_namesGeneration;
  m_reading = true;
  UpdateControls();
  const HWND self = zui::windowId(this);
  // When the worker does not start, no message will ever arrive. The failure is therefore taken as
  // the answer right here, which ends the reading state and shows the system's text for E_FAIL.
  if (!m_services.runWorker([read, self, generation] {
        zui::postAppMessage(self, WM_ABLAGE_NAMES, generation, 0, std::make_unique<zui::PayloadOf<NamesRead>>(read()));
      }))
    TakeFolderNames({}, ManagerErrorText(_com_error(E_FAIL)), keep);
}

void CDlgAblageManager::TakeFolderNames(const QStringList& names, const QString& refusal, const QString& select) {
  // Cleared before UpdateSelectionInfo, so that the controls refreshed there no longer see a read
  // under way.
  m_reading = false;
  m_namesKnown = refusal.isEmpty();
  m_list->clear();
  m_list->addItems(names);
  if (!select.isEmpty()) Select(select);
  UpdateSelectionInfo();
  // The remembered command is taken out before it runs, so it runs once even if it starts another
  // read. After a refused read it is dropped, and the user has to click again.
  const int command = std::exchange(m_afterRead, 0);
  if (!refusal.isEmpty()) zui::messageBox(this, refusal, {}, MB_OK | MB_ICONERROR);
  else if (command == kNew) OnNew();
  else if (command == kRename) OnRename();
}

// Returns true when the command may go on. Otherwise it remembers the command and starts a read:
// after a failed first read, a click on New stores kNew and returns false, and when the names
// arrive TakeFolderNames calls OnNew again, which now passes.
bool CDlgAblageManager::NamesKnownFor(int command) {
  if (m_namesKnown || !m_services.runWorker || !m_services.names || m_services.namesAtHand) return true;
  m_afterRead = command;
  FillFolderList();
  return false;
}

// A command without its callback stays disabled, and rename needs both askName and rename. Open
// needs no callback because it just closes the dialog with the selected name.
void CDlgAblageManager::UpdateControls() {
  const bool any = !SelectedName().isEmpty();
  const bool idle = !Waiting();
  m_list->setEnabled(idle);
  m_open->setEnabled(idle && any);
  m_delete->setEnabled(idle && any && m_services.remove);
  m_rename->setEnabled(idle && any && m_services.rename && m_services.askName);
  m_send->setEnabled(idle && any && m_services.send);
  m_new->setEnabled(idle && m_services.create);
}

void CDlgAblageManager::UpdateSelectionInfo() {
  const QString name = SelectedName();
  const bool any = !name.isEmpty();
  UpdateControls();
  ShowFolderInfo(name, 0);
  // The count follows on a worker; an older one still on its way is dropped.
  const WPARAM generation = ++m_countGeneration;
  // The generation has already moved on, even with nothing selected, so a late count for the
  // previous folder cannot appear beside an empty caption.
  if (!any || !m_services.messageCount || !m_services.runWorker) return;
  const HWND self = zui::windowId(this);
  m_services.runWorker([count = m_services.messageCount, name, self, generation] {
    zui::postAppMessage(self, WM_ABLAGE_COUNTED, generation, 0, std::make_unique<zui::PayloadOf<int>>(count(name)));
  });
}

void CDlgAblageManager::ShowFolderInfo(const QString& name, int messages) {
  m_info->setTitle(FolderInfoCaption(name, m_info->contentsRect().width() - 14,
                                     [this](const QString& text) { return fontMetrics().horizontalAdvance(text); }));
  m_count->setText(QString::number(messages));
}

LRESULT CDlgAblageManager::onAppMessage(zui::AppMessage& message) {
  if (message.message == WM_ABLAGE_NAMES) {
    const NamesRead* read = message.payloadAs<NamesRead>();
    // Only the last read counts: an older list was read before a change.
    if (read && message.wParam == m_namesGeneration && m_reading) TakeFolderNames(read->names, read->refusal, read->select);
    return 1;
  }
  if (message.message == WM_ABLAGE_CHANGED) {
    ChangeAnswer* answer = message.payloadAs<ChangeAnswer>();
    // An answer also needs a dialog that still waits; a second one for the same change finds
    // m_waiting false and is ignored.
    if (!answer || message.wParam != m_changeGeneration || !m_waiting) return 1;
    // Runs before ChangeAnswered, so whatever it updates is in place when the folder names are
    // read again.
    if (answer->succeeded && answer->done) answer->done();
    if (!answer->succeeded && !answer->refusal.isEmpty()) zui::messageBox(this, answer->refusal, {}, MB_OK | MB_ICONERROR);
    ChangeAnswered(answer->succeeded);
    return 1;
  }
  if (message.message != WM_ABLAGE_COUNTED) return 0;
  const int* count = message.payloadAs<int>();
  // The message carries no name. The current selection is the right one because
  // UpdateSelectionInfo advances the generation whenever the selection changes.
  if (count && message.wParam == m_countGeneration) ShowFolderInfo(SelectedName(), *count);
  return 1;
}

// Cuts the name from the end until it fits with ".." added. At 10 units a character and a width of
// 75, "Rechnungen" (100) becomes "Rechn.." (70), since six letters with the dots take 80. The
// width must be strictly smaller, and if not even one letter fits, the full name is returned.
QString FolderInfoCaption(const QString& name, int width, const std::function<int(const QString&)>& textWidth) {
  if (textWidth(name) < width) return name;
  for (qsizetype n = name.size() - 1; n > 0; --n)
    if (const QString shown = name.left(n) + u".."_qs; textWidth(shown) < width) return shown;
  return name;
}

// Shows a _com_error to the user and lets other exceptions through. The commands preset their flag
// to false, so a throwing callback counts as a change that was not made.
bool CDlgAblageManager::Guarded(const std::function<void()>& work) {
  try {
    work();
    return true;
  } catch (const _com_error& error) {
    zui::messageBox(this, ManagerErrorText(error), {}, MB_OK | MB_ICONERROR);
  }
  return false;
}

void CDlgAblageManager::AfterChange(bool asked, const QString& select) {
  // Here the callback's true just means that the change was asked for; the dialog stays disabled
  // until its answer arrives. In all other cases the list is read again now, even after a failure.
  if (asked && m_services.answersLater) {
    m_waiting = true;
    m_selectAfter = select;
    setEnabled(false);
    return;
  }
  FillFolderList(select);
}

void CDlgAblageManager::reject() {
  // While a change is unanswered, Close and Escape have no effect if the services want the dialog
  // to stay.
  if (!m_waiting || !m_services.staysForAnswer) QDialog::reject();
}

void CDlgAblageManager::ChangeAnswered(bool succeeded) {
  if (!m_waiting) return;
  m_waiting = false;
  setEnabled(true);
  // After a rename from "A" to "B", success selects "B"; a refusal passes an empty name, so
  // FillFolderList keeps "A" selected.
  const QString select = succeeded ? std::exchange(m_selectAfter, QString()) : QString();
  m_selectAfter.clear();
  // The changed list comes from the server again; the commands wait for it.
  FillFolderList(select);
}

void CDlgAblageManager::OnNew() {
  if (Waiting() || !NamesKnownFor(kNew)) return;
  bool asked = false;
  if (m_services.create) Guarded([&] { asked = m_services.create(); });
  AfterChange(asked, {});
}

void CDlgAblageManager::OnOpen() {
  const QString name = SelectedName();
  if (name.isEmpty()) return;
  // Stored before accept() closes the dialog; with nothing selected the dialog stays open.
  m_selected = {name};
  accept();
}

void CDlgAblageManager::OnRename() {
  if (Waiting()) return;
  const QString from = SelectedName();
  if (from.isEmpty() || !m_services.askName || !m_services.rename || !NamesKnownFor(kRename)) return;
  const std::optional<QString> to = m_services.askName(from, zui::loadString(kStringRenameCaption));
  // No answer, an empty name or the old name means no change, so the list is not read again.
  if (!to || to->isEmpty() || *to == from) return;
  bool renamed = false;
  // Without confirmReplace the replacement counts as agreed; if it returns false, rename is not
  // called.
  Guarded([&] { renamed = (!m_services.confirmReplace || m_services.confirmReplace(*to)) && m_services.rename(from, *to); });
  // A replaced folder may be gone even when the rename was refused: the list is read again either way.
  AfterChange(renamed, renamed ? *to : QString());
}

void CDlgAblageManager::OnDelete() {
  if (Waiting()) return;
  const QString name = SelectedName();
  bool asked = false;
  if (!name.isEmpty() && m_services.remove) Guarded([&] { asked = m_services.remove(name); });
  // With no name given, the refill looks for the deleted folder's name and, once that is gone,
  // selects nothing.
  AfterChange(asked, {});
}

void CDlgAblageManager::OnSend() {
  if (Waiting()) return;
  const QString name = SelectedName();
  bool asked = false;
  if (!name.isEmpty() && m_services.send) Guarded([&] { asked = m_services.send(name); });
  // Unlike the other changes, a send that was not made leaves the list alone; one that was made
  // keeps the sent folder selected.
  if (asked) AfterChange(true, name);
}
