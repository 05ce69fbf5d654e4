/*
 * Opens the modal start configuration dialog in two stages, so that the server reads stay off the
 * user-interface thread. ShowStartConfiguration has a worker collect the folder names and two
 * rights, and the answer it returns then builds the dialog from them. Templates follow later, per
 * product, through a fetcher that belongs to the page asking for them. The worker steps hold
 * copies or counted references, and the answer checks application, owner and login again before it
 * goes on.
 */
#include "View/StartConfiguration.h"

#include "FrameManager/AppServices.h"
#include "Options/OptionsFetch.h"
#include "SearchCenter/SessionBinding.h"
#include "StartPage/StartProductConfigurationDlg.h"
#include "app/helpers/MiddlewareInterfaces.h"
#include "app/settings/ParameterStore.h"
#include "app/startup/ZavApp.h"

#include <QPointer>

#include <exception>

namespace start_configuration {

QString Text(const CComBSTR& text) { return QString::fromStdU16String(BstrText(text).str()); }

// The tab colour option of each product.
constexpr int kTabColour[] = {42, 43, 44, 65, 45, 64, 74};
constexpr int kHeaderColour = 21;

// Filled on the worker and then moved into the answer, so the two threads do not work on one
// instance at the same time.
struct ConnectionFacts {
  std::vector<QString> folders;
  bool fieldGroups = false;
  bool receiveNevo = false;
};

// Runs on the worker; a failing call answers "no" or nothing.
ConnectionFacts ReadFacts(IZavConnection* c) {
  ConnectionFacts facts;
  if (!c) return facts;
  LONG value = 0;
  facts.fieldGroups = SUCCEEDED(c->get_m_FieldGroupsErlaubt(&value)) && value != 0;
  // Cleared so that the second right cannot inherit the first one's answer.
  value = 0;
  facts.receiveNevo = SUCCEEDED(c->get_m_ReceiveNevoAblagenErlaubt(&value)) && value != 0;
  LONG folders = 0;
  if (FAILED(c->get_m_NrOfAblageNamen(&folders))) folders = 0;
  // The count comes from the connection, so the loop is capped; the first name that fails ends the
  // list, and the names before it are kept.
  for (LONG i = 0; i < folders && i < 100000; ++i) {
    CComBSTR name;
    if (FAILED(c->get_m_AblageNamen(i, &name))) break;
    facts.folders.push_back(Text(name));
  }
  return facts;
}

// The product's first search session, made when there is none (worker).
CComPtr<IZavRecherche> SessionOf(IZavConnection& c, int type, const CComBSTR& costCentre) {
  CComPtr<IZavRecherche> session;
  // Types 0 to 2 have a session here; another type leaves it null, and ReadTemplates then answers
  // with an empty list. The cost centre matters only when session 0 has to be created.
  switch (type) {
    case 0: {
      CComPtr<IZavRechercheAgentur> s;
      if (FAILED(c.GetRechercheAgentur(0, &s)) || !s) c.CreateRechercheAgentur(costCentre, &s);
      session = s.p;
      break;
    }
    case 1: {
      CComPtr<IZavRechercheCross> s;
      if (FAILED(c.GetRechercheCross(0, &s)) || !s) c.CreateRechercheCross(costCentre, &s);
      session = s.p;
      break;
    }
    case 2: {
      CComPtr<IZavRechercheTermin> s;
      if (FAILED(c.GetRechercheTermin(0, &s)) || !s) c.CreateRechercheTermin(costCentre, &s);
      session = s.p;
      break;
    }
    default: break;
  }
  return session;
}

std::vector<TemplateInfo> ReadTemplates(IZavConnection* c, int type, const CString& costCentre) {
  std::vector<TemplateInfo> templates;
  if (!c) return templates;
  CComPtr<IZavRecherche> session = SessionOf(*c, type, CComBSTR(costCentre));
  if (!session) return templates;
  LONG count = 0;
  if (FAILED(session->get_m_NrOfSuchvorlagen(&count))) return templates;
  for (LONG i = 0; i < count && i < 100000; ++i) {
    CComPtr<IZavSuchvorlage> stored;
    // Unlike the folder names, a template that fails is passed over and the later ones are still
    // read: if number 1 of 3 fails, 0 and 2 are still offered.
    if (FAILED(session->get_m_Suchvorlage(i, &stored)) || !stored) continue;
    try {
      templates.push_back(ReadTemplateInfo(stored));
    } catch (const std::exception&) {
      // A template that cannot be read is not offered.
    }
  }
  return templates;
}

QPointer<COptionsFetcher> g_fetcher;

} // namespace start_configuration

namespace sc = start_configuration;

void ShowStartConfiguration(QWidget* anchor) {
  CZavApp* app = theAppPtr();
  if (!app || !anchor || !app->IsLoggedIn()) return;
  // The fetcher is kept for repeated calls on the same anchor; another anchor gets a new one.
  if (!sc::g_fetcher || sc::g_fetcher->parentWidget() != anchor) sc::g_fetcher = new COptionsFetcher(anchor);
  CComPtr<IZavConnection> connection = app->Connection();
  const CString costCentre = app->GetKostenstelle();
  QPointer<QWidget> owner(anchor);
  sc::g_fetcher->Start([connection, costCentre, owner]() -> COptionsFetcher::Answer {
    sc::ConnectionFacts facts = sc::ReadFacts(connection);
    return [facts = std::move(facts), connection, costCentre, owner] {
      CZavApp* app = theAppPtr();
      // The login may have ended or the window closed while the worker was reading.
      if (!app || !owner || !app->IsLoggedIn()) return;
      StartConfigurationSources sources;
      sources.store = &app->Parameters();
      sources.folderNames = facts.folders;
      sources.fieldGroupsErlaubt = facts.fieldGroups;
      // Types 3 and 6 need a right read from the server besides the general permission; type 4,
      // for instance, needs only the permission.
      sources.productShown = [app, facts](int type) {
        if (!app->IsRechercheTypeAllowed(type)) return false;
        if (type == 3) return facts.fieldGroups;
        if (type == 6) return facts.receiveNevo;
        return true;
      };
      sources.title = [](int type) { return AppServices().GetRechercheTypeTitle(type, false); };
      // The type is the index into the table, so type 3 reads colour option 65; types must stay
      // within 0 to 6.
      sources.colour = [app](int type) { return app->Parameters().Get_Color(sc::kTabColour[type]); };
      sources.headerColour = [app] { return app->Parameters().Get_Color(sc::kHeaderColour); };
      sources.help = [] { AppServices().ShowHelpContext(static_cast<int>(CStartProductConfigurationDlg::kHelpContext)); };
      sources.fetchTemplates = [connection, costCentre](int type, QWidget* page,
                                                        std::function<void(std::vector<TemplateInfo>)> done) {
        // The page's own fetcher: an answer for a closed dialog goes with it.
        auto* fetcher = new COptionsFetcher(page);
        fetcher->Queue([connection, costCentre, type, done = std::move(done)]() -> COptionsFetcher::Answer {
          std::vector<TemplateInfo> templates = sc::ReadTemplates(connection, type, costCentre);
          return [templates = std::move(templates), done] { done(templates); };
        });
      };
      CStartProductConfigurationDlg dialog(std::move(sources), owner);
      dialog.exec();
    };
  });
}
