// The program's entry: the Qt application, then the application object,
// which starts up, signs in and signs out again when Qt is about to quit
// (the desktop's SIGTERM, SIGINT and SIGHUP end the event loop the same way).
#include "app/instance/CommandLine.h"
#include "app/crash/CrashHandler.h"
#include "app/crash/CrashReportOffer.h"
#include "app/startup/GuardedApplication.h"
#include "Dialogs/AppDialogs.h"
#include "Dialogs/DlgProfileSettings.h"
#include "Mail/DesktopMail.h"
#include "MainFrame/MainFrame.h"
#include "StartPage/DlgStart.h"
#include "Templates/ProgramTemplateDialogs.h"
#include "View/ZavView.h"
#include "Web/WebPane.h"
#include "Document/ZavDoc.h"
#include "HitList/Shared/ListDialog/HostedListDialog.h"
#include "Message/StationTextPanes.h"
#include "app/startup/AppServicesBridge.h"
#include "app/startup/ZavApp.h"
#include "uikit/DeferredIconStyle.h"
#include "uikit/MessageBox.h"
#include "uikit/NestedLoops.h"
#include "uikit/Strings.h"
#include "utility/CurlWorkers.h"
#include "utility/FuncPtr.h"
#include "platform/SettingsCheckScope.h"

#include <QApplication>
#include <QDialog>
#include <QSocketNotifier>
#include <QTimer>

#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <iostream>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
// The web engine, where it starts, keeps process-wide objects until the end:
// those are its own libraries', not the program's.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libQt6WebEngineCore.so\nleak:libQt6WebEngineWidgets.so\nleak:libfontconfig.so\n";
}
// Chromium inside the engine frees some of its objects through a base
// pointer of a smaller type on purpose (its allocator's sized delete), seen
// at the end of a session whose start page was shown under X.
extern "C" const char* __asan_default_options() { return "new_delete_type_mismatch=0"; }
#endif

namespace {

int g_signalPipe[2] = {-1, -1};
bool g_quitRequested = false; // set on the UI thread only

void OnTerminate(int) {
  const char byte = 1;
  (void)::send(g_signalPipe[1], &byte, 1, MSG_NOSIGNAL);
}

// A quit request by signal, handled in the event loop like any other.
// The main frame then closes without asking the user anything.
void QuitOnTerminationSignals(QApplication& app, std::function<void()> beforeQuit) {
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) != 0) return;
  auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &app);
  QObject::connect(notifier, &QSocketNotifier::activated, &app, [&app, beforeQuit = std::move(beforeQuit)] {
    char byte;
    (void)::read(g_signalPipe[0], &byte, 1);
    beforeQuit();
    // Before the event loop runs, quit() does nothing: a message box of the
    // start-up closes instead, and the start ends once it returns. Boxes and
    // menus open inside the main loop end first; the main frame closes once
    // they have.
    g_quitRequested = true;
    zui::EndNestedEventLoops();
    app.quit();
  });
  struct sigaction action {};
  action.sa_handler = OnTerminate;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);
}

// Standard input is read at most once, for --pass=- or --dde.
std::optional<std::string> ReadInputLine() {
  static bool read = false;
  if (read) return std::nullopt;
  read = true;
  std::string line;
  if (!std::getline(std::cin, line)) return std::nullopt;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

} // namespace

int main(int argc, char** argv) {
  // A write to a peer that has hung up fails instead of ending the program.
  // The program's own socket writes ask for that already (MSG_NOSIGNAL, and
  // libcurl's); this covers any library that does not. Programs it starts
  // get the default back.
  signal(SIGPIPE, SIG_IGN);
  ArmCrashHandler("Uvo-Zavdesk 6.8.2.24");
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::cout << CZavCommandLineInfo::Usage();
      return 0;
    }
  }
  CGuardedApplication app(argc, argv);
  // The login window's start page and the program's browser windows; the
  // engine and its GL context start with the first of them.
  AllowWebPanes(true);
  QApplication::setStyle(new zui::CDeferredIconStyle); // the application owns it
  zui::InstallStringTables();
  zui::InstallMessageBoxAsUserNotifier();
  CMainFrame* mainFrame = nullptr; // once it exists
  QuitOnTerminationSignals(app, [&mainFrame] {
    if (mainFrame) mainFrame->SetEndingSession();
  });
  OfferCrashReports(nullptr); // what an earlier run left after a crash
  // Until the event loop runs, each step of the start reads a settings file
  // once, however often it asks (SettingsCheckScope.h).
  std::optional<zav::SettingsCheckScope> settingsChecked(std::in_place);

  std::vector<std::string> arguments; // what Qt left of the command line
  const QStringList qtArguments = QCoreApplication::arguments();
  for (qsizetype i = 1; i < qtArguments.size(); ++i) arguments.push_back(qtArguments[i].toStdString());

  // The alarm window and the text pane's attachment list make their hit lists through it.
  const CHitListDialogs listDialogs;
  // A monitoring station's pages make their message text through it.
  const CStationTextPanes stationTextPanes;
  CZavApp zavApp;
  app.SetErrorReporter([&zavApp](const QString& text) {
    CFuncPtr(u"LOGFILE", &zavApp.LogSwitches()).Log(u"%s", CString(text.toStdU16String()));
  });
  settingsChecked.reset(); // InitInstance checks in steps of its own
  const bool started = zavApp.InitInstance(arguments, ReadInputLine);
  for (const std::string& error : zavApp.CommandLine().Errors()) std::cerr << "Zav: " << error << '\n';
  if (!started) return zavApp.StartFailed() ? 1 : 0;
  if (g_quitRequested) return 0;
  // The document, the main frame and its view: the main window with the
  // start page and its login pane.
  settingsChecked.emplace();
  CAppServices services(zavApp);
  SetAppServices(&services);
  CMainFrame frame;
  if (!frame.Create()) return 1;
  mainFrame = &frame;
  zavApp.SetMainFrame(&frame);
  zavApp.SetLoginPane(frame.View()->LoginPane());
  CAppDialogs dialogs(zavApp, &frame);
  // The support mail: to its one address, the settings files attached.
  dialogs.composeConfigurationMail = [](const ConfigurationMail& mail) {
    return CreateMailTo(mail.body, mail.subject, mail.recipient, mail.attachments);
  };
  zavApp.SetDialogs(&dialogs);
  InstallTemplateDialogs([&frame] { frame.View()->Document().UpdateSearchCenters(); });
  // The automatic sign-out time, within the installation's shortest and longest.
  frame.View()->UseTimeoutDialog([&zavApp] {
    const TimeoutSettings& limits = zavApp.Timeouts();
    return std::pair<int, int>(static_cast<int>(limits.min), static_cast<int>(limits.max));
  });
  // The user-defined profile, edited on a copy that only OK hands back.
  frame.View()->SetProfileDialog([&frame](const CLayoutProfileSettings& stored) -> std::optional<CLayoutProfileSettings> {
    CLayoutProfileSettings edited = stored;
    CDlgProfileSettings dialog(edited, &frame);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return edited;
  });
  frame.ActivateFrame();
  settingsChecked.reset();
  QObject::connect(&app, &QCoreApplication::aboutToQuit, &zavApp, [&zavApp] { zavApp.ExitInstance(); });
  // The middleware, the banner and the start-up's sign-in follow the login
  // pane's first paint (so events of the login are served by the loop); should
  // no paint come, they follow in any case.
  QTimer::singleShot(1000, &zavApp, [&zavApp] { zavApp.FinishStart(); });
  const int result = app.exec();
  // libcurl goes with the process's static objects: a sign-on's token
  // request or an FTP check still running on its worker is stopped first.
  zav::curl::EndWorkerTransfers(std::chrono::seconds(2));
  zavApp.SetDialogs(nullptr);
  zavApp.SetLoginPane(nullptr);
  zavApp.SetMainFrame(nullptr);
  mainFrame = nullptr;
  app.SetErrorReporter({});
  return zavApp.StartFailed() ? 1 : result;
}
