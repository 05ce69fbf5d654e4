// A Cancel after a search has ended names no search to the server: every
// kind's runs (a template, a stored template, a display request) let go of
// the connection's search in progress once their call is back, so the
// user's next Cancel, while some other work of the connection runs, cannot
// end a search the server already finished (or one of another window that
// reuses its id). And a refused run of any kind tells the error event the
// caller's thread, as the event-date kind always did. Against zavserver over
// loopback.
#include "SearchSessionFixture.h"

#include "middleware/search/RechercheFieldGroups.h"
#include "middleware/search/RechercheTermin.h"
#include "platform/Sync.h"

#include <functional>
#include <thread>

namespace {

using namespace searchtest;

class FinishedRunCancelTest : public CSearchSessionTest {
 protected:
  // Some other work of the connection runs all through the test: a Cancel
  // then goes to the server whenever a search is named in progress.
  void SetUp() override {
    release.ResetEvent();
    ASSERT_NE(connection().m_ThreadHandler.AddThread(
                  [](void*) -> DWORD {
                    release.Wait();
                    return 0;
                  },
                  false, kWorkerKey),
              0u);
  }
  void TearDown() override {
    release.SetEvent();
    EXPECT_TRUE(connection().m_ThreadHandler.WaitForOne(kWorkerKey));
  }

  // The user's Cancel; the marker is reset so that the next run goes on.
  void CancelNow() {
    connection().Cancel(++cancels);
    connection().m_Canceled = 0;
  }

  static constexpr unsigned kWorkerKey = 61u;
  static inline CEvent release{true, false};
  LONG cancels = 0;
};

CComPtr<IZavSuchvorlageTermin> TerminTemplate(IZavRechercheTermin* session, const char16_t* term) {
  return TemplateOf<CSuchvorlageTermin, IZavRechercheTermin, IZavSuchvorlageTermin>(session, term);
}

CComPtr<IZavSuchvorlageCross> CrossTemplate(IZavRechercheCross* session, const char16_t* term) {
  return TemplateOf<CSuchvorlageCross, IZavRechercheCross, IZavSuchvorlageCross>(session, term);
}

TEST_F(FinishedRunCancelTest, ACancelAfterAnyKindsFinishedRunReachesNoServerSearch) {
  CComPtr<IZavRechercheAgentur> agentur = Create();
  CComPtr<IZavRechercheCross> cross = CreateCross();
  CComPtr<IZavRechercheTermin> termin;
  ASSERT_EQ(connection().CreateRechercheTermin(CComBSTR(u"4711"), &termin), S_OK);
  CComPtr<IZavRechercheFieldGroups> fields;
  ASSERT_EQ(connection().CreateRechercheFieldGroups(CComBSTR(u"4711"), &fields), S_OK);
  ASSERT_TRUE(agentur && cross && termin && fields);

  // Each run must have ended with its result: a run that failed proves nothing.
  std::vector<CComPtr<IZavSuche>> kept; // a second run of a session goes on a clone
  auto search = [&](auto* session, auto* t) {
    const CComPtr<IZavSuche> suche = SearchWith(session, t);
    kept.push_back(suche);
    return suche != nullptr;
  };
  // A stored template is saved under its name first, then run by it.
  auto stored = [&](auto* session, auto t, const char16_t* name) {
    dynamic_cast<CSuchvorlageCore*>(t.p)->SetInfo(name, u"demo", 0);
    ErrorLevel level = Abort;
    EXPECT_EQ(t->Save(0, &level), S_OK);
    EXPECT_EQ(level, None);
    CComPtr<IZavSuche> suche;
    USHORT errorPos = 0;
    EXPECT_EQ(session->DoSucheExtSV(CComBSTR(name), TitleOnly, Time, RTNormal, 0, &errorPos, &suche), S_OK);
    kept.push_back(suche);
    return suche != nullptr;
  };
  auto display = [](auto* session, auto* t) {
    CComPtr<IZavDisplay> shown;
    USHORT errorPos = 0;
    EXPECT_EQ(session->DoDisplay(t, &errorPos, &shown), S_OK);
    return shown != nullptr;
  };
  const struct {
    const char* name;
    std::function<bool()> run;
  } cases[] = {
      {"agency search", [&] { return search(agentur.p, Template(agentur, u"Bahn").p); }},
      {"agency stored template", [&] { return stored(agentur.p, Template(agentur, u"Bahn"), u"Meine Bahn"); }},
      {"agency display", [&] { return display(agentur.p, Template(agentur, u"Bahn").p); }},
      {"cross search", [&] { return search(cross.p, CrossTemplate(cross, u"Bahn").p); }},
      {"cross stored template", [&] { return stored(cross.p, CrossTemplate(cross, u"Bahn"), u"Bahn quer"); }},
      {"event-date search", [&] { return search(termin.p, TerminTemplate(termin, u"Konzert").p); }},
      {"event-date stored template", [&] { return stored(termin.p, TerminTemplate(termin, u"Konzert"), u"Konzerte"); }},
      {"event-date display", [&] { return display(termin.p, TerminTemplate(termin, u"Konzert").p); }},
      {"field-group search",
       [&] {
         CComPtr<IZavSuche> suche;
         EXPECT_EQ(fields->DoSuche(CComBSTR(u""), CComBSTR(u"Bahn"), TitleOnly, Time, RTNormal, 0, &suche), S_OK);
         kept.push_back(suche);
         return suche != nullptr;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(c.run());
    const std::int64_t before = Calls("r_Cancel");
    CancelNow();
    EXPECT_EQ(Calls("r_Cancel"), before) << "a Cancel named the finished search to the server";
    EXPECT_EQ(connection().m_SearchInProgress, 0);
  }

  // While a run is still on the server the same Cancel does reach it.
  USHORT id = 0;
  CComPtr<IZavRechercheAgentur> running = Create();
  ASSERT_TRUE(running);
  running->get_m_RechercheId(&id);
  auto t = Template(running, u"Bahn");
  server.Core().Faults().Set(zav::server::CFaultSwitches::Parse("slow:1000:r_DoRechercheAgentur").value());
  std::thread run([&] { SearchWith(running.p, t.p); });
  ASSERT_TRUE(signintest::WaitFor([&] { return connection().m_SearchInProgress == id; }));
  const std::int64_t before = Calls("r_Cancel");
  connection().Cancel(++cancels);
  run.join();
  server.Core().Faults().Clear();
  connection().m_Canceled = 0;
  EXPECT_EQ(Calls("r_Cancel"), before + 1);
  EXPECT_EQ(connection().m_SearchInProgress, 0);
}

TEST_F(FinishedRunCancelTest, ARefusedRunOfAnyKindTellsTheErrorEventTheCallersThread) {
  CComPtr<IZavRechercheAgentur> agentur = Create();
  CComPtr<IZavRechercheCross> cross = CreateCross();
  CComPtr<IZavRechercheTermin> termin;
  ASSERT_EQ(connection().CreateRechercheTermin(CComBSTR(u"4711"), &termin), S_OK);
  ASSERT_TRUE(agentur && cross && termin);
  // A run the server refuses: no list, one error event with the thread flag.
  auto refused = [&](auto* session, auto t, const char* procedure, LONG calledByMainThread) {
    server.Core().Faults().Set(
        zav::server::CFaultSwitches::Parse(std::string("status:") + procedure + ":1:Nein").value());
    signIn.sink->dual.clear();
    CComPtr<IZavSuche> suche;
    USHORT errorPos = 0;
    EXPECT_EQ(session->DoSuche(t, TitleOnly, Time, RTNormal, calledByMainThread, &errorPos, &suche), S_OK);
    server.Core().Faults().Clear();
    EXPECT_FALSE(suche);
    std::vector<std::u16string> errors;
    for (const auto& line : signIn.sink->dual)
      if (line.rfind(u"ErrorCallback ", 0) == 0) errors.push_back(line);
    return errors;
  };
  for (const LONG calledByMainThread : {0, 1}) {
    const std::u16string told = u"ErrorCallback Nein 1 " + std::u16string(calledByMainThread ? u"1" : u"0") + u" 0";
    SCOPED_TRACE(calledByMainThread);
    EXPECT_EQ(refused(agentur.p, Template(agentur, u"Bahn"), "r_DoRechercheAgentur", calledByMainThread),
              std::vector<std::u16string>{told});
    EXPECT_EQ(refused(cross.p, CrossTemplate(cross, u"Bahn"), "r_DoRechercheCrossRe", calledByMainThread),
              std::vector<std::u16string>{told});
    EXPECT_EQ(refused(termin.p, TerminTemplate(termin, u"Konzert"), "r_DoRechercheTermin", calledByMainThread),
              std::vector<std::u16string>{told});
  }
}

} // namespace
