// The user's cost centres, groups and server-side options through the
// connection against zavserver: what a new sign-in finds again, what a logout
// drops, which calls reach the server and how refusals answer.
#include "FolderTestSupport.h"

#include "middleware/interfaces/IZavRecherche.h"

namespace {

using namespace foldertest;

// The tests sign in as the fixture's user, act through the connection and compare what it answers
// with what the store holds and how many calls of a procedure the server counted. Data expected to
// come with the login is put into the store before SignIn. Fault switches make a named procedure
// answer with a chosen status and are cleared again before the test goes on. Signing out and in on
// the same connection separates what the server keeps from what the connection merely remembered.
class AccountTest : public FolderTest {
 protected:
  // The count starts at -1, so a getter that writes nothing gives an empty list as well as a
  // failed check. The checks are EXPECT because ASSERT returns void and cannot stand in a function
  // with a result.
  std::vector<CString> CostCentres() {
    LONG count = -1;
    EXPECT_EQ(connection().get_m_NrOfKostenstellen(&count), S_OK);
    std::vector<CString> names;
    for (LONG i = 0; i < count; ++i) {
      CComBSTR name;
      EXPECT_EQ(connection().get_m_Kostenstelle(i, &name), S_OK);
      names.push_back(Text(name));
    }
    return names;
  }

  // The level of the logout is not checked; only the new sign-in has to answer None.
  void SignInAgain() {
    ErrorLevel level = None;
    connection().DisConnect(&level);
    EXPECT_EQ(SignIn(), None);
  }
};

TEST_F(AccountTest, CostCentresComeWithTheLoginAndKeepEveryCharacter) {
  Store().AddCostCentre("demo", "Sport");
  ASSERT_EQ(SignIn(), None);
  EXPECT_EQ(CostCentres(), std::vector<CString>{u"Sport"});

  // Characters outside any 8-bit code page reach the server unchanged.
  const CString wide = u"Politik \u20AC \u03A8 \u4E2D";
  // Starts at Fatal, so a None afterwards must have been written by the call.
  ErrorLevel level = Fatal;
  EXPECT_EQ(connection().AddKostenstelle(CComBSTR(wide), &level), S_OK);
  EXPECT_EQ(level, None);
  // Taken after the first save, so the checks below count only what the later additions cause.
  const auto saved = Calls("r_SaveKostenstelle");
  EXPECT_EQ(connection().AddKostenstelle(CComBSTR(wide), &level), S_OK);
  EXPECT_EQ(Calls("r_SaveKostenstelle"), saved) << "a listed name makes no call";
  // A null level pointer is accepted here.
  EXPECT_EQ(connection().AddKostenstelle(CComBSTR(u"sport"), nullptr), S_OK);
  EXPECT_EQ(Calls("r_SaveKostenstelle"), saved + 1) << "the comparison is case-sensitive";
  // The extra parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ(Store().CostCentres("demo"), (std::vector<std::string>{"Sport", CString(wide).ToUtf8(), "sport"}));

  // An index outside the list answers 1413 and calls nothing; a deletion moves the later ones up.
  const auto deleted = Calls("r_DeleteKostenstelle");
  // The list holds three names at 0 to 2, so -1 and 3 are the nearest indexes outside it.
  EXPECT_EQ(connection().DeleteKostenstelle(-1, &level), 1413);
  EXPECT_EQ(connection().DeleteKostenstelle(3, &level), 1413);
  EXPECT_EQ(Calls("r_DeleteKostenstelle"), deleted);
  EXPECT_EQ(connection().DeleteKostenstelle(0, &level), S_OK);
  EXPECT_EQ(level, None);
  EXPECT_EQ(CostCentres(), (std::vector<CString>{wide, u"sport"}));

  // A refusal: ShowUser, the list unchanged.
  EXPECT_EQ(connection().AddKostenstelle(CComBSTR(u""), &level), S_OK);
  // The call itself answered S_OK; the refusal of the empty name shows in the level alone.
  EXPECT_EQ(level, ShowUser);
  EXPECT_EQ(CostCentres().size(), 2u);

  // The logout empties the connection's list, as the end of this test checks, so the two names
  // found now come from the server.
  SignInAgain();
  EXPECT_EQ(CostCentres(), (std::vector<CString>{wide, u"sport"}));
  ErrorLevel ignored = None;
  connection().DisConnect(&ignored);
  EXPECT_TRUE(CostCentres().empty()) << "the logout drops the user's cost centres";
}

TEST_F(AccountTest, GroupsAreFetchedAndTheChosenOneStays) {
  Store().PutGroup("Sport");
  Store().PutGroup("Wirtschaft");
  ASSERT_EQ(SignIn(), None);
  CComBSTR active;
  EXPECT_EQ(connection().get_m_ActiveGroup(&active), S_OK);
  EXPECT_EQ(active.view(), u"Redaktion");
  LONG count = 0;
  EXPECT_EQ(connection().get_m_NrOfGroups(&count), S_OK);
  // Redaktion, active without being put here, and the two stored groups make three.
  ASSERT_EQ(count, 3);
  CComBSTR second;
  EXPECT_EQ(connection().get_m_Group(1, &second), S_OK);
  EXPECT_EQ(second.view(), u"Sport");

  // S_FALSE passes SUCCEEDED, so a caller has to compare with S_OK to notice an unknown group.
  EXPECT_EQ(connection().SetGroup(CComBSTR(u"Unbekannt")), S_FALSE);
  EXPECT_EQ(connection().SetGroup(CComBSTR(u"Sport")), S_OK);
  // Emptied before it serves as an out parameter again: the old string is released, and a getter
  // that writes nothing cannot pass with the old name.
  active.Empty();
  connection().get_m_ActiveGroup(&active);
  EXPECT_EQ(active.view(), u"Sport");

  // A failed fetch keeps the groups known.
  server.Core().Faults().Set(zav::server::FaultSwitch{zav::server::FaultKind::Status, "r_GetAvailableGroups", 1, "x"});
  EXPECT_EQ(connection().get_m_NrOfGroups(&count), S_OK);
  EXPECT_EQ(count, 3);
  server.Core().Faults().Clear();

  SignInAgain();
  active.Empty();
  connection().get_m_ActiveGroup(&active);
  EXPECT_EQ(active.view(), u"Sport") << "the server keeps the chosen group";
}

TEST_F(AccountTest, AnotherGroupDropsTheTemplatesAndWatchItemsTheSameGroupKeepsThem) {
  Store().PutGroup("Sport");
  ASSERT_EQ(SignIn(), None);
  CComPtr<IZavRechercheAgentur> session;
  ASSERT_EQ(connection().CreateRechercheAgentur(CComBSTR(u"4711"), &session), S_OK);
  ASSERT_TRUE(session);
  // The calls that reading the session's template and watch-item counts makes.
  auto loads = [&] {
    // The counters run on for the whole test, so both are noted first and the difference is
    // returned.
    const std::int64_t templates = Calls("r_GetSuchvorlageNamen"), items = Calls("r_GetWatchThisInfo");
    LONG count = -1;
    EXPECT_EQ(session->get_m_NrOfSuchvorlagen(&count), S_OK);
    EXPECT_EQ(session->get_m_NrOfWatchThis(&count), S_OK);
    return std::pair{Calls("r_GetSuchvorlageNamen") - templates, Calls("r_GetWatchThisInfo") - items};
  };
  // This first reading also fetches the watch items, so from here on both counts are held and any
  // further call means that something was dropped.
  ASSERT_EQ(loads(), std::pair(std::int64_t{0}, std::int64_t{1})) << "the creation loaded the templates";
  EXPECT_EQ(connection().SetGroup(CComBSTR(u"Redaktion")), S_OK); // the active group
  EXPECT_EQ(loads(), std::pair(std::int64_t{0}, std::int64_t{0}));
  EXPECT_EQ(connection().SetGroup(CComBSTR(u"Sport")), S_OK);
  // Each of the two is fetched exactly once more after the change to Sport.
  EXPECT_EQ(loads(), std::pair(std::int64_t{1}, std::int64_t{1}));
}

TEST_F(AccountTest, ACheckThatEndsTheOperationLeavesEverythingAsItWas) {
  Store().AddCostCentre("demo", "Sport");
  Store().PutGroup("Wirtschaft");
  ASSERT_EQ(SignIn(), None);
  // StopOp ends the operation, Fatal the connection (so it comes last).
  for (const ErrorLevel ending : {StopOp, Fatal}) {
    SCOPED_TRACE(ending);
    // All three are armed before the first call, so each member below meets the same ending
    // status.
    for (const char* procedure : {"r_SaveKostenstelle", "r_DeleteKostenstelle", "r_SetGroup"})
      server.Core().Faults().Set(zav::server::FaultSwitch{zav::server::FaultKind::Status, procedure,
                                                          static_cast<std::uint16_t>(ending), "Abgebrochen"});
    ErrorLevel added = Abort, deleted = Abort; // a level these members never answer
    EXPECT_EQ(connection().AddKostenstelle(CComBSTR(u"Neu"), &added), S_OK);
    EXPECT_EQ(connection().DeleteKostenstelle(0, &deleted), S_OK);
    EXPECT_EQ(connection().SetGroup(CComBSTR(u"Wirtschaft")), S_OK);
    server.Core().Faults().Clear();
    // Still the starting value: an ended operation leaves the level unwritten, so S_OK alone does
    // not tell the caller that anything was saved or deleted.
    EXPECT_EQ(added, Abort);
    EXPECT_EQ(deleted, Abort);
    EXPECT_EQ(CostCentres(), std::vector<CString>{u"Sport"});
    CComBSTR active;
    connection().get_m_ActiveGroup(&active);
    EXPECT_EQ(active.view(), u"Redaktion");
  }
}

TEST_F(AccountTest, OptionsLiveOnTheServerAndTheLoadedSectionIsACopy) {
  CComBSTR value;
  EXPECT_EQ(connection().GetOption(CComBSTR(u"S"), CComBSTR(u"k"), &value), E_INVALIDARG) << "nobody signed in";
  // The refusal comes before any request is sent.
  EXPECT_EQ(Calls("r_GetOptions"), 0);
  ASSERT_EQ(SignIn(), None);
  const CComBSTR section(u"ANSICHT");
  for (const auto& [key, text] : {std::pair{u"a", u"1"}, {u"b", u"2"}, {u"c", u"3"}})
    EXPECT_EQ(connection().SetOption(section, CComBSTR(key), CComBSTR(text)), S_OK);
  EXPECT_EQ(connection().SetOption(section, CComBSTR(u"leer"), CComBSTR(u"")), S_OK) << "an empty value travels";
  EXPECT_EQ(connection().DeleteOption(section, CComBSTR(u"leer")), S_OK);

  SignInAgain();
  LONG count = 0;
  EXPECT_EQ(connection().GetOptions(section, &count), S_OK);
  // The options a, b and c; "leer" was stored and deleted again before the new sign-in.
  EXPECT_EQ(count, 3);
  EXPECT_EQ(connection().GetOption(section, CComBSTR(u"b"), &value), S_OK);
  EXPECT_EQ(value.view(), u"2");
  value.Empty();
  // A missing key is no error: the answer is S_OK with an empty value.
  EXPECT_EQ(connection().GetOption(section, CComBSTR(u"fehlt"), &value), S_OK);
  EXPECT_EQ(value.view(), u"");

  // The loaded copy: a later write is not in it, an empty section leaves it, a missing key reads empty.
  EXPECT_EQ(connection().SetOption(section, CComBSTR(u"a"), CComBSTR(u"neu")), S_OK);
  EXPECT_EQ(connection().GetOptions(CComBSTR(u"LEER"), &count), S_OK);
  EXPECT_EQ(count, 3);
  value.Empty();
  // Reads the copy loaded by GetOptions, hence "1" although the server was given "neu" since.
  EXPECT_EQ(connection().GetOptionsValue(CComBSTR(u"a"), &value), S_OK);
  EXPECT_EQ(value.view(), u"1");
  value.Empty();
  EXPECT_EQ(connection().GetOptionsValue(CComBSTR(u"x"), &value), S_OK);
  EXPECT_EQ(value.view(), u"");
  // Asked after the look-up of "x", because a look-up that inserted its key would make this 4.
  EXPECT_EQ(connection().GetOptionsCount(), 3) << "a missing key is not added";
  // The option calls close their timing lines with "end".
  for (const char16_t* procedure : {u"r_GetOptions", u"r_SetOptions", u"r_DeleteOptions"}) {
    EXPECT_TRUE(signIn.Logged(u"TIME:  end " + std::u16string(procedure))) << CString(procedure).ToUtf8();
    EXPECT_FALSE(signIn.Logged(u"TIME:  stop " + std::u16string(procedure))) << CString(procedure).ToUtf8();
  }

  ErrorLevel level = None;
  connection().DisConnect(&level);
  EXPECT_EQ(connection().GetOptionsCount(), 0) << "the logout drops the copy";
  EXPECT_EQ(connection().SetOption(section, CComBSTR(u"a"), CComBSTR(u"x")), E_INVALIDARG) << "nobody signed in";
}

} // namespace
