#include "MonitoringStation/FrameWndNevo.h"

#include "MonitoringStation/Bar/NevoButtonDrop.h"
#include "MonitoringStation/DlgNevoFilter.h"
#include "MonitoringStation/Bar/NevoDlgBar.h"
#include "MonitoringStation/MonitoringResources.h"
#include "MonitoringStation/NevoFrameCommon.h"
#include "MonitoringStation/NevoTabGroup.h"
#include "MonitoringStation/NevoView.h"

#include "app/desktop/AlarmSound.h"
#include "Dialogs/MessageCheckWnd.h"
#include "HitList/Shared/HitListPane.h"
#include "Panes/ZavDialogBase.h"
#include "FrameManager/AppServices.h"
#include "FrameManager/FormatText.h"
#include "uikit/MessageBox.h"
#include "uikit/Resources.h"
#include "uikit/Strings.h"
#include "uikit/WatchedWidget.h"
#include "utility/Registry.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTimerEvent>
#include <QVBoxLayout>

#include <map>
#include <vector>

using namespace nevo_frame;

CFrameWndNevo::CFrameWndNevo(CNevoSession& session, NevoFrameHost host, const NevoSignInResult& signIn)
    : m_session(session),
      m_host(std::move(host)),
      m_mode(signIn.mode),
      m_nightAvailable(signIn.nightAvailable),
      m_description(signIn.description),
      m_router(std::make_unique<zui::CommandRouter>(this)) {
  setObjectName(QStringLiteral("FrameWndNevo"));
  m_ownedStations = signIn.ownedStations;
  setAttribute(Qt::WA_DeleteOnClose, false);
  setMinimumSize(300, 400);
  m_router->setChain([this] { return std::vector<zui::CommandTarget*>{this}; });
  if (m_host.oldUpdateSources) {
    m_oldUpdateSources = m_host.oldUpdateSources();
  } else {
    const CString sources = CRegistry::GetPrivateProfileStringEx(u"NEVO", u"REMOVE_OLD_UPDATES_SOURCES", u"");
    for (const QString& source : QString::fromStdU16String(sources.str()).split(QLatin1Char('|')))
      if (!source.trimmed().isEmpty()) m_oldUpdateSources.append(source.trimmed());
  }
}

CFrameWndNevo::~CFrameWndNevo() {
  // The panes go before the window's parts they call back into.
  if (m_view) m_view->OnFrameDestroy();
}

const std::vector<NevoFolder>& CFrameWndNevo::StationFolders() const {
  static const std::vector<NevoFolder> none;
  return m_view ? m_view->FolderList() : none;
}

QString CFrameWndNevo::Branded(UINT id) const { return zui::loadString(id); }

QRect CFrameWndNevo::UsableRect(const QRect& stored) {
  const QRect fallback(0, 0, 800, 600);
  if (stored.width() <= 0 || stored.height() <= 0) return fallback;
  for (QScreen* screen : QGuiApplication::screens())
    if (screen->geometry().intersects(stored)) return stored;
  return fallback;
}

void CFrameWndNevo::CreateBars() {
  // Five status panes: message, mode, monitored station, owned stations, transient message.
  for (std::size_t i = 0; i < m_panes.size(); ++i) {
    m_panes[i] = new QLabel(this);
    m_panes[i]->setObjectName(QStringLiteral("nevoPane%1").arg(i));
    m_panes[i]->setMinimumWidth(i < 2 ? 200 : 0);
    statusBar()->addWidget(m_panes[i], i >= 2 ? 1 : 0);
  }
  // Menu 999.
  std::vector<QMenu*> stack;
  for (const zui::MenuEntry& entry : NevoMenu()) {
    stack.resize(static_cast<std::size_t>(entry.depth));
    if (entry.id == 0 && entry.textId == 0) {
      if (!stack.empty()) stack.back()->addSeparator();
      continue;
    }
    if (entry.id == 0) {
      QMenu* popup = entry.depth == 0 ? menuBar()->addMenu(zui::loadString(entry.textId))
                                      : stack.back()->addMenu(zui::loadString(entry.textId));
      m_router->watchMenu(popup);
      stack.push_back(popup);
      continue;
    }
    QAction* action = m_router->action(entry.id);
    action->setText(zui::loadString(entry.textId));
    action->setShortcuts({});
    stack.back()->addAction(action);
  }
  std::map<UINT, QList<QKeySequence>> keys;
  for (const zui::Accelerator& accel : NevoAccelerators()) keys[accel.id].append(QKeySequence(accel.keys));
  for (auto& [id, sequences] : keys) {
    QAction* action = m_router->action(id);
    action->setShortcuts(sequences);
    action->setShortcutContext(Qt::WindowShortcut);
  }
  const bool kiv = m_host.kiv && m_host.kiv();
  m_router->action(37375)->setVisible(kiv);
  m_router->action(37376)->setVisible(kiv);
  m_router->action(37373)->setVisible(kiv);
  m_router->action(33100)->setVisible(!kiv);

  // The folder pages; the header with the folder tabs moves into the page on view.
  // The view makes each folder's panes; what they need of the window comes with the station.
  m_tabs = new CNevoTabGroupDlg(nullptr);
  m_tabs->SetOptionReader([this](int id) { return NevoOption(id); });
  m_view = new CNevoView(m_tabs, kiv, nullptr, this);
  m_view->SetLayoutMode(m_host.getOption && m_host.getOption(kOptLayoutMode) == 1 ? 1 : 0);
  NevoViewStation station;
  station.session = &m_session;
  station.tabs = m_tabs;
  station.makeList = m_host.makeList;
  station.nevoOption = [this](int id) { return NevoOption(id); };
  station.putOption = m_host.putOption;
  station.monitoredStation = m_host.monitoredStation;
  station.answerWindow = zui::windowId(this);
  station.generation = [this] { return m_generation; };
  station.createFolder = m_host.createFolder;
  station.openSendDialog = [this](CSendData& record, QWidget* pane) { OpenSendDialog(record, pane); };
  station.exportSelection = [this] { ExportSelectionToZorb(); };
  station.exportEnabled = [this] {
    const CNevoButtonDrop* zorb = m_bar ? m_bar->FindButton(CNevoDlgBar::ID_ZORB) : nullptr;
    return zorb && zorb->isEnabled();
  };
  station.exportHit = [this](IZavTreffer* hit, int kind, std::function<void(const QString&)> added) {
    return ExportHitToZorb(hit, kind, std::move(added));
  };
  station.addHit = [this](IZavTreffer* hit, std::function<void(const QString&)> added) {
    return AddHitToZorb(hit, std::move(added));
  };
  m_view->SetStation(std::move(station));
  // The regional recipients the send dialogs offer and the send buttons
  // picture, read once for the window before the bar makes its buttons.
  m_view->LoadRegionMap();
  setCentralWidget(m_view);

  // The button bar's dock, 150 pixels high; its buttons come with the sending.
  m_dock = new QDockWidget(this);
  m_dock->setObjectName(QStringLiteral("nevoButtonDock"));
  m_dock->setTitleBarWidget(new QWidget(m_dock));
  m_dock->setFeatures(QDockWidget::NoDockWidgetFeatures);
  m_bar = new CNevoDlgBar(m_dock, MakeBarHost());
  m_dock->setWidget(m_bar);
  addDockWidget(Qt::LeftDockWidgetArea, m_dock);
  m_bar->CreateButtons();

  QString title = Branded(kiv ? IDS_TITLE_KIV : IDS_TITLE);
  if (!m_description.isEmpty()) title += QStringLiteral(" - ") + m_description;
  setWindowTitle(title);
  // The repeats' rule and the watched station reach the connection before the first poll's arrivals.
  m_view->PassStationOptions();
  UpdateStatusPanes();
  ReloadFolders();
  m_view->ShowTabPage(m_tabs->currentIndex());
  // With the visual alarm every named folder's list is there from the start.
  if (NevoOption(kOptAlarmVisual)) m_view->OpenAllFolders(kNewMessagesFolder);
  if (IZavNevoConnection* connection = m_session.Connection()) {
    m_watch = std::make_unique<CFolderWatch>(zui::windowId(this), m_generation);
    m_watch->Bind(m_session.Jobs(), connection);
  }
  qApp->installEventFilter(this);
}

void CFrameWndNevo::ApplyOptions() {
  if (m_view) m_view->UpdateAppearance();
  if (m_bar) {
    m_bar->CreateButtons();
    m_bar->RefreshButtons(true);
    m_bar->UpdateButtonStates();
  }
  UpdateStatusPanes();
}

void CFrameWndNevo::UpdateStatusPanes() {
  if (!m_session.Connection() || !m_panes[1]) return;
  // The rows show the mode's colours and states.
  if (m_view) m_view->RepaintAllLists();
  m_panes[1]->setText(m_mode == EMNight ? Branded(IDS_NIGHT) : m_mode == EMDay ? Branded(IDS_DAY) : QString());
  const QString monitored = m_host.monitoredStation ? m_host.monitoredStation() : QString();
  m_panes[2]->setText(monitored.isEmpty() ? QString() : zui::FormatText(zui::loadString(IDS_MONITORED), monitored));
  if (m_ownedStations != m_ownedStationsText) {
    m_ownedStationsText = m_ownedStations;
    m_panes[3]->setText(m_ownedStationsText);
  }
}

void CFrameWndNevo::ShowStatusMessage(const QString& text) {
  if (!m_panes[4]) return;
  m_panes[4]->setText(text);
  if (m_statusMessageTimer) killTimer(m_statusMessageTimer);
  m_statusMessageTimer = startTimer(kStatusMessageMs);
}

void CFrameWndNevo::ShowShortcutDigits() {
  m_ctrlDigits = true;
  if (m_bar) m_bar->SetShowDigits(true);
  // Ctrl may be let go where this window hears nothing of it (a dialog, another
  // program): the digits look after the key itself while they show.
  if (!m_digitsTimer) m_digitsTimer = startTimer(kDigitsCheckMs);
}

void CFrameWndNevo::HideShortcutDigits() {
  if (m_digitsTimer) killTimer(m_digitsTimer);
  m_digitsTimer = 0;
  m_ctrlDigits = false;
  if (m_bar) m_bar->SetShowDigits(false);
}

void CFrameWndNevo::timerEvent(QTimerEvent* event) {
  if (event->timerId() == m_digitsTimer) {
    if (!ctrlHeld || !ctrlHeld()) HideShortcutDigits();
    return;
  }
  if (event->timerId() == m_beepTimer) {
    // One beep each gap while beeps are due.
    killTimer(m_beepTimer);
    m_beepTimer = 0;
    if (m_pendingBeeps > 0) {
      --m_pendingBeeps;
      if (m_host.beep) m_host.beep();
      else {
        if (!m_sound) m_sound = std::make_unique<CAlarmSound>();
        m_sound->Play(kBeepTone);
      }
      m_beepTimer = startTimer(kBeepGapMs);
    }
    return;
  }
  if (event->timerId() == m_statusMessageTimer) {
    killTimer(m_statusMessageTimer);
    m_statusMessageTimer = 0;
    if (m_panes[4]) m_panes[4]->clear();
    return;
  }
  QMainWindow::timerEvent(event);
}

void CFrameWndNevo::SetMode(NevoModus mode) {
  CComPtr<IZavNevoConnection> connection = m_session.Connection();
  if (!connection) return;
  const unsigned generation = m_generation;
  auto work = [connection, mode] {
    if (FAILED(connection->put_m_NevoModus(mode))) throw _com_error(E_FAIL);
    return static_cast<int>(mode);
  };
  if (m_closeInProgress && m_host.closeReportWindow) {
    // The window goes before the answer comes: a failure is told to the
    // program, which stays, so the user learns the station kept its mode.
    const HWND report = m_host.closeReportWindow;
    const UINT reportMessage = m_host.closeReportMessage;
    m_session.Jobs().Post([report, reportMessage, work] {
      StationResult<int> result;
      try {
        result.value = work();
        return;
      } catch (...) {
        result.error = station_jobs::ErrorText(std::current_exception());
      }
      zui::postAppMessage(report, reportMessage, 0, 0,
                          std::make_unique<zui::PayloadOf<StationResult<int>>>(std::move(result)));
    });
  } else {
    AskStation<int>(m_session.Jobs(), zui::windowId(this), WM_NEVO_MODE_SET, generation, work);
  }
  // The mode decides which stations the user owns: read again after the switch.
  AskStation<QString>(m_session.Jobs(), zui::windowId(this), WM_NEVO_OWNED_STATIONS, generation,
                      [connection] { return ReadOwnedStations(connection); });
  m_mode = mode; // shown at once; a failure puts it back
  UpdateStatusPanes();
}

// The mode question with its "do not ask again" box: the answer switches the
// mode, and the tick keeps the answer in the switch option for later starts.
void CFrameWndNevo::AskModeSwitch(const QString& question, int checkOption, int switchOption, NevoModus mode) {
  CDlgQuestionCheck box(0, this);
  box.m_strMessage = question;
  box.m_bCloseAllowed = 0;
  const int answer = box.DoModal();
  const DWORD askAgain = box.m_nCheck ? 0 : 1;
  if (answer == IDOK) {
    m_host.putOption(checkOption, askAgain);
    SetMode(mode);
    if (box.m_nCheck) m_host.putOption(switchOption, 1);
  } else if (box.m_bNo) {
    m_host.putOption(checkOption, askAgain);
    m_host.putOption(switchOption, 0);
  }
}

void CFrameWndNevo::CheckModeAtStart() {
  if (!m_session.Connection() || m_mode != EMNight) return;
  const QString question = Branded(IDS_START_QUESTION);
  if (m_host.getOption(kOptForceCheck)) {
    if (zui::messageBox(this, question, {}, MB_YESNO | MB_ICONWARNING) == IDYES) SetMode(EMDay);
    return;
  }
  if (m_host.getOption(kOptStartCheck)) {
    AskModeSwitch(question, kOptStartCheck, kOptStartSwitch, EMDay);
    return;
  }
  if (m_host.getOption(kOptStartSwitch)) SetMode(EMDay);
}

bool CFrameWndNevo::AskNightModeOnClose(bool& asked) {
  asked = false;
  if (!m_session.Connection() || m_mode != EMDay) return false;
  const QString question = Branded(IDS_CLOSE_QUESTION);
  const bool available = m_nightAvailable;
  if (m_host.getOption(kOptForceCheck) && available) {
    asked = true;
    if (zui::messageBox(this, question, {}, MB_YESNO | MB_ICONWARNING) == IDYES) SetMode(EMNight);
    return false;
  }
  if (m_host.getOption(kOptCloseCheck) && available) {
    asked = true;
    AskModeSwitch(question, kOptCloseCheck, kOptCloseSwitch, EMNight);
    return false;
  }
  return m_host.getOption(kOptCloseSwitch) ? available : false;
}

void CFrameWndNevo::SwitchMode(int mode) {
  if (!m_session.Connection()) return;
  const QString text = zui::FormatText(Branded(IDS_SWITCH), Branded(mode == EMNight ? IDS_NIGHT : IDS_DAY));
  if (zui::messageBox(this, text, {}, MB_OKCANCEL | MB_ICONQUESTION) == IDOK) SetMode(static_cast<NevoModus>(mode));
}

void CFrameWndNevo::PrepareClose() {
  if (m_prepared) return;
  m_prepared = true;
  ++m_generation; // answers still on their way are for a frame that is closing
  if (m_watch) m_watch->Unbind(m_session.Jobs());
  // The lists and the message display no longer reach a closing station's bar.
  if (m_bar && NevoBar() == m_bar) SetNevoBar(nullptr);
  if (m_view) m_view->PrepareClose();
  qApp->removeEventFilter(this);
}

void CFrameWndNevo::ShutDown() {
  m_closing = 1;
  PrepareClose();
  if (m_view) m_view->DetachAllSearches();
}

void CFrameWndNevo::closeEvent(QCloseEvent* event) {
  // One close at a time: a second one while the check asks runs nothing.
  if (m_closeInProgress || m_closed) {
    event->ignore();
    return;
  }
  m_closeInProgress = true;
  bool mayClose = true;
  if (m_host.canClose) {
    try {
      mayClose = m_host.canClose(this);
    } catch (...) {
      // A check that cannot ask does not keep the user in the window.
      AppServices().TimestampLog(QStringLiteral("Monitoring close check failed"));
      mayClose = true;
    }
  }
  if (!mayClose) {
    m_closeInProgress = false;
    event->ignore();
    return;
  }
  m_host.putOption(kOptFrameState, isMaximized() ? 1 : 0);
  if (m_host.storeRect) m_host.storeRect(normalGeometry());
  ShutDown();
  m_closed = true;
  m_closeInProgress = false;
  event->accept();
  if (m_host.closed) m_host.closed();
}

namespace {
// Shift, Alt and the like held beside Ctrl take no command yet.
bool IsModifierKey(int key) {
  return key == Qt::Key_Shift || key == Qt::Key_Alt || key == Qt::Key_Meta || key == Qt::Key_AltGr ||
         key == Qt::Key_Super_L || key == Qt::Key_Super_R;
}
} // namespace

bool CFrameWndNevo::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Resize && m_view) m_view->RootResized(watched);
  // Ctrl+Tab and Ctrl+Shift+Tab step through the folder tabs from anywhere in the window.
  if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
    auto* key = static_cast<QKeyEvent*>(event);
    QWidget* widget = zui::WatchedWidget(watched);
    if (widget && widget->window() == this && (key->modifiers() & Qt::ControlModifier) &&
        (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)) {
      if (event->type() == QEvent::ShortcutOverride) {
        event->accept(); // no shortcut takes it: the key press comes here
        return true;
      }
      HideShortcutDigits();
      if (m_view) m_view->StepTab(key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier));
      return true;
    }
  }
  // The shortcut digits show while Ctrl is held. They go when Ctrl is let
  // go, and when Ctrl takes another key than a digit: that key is another
  // command's shortcut, whose window or field the digits do not belong to.
  if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease ||
      event->type() == QEvent::ShortcutOverride) {
    auto* key = static_cast<QKeyEvent*>(event);
    QWidget* widget = zui::WatchedWidget(watched);
    if (widget && widget->window() == this) {
      if (key->key() == Qt::Key_Control) {
        if (event->type() == QEvent::KeyPress && !key->isAutoRepeat()) m_router->execute(ID_CTRL_ALONE);
        else if (event->type() == QEvent::KeyRelease) HideShortcutDigits();
      } else if (m_ctrlDigits && event->type() != QEvent::KeyRelease && (key->modifiers() & Qt::ControlModifier) &&
                 !(key->key() >= Qt::Key_0 && key->key() <= Qt::Key_9) && !IsModifierKey(key->key())) {
        HideShortcutDigits();
      }
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

LRESULT CFrameWndNevo::onAppMessage(zui::AppMessage& message) {
  if (message.message == WM_NEVO_FOLDERS_BOUND) {
    if (CurrentResult<std::vector<LONG>>(message, m_generation)) ReloadFolders();
    return 1;
  }
  if (message.message == WM_NEVO_FOLDER_ARRIVED) {
    if (message.wParam != m_generation) return 1;
    const LONG folder = static_cast<LONG>(message.lParam & 0xFFFF);
    const auto arrived = static_cast<ULONG>(static_cast<std::uint64_t>(message.lParam) >> 16);
    // Taken with the others of this turn, after the lists took their rows.
    m_arrivals[folder] += arrived;
    if (!m_arrivalsQueued) {
      m_arrivalsQueued = true;
      zui::postAppMessage(zui::windowId(this), WM_NEVO_ARRIVALS_TAKEN, m_generation, 0);
    }
    return 1;
  }
  if (message.message == WM_NEVO_ARRIVALS_TAKEN) {
    m_arrivalsQueued = false;
    if (message.wParam == m_generation) TakeArrivals();
    else m_arrivals.clear();
    return 1;
  }
  if (message.message == WM_NEVO_SENT) {
    OnSent(message);
    return 1;
  }
  if (message.message == WM_NEVO_ZORB_EXPORTED) {
    OnZorbExported(message);
    return 1;
  }
  if (message.message == WM_NEVO_ZORB_CHECKED) {
    OnZorbChecked(message);
    return 1;
  }
  if (message.message == WM_NEVO_SEND_DIRECTORY) {
    OnSendDirectory(message);
    return 1;
  }
  if (message.message == WM_NEVO_SEND_OPTIONS) {
    OnSendOptionsSource(message);
    return 1;
  }
  if (message.message == WM_NEVO_ALARM) {
    if (auto* result = CurrentResult<NevoAlarmResult>(message, m_generation); result && !result->Failed())
      RaiseAlarm(result->value.folder, result->value.alarm);
    return 1;
  }
  if (message.message == WM_NEVO_OPTIONS_PASSED) {
    // The options stay as they were on the connection: the user learns it.
    if (auto* result = CurrentResult<int>(message, m_generation); result && result->Failed()) ShowStatusMessage(result->error);
    return 1;
  }
  if (message.message == WM_NEVO_OLD_UPDATES) {
    if (auto* result = CurrentResult<int>(message, m_generation); result && result->Failed()) ShowStatusMessage(result->error);
    return 1;
  }
  if (message.message == WM_NEVO_FOLDERS_CHANGED) {
    OnFolderChange(message);
    return 1;
  }
  if (message.message == WM_NEVO_OWNED_STATIONS) {
    if (auto* result = CurrentResult<QString>(message, m_generation); result && !result->Failed()) {
      m_ownedStations = result->value;
      UpdateStatusPanes();
    }
    return 1;
  }
  if (message.message == WM_NEVO_MODE_SET) {
    if (auto* result = CurrentResult<int>(message, m_generation); result && result->Failed()) {
      zui::messageBox(this, result->error, {}, MB_OK | MB_ICONERROR);
      m_mode = m_mode == EMDay ? EMNight : EMDay;
      UpdateStatusPanes();
    }
    return 1;
  }
  return 0;
}

void CFrameWndNevo::SetMessageFormat(UINT id) {
  if (!m_session.Connection() || !m_host.putOption) return;
  m_host.putOption(kOptMessageFormat, id == ID_FORMAT_HTML ? 9 : 5);
  // Every page's text shows its message again in the new format.
  if (m_view) m_view->RefreshTexts();
}

bool CFrameWndNevo::onCommand(UINT id) {
  switch (id) {
    case ID_EXIT: close(); return true;
    case ID_DAY_MODE: SwitchMode(EMDay); return true;
    case ID_NIGHT_MODE: SwitchMode(EMNight); return true;
    case ID_STATUS_BAR: statusBar()->setVisible(!statusBar()->isVisible()); return true;
    case ID_FORMAT_FLOWING:
    case ID_FORMAT_HTML: SetMessageFormat(id); return true;
    case ID_PRINT_PREVIEW:
      // The station prints one document per message: there is no preview of a run.
      zui::messageBox(this, zui::loadString(IDS_NOT_POSSIBLE), {}, MB_OK | MB_ICONINFORMATION);
      return true;
    case ID_CTRL_ALONE: ShowShortcutDigits(); return true;
    case ID_FIND: OpenFindDialog(); return true;
    case ID_ABLAGE_MANAGER: OpenAblageManager(); return true;
    case ID_FILTER_ADMIN: OpenFilterAdmin(); return true;
    case ID_PROFILE_ADMIN: OpenProfileAdmin(); return true;
    case ID_SAVE_MELDUNGSKEYS: OpenMeldungskeyExport(); return true;
    case ID_SHOW_FILTER:
      if (CDlgNevoFilter* filter = ShownFilter()) filter->ShowFilter();
      return true;
    case ID_CLOSE_FILTER:
      if (CDlgNevoFilter* filter = ShownFilter()) filter->CloseFilterIfActive();
      return true;
    case ID_OPTIONS:
      if (m_host.showOptions) m_host.showOptions(this);
      return true;
    case ID_SEND_OPTIONS:
      ChooseReceiver(NevoReceiver{}, m_host.getOption ? static_cast<int>(m_host.getOption(118)) : 1, nullptr);
      return true;
    case ID_FIND_NEXT: FindNext(); return true;
    case ID_RESTORE_TO_INBOX: return m_view && m_view->RestoreToInbox();
    case ID_LAYOUT_STANDARD: SwitchLayout(1); return true;
    case ID_LAYOUT_REDAKTION: SwitchLayout(0); return true;
    case ID_COPY:
    case ID_SELECT_ALL:
    case ID_COPY_KEYS_WITH_SOURCE:
    case ID_COPY_UNIKEYS:
    case ID_PRINT:
    case ID_QUICK_PRINT:
      if (zui::CommandTarget* list = (m_view ? m_view->ShownListCommands() : nullptr)) return list->onCommand(id);
      return false;
    case ID_ZORB_ADD:
      if (CZavDialogBase* text = ShownTextPane()) return text->OnCommandEx(id);
      return false;
    default:
      // Ctrl+1 ... Ctrl+9 name the first nine send buttons, Ctrl+0 the tenth.
      if (id >= ID_SEND_BUTTON_0 && id <= ID_SEND_BUTTON_0 + 9) {
        if (m_bar) m_bar->ApplyAcceleratorIndex(id == ID_SEND_BUTTON_0 ? 9 : static_cast<int>(id - ID_SEND_BUTTON_0 - 1));
        return true;
      }
      return false;
  }
}

bool CFrameWndNevo::onUpdateCommand(zui::CmdUI& ui) {
  switch (ui.m_nID) {
    case ID_EXIT: ui.Enable(true); return true;
    case ID_DAY_MODE: ui.Enable(m_session.Connection() && m_mode != EMDay); return true;
    case ID_NIGHT_MODE: ui.Enable(m_session.Connection() && m_mode != EMNight && m_nightAvailable); return true;
    case ID_STATUS_BAR:
      ui.Enable(true);
      // Without a station there is nothing to report, so the item shows no state.
      ui.SetCheck(m_session.Connection() && statusBar()->isVisible() ? 1 : 0);
      return true;
    case ID_FORMAT_FLOWING:
    case ID_FORMAT_HTML: {
      const bool kiv = m_host.kiv && m_host.kiv();
      const DWORD format = m_host.getOption ? m_host.getOption(kOptMessageFormat) : 5;
      const bool html = ui.m_nID == ID_FORMAT_HTML;
      // HTML is the Kiv edition's; elsewhere a stored 9 reads as the flowing text.
      ui.Enable(m_session.Connection() != nullptr && (!html || kiv));
      ui.SetCheck(html ? (kiv && format == 9) : (format == 5 || (!kiv && format == 9)));
      return true;
    }
    case ID_PRINT_PREVIEW: ui.Enable(true); return true;
    case ID_OPTIONS: ui.Enable(static_cast<bool>(m_host.showOptions)); return true;
    case ID_SEND_OPTIONS: ui.Enable(m_session.Connection() && m_session.Main() && !m_receiverChoice); return true;
    case ID_CTRL_ALONE: ui.Enable(true); return true;
    case ID_SHOW_FILTER: ui.Enable(ShownFilter() != nullptr); return true;
    case ID_ABLAGE_MANAGER:
    case ID_FILTER_ADMIN: ui.Enable(m_session.Connection() != nullptr && !m_prepared); return true;
    case ID_PROFILE_ADMIN: ui.Enable(MayAdministerProfiles()); return true;
    case ID_SAVE_MELDUNGSKEYS: ui.Enable(m_session.Connection() != nullptr && !m_prepared); return true;
    case ID_CLOSE_FILTER: ui.Enable(ShownFilter() && ShownFilter()->IsActive()); return true;
    case ID_SEND_BUTTON_0:
    case ID_SEND_BUTTON_0 + 1:
    case ID_SEND_BUTTON_0 + 2:
    case ID_SEND_BUTTON_0 + 3:
    case ID_SEND_BUTTON_0 + 4:
    case ID_SEND_BUTTON_0 + 5:
    case ID_SEND_BUTTON_0 + 6:
    case ID_SEND_BUTTON_0 + 7:
    case ID_SEND_BUTTON_0 + 8:
    case ID_SEND_BUTTON_0 + 9: {
      // Only a digit whose send button has a receiver acts.
      const UINT index = ui.m_nID == ID_SEND_BUTTON_0 ? 9 : ui.m_nID - ID_SEND_BUTTON_0 - 1;
      ui.Enable(m_bar && index < m_bar->SendButtons().size() && m_bar->SendButtons()[index]->IsConfigured());
      return true;
    }
    case ID_LAYOUT_STANDARD:
    case ID_LAYOUT_REDAKTION:
      ui.Enable(m_session.Connection() != nullptr);
      ui.SetRadio(LayoutMode() == (ui.m_nID == ID_LAYOUT_STANDARD ? 1 : 0));
      return true;
    case ID_RESTORE_TO_INBOX: ui.Enable(m_view && m_view->CanRestoreToInbox()); return true;
    case ID_FIND:
    case ID_FIND_NEXT: ui.Enable(ActiveListPane() != nullptr && (ui.m_nID == ID_FIND_NEXT || !m_findDialog)); return true;
    case ID_ZORB_ADD:
      // The message text on view answers for itself.
      ui.Enable(false);
      if (CZavDialogBase* text = ShownTextPane()) text->OnUpdateCommand(&ui);
      return true;
    case ID_COPY:
    case ID_SELECT_ALL:
    case ID_COPY_KEYS_WITH_SOURCE:
    case ID_COPY_UNIKEYS:
    case ID_PRINT:
    case ID_QUICK_PRINT:
      // The list on view answers for itself.
      if (zui::CommandTarget* list = (m_view ? m_view->ShownListCommands() : nullptr); list && list->onUpdateCommand(ui)) return true;
      ui.Enable(false);
      return true;
    default:
      // The commands of the lists, the text pane and the sending come with
      // their panes: until then they do nothing, so they stay off.
      ui.Enable(false);
      return true;
  }
}
