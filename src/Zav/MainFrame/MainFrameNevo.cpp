// The monitoring start: the stations come from a job on the station's
// runner, the station is chosen on this thread, the sign-in runs on the
// runner again, and its answer opens the monitoring frame. The command
// waits while a start runs; a failure is shown with its text.
#include "MainFrame/MainFrame.h"

#include "FrameManager/AppServices.h"
#include "FrameManager/FrameServices.h"
#include "FrameManager/ProgramPanes.h"
#include "FrameManager/StationSimilarSearch.h"
#include "FrameManager/ZavFrameSetInfo.h"
#include "MonitoringStation/Dialogs/DlgNevoStations.h"
#include "MonitoringStation/FrameWndNevo.h"
#include "View/ProgramOptionPages.h"
#include "MonitoringStation/NevoTabGroup.h"
#include "MonitoringStation/NevoSession.h"
#include "SearchCenter/NevoSimilarScope.h"
#include "Document/SearchTab.h"
#include "Document/ZavDoc.h"
#include "View/ZavView.h"
#include "middleware/interfaces/IZavRechercheCross.h"
#include "middleware/interfaces/IZavSuche.h"
#include "app/startup/ZavApp.h"
#include "uikit/MessageBox.h"

#include <QPointer>

namespace {
constexpr int kOptAlwaysAskStation = 98, kOptFrameState = 94;
constexpr int kStrLastStation = 30;
constexpr int kNevoOptLoadTasks = 38;
// The similar documents of a station's hit run in a search tab of the all-sources kind.
constexpr int kAllSourcesTab = 1;
constexpr int kAskWhenFull = 1;
constexpr UINT kStringNoFurtherInformation = 613;

QString ToQ(const CString& text) { return QString::fromStdU16String(std::u16string(text.str())); }
CString ToC(const QString& text) { return CString(text.toStdU16String()); }
} // namespace

CFrameWndNevo* CMainFrame::NevoFrame() const { return qobject_cast<CFrameWndNevo*>(m_nevoFrame.data()); }
QWidget* CMainFrame::MonitoringFrame() { return m_nevoFrame.data(); }

bool CMainFrame::CloseMonitoringFrame() {
  if (!m_nevoFrame) return true;
  m_nevoFrame->close();
  return m_nevoFrame.isNull() || !m_nevoFrame->isVisible();
}

void CMainFrame::StartNevo(const QString& station) {
  if (m_nevoFrame) {
    // The station's window exists once: a second start brings it to the front.
    m_nevoFrame->show();
    m_nevoFrame->raise();
    m_nevoFrame->activateWindow();
    AppServices().TimestampLog(QStringLiteral("Monitoring station raised"));
    return;
  }
  CZavApp* app = theAppPtr();
  if (m_nevoStarting || !app || !app->Connection()) return;
  AppServices().TimestampLog(QStringLiteral("Monitoring start for \"%1\"").arg(station));
  m_nevoStarting = true;
  m_nevoGiven = station;
  // A session of an earlier station lets its runner end the sign-out first.
  if (!m_nevoSession) m_nevoSession = std::make_unique<CNevoSession>(app->Connection());
  m_nevoSession->FetchStations(zui::windowId(this), WM_NEVO_STATIONS, ++m_nevoGeneration);
  m_router->updateActions();
}

void CMainFrame::EndNevoStart() {
  m_nevoStarting = false;
  m_router->updateActions();
}

void CMainFrame::OnNevoStations(zui::AppMessage& message) {
  auto* result = CurrentResult<std::vector<NevoStationEntry>>(message, m_nevoGeneration);
  if (!result) return;
  CZavApp* app = theAppPtr();
  if (result->Failed() || !app || !m_nevoSession) {
    if (result->Failed()) zui::messageBox(this, result->error, {}, MB_OK | MB_ICONERROR);
    EndNevoStart();
    return;
  }
  CParameterStore& store = app->Parameters();
  const QString saved = ToQ(store.Get_String(kStrLastStation));
  const std::vector<NevoStationEntry> stations = result->value;
  const QString user = ChooseNevoStationUser(m_nevoGiven, saved, store.Get_DWORD(kOptAlwaysAskStation) != 0, stations,
                                             [&]() -> QString {
                                               CDlgNevoStations dialog(stations, saved,
                                                                       [&store](const QString& code) {
                                                                         store.Put_String(kStrLastStation, ToC(code));
                                                                       },
                                                                       this);
                                               return dialog.DoModal() == IDOK ? dialog.m_strUserName : QString();
                                             });
  m_nevoGiven.clear();
  if (user.isEmpty()) {
    EndNevoStart();
    return;
  }
  LONG loadTasks = 0;
  try {
    // Kept per user, as the options' general page writes it.
    loadTasks = app->UserSettings(0).Get_NevoOptionFor(kNevoOptLoadTasks, app->LoggedInUserName());
  } catch (const _com_error&) {
    loadTasks = 0;
  }
  m_nevoSession->SignIn(zui::windowId(this), WM_NEVO_SIGNED_IN, m_nevoGeneration, user,
                        ToQ(CZavApp::GetClientVersionString()), loadTasks);
}

void CMainFrame::OnNevoSignedIn(zui::AppMessage& message) {
  auto* result = CurrentResult<NevoSignInResult>(message, m_nevoGeneration);
  if (!result) return;
  EndNevoStart();
  CZavApp* app = theAppPtr();
  if (result->Failed() || !result->value.connection || !app || !m_nevoSession) {
    zui::messageBox(this, result->Failed() ? result->error : QString(), {}, MB_OK | MB_ICONERROR);
    AppServices().TimestampLog(QStringLiteral("Monitoring station not signed in: %1").arg(result->error));
    return;
  }
  m_nevoSession->SetConnection(result->value.connection);
  m_nevoSession->TakeSettings(std::move(result->value.settings));
  app->SetNevoConnection(result->value.connection, m_nevoSession->OptionCalls(), m_nevoSession->UserWrites());

  CParameterStore& store = app->Parameters();
  NevoFrameHost host;
  host.getOption = [&store](int id) { return store.Get_DWORD(id); };
  host.putOption = [&store](int id, DWORD value) { store.Put_DWORD(id, value); };
  host.storedRect = [&store] {
    LONG left = 0, top = 0, right = 0, bottom = 0;
    store.Get_NevoPosSize(left, top, right, bottom);
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
  };
  host.storeRect = [&store](const QRect& rect) {
    store.Put_NevoPosSize(rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1);
  };
  host.kostenstelle = [] { return AppServices().GetKostenstelle(); };
  host.kiv = [] { return FrameServices().GetEdition().compare(QLatin1String("Kiv"), Qt::CaseInsensitive) == 0; };
  host.closed = [this] { QMetaObject::invokeMethod(this, [this] { OnNevoFrameClosed(); }, Qt::QueuedConnection); };
  // A session that ends (a termination signal) closes the station without
  // its questions: nobody is there to answer them, and the program must end.
  host.canClose = [this](QWidget* frame) { return m_endingSession || !m_doc || m_doc->CanCloseFrame(frame); };
  host.closeReportWindow = zui::windowId(this);
  host.closeReportMessage = WM_NEVO_CLOSE_MODE_FAILED;
  host.createFolder = [this](QWidget* parent) {
    if (m_doc) m_doc->CreateNevoAblage(parent);
  };
  // The station's monitoring options (alarm signals, sound, flashing); a store
  // that cannot answer gives its defaults, and nothing leaves the frame's handlers.
  host.nevoOption = [](int id) -> LONG {
    CZavApp* running = theAppPtr();
    if (!running) return 0;
    try {
      return running->UserSettings(1).Get_NevoOption(id);
    } catch (...) {
      try {
        return running->UserSettings(1).Get_NevoOption(id, true);
      } catch (...) {
        return 0;
      }
    }
  };
  // The station store answers from its cache: no server call here.
  host.monitoredStation = []() -> QString {
    CZavApp* running = theAppPtr();
    if (!running) return {};
    try {
      return ToQ(running->UserSettings(1).Get_NevoMonitoringStation());
    } catch (...) {
      return {};
    }
  };
  host.settingsStore = [](int choice) -> CUserSettingsStore* {
    CZavApp* running = theAppPtr();
    return running ? &running->UserSettings(choice == 1 ? 1 : 0) : nullptr;
  };
  host.showOptions = [this](QWidget* frame) {
    auto* station = qobject_cast<CFrameWndNevo*>(frame);
    QPointer<CFrameWndNevo> shown(station);
    ShowProgramNevoOptions(
        frame, !station || station->NightModeAvailable(),
        [shown] {
          if (shown) shown->ApplyOptions();
        },
        [this](QString& sources, QString& to, QString& from, QWidget* parent) {
          return EditStationSimilarScope(sources, to, from, parent);
        });
  };
  host.overlay = []() -> CZavTaskbarOverlay* {
    CZavApp* running = theAppPtr();
    return running ? &running->TaskbarOverlay() : nullptr;
  };
  auto* frame = new CFrameWndNevo(*m_nevoSession, host, result->value);
  m_nevoFrame = frame;
  SetStationSimilarSearch([this](IUnknown* hit, QWidget* owner) { RunStationSimilar(hit, owner); });
  frame->CreateBars();
  frame->setGeometry(CFrameWndNevo::UsableRect(host.storedRect()));
  if (store.Get_DWORD(kOptFrameState)) frame->showMaximized();
  else frame->show();
  frame->raise();
  frame->activateWindow();
  frame->CheckModeAtStart();
  AppServices().TimestampLog(QStringLiteral("Monitoring station opened: %1 tabs").arg(frame->Tabs()->count()));
}

void CMainFrame::OnNevoCloseModeFailed(zui::AppMessage& message) {
  // The station's window has gone; the station stays in the mode it had.
  auto* result = message.payloadAs<StationResult<int>>();
  if (!result || !result->Failed()) return;
  AppServices().TimestampLog(QStringLiteral("Monitoring station kept its mode at close: %1").arg(result->error));
  zui::messageBox(this, result->error, {}, MB_OK | MB_ICONERROR);
}

void CMainFrame::OnNevoFrameClosed() {
  // The frame has gone: the runner signs out, detaches and lets the connection go.
  if (QWidget* frame = m_nevoFrame.data()) {
    m_nevoFrame = nullptr;
    frame->deleteLater();
  }
  SetStationSimilarSearch({});
  if (CZavApp* app = theAppPtr()) app->SetNevoConnection(nullptr, nullptr);
  if (m_nevoSession) m_nevoSession->SignOut();
  ++m_nevoGeneration;
  AppServices().TimestampLog(QStringLiteral("Monitoring station closed"));
  m_router->updateActions();
  if (m_closeAfterNevo) {
    // The main frame's close waited for the station's window.
    m_closeAfterNevo = false;
    close();
  }
}

bool CMainFrame::FinishNevo() {
  // At exit the event loop has ended: the window goes now, not later.
  if (CFrameWndNevo* frame = NevoFrame()) {
    SetStationSimilarSearch({});
    frame->PrepareClose();
    m_nevoFrame = nullptr;
    delete frame;
    if (CZavApp* app = theAppPtr()) app->SetNevoConnection(nullptr, nullptr);
    if (m_nevoSession) m_nevoSession->SignOut();
  }
  if (!m_nevoSession) return true;
  const bool finished = m_nevoSession->Finish(std::chrono::milliseconds(10000));
  m_nevoSession.reset();
  return finished;
}

// The station's window has no search center: a search tab of the all-sources
// kind (the one the user picks when several are open) runs the similar
// documents of the station's hit and shows them as a step of its own.
void CMainFrame::RunStationSimilar(IUnknown* given, QWidget* owner) {
  const CComPtr<IUnknown> hit(given);
  if (!hit || !m_view || !m_doc) return;
  const int number = ChooseSearchTab(kAllSourcesTab, kAskWhenFull);
  if (number < 0) return;
  if (!m_view->ActivateSearchTab(kAllSourcesTab, number, true)) return;
  if (!m_doc->FindSearchTab(kAllSourcesTab, number)) return;
  auto* center = PaneAs<ISearchCenterTabPane>(m_view->GetFrameSetInfo().GetDlgSearchCenter<CFMDialogBase>());
  if (!center) return;
  const SearchRef found = center->RunStationSimilarSearch(hit);
  if (!found) return;
  CComQIPtr<IZavSuche> search(found.get());
  LONG count = 0;
  if (!search || FAILED(search->get_m_NrOfTreffer(&count)) || count < 1) {
    zui::messageBox(owner ? owner : this, kStringNoFurtherInformation, MB_OK | MB_ICONINFORMATION);
    return;
  }
  m_doc->ShowRelatedSearch(found.get(), hit);
}

bool CMainFrame::EditStationSimilarScope(QString& sources, QString& to, QString& from, QWidget* parent) {
  CZavApp* app = theAppPtr();
  if (!app || !m_doc || !app->IsLoggedIn()) return false;
  try {
    // The user's all-sources session offers the sources to choose from.
    const SearchRef made = m_doc->GetRechercheCross(QString::fromStdU16String(app->GetKostenstelle().str()));
    const CComQIPtr<IZavRechercheCross> session(made.get());
    NevoSimilarScope scope{sources, to, from};
    if (!EditNevoSimilarScope(session, scope, parent)) return false;
    sources = scope.sources;
    to = scope.to;
    from = scope.from;
    return true;
  } catch (const _com_error&) {
    zui::messageBox(parent, AppServices().LastErrorText(), {}, MB_ICONWARNING);
    return false;
  }
}
