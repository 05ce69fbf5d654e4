#include "MonitoringStation/Bar/NevoDlgBar.h"

#include "CommandBars/DockingDropTarget.h"
#include "CommandBars/DroppedWindowData.h"
#include "FrameManager/FormatText.h"
#include "MonitoringStation/Bar/DlgNevoBtnContainer.h"
#include "MonitoringStation/Bar/NevoButtonDrop.h"
#include "MonitoringStation/Editorial/DlgZorbFoldersPopup.h"
#include "uikit/AppMessage.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

#include <algorithm>
#include <utility>

namespace {

constexpr UINT IDS_DELETE = 910, IDS_NOTE = 911, IDS_NOTE_KIV = 1828, IDS_ZORB_COPY = 959, IDS_NEVO = 840,
               IDS_EMAIL = 913, IDS_PRINT = 914;
constexpr int kOptOnlineAlpha = 13, kOptOfflineAlpha = 14, kOptHidePrint = 24, kOptHideDelete2 = 25,
              kOptHideNote = 26, kOptSorting = 32, kOptEmailTop = 33, kOptShowNevo = 39;
// The hit list's commands the fixed buttons run.
constexpr UINT kListDelete = 33297, kListNote = 1618, kListPrint = 32793;
constexpr UINT WM_NEVO_SEND_REQUEST = 0xA270;
constexpr UINT IDS_DROP_NOT_TAKEN = 52909;
constexpr UINT IDS_ZORB_DROP_NOT_NOW = 52910;

int EditorType(int type) { return type == nevo_bar::kTypeZorb ? 2 : 1; }
bool PolledType(int type) {
  return type == nevo_bar::kTypeStation || type == nevo_bar::kTypeUser || type == nevo_bar::kTypeZorb;
}

} // namespace

CNevoDlgBar::CNevoDlgBar(QWidget* parent, NevoBarHost host)
    : QWidget(parent), m_host(std::move(host)), m_theme(std::make_unique<CNevoXTPButtonTheme>()),
      m_history(m_host.stores, NevoButtonConfigList::StationStoreWanted(m_host.stores), true) {
  setObjectName(QStringLiteral("nevoButtonBar"));
  setMinimumSize(kWidth, kHeight);
  setFixedWidth(kWidth);
  m_timer.setInterval(kOnlineTimerMs);
  connect(&m_timer, &QTimer::timeout, this, [this] { OnOnlineTimer(); });
  m_history.LoadWithFallback();
  // For the drags over its disabled buttons, which Qt hands to the bar.
  setAcceptDrops(true);
  SetNevoBar(this);
}

CNevoDlgBar::~CNevoDlgBar() {
  if (NevoBar() == this) SetNevoBar(nullptr);
  m_timer.stop();
  // The buttons are children; they go with the bar, but must not paint with a theme already gone.
  for (auto& [id, button] : m_byId) {
    button->DeletePopup();
    button->setStyle(nullptr);
  }
}

CNevoButtonDrop* CNevoDlgBar::MakeButton(UINT id, bool sendButton, Kind kind) {
  CNevoButtonDrop* button = kind == Kind::DropDown   ? new CNevoButtonDropDown(this, id)
                            : kind == Kind::DropOnly ? new CNevoButtonDropOnly(this, id)
                                                     : new CNevoButtonDrop(this, id);
  button->m_bar = this;
  button->setStyle(m_theme.get());
  button->m_onlineAlpha = static_cast<int>(Option(kOptOnlineAlpha));
  button->m_offlineAlpha = static_cast<int>(Option(kOptOfflineAlpha));
  QFont font = button->font();
  font.setPixelSize(9 + std::max(0, (m_host.fontSize ? m_host.fontSize() : 12) - 12) / 2);
  button->setFont(font);
  button->hide();
  button->setAcceptDrops(true);
  button->installEventFilter(this);
  m_byId[id] = button;
  if (sendButton) {
    // Ctrl is read from the release that made the click, not from the
    // application's idea of the keyboard, which a lost key release can leave stale.
    connect(button, &QPushButton::clicked, this, [this, id] {
      const bool ctrl = m_clickModifiers.testFlag(Qt::ControlModifier);
      m_clickModifiers = Qt::NoModifier;
      OnSendButton(id, ctrl);
    });
  }
  return button;
}

CNevoButtonDrop* CNevoDlgBar::MakeFixed(UINT id, UINT caption, int function) {
  CNevoButtonDrop* button = MakeButton(id, false, id == ID_ZORB ? Kind::DropDown : Kind::DropOnly);
  button->m_bFixed = true;
  button->m_nFunction = function;
  button->m_Receiver.m_strFullName = zui::loadString(caption);
  // The column is too narrow for these captions: a picture, the caption as its tip.
  QStyle::StandardPixmap picture = QStyle::SP_TrashIcon;
  switch (id) {
    case ID_NOTE: picture = QStyle::SP_FileDialogContentsView; break;
    case ID_ZORB: picture = QStyle::SP_DirOpenIcon; break;
    case ID_NEVO: picture = QStyle::SP_DriveNetIcon; break;
    case ID_PRINT: picture = QStyle::SP_FileDialogListView; break;
    default: break;
  }
  if (id == ID_EMAIL) {
    // The envelope the address buttons carry: the style has no picture of a letter.
    const CNevoButtonDrop::Image letter = CNevoButtonDrop::GetImageForType(nevo_bar::kTypeEMail);
    button->setIcon(NevoButtonIcon(letter.bitmap, letter.index));
  } else {
    button->setIcon(style()->standardIcon(picture));
  }
  button->setIconSize(QSize(24, 24));
  button->UpdateToolTip(m_host.kivEdition);
  if (auto* dropDown = qobject_cast<CNevoButtonDropDown*>(button)) {
    dropDown->m_loader = m_host.loadZorbFolders;
    dropDown->m_onFolder = [this](int index) { OnZorbFolder(kFirstZorbFolderId + static_cast<UINT>(index)); };
    m_history.LoadZorbFolderHistory();
    dropDown->SetRecentFolders({m_history.ZorbFolders().begin(), m_history.ZorbFolders().end()});
  }
  connect(button, &QPushButton::clicked, this, [this, id] { OnFixedButton(id); });
  m_fixed.push_back(button);
  return button;
}

void CNevoDlgBar::AddPoolButton() {
  CNevoButtonDrop* button = MakeButton(m_nextId++, true);
  button->m_nPosition = static_cast<int>(m_send.size());
  button->setEnabled(false);
  m_send.push_back(button);
}

void CNevoDlgBar::CreateButtons() {
  DestroyButtons();
  NevoButtonConfigList config(m_host.stores, NevoButtonConfigList::StationStoreWanted(m_host.stores), false);
  config.LoadWithFallback();

  MakeFixed(ID_DELETE, IDS_DELETE, 3);
  if (Option(kOptHideNote) == 0) MakeFixed(ID_NOTE, m_host.kivEdition ? IDS_NOTE_KIV : IDS_NOTE, 5);
  MakeFixed(ID_ZORB, IDS_ZORB_COPY, 8);
  if (Option(kOptShowNevo) == 1) MakeFixed(ID_NEVO, IDS_NEVO, 9);
  MakeFixed(ID_EMAIL, IDS_EMAIL, 6);
  if (Option(kOptHidePrint) == 0) MakeFixed(ID_PRINT, IDS_PRINT, 4);

  for (int i = 0; i < nevo_bar::kPoolSize; ++i) AddPoolButton();
  if (m_host.clearPolling) m_host.clearPolling();
  for (const NevoButtonConfigEntry& entry : config.Entries()) {
    if (entry.m_nPosition < 0 || entry.m_nPosition >= nevo_bar::kPoolSize || entry.m_nFunction != 0) continue;
    CNevoButtonDrop* button = m_send[static_cast<std::size_t>(entry.m_nPosition)];
    if (button->m_nFunction == 0) continue; // two entries at one place: the first keeps it
    button->m_nType = entry.m_nType;
    button->m_nFunction = 0;
    button->m_Receiver = entry.m_Receiver;
    button->m_bPolled = false;
    button->m_bSendButton = true;
    if (entry.IsGroup()) {
      button->SetGroup(entry.m_Members);
      for (const NevoButtonConfigEntry& member : entry.m_Members) {
        if (PolledType(member.m_nType) && m_host.addPolling)
          m_host.addPolling(member.m_Receiver.m_strKey, EditorType(member.m_nType));
      }
    } else {
      const CNevoButtonDrop::Image image = NevoReceiverImage(entry.m_nType, entry.m_Receiver, m_host.regionPicture);
      button->SetImage(image.bitmap, image.index);
      if (PolledType(entry.m_nType)) {
        button->m_bPolled = true;
        if (m_host.addPolling) m_host.addPolling(entry.m_Receiver.m_strKey, EditorType(entry.m_nType));
      }
    }
    button->UpdateCaption();
    button->UpdateToolTip(m_host.kivEdition);
  }
  ResetPositions();
  if (Option(kOptHideDelete2) == 0) MakeFixed(ID_DELETE2, IDS_DELETE, 3);
  m_timer.start();
}

void CNevoDlgBar::DestroyButtons() {
  for (auto& [id, button] : m_byId) {
    button->removeEventFilter(this);
    button->hide();
    button->deleteLater();
  }
  m_byId.clear();
  m_fixed.clear();
  m_send.clear();
}

CNevoButtonDrop* CNevoDlgBar::FindButton(UINT id) const {
  const auto it = m_byId.find(id);
  return it == m_byId.end() ? nullptr : it->second;
}

int CNevoDlgBar::ConfiguredSendButtons() const {
  return static_cast<int>(std::count_if(m_send.begin(), m_send.end(), [](auto* b) { return b->IsConfigured(); }));
}

void CNevoDlgBar::ResetPositions() {
  for (std::size_t i = 0; i < m_send.size(); ++i) {
    m_send[i]->m_nPosition = m_send[i]->m_nOnlineOrder = m_send[i]->m_nOfflineOrder = static_cast<int>(i);
  }
}

void CNevoDlgBar::RenumberOrders() {
  int online = 0, offline = 0;
  for (CNevoButtonDrop* button : m_send) {
    if (button->m_nOnline) button->m_nOnlineOrder = online++;
    else button->m_nOfflineOrder = offline++;
  }
}

nevo_bar::SortOptions CNevoDlgBar::SortOptions() const {
  return {Option(kOptSorting) != 0, Option(kOptEmailTop) != 0};
}

void CNevoDlgBar::RefreshButtons(bool sort) {
  const int fontSize = m_host.fontSize ? m_host.fontSize() : 12;
  std::vector<QPoint> digitPoints;
  m_geometry = nevo_bar::ComputeGeometry(fontSize, height(), static_cast<int>(m_fixed.size()));
  if (m_fixed.empty()) {
    m_digitPoints.clear();
    return;
  }
  if (sort) {
    const nevo_bar::SortOptions options = SortOptions();
    std::stable_sort(m_send.begin(), m_send.end(), [&options](const CNevoButtonDrop* a, const CNevoButtonDrop* b) {
      return nevo_bar::CompareSendButtons(a->OrderKey(), b->OrderKey(), options);
    });
    RenumberOrders();
  }
  std::vector<CNevoButtonDrop*> top, bottom;
  for (CNevoButtonDrop* button : m_fixed) {
    (button->m_nId == ID_PRINT || button->m_nId == ID_DELETE2 ? bottom : top).push_back(button);
  }
  std::vector<CNevoButtonDrop*> order = top;
  const auto visible = static_cast<std::size_t>(m_geometry.visibleSendButtons);
  order.insert(order.end(), m_send.begin(), m_send.begin() + static_cast<std::ptrdiff_t>(std::min(visible, m_send.size())));
  order.insert(order.end(), bottom.begin(), bottom.end());
  // Only the buttons that leave the column are hidden: hiding and showing
  // every one on each pass of the online timer would repaint the whole bar.
  for (std::size_t i = std::min(visible, m_send.size()); i < m_send.size(); ++i) m_send[i]->hide();
  setFixedWidth(m_geometry.buttonWidth);
  for (std::size_t i = 0; i < order.size(); ++i) {
    CNevoButtonDrop* button = order[i];
    const QRect place = m_geometry.ButtonRect(static_cast<int>(i));
    if (button->geometry() != place) button->setGeometry(place);
    if (!button->m_bFixed && digitPoints.size() < 10) digitPoints.push_back(place.bottomLeft());
    if (button->isHidden()) button->show();
  }
  // The bar itself draws only the digits beside the buttons (the buttons
  // draw themselves): it repaints when they moved.
  if (digitPoints != m_digitPoints) {
    m_digitPoints = std::move(digitPoints);
    if (m_showDigits) update();
  }
}

std::vector<CNevoButtonDrop*> CNevoDlgBar::VisibleSendButtons() const {
  std::vector<CNevoButtonDrop*> shown;
  for (CNevoButtonDrop* button : m_send)
    if (button->isVisibleTo(this)) shown.push_back(button);
  return shown;
}

void CNevoDlgBar::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  RefreshButtons(false);
}

bool CNevoDlgBar::UpdateOnlineStates() {
  if (!m_host.userOnline) return false;
  bool changed = false;
  const auto reportChange = [this](CNevoButtonDrop* button) {
    int online = 0, offline = 0;
    for (const CNevoButtonDrop* other : m_send) (other->m_nOnline ? online : offline)++;
    button->m_nOnlineOrder = online;
    button->m_nOfflineOrder = offline;
  };
  for (CNevoButtonDrop* button : m_send) {
    if (button->m_nFunction != 0) continue;
    if (!button->m_bGroup) {
      if (!PolledType(button->m_nType) || !button->m_bPolled || !button->isVisibleTo(this)) continue;
      const LONG state = m_host.userOnline(button->m_Receiver.m_strKey, EditorType(button->m_nType));
      const bool cameOnline = state != 0 && button->m_nOnline == 0;
      if (button->SetOnline(state)) {
        changed = true;
        reportChange(button);
      }
      if (cameOnline) {
        std::vector<nevo_bar::OrderKey> others;
        for (const CNevoButtonDrop* other : m_send)
          if (other != button && other->m_nOnline) others.push_back(other->OrderKey());
        button->m_nOnlineOrder = nevo_bar::OnlineOrderOnArrival(button->OrderKey(), others);
      }
      continue;
    }
    int counted = 0, online = 0;
    for (const NevoButtonConfigEntry& member : button->m_Members) {
      if (!PolledType(member.m_nType) && member.m_nType != nevo_buttons::kGroupType) continue;
      ++counted;
      if (m_host.userOnline(member.m_Receiver.m_strKey, EditorType(member.m_nType))) ++online;
    }
    button->m_bPolled = counted > 0;
    if (button->SetOnline(online > 0 ? 1 : 0)) {
      changed = true;
      reportChange(button);
    }
  }
  return changed;
}

void CNevoDlgBar::OnOnlineTimer() {
  // A button whose state changed asks for its own repaint, and one that
  // moves is drawn at its new place by the move; the whole column is not
  // redrawn for them.
  RefreshButtons(UpdateOnlineStates());
}

bool CNevoDlgBar::UpdateButtonStates() {
  // Every pane of the station reports its selection; the buttons follow
  // once per turn of the event loop, after the last of them.
  if (!m_statesPending) {
    m_statesPending = true;
    QTimer::singleShot(0, this, [this] {
      m_statesPending = false;
      ApplyButtonStates();
    });
  }
  return m_lastResult;
}

bool CNevoDlgBar::ApplyButtonStates() {
  ++m_statePasses;
  const nevo_bar::Selection selection = m_host.selection ? m_host.selection() : nevo_bar::Selection{};
  const nevo_bar::States st = nevo_bar::ComputeStates(selection);
  if (selection.pane != nevo_bar::Selection::kNone && m_host.showStatus)
    m_host.showStatus(zui::FormatText(zui::loadString(IDS_SELECTED), selection.count));
  const auto listCommand = [this](UINT id) { return m_host.listCommandEnabled && m_host.listCommandEnabled(id); };
  for (CNevoButtonDrop* button : m_fixed) {
    bool enabled = false;
    switch (button->m_nId) {
      case ID_DELETE:
      case ID_DELETE2: enabled = st.remove && listCommand(kListDelete); break;
      case ID_NOTE: enabled = st.note && listCommand(kListNote); break;
      case ID_PRINT: enabled = st.print && listCommand(kListPrint); break;
      case ID_NEVO: enabled = st.nevo && m_host.openSendDialog != nullptr; break;
      case ID_ZORB: enabled = st.zorb && m_host.exportToZorb != nullptr; break;
      case ID_EMAIL: enabled = st.email && m_host.openEmailDialog != nullptr; break;
      default: enabled = false; break;
    }
    button->setEnabled(enabled);
  }
  for (CNevoButtonDrop* button : m_send) {
    button->setEnabled(button->IsConfigured() && st.SendButton(button->m_nType));
    if (button->Popup()) button->Popup()->EnableMembers(button->isEnabled());
  }
  m_lastResult = st.zorb;
  return m_lastResult;
}

void CNevoDlgBar::OnFixedButton(UINT id) {
  switch (id) {
    case ID_DELETE:
    case ID_DELETE2:
      if (m_host.runListCommand) m_host.runListCommand(kListDelete);
      break;
    case ID_NOTE:
      if (m_host.runListCommand) m_host.runListCommand(kListNote);
      break;
    case ID_PRINT:
      if (m_host.runListCommand) m_host.runListCommand(kListPrint);
      break;
    case ID_NEVO:
      if (m_host.openSendDialog) m_host.openSendDialog();
      break;
    case ID_ZORB:
      if (m_host.exportToZorb) m_host.exportToZorb();
      break;
    case ID_EMAIL:
      if (m_host.openEmailDialog) m_host.openEmailDialog();
      break;
    default: break;
  }
  UpdateButtonStates();
}

void CNevoDlgBar::OnSendButton(UINT id, bool ctrl) {
  CNevoButtonDrop* button = FindButton(id);
  if (!button || button->m_bFixed) return;
  if (button->m_bSwallowClick) {
    button->m_bSwallowClick = false;
    return;
  }
  if (button->m_bGroup) {
    // The group's members beside it; one of them is the receiver.
    button->TogglePopup();
    return;
  }
  if (button->m_Receiver.IsEmpty()) return;
  if (!button->isEnabled() && button->isVisibleTo(this)) return;
  if (m_host.send) m_host.send(button->m_Receiver, button->m_nType, ctrl);
}

CNevoButtonDropDown* CNevoDlgBar::ZorbButton() const { return qobject_cast<CNevoButtonDropDown*>(FindButton(ID_ZORB)); }

void CNevoDlgBar::OnZorbFolder(UINT id) {
  if (id < kFirstZorbFolderId || id > kLastZorbFolderId) return;
  CNevoButtonDropDown* button = ZorbButton();
  const ZorbFolderEntry* folder = button ? button->GetFolder(static_cast<int>(id - kFirstZorbFolderId)) : nullptr;
  // Read-only folders take no messages: they show grey and choosing one does nothing.
  if (!folder || folder->readOnly || folder->id.isEmpty()) return;
  // A folder hands over the station's selection: hits dropped from another
  // list are not it, so they are refused rather than replaced.
  const HWND dropped = button->FolderPopup() ? button->FolderPopup()->DropSource() : 0;
  if (dropped && !SelectionStandsForDrop(dropped)) {
    button->HidePopup();
    return;
  }
  const QString folderId = folder->id;
  button->HidePopup();
  if (m_host.sendToZorbFolder) m_host.sendToZorbFolder(folderId);
  button->RememberFolder(folderId);
  QStringList& kept = m_history.ZorbFolders();
  kept.clear();
  for (const QString& recent : button->RecentFolders()) kept.append(recent);
  m_history.SaveZorbFolderHistory();
  UpdateButtonStates();
}

void CNevoDlgBar::ApplyAccelerator(QChar key) { ApplyAcceleratorIndex(nevo_bar::AcceleratorIndex(key)); }

void CNevoDlgBar::ApplyAcceleratorIndex(int index) {
  // The digits follow the buttons on screen, which are the pool's first.
  if (index < 0 || index >= static_cast<int>(m_send.size()) || index >= 10) return;
  CNevoButtonDrop* button = m_send[static_cast<std::size_t>(index)];
  if (!button->IsConfigured() || !button->isVisibleTo(this)) return;
  ApplyButtonStates(); // the keys come without a turn of the event loop after the selection
  if (!button->m_bGroup && !button->isEnabled()) return;
  OnSendButton(button->m_nId, false);
}

void CNevoDlgBar::AddSendButtonItems(QMenu& menu) {
  // "Senden an..." opens the station's send dialog for the active list's selection.
  QAction* sendTo = menu.addAction(zui::loadString(ID_SEND_TO) + u'\t' + zui::loadString(IDS_SEND_TO_KEY));
  sendTo->setData(static_cast<int>(ID_SEND_TO));
  sendTo->setEnabled(m_host.openSendDialog != nullptr);
  connect(sendTo, &QAction::triggered, this, [this] {
    if (m_host.openSendDialog) m_host.openSendDialog();
  });
  bool separated = false;
  for (CNevoButtonDrop* button : m_send) {
    if (!button->IsConfigured()) continue;
    if (button->m_bGroup) {
      QMenu* group = menu.addMenu(button->m_Receiver.GetShortName());
      for (const NevoButtonConfigEntry& member : button->m_Members) {
        QAction* action = group->addAction(member.m_Receiver.GetShortName());
        connect(action, &QAction::triggered, this, [this, member] {
          if (m_host.send) m_host.send(member.m_Receiver, member.m_nType, false);
        });
      }
      continue;
    }
    if (!separated) menu.addSeparator();
    separated = true;
    QAction* action = menu.addAction(button->m_Receiver.GetShortName());
    const UINT id = button->m_nId;
    connect(action, &QAction::triggered, this, [this, id] { OnSendButton(id, false); });
  }
}

CNevoButtonDrop* CNevoDlgBar::AssignReceiver(CNevoButtonDrop* button, const NevoReceiver& receiver, int type) {
  if (!button) {
    const auto free = std::find_if(m_send.begin(), m_send.end(), [](auto* b) { return b->m_nFunction != 0; });
    if (free == m_send.end()) return nullptr;
    button = *free;
  }
  // The old receiver is let go unless another button asks for it too; the new one is asked for.
  const nevo_menu::Receiver before{button->m_nType, button->m_bPolled && !button->m_bGroup ? button->m_Receiver.m_strKey : QString()};
  const nevo_menu::PollChange change = nevo_menu::RecipientChange(
      before, {type, receiver.m_strKey}, false, IsReceiverPolledElsewhere(before.key, before.type, button, -1));
  button->m_Receiver = receiver;
  button->m_Receiver.SetKind(type);
  button->m_nType = type;
  button->m_nFunction = 0;
  button->SetGroup({});
  button->m_bSendButton = true;
  button->m_bPolled = change.polled;
  const CNevoButtonDrop::Image image = CNevoButtonDrop::GetImageForType(type);
  button->SetImage(image.bitmap, image.index);
  ApplyPollChange(change);
  button->UpdateCaption();
  button->UpdateToolTip(m_host.kivEdition);
  m_dirty = true;
  RemoveDuplicateButtons(button);
  return button;
}

void CNevoDlgBar::PollReceiver(CNevoButtonDrop* button, bool add) {
  const auto& call = add ? m_host.addPolling : m_host.removePolling;
  if (call) call(button->m_Receiver.m_strKey, EditorType(button->m_nType));
}

void CNevoDlgBar::RemoveDuplicateButtons(CNevoButtonDrop* newButton) {
  if (!m_host.uniqueButtons) return;
  // Each removal is posted and the scan starts again from the first
  // button afterwards, so no position of the vector is relied on across one.
  for (CNevoButtonDrop* p : m_send) {
    if (p->m_bGroup || p->m_nFunction != 0 || p->m_Receiver.m_strKey.isEmpty()) continue;
    for (auto it = m_send.rbegin(); it != m_send.rend() && *it != p; ++it) {
      CNevoButtonDrop* d = *it;
      if (d->m_bGroup || d->m_nFunction != 0 || d->m_nType != p->m_nType || d->m_Receiver.m_strKey != p->m_Receiver.m_strKey)
        continue;
      if (d == newButton && m_host.showStatus) {
        const QString name = d->m_Receiver.m_strStation.isEmpty() ? d->m_Receiver.m_strKey : d->m_Receiver.m_strStation;
        m_host.showStatus(zui::FormatText(zui::loadString(IDS_BUTTON_EXISTS), name));
      }
      RemoveButton(d);
      return; // the posted removal scans again
    }
  }
}

void CNevoDlgBar::RemoveButton(CNevoButtonDrop* button) {
  QPointer<CNevoButtonDrop> target(button);
  // Posted: a removal asked from the button's own menu must not delete it under its feet.
  QTimer::singleShot(0, this, [this, target] {
    if (!target) return;
    const auto it = std::find(m_send.begin(), m_send.end(), target.data());
    if (it == m_send.end()) return;
    CNevoButtonDrop* button = *it;
    if (!button->m_bGroup && button->m_bPolled && PolledType(button->m_nType) && !IsReceiverPolledElsewhere(button->m_Receiver.m_strKey, button->m_nType, button, -1))
      PollReceiver(button, false);
    const int position = button->m_nPosition;
    m_send.erase(it);
    m_byId.erase(button->m_nId);
    button->hide();
    button->deleteLater();
    AddPoolButton();
    if (SortOptions().sorting) {
      for (CNevoButtonDrop* other : m_send)
        if (other->m_nPosition > position) --other->m_nPosition;
    } else {
      for (std::size_t i = 0; i < m_send.size(); ++i) m_send[i]->m_nPosition = static_cast<int>(i);
    }
    m_dirty = true;
    RefreshButtons(UpdateOnlineStates());
    RemoveDuplicateButtons(nullptr);
    ApplyButtonStates();
  });
}

void CNevoDlgBar::MoveButton(CNevoButtonDrop* moved, CNevoButtonDrop* before) {
  const auto from = std::find(m_send.begin(), m_send.end(), moved);
  if (from == m_send.end() || moved == before) return;
  m_send.erase(from);
  auto to = before ? std::find(m_send.begin(), m_send.end(), before) : m_send.end();
  if (!before) {
    // Behind the last configured button rather than behind the whole pool.
    to = std::find_if(m_send.begin(), m_send.end(), [](auto* b) { return b->m_nFunction != 0; });
  }
  m_send.insert(to, moved);
  RenumberOrders();
  const bool sorting = SortOptions().sorting;
  if (!sorting) {
    for (std::size_t i = 0; i < m_send.size(); ++i) m_send[i]->m_nPosition = static_cast<int>(i);
    m_dirty = true;
  }
  RefreshButtons(sorting);
  if (!sorting) SaveButtonConfig();
}

void CNevoDlgBar::SaveButtonConfig() {
  if (!m_dirty) return;
  NevoButtonConfigList config(m_host.stores, NevoButtonConfigList::StationStoreWanted(m_host.stores), false);
  std::vector<CNevoButtonDrop*> saved(m_send.begin(), m_send.end());
  // The stored order is the positions', not the sorted display's.
  std::stable_sort(saved.begin(), saved.end(), [](auto* a, auto* b) { return a->m_nPosition < b->m_nPosition; });
  for (CNevoButtonDrop* button : saved)
    if (button->IsConfigured()) config.Append(button->ConfigEntry());
  config.Save();
  m_history.Save();
  m_dirty = false;
}

void CNevoDlgBar::contextMenuEvent(QContextMenuEvent* event) {
  // A free place of the pool is a disabled button, which passes its right click on to the bar.
  for (CNevoButtonDrop* button : m_send) {
    if (button->isVisibleTo(this) && button->geometry().contains(event->pos())) {
      OpenButtonMenu(button, -1, event->globalPos());
      return;
    }
  }
  QWidget::contextMenuEvent(event);
}

void CNevoDlgBar::SetShowDigits(bool show) {
  if (m_showDigits == show) return;
  m_showDigits = show;
  update();
}

void CNevoDlgBar::paintEvent(QPaintEvent* event) {
  QWidget::paintEvent(event);
  QPainter painter(this);
  if (m_insertionMark.width() > 0) painter.fillRect(m_insertionMark, Qt::black);
  if (!m_showDigits) return;
  QFont font = painter.font();
  font.setPixelSize(10);
  painter.setFont(font);
  const QFontMetrics metrics(font);
  for (std::size_t i = 0; i < m_digitPoints.size(); ++i) {
    const QString digit = QString::number((i + 1) % 10);
    const QPoint at = m_digitPoints[i];
    painter.drawText(at.x() - metrics.horizontalAdvance(digit) - 1, at.y() - metrics.height() + 1 + metrics.ascent(), digit);
  }
}

int CNevoDlgBar::InsertionIndex(int centreY, const CNevoButtonDrop* moving) const {
  for (std::size_t i = 0; i < m_send.size(); ++i) {
    const CNevoButtonDrop* button = m_send[i];
    if (button == moving) continue;
    if (!button->isVisibleTo(this)) return static_cast<int>(i);
    if (button->geometry().center().y() > centreY) return static_cast<int>(i);
  }
  return -1;
}

bool CNevoDlgBar::HandleButtonDrop(CNevoButtonDrop* button, QEvent* event) {
  auto* drop = static_cast<QDropEvent*>(event);
  const QMimeData* data = drop->mimeData();
  const HWND source = data && data->hasFormat(ZavInternHwndFormat())
                          ? DroppedWindowId(data->data(ZavInternHwndFormat()), QCoreApplication::applicationPid())
                          : 0;
  if (button->m_bGroup) {
    // A group takes no drop itself: it opens its members, which do.
    if (event->type() == QEvent::DragEnter && source) button->ShowPopup();
    if (event->type() == QEvent::Drop) {
      drop->setDropAction(Qt::IgnoreAction);
      drop->accept();
      return true;
    }
    if (source) {
      drop->setDropAction(Qt::IgnoreAction);
      drop->accept();
    } else {
      drop->ignore();
    }
    return true;
  }
  if (event->type() != QEvent::Drop) {
    // Hits of this program only: a drag of another process carries ids that mean nothing here.
    if (source && button->IsConfigured() && button->isEnabled()) drop->acceptProposedAction();
    else drop->ignore();
    return true;
  }
  drop->setDropAction(Qt::IgnoreAction);
  drop->accept();
  if (!source || !button->IsConfigured()) return true;
  NevoSendRequest request;
  request.m_strName = button->m_Receiver.GetShortName();
  request.m_nRecipientType = button->m_nType;
  request.m_nAction = NevoSendRequest::ActionForFunction(button->m_nFunction);
  request.m_Receiver = button->m_Receiver;
  // The request lives on this stack for the synchronous call only.
  const LRESULT handled = zui::sendAppMessage(source, WM_NEVO_SEND_REQUEST, reinterpret_cast<WPARAM>(&request), 0);
  // A station list that does not take the request itself: its dragged hits are its selection.
  if (!handled && SelectionStandsForDrop(source)) OnSendButton(button->m_nId, false);
  return true;
}

bool CNevoDlgBar::HandleFixedDrop(CNevoButtonDrop* button, QEvent* event) {
  auto* drop = static_cast<QDropEvent*>(event);
  const QMimeData* data = drop->mimeData();
  const HWND source = data && data->hasFormat(ZavInternHwndFormat())
                          ? DroppedWindowId(data->data(ZavInternHwndFormat()), QCoreApplication::applicationPid())
                          : 0;
  const int action = NevoSendRequest::ActionForFunction(button->m_nFunction);
  // Hits of this program only, on a button whose command the selection allows.
  const bool allowed = source && action >= 0 && button->isEnabled();
  if (event->type() != QEvent::Drop) {
    if (allowed) drop->acceptProposedAction();
    else drop->ignore();
    return true;
  }
  drop->setDropAction(Qt::IgnoreAction);
  drop->accept();
  if (!allowed) return true;
  NevoSendRequest request;
  request.m_strName = button->m_Receiver.m_strKey;
  request.m_strExtra = button->m_Receiver.m_strAlias;
  request.m_nRecipientType = button->m_nType;
  request.m_nAction = action;
  request.m_Receiver = button->m_Receiver;
  const UINT id = button->m_nId;
  // The request lives on this stack for the synchronous call only.
  const LRESULT handled = zui::sendAppMessage(source, WM_NEVO_SEND_REQUEST, reinterpret_cast<WPARAM>(&request), 0);
  // A station list that does not carry the action out itself: its dragged
  // hits are its selection, which the button's own command takes.
  if (!handled && SelectionStandsForDrop(source)) OnFixedButton(id);
  return true;
}

// Hits dropped on the Zorb button go to the editorial program (action 6):
// the list carries the request out, or a station list's selection is exported.
// The drag is taken whatever the button's state: its state is the station's
// selection's, and a main list hands over its own hits. What cannot go is
// refused at the drop with a message, never dropped in silence.
bool CNevoDlgBar::HandleZorbDrop(CNevoButtonDrop* button, QEvent* event) {
  auto* dropDown = qobject_cast<CNevoButtonDropDown*>(button);
  if (event->type() == QEvent::DragLeave) {
    // The list stays open while the drag goes on over it.
    CDlgZorbFoldersPopup* list = dropDown ? dropDown->FolderPopup() : nullptr;
    if (list && list->isVisible() && !list->frameGeometry().contains(QCursor::pos())) dropDown->HidePopup();
    return false;
  }
  auto* drop = static_cast<QDropEvent*>(event);
  const QMimeData* data = drop->mimeData();
  const HWND source = data && data->hasFormat(ZavInternHwndFormat())
                          ? DroppedWindowId(data->data(ZavInternHwndFormat()), QCoreApplication::applicationPid())
                          : 0;
  if (event->type() != QEvent::Drop) {
    if (source) {
      drop->acceptProposedAction();
      // Over the arrow the folder list opens, over the body it does not. Its
      // folders take the station's selection, which a disabled button lacks.
      if (dropDown && button->isEnabled() && dropDown->IsOnArrow(drop->position().toPoint()))
        dropDown->ShowFolderList(false);
    } else {
      drop->ignore();
    }
    return true;
  }
  drop->setDropAction(Qt::IgnoreAction);
  drop->accept();
  if (!source) return true;
  if (dropDown) dropDown->HidePopup();
  NevoSendRequest request;
  request.m_nAction = NevoSendRequest::ActionForFunction(button->m_nFunction);
  // The request lives on this stack for the synchronous call only.
  const LRESULT handled = zui::sendAppMessage(source, WM_NEVO_SEND_REQUEST, reinterpret_cast<WPARAM>(&request), 0);
  if (handled || !SelectionStandsForDrop(source)) return true;
  if (button->isEnabled()) {
    OnFixedButton(ID_ZORB);
  } else {
    // The station's selection cannot go now (none, or no export at hand).
    zui::messageBox(this, IDS_ZORB_DROP_NOT_NOW, MB_OK | MB_ICONINFORMATION);
  }
  return true;
}

void CNevoDlgBar::dragEnterEvent(QDragEnterEvent* event) { HandleDragOnDisabled(event); }
void CNevoDlgBar::dragMoveEvent(QDragMoveEvent* event) { HandleDragOnDisabled(event); }
void CNevoDlgBar::dragLeaveEvent(QDragLeaveEvent* event) { HandleDragOnDisabled(event); }
void CNevoDlgBar::dropEvent(QDropEvent* event) { HandleDragOnDisabled(event); }

void CNevoDlgBar::HandleDragOnDisabled(QEvent* event) {
  if (event->type() == QEvent::DragLeave) {
    if (m_dragOnDisabled && m_dragOnDisabled->m_nId == ID_ZORB) HandleZorbDrop(m_dragOnDisabled, event);
    m_dragOnDisabled = nullptr;
    return;
  }
  auto* drop = static_cast<QDropEvent*>(event);
  auto* button = qobject_cast<CNevoButtonDrop*>(childAt(drop->position().toPoint()));
  const QMimeData* data = drop->mimeData();
  const bool ownDrag = data && data->hasFormat(ZavInternHwndFormat()) &&
                       DroppedWindowId(data->data(ZavInternHwndFormat()), QCoreApplication::applicationPid()) != 0;
  // Another process's drag goes on as before: nothing here takes it.
  if (!ownDrag || !button || button->isEnabled() || !button->isVisible()) {
    m_dragOnDisabled = nullptr;
    drop->ignore();
    return;
  }
  m_dragOnDisabled = event->type() == QEvent::Drop ? nullptr : button;
  if (button->m_nId == ID_ZORB) {
    HandleZorbDrop(button, event);
    return;
  }
  drop->setDropAction(Qt::IgnoreAction);
  drop->accept();
}

bool CNevoDlgBar::SelectionStandsForDrop(HWND source) {
  if (m_host.isStationList && m_host.isStationList(source)) return true;
  // Another list's hits: the station's selection must not go in their place.
  zui::messageBox(this, IDS_DROP_NOT_TAKEN, MB_OK | MB_ICONINFORMATION);
  return false;
}

void CNevoDlgBar::HandleGroupDragLeave(CNevoButtonDrop* button) {
  CDlgNevoBtnContainer* popup = button->Popup();
  if (!popup || !popup->isVisible()) return;
  // The popup stays while the drag is over it or the seam between the two.
  const QPoint at = QCursor::pos();
  const QRect face(button->mapToGlobal(QPoint(0, 0)), button->size());
  const QRect seam(QPoint(popup->geometry().right(), face.top()), QPoint(face.left(), face.bottom()));
  if (popup->frameGeometry().contains(at) || seam.adjusted(-1, 0, 1, 0).contains(at)) return;
  button->HidePopup();
}

bool CNevoDlgBar::eventFilter(QObject* watched, QEvent* event) {
  auto* button = qobject_cast<CNevoButtonDrop*>(watched);
  if (button && button->m_nId == ID_ZORB &&
      (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove || event->type() == QEvent::Drop ||
       event->type() == QEvent::DragLeave))
    return HandleZorbDrop(button, event);
  if (button && button->m_bFixed &&
      (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove || event->type() == QEvent::Drop))
    return HandleFixedDrop(button, event);
  if (!button || button->m_bFixed) return QWidget::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::ContextMenu:
      OpenButtonMenu(button, -1, static_cast<QContextMenuEvent*>(event)->globalPos());
      return true;
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop: return HandleButtonDrop(button, event);
    case QEvent::DragLeave:
      if (button->m_bGroup) HandleGroupDragLeave(button);
      return false;
    case QEvent::MouseButtonPress: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() == Qt::LeftButton && button->IsConfigured()) {
        m_pressed = button;
        m_pressPos = mouse->globalPosition().toPoint();
        m_moving = false;
      }
      return false;
    }
    case QEvent::MouseMove: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (!m_pressed || m_pressed != button || !(mouse->buttons() & Qt::LeftButton)) return false;
      const QPoint delta = mouse->globalPosition().toPoint() - m_pressPos;
      if (!m_moving && std::max(std::abs(delta.x()), std::abs(delta.y())) >= kMoveThreshold) {
        m_moving = true;
        m_timer.stop();
        button->HidePopup();
      }
      if (m_moving) {
        const int centre = button->geometry().center().y() + delta.y();
        const int index = InsertionIndex(centre, button);
        const int top = index >= 0 && m_send[static_cast<std::size_t>(index)]->isVisibleTo(this)
                            ? m_send[static_cast<std::size_t>(index)]->geometry().top()
                            : height();
        m_insertionMark = QRect(0, top - 6, width(), 2);
        update();
      }
      return m_moving;
    }
    case QEvent::MouseButtonRelease: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (!m_moving || m_pressed != button) {
        m_pressed = nullptr;
        m_clickModifiers = mouse->modifiers();
        // A disabled button makes no click, but a group still opens its members.
        if (!button->isEnabled() && button->m_bGroup && mouse->button() == Qt::LeftButton &&
            button->rect().contains(mouse->position().toPoint()))
          button->TogglePopup();
        return false;
      }
      const QPoint delta = mouse->globalPosition().toPoint() - m_pressPos;
      const int index = InsertionIndex(button->geometry().center().y() + delta.y(), button);
      CNevoButtonDrop* before = index >= 0 ? m_send[static_cast<std::size_t>(index)] : nullptr;
      if (before && !before->IsConfigured()) before = nullptr;
      m_moving = false;
      m_pressed = nullptr;
      // The bar repaints only buttons whose look changed: the mark's place is
      // repainted here, or it would stay on screen after the move.
      update(m_insertionMark);
      m_insertionMark = QRect();
      button->setDown(false);
      // The release ended a move: it is no click.
      button->m_bSwallowClick = false;
      MoveButton(button, before);
      m_timer.start();
      return true;
    }
    default: return QWidget::eventFilter(watched, event);
  }
}
