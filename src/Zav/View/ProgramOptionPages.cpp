#include "View/ProgramOptionPages.h"

#include "app/desktop/AlarmSound.h"
#include "DragDrop/OptDragDrop.h"
#include "FrameManager/AppServices.h"
#include "FrameManager/FrameServices.h"
#include "Options/NevoPropertySheet.h"
#include "Options/OptionPageFactory.h"
#include "Options/OptionsContext.h"
#include "Options/OptionsFetch.h"
#include "Options/SheetWrites.h"
#include "app/helpers/AppLanguage.h"
#include "app/helpers/MiddlewareInterfaces.h"
#include "app/helpers/RechercheTitle.h"
#include "app/settings/ServerOptionCalls.h"
#include "app/settings/UserSettingsStore.h"
#include "app/startup/ZavApp.h"
#include "platform/com/ComError.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"
#include "utility/Registry.h"

#include <QPointer>

#include <memory>

namespace {

bool g_reLogin = false;
constexpr UINT kSettingsNotRead = 27798;

QString Text(const CComBSTR& text) { return QString::fromStdU16String(BstrText(text).str()); }

int PrimaryOfCode(const CString& code) {
  if (code == u"en") return 9;
  if (code == u"fr") return 12;
  if (code == u"it") return 16;
  return 7;
}

// The pages ask while they are shown and save from OK's click: a failing
// call answers "no" or nothing there, and a failed write is told.
LONG ConnectionFlag(IZavConnection* connection, HRESULT (IZavConnection::*get)(LONG*)) {
  LONG value = 0;
  if (!connection || FAILED((connection->*get)(&value))) return 0;
  return value;
}

void TellFailure(HRESULT hr) {
  if (SUCCEEDED(hr)) return;
  QString text = AppServices().LastErrorText();
  if (text.isEmpty()) text = QStringLiteral("0x%1").arg(static_cast<unsigned>(hr), 8, 16, QLatin1Char('0'));
  zui::messageBox(nullptr, text, {}, MB_ICONWARNING);
}

// What the pages show of the connection, fetched on the worker before a
// sheet opens (user-interface thread only).
struct ServerValues {
  bool receiveNevoAblagen = false;
  bool specialChars = false;
  std::vector<QString> groups;
  QString activeGroup;
  std::vector<std::pair<QString, QString>> pdfQualities;
  std::vector<std::pair<QString, QString>> nevoStations;
};
ServerValues g_values;

// Runs on the worker: each failing call answers "no" or nothing.
ServerValues FetchServerValues(IZavConnection* c) {
  ServerValues v;
  if (!c) return v;
  v.receiveNevoAblagen = ConnectionFlag(c, &IZavConnection::get_m_ReceiveNevoAblagenErlaubt) != 0;
  v.specialChars = ConnectionFlag(c, &IZavConnection::get_m_PSSpecialChars) != 0;
  const LONG groups = ConnectionFlag(c, &IZavConnection::get_m_NrOfGroups);
  for (LONG i = 0; i < groups && i < 10000; ++i) {
    CComBSTR name;
    if (FAILED(c->get_m_Group(i, &name))) break;
    v.groups.push_back(Text(name));
  }
  if (CComBSTR name; SUCCEEDED(c->get_m_ActiveGroup(&name))) v.activeGroup = Text(name);
  const LONG qualities = ConnectionFlag(c, &IZavConnection::get_m_NrOfPdfQuality);
  for (LONG i = 0; i < qualities && i < 10000; ++i) {
    CComBSTR key, value;
    if (FAILED(c->getPdfQualityValue(i, &key, &value))) break;
    v.pdfQualities.emplace_back(Text(key), Text(value));
  }
  const LONG stations = ConnectionFlag(c, &IZavConnection::get_m_NrOfNevoStations);
  for (LONG i = 0; i < stations && i < 10000; ++i) {
    CComPtr<IZavNevoStation> station;
    if (FAILED(c->get_m_NevoStation(i, &station)) || !station) break;
    CComBSTR code, description;
    station->get_m_Kuerzel(&code);
    station->get_m_Beschreibung(&description);
    v.nevoStations.emplace_back(Text(code), Text(description));
  }
  return v;
}

// The fetcher of the sheet being opened; its window outlives the sheet.
QPointer<COptionsFetcher> g_fetcher;

// A write of the pages at OK: on the worker after the earlier ones; a
// failure is told on the user-interface thread.
void QueueWrite(CZavApp& app, std::function<HRESULT(IZavConnection*)> write) {
  CComPtr<IZavConnection> connection = app.Connection();
  if (!connection || !g_fetcher) return;
  g_fetcher->Queue([connection, write = std::move(write)]() -> COptionsFetcher::Answer {
    const HRESULT hr = write(connection);
    if (SUCCEEDED(hr)) return {};
    return [hr] { TellFailure(hr); };
  });
}

// The pages' view of the application; it lives as long as the program, since
// the pages of an open sheet hold it.
COptionsContext& ProgramContext(CZavApp& app) {
  static COptionsContext context;
  static std::unique_ptr<CAlarmSound> sound;
  context.store = &app.Parameters();
  context.connected = [&app] { return app.IsLoggedIn() && app.Connection() != nullptr; };
  context.internalMode = [] { return AppServices().IsInternalMode(); };
  context.nevoErlaubt = [] {
    try {
      return AppServices().NevoErlaubt();
    } catch (const _com_error&) {
      return false;
    }
  };
  // The connection's answers come from the values fetched before the sheet
  // opened; the writes go to the worker, in order, and a failure is told.
  context.receiveNevoAblagen = [] { return g_values.receiveNevoAblagen; };
  context.rechercheTypeAllowed = [&app](int type) { return app.IsRechercheTypeAllowed(type) != FALSE; };
  context.rechercheTypeTitle = [](int type) { return AppServices().GetRechercheTypeTitle(type, false); };
  context.kiv = app.Edition().kiv;
  context.specialChars = [] { return g_values.specialChars; };
  context.putSpecialChars = [&app](bool on) {
    QueueWrite(app, [on](IZavConnection* c) { return c->put_m_PSSpecialChars(on ? 1 : 0); });
  };
  context.groups = [] { return g_values.groups; };
  context.activeGroup = [] { return g_values.activeGroup; };
  context.setGroup = [&app](const QString& group) {
    const CString name(group.toStdU16String());
    QueueWrite(app, [name](IZavConnection* c) { return c->SetGroup(CComBSTR(name)); });
  };
  context.emptyCache = [&app] {
    QueueWrite(app, [](IZavConnection* c) {
      LONG done = 0;
      c->EmptyCache(&done); // the answer changes nothing here
      return S_OK;
    });
  };
  context.pdfQualities = [] { return g_values.pdfQualities; };
  context.nevoStations = [] { return g_values.nevoStations; };
  context.playSound = [](int value) {
    if (!sound) sound = std::make_unique<CAlarmSound>();
    sound->Play(value);
  };
  context.currentLanguage = [&app] { return PrimaryOfCode(app.LanguageCode()); };
  context.defaultLanguage = [] { return GetLanguage() & 0x3FF; };
  context.requestReLogin = [] { g_reLogin = true; };
  // Another printer choice takes effect for the next print without a restart.
  context.selectAppPrinter = [&app] { app.SelectDefaultPrinter(); };
  context.extraLogging = [] {
    return FrameServices().GetIniString(QStringLiteral("DEBUG"), QStringLiteral("EXTRALOGGING"), QStringLiteral("0")).toInt() != 0;
  };
  context.log = [](const QString& line) { AppServices().TimestampLog(line); };
  return context;
}

} // namespace

void OpenProgramOptions(QWidget* anchor, std::function<void()> open) {
  CZavApp* app = theAppPtr();
  if (!app || !anchor) return;
  if (!g_fetcher || g_fetcher->parentWidget() != anchor) g_fetcher = new COptionsFetcher(anchor);
  CComPtr<IZavConnection> connection = app->IsLoggedIn() ? app->Connection() : nullptr;
  g_fetcher->Start([connection, open = std::move(open)]() -> COptionsFetcher::Answer {
    ServerValues values = FetchServerValues(connection);
    return [values = std::move(values), open] {
      g_values = values;
      open();
    };
  });
}

bool OptionsFetchWaiting() { return g_fetcher && g_fetcher->Waiting(); }

bool TakeOptionsReLoginRequest() { return std::exchange(g_reLogin, false); }

void InstallProgramOptionPages(std::function<void()> updateSearchCenters) {
  SetOptionPageFactory([updateSearchCenters](OptionPage page) -> std::unique_ptr<IOptionPage> {
    CZavApp* app = theAppPtr();
    if (!app) return nullptr;
    COptionsContext& context = ProgramContext(*app);
    // After the group's write on the worker, so that the centres read the new group.
    context.updateSearchCenters = [updateSearchCenters] {
      if (!updateSearchCenters) return;
      if (!g_fetcher) return updateSearchCenters();
      g_fetcher->Queue([updateSearchCenters]() -> COptionsFetcher::Answer { return updateSearchCenters; });
    };
    if (page == OptionPage::DragDrop) {
      const bool exportMode = CRegistry::GetPrivateProfileLong(u"USERTYPE", u"EXPORTMODE", 0) != 0;
      return std::make_unique<COptDragDrop>(app->Parameters(), AppServices().IsInternalMode(), exportMode);
    }
    return MakeOptionPage(page, context);
  });
}

void ShowProgramNevoOptions(QWidget* frame, bool nightModeAvailable, std::function<void()> applied,
                            NevoSimilarEditor editSimilar) {
  CZavApp* app = theAppPtr();
  if (!app || !frame) return;
  // The user's settings the pages read come from a worker first; while the
  // sheet is open a key the cache lacks answers its default.
  CComPtr<IZavConnection> connection = app->IsLoggedIn() ? app->Connection() : nullptr;
  const CString user = app->LoggedInUserName();
  CUserSettingsStore::NevoOptions(); // its defaults are taken here, not on the worker
  if (!g_fetcher || g_fetcher->parentWidget() != frame) g_fetcher = new COptionsFetcher(frame);
  QPointer<QWidget> owner(frame);
  g_fetcher->Start(
      [connection, user, owner, nightModeAvailable, applied = std::move(applied),
       editSimilar = std::move(editSimilar)]() -> COptionsFetcher::Answer {
        CUserSettingsStore::Entries entries;
        if (connection) {
          const std::unique_ptr<IServerOptionCalls> calls = MakeServerOptionCalls(connection);
          entries = CUserSettingsStore::Fetch(*calls, user);
        }
        return [entries = std::move(entries), owner, nightModeAvailable, applied, editSimilar] {
          CZavApp* app = theAppPtr();
          if (!app || !owner) return;
          CUserSettingsStore& store = app->UserSettings(0);
          store.Take(entries);
          COptionsContext& context = ProgramContext(*app);
          context.userSettings = &store;
          context.nevoSettings = &app->UserSettings(1);
          context.nevoColors = &app->NevoColors();
          context.nevoConnected = [app] { return app->NevoConnection() != nullptr; };
          context.userName = [app] { return QString::fromStdU16String(app->LoggedInUserName().str()); };
          // The terminal this station signed in as.
          context.ownStation = [app] { return QString::fromStdU16String(app->Parameters().Get_String(30).str()); };
          context.nightModeAvailable = [nightModeAvailable] { return nightModeAvailable; };
          context.editNevoSimilarSearch = editSimilar;
          struct ServerReadsOff {
            explicit ServerReadsOff(CUserSettingsStore& s) : store(s) { store.SetServerReads(false); }
            ~ServerReadsOff() { store.SetServerReads(true); }
            CUserSettingsStore& store;
          } off(store);
          // Without a station its runner is not there to take the writes.
          CComPtr<IZavConnection> main = app->Connection();
          COptionsSheetWrites sheetWrites(
              g_fetcher, [main]() -> std::unique_ptr<IServerOptionCalls> { return main ? MakeServerOptionCalls(main) : nullptr; },
              TellFailure);
          CSheetWriteScope queued(store, &sheetWrites);
          CNevoPropertySheet sheet(context, owner);
          bool accepted = false;
          try {
            sheet.AddPages();
            accepted = sheet.exec() == QDialog::Accepted;
          } catch (const _com_error&) {
            zui::messageBox(owner, AppServices().LastErrorText(), {}, MB_ICONWARNING);
          }
          // The open window shows what was stored, without being opened again.
          if (accepted && owner && applied) applied();
        };
      },
      [owner](const QString&) {
        // The settings could not be read: told, and the sheet stays closed.
        QString text = zui::loadString(kSettingsNotRead);
        if (const QString why = AppServices().LastErrorText(); !why.isEmpty()) text += QStringLiteral("\n") + why;
        zui::messageBox(owner, text, {}, MB_ICONWARNING);
      });
}
