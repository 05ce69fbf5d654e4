// The settings store's hit-list, pane, splitter and window state.
#include "AppTestSupport.h"
#include "app/settings/ParameterStore.h"
#include "app/helpers/RechercheTypes.h"

#include <gtest/gtest.h>

namespace {

// Root that every test opens the store on; raw reads and writes use the same root, so they meet
// the store's own entries.
const CString kWindowsRoot = u"HKEY_CURRENT_USER\\SOFTWARE\\UVO\\ZAV60";

// An absent entry comes back as nullopt and an empty text as u"". The tests rely on that
// difference: an empty expert list leaves an empty entry, while an empty searches list leaves
// none.
std::optional<CString> RawWindowsString(const CString& name) { return apptest::RawString(kWindowsRoot, name); }

class ParameterStoreWindowsTest : public ::testing::Test {
 protected:
  // The callbacks capture the fixture and read its fields when the store calls them. A test can
  // therefore change profile, hidden or workAreaWidth after Open, and the next store call works
  // with the new value.
  void SetUp() override {
    ParameterStoreEnvironment env;
    env.framesetProfile = [this] { return profile; };
    env.nevoOrientation = [this] { return orientation; };
    env.isProductHidden = [this](int type) { return type == hidden; };
    env.mainWorkAreaWidth = [this] { return workAreaWidth; };
    env.timeoutDefault = 3600;
    env.timeoutMin = 900;
    env.timeoutMax = 7200;
    store.SetEnvironment(env);
    store.Open(kWindowsRoot);
  }

  int profile = 3;
  int orientation = 0;
  // -1 matches none of the types the tests pass, so no product counts as hidden until a test sets
  // this.
  int hidden = -1;
  int workAreaWidth = 1280;
  // Declared before the store, so it is set up before the store exists and is torn down after it.
  apptest::AppHome home;
  CParameterStore store;
};

TEST(RechercheTypesTest, KeyWords) {
  EXPECT_EQ(GetRechercheTypeName(0), u"RechercheNews");
  EXPECT_EQ(GetRechercheTypeName(6), u"RechercheZavNevo");
  EXPECT_EQ(GetRechercheTypeName(8), u"RechercheNevo");
  // 7 sits between two named types but has no key word of its own, so it gets the same fallback as
  // numbers outside the range.
  for (int other : {7, 9, -1}) EXPECT_EQ(GetRechercheTypeName(other), u"RechercheNotSpecified");
}

TEST_F(ParameterStoreWindowsTest, HitListOptionsPerRechercheType) {
  struct Case {
    int type;
    DWORD messageListType;
    DWORD lineHeight;
  };
  // Nothing is stored yet, so these are the defaults: message list type 2 for types 1 to 3 and 1
  // for the others, line height 5 for type 2 alone.
  for (const Case& c : {Case{0, 1, 2}, Case{1, 2, 2}, Case{2, 2, 5}, Case{3, 2, 2}, Case{4, 1, 2}, Case{5, 1, 2},
                        Case{6, 1, 2}, Case{8, 1, 2}}) {
    EXPECT_EQ(store.Get_MessageListType(c.type), c.messageListType) << c.type;
    EXPECT_EQ(store.Get_LineHeight(c.type), c.lineHeight) << c.type;
  }
  // The value comes first and the type second. Type 1 defaults to 2, so writing 1 leaves an entry,
  // and writing 2 removes it again instead of storing the default.
  store.Put_MessageListType(1, 1);
  EXPECT_EQ(apptest::RawDword(kWindowsRoot, u"ZavList\\RechercheArchiv\\MessageListType"), 1u);
  store.Put_MessageListType(2, 1);
  EXPECT_EQ(apptest::RawDword(kWindowsRoot, u"ZavList\\RechercheArchiv\\MessageListType"), std::nullopt);

  store.Put_TrefferListenView(2, 0);
  EXPECT_EQ(store.Get_TrefferListenView(0), 2u);
  store.Put_TrefferListenView(1, 0);
  EXPECT_EQ(apptest::RawDword(kWindowsRoot, u"ZavList\\RechercheNews\\DisplayMode"), std::nullopt);
  // Written past the store, because the store's own put of a default leaves no entry. A stored 0
  // reads as the default 1.
  CRegistry(kWindowsRoot).WriteDWORD(u"ZavList\\RechercheNews\\DisplayMode", 0);
  EXPECT_EQ(store.Get_TrefferListenView(0), 1u);

  // Type first, then mode, then text. Modes 6 and 1 share one entry, so the text put under 6 is
  // read back under 1. Type 7 has no key word and mode 3 no entry, so both "never" texts are
  // dropped.
  store.Put_ListLayout(0, 6, u"cols-text");
  store.Put_ListLayout(0, 2, u"cols-film");
  store.Put_ListLayout(7, 1, u"never");
  store.Put_ListLayout(0, 3, u"never");
  EXPECT_EQ(store.Get_ListLayout(0, 1), u"cols-text");
  EXPECT_EQ(store.Get_ListLayout(0, 2), u"cols-film");
  EXPECT_EQ(store.Get_ListLayout(0, 3), u"");
  EXPECT_EQ(RawWindowsString(u"ZavList\\RechercheNotSpecified\\TextMode"), std::nullopt);

  // The low byte goes to the first output and the high byte to the second: 0x0305 gives 5 and 3,
  // while the return value is the whole number. Putting two zeros removes the entry.
  CRegistry(kWindowsRoot).WriteDWORD(u"Visualisation\\RechercheNews\\ExtraFeaturesType", 0x0305);
  WORD first = 0, second = 0;
  EXPECT_EQ(store.Get_ExtraFeaturesType(0, first, second), 0x0305u);
  EXPECT_EQ(first, 5);
  EXPECT_EQ(second, 3);
  store.Put_ExtraFeaturesType(0, 0, 0);
  EXPECT_EQ(apptest::RawDword(kWindowsRoot, u"Visualisation\\RechercheNews\\ExtraFeaturesType"), std::nullopt);

  // The first element spells out std::pair to fix the list's element type, which lets the others
  // be plain braces.
  for (auto [type, tabs] : {std::pair{0, 5}, {1, 5}, {5, 9}, {8, 1}, {2, 1}})
    EXPECT_EQ(CParameterStore::Get_MaxTabs(type), tabs) << type;
}

TEST_F(ParameterStoreWindowsTest, PanesFollowTheFramesetProfile) {
  // The default depends on both type and name: "Statistics" is 1 for type 8 but 0 for type 1.
  EXPECT_EQ(CParameterStore::Get_DlgPlacementDefault(8, u"Statistics"), 1u);
  EXPECT_EQ(CParameterStore::Get_DlgPlacementDefault(1, u"Statistics"), 0u);
  EXPECT_EQ(CParameterStore::Get_DlgPlacementDefault(0, u"SearchCenter"), 1u);
  EXPECT_EQ(CParameterStore::Get_DlgPlacementDefault(0, u"SimilarTreffer"), 0u);
  EXPECT_EQ(CParameterStore::Get_DlgPlacementDefault(2, u"Other"), 1u);
  EXPECT_EQ(CParameterStore::Get_DlgPlacementDefault(0, u"searchcenter"), 0u) << "names compare exactly";

  // Profile 1 adds a level of its own to the key and profile 3 adds none. The 0 written here is
  // therefore invisible after the switch to profile 3, which still answers with the default 1.
  profile = 1;
  store.Put_DlgPlacement(0, u"SearchCenter", 0);
  EXPECT_EQ(apptest::RawDword(kWindowsRoot, u"DlgPlacement\\ProfileStandardPlus\\RechercheNews\\SearchCenter"), 0u);
  profile = 3;
  EXPECT_EQ(store.Get_DlgPlacement(0, u"SearchCenter"), 1u) << "another profile, another key";
  store.Put_DlgPlacement(0, u"SearchCenter", 0);
  EXPECT_EQ(apptest::RawDword(kWindowsRoot, u"DlgPlacement\\RechercheNews\\SearchCenter"), 0u);
  // The named value lies one level below the pane's name, and a 0 is stored as a number, not
  // treated as a removal.
  store.Put_DlgPlacementValue(0, u"SearchCenter", u"Width", 0);
  EXPECT_EQ(apptest::RawDword(kWindowsRoot, u"DlgPlacement\\RechercheNews\\SearchCenter\\Width"), 0u);

  // With no layout stored, the answer follows the work area: up to 1024 wide gives 2, and from
  // 1025 on it gives 1.
  workAreaWidth = 1024;
  EXPECT_EQ(store.Get_ListTextLayout(), 2u);
  workAreaWidth = 1025;
  EXPECT_EQ(store.Get_ListTextLayout(), 1u);
  // At this width 1 is also the computed answer, yet it is stored: an explicit choice must survive
  // a later change of width.
  profile = 2;
  store.Put_ListTextLayout(1);
  EXPECT_EQ(apptest::RawDword(kWindowsRoot, u"Prefs\\ProfileUserDefined\\LIST_TEXT_LAYOUT"), 1u);
}

TEST_F(ParameterStoreWindowsTest, SplitterPlacementsAndWindowPositionParseCompletelyOrNotAtAll) {
  CSplitterPlacement placement{10, 20, {1, 2}, {3, 4}};
  // The last argument selects the place: 2 stores under NevoPortrait\NevoAblage, while 0 looks
  // under the profile's key, so the same name is not found there.
  store.Put_SplitterPlacement(u"MainSplit", placement, 2);
  EXPECT_EQ(RawWindowsString(u"DlgPlacement\\NevoPortrait\\NevoAblage\\MainSplit"), u"10,20,(1,2),(3,4)");
  CSplitterPlacement read;
  EXPECT_TRUE(store.Get_SplitterPlacement(u"MainSplit", read, 2));
  EXPECT_EQ(read, placement);
  EXPECT_FALSE(store.Get_SplitterPlacement(u"MainSplit", read, 0)) << "the profile's key holds nothing";

  // The text breaks off inside the second pair. The target is filled with sevens so that a number
  // taken over before the parse failed would show.
  CRegistry(kWindowsRoot).WriteString(u"DlgPlacement\\Broken", u"10,20,(1,2),(3");
  CSplitterPlacement untouched{7, 7, {7, 7}, {7, 7}};
  EXPECT_FALSE(store.Get_SplitterPlacement(u"Broken", untouched));
  EXPECT_EQ(untouched.stacked, 7);

  // Ten numbers are written for eleven fields, because length is left out of the text. Reading
  // fills it in again as 44, eleven fields of four bytes.
  ParameterWindowPlacement window{0, 2, 3, -1, -1, -8, -8, 100, 50, 900, 700};
  EXPECT_TRUE(store.Put_WindowPos(window));
  EXPECT_EQ(RawWindowsString(u"WindowPos"), u"2,3,-1,-1,-8,-8,100,50,900,700");
  ParameterWindowPlacement back;
  EXPECT_TRUE(store.Get_WindowPos(back));
  EXPECT_EQ(back.length, 44u);
  EXPECT_EQ(back.bottom, 700);
  // Empty, one number short, and a letter in third place. Each must fail as a whole, so length
  // keeps the 1 it started with.
  for (const char16_t* bad : {u"", u"2,3,-1,-1,-8,-8,100,50,900", u"2,3,x,-1,-8,-8,100,50,900,700"}) {
    CRegistry(kWindowsRoot).WriteString(u"WindowPos", bad);
    ParameterWindowPlacement kept{1};
    EXPECT_FALSE(store.Get_WindowPos(kept)) << CString(bad).ToUtf8();
    EXPECT_EQ(kept.length, 1u);
  }
  // A store that was never opened still reports a successful put, but the get fails, so true from
  // the put does not prove that anything was kept.
  CParameterStore closed;
  EXPECT_TRUE(closed.Put_WindowPos(window));
  EXPECT_FALSE(closed.Get_WindowPos(back));
}

TEST_F(ParameterStoreWindowsTest, SingleWindowsExpertListsAndTimeout) {
  EXPECT_EQ(store.Get_AttachmentDlgHeight(1), 0u);
  EXPECT_EQ(store.Get_AttachmentDlgWidth(3), 450u);
  store.Put_NevoPosSize(1, 2, 3, 4);
  // The expected path has an empty level, two separators in a row, after DlgPlacement. The
  // arguments run left, top, right, bottom, so 4 is the bottom.
  EXPECT_EQ(apptest::RawDword(kWindowsRoot, u"DlgPlacement\\\\NevoPosSize\\bottom"), 4u);
  LONG l, t, r, b;
  store.Get_NevoPosSize(l, t, r, b);
  EXPECT_EQ(r, 3);

  // Entries are split at bars, then at the first comma. "3,Titel" gives 3 and Titel, "5,a,b" gives
  // 5 and "a,b", and "7" gives 7 with an empty text. "x" and the empty entry have no number and
  // are skipped, so both lists stay equally long.
  CRegistry(kWindowsRoot).WriteString(u"ExpertDlg\\Fields", u"3,Titel|x|5,a,b||7");
  std::vector<int> numbers;
  std::vector<CString> texts;
  store.Get_ExpertDlgList(u"Fields", numbers, texts);
  EXPECT_EQ(numbers, (std::vector<int>{3, 5, 7}));
  EXPECT_EQ(texts, (std::vector<CString>{u"Titel", u"a,b", u""}));
  // Texts are joined as they are, with no escaping of bars, and an empty list leaves an empty
  // entry instead of removing it.
  store.Put_ExpertDlgList(u"Fields", {1, 2}, {u"a", u"b|c"});
  EXPECT_EQ(RawWindowsString(u"ExpertDlg\\Fields"), u"1,a|2,b|c");
  store.Put_ExpertDlgList(u"Empty", {}, {});
  EXPECT_EQ(RawWindowsString(u"ExpertDlg\\Empty"), u"");

  EXPECT_EQ(store.Get_Timeout(), 3600u);
  // Values come back limited to 900 through 7200. 0xFFFFFFFF must end at the upper limit; taken as
  // a signed -1 it would end at the lower one.
  for (auto [stored, read] : {std::pair<DWORD, DWORD>{60, 900}, {100000, 7200}, {0xFFFFFFFF, 7200}, {1000, 1000}}) {
    store.Put_Timeout(stored);
    EXPECT_EQ(store.Get_Timeout(), read) << stored;
  }
  // 0 is expressed by the absence of the entry, not by a stored 0.
  store.Put_VersionUsed(1);
  EXPECT_EQ(apptest::RawDword(kWindowsRoot, u"ZAVVER6.8_USED"), 1u);
  store.Put_VersionUsed(0);
  EXPECT_EQ(apptest::RawDword(kWindowsRoot, u"ZAVVER6.8_USED"), std::nullopt);
}

TEST_F(ParameterStoreWindowsTest, StartConfigurationStoresOnlyCountEntries) {
  StartProductConfig config;
  config.rechercheType = 1;
  config.display = 1;
  config.lastOpened = 4;
  // Count decides how many searches are written, not the length of the list: "Third" at index 2
  // leaves no entry. The display value 1 and the empty owner of the first search leave none
  // either.
  config.count = 2;
  config.searches = {{u"Bahn", u"", 1}, {u"Post", u"anna", 0}, {u"Third", u"", 1}};
  store.Put_StartProduct(config);
  const CString key = u"Prefs\\STARTPRODUCT\\RechercheArchiv\\";
  EXPECT_EQ(apptest::RawDword(kWindowsRoot, key + u"DisplayProduct"), std::nullopt);
  EXPECT_EQ(RawWindowsString(key + u"SVName1"), u"Post");
  EXPECT_EQ(RawWindowsString(key + u"SVUser0"), std::nullopt);
  EXPECT_EQ(RawWindowsString(key + u"SVName2"), std::nullopt);

  // The nines make it visible which outputs the call overwrites. It returns false here although it
  // fills them, so a caller must not read false as "nothing found".
  DWORD display = 9, lastOpened = 9, count = 9;
  std::vector<StartProductSearch> searches;
  EXPECT_FALSE(store.Get_StartProduct(1, display, lastOpened, count, searches));
  EXPECT_EQ(lastOpened, 4u);
  ASSERT_EQ(searches.size(), 2u);
  EXPECT_EQ(searches[0].automatic, 1u);
  EXPECT_EQ(searches[1].templateOwner, u"anna");

  // The predicate now answers true for type 1, which forces display to 0; without that the value
  // would be 1.
  hidden = 1;
  display = 9;
  store.Get_StartProduct(1, display, lastOpened, count, searches);
  EXPECT_EQ(display, 0u);

  // With true as last argument the stored settings are passed over: display is 1 even for the
  // hidden product, the list is emptied, and lastOpened keeps the caller's 77 instead of the
  // stored 4.
  lastOpened = 77;
  store.Get_StartProduct(1, display, lastOpened, count, searches, true);
  EXPECT_EQ(display, 1u);
  EXPECT_EQ(lastOpened, 77u);
  EXPECT_TRUE(searches.empty());

  // A damaged count cannot make the read run away.
  hidden = -1;
  CRegistry(kWindowsRoot).WriteDWORD((key + u"NrOfRecherche").c_str(), 0xFFFFFFFF);
  store.Get_StartProduct(1, display, lastOpened, count, searches);
  EXPECT_LE(searches.size(), 1024u);
}

TEST_F(ParameterStoreWindowsTest, SendUsersAndLastOpenedSearches) {
  // The empty name in the middle keeps its place, so positions survive the round trip. The "stale"
  // entry below checks that reading replaces the list and does not append to it.
  store.Put_SendUsers({u"anna", u"", u"bert"}, u"Ablage\\Send");
  std::vector<CString> users{u"stale"};
  store.Get_SendUsers(u"Ablage\\Send", users);
  EXPECT_EQ(users, (std::vector<CString>{u"anna", u"", u"bert"}));
  // True empties the result although three users are still stored; the following put of an empty
  // list is what removes the stored count.
  store.Get_SendUsers(u"Ablage\\Send", users, true);
  EXPECT_TRUE(users.empty());
  store.Put_SendUsers({}, u"Ablage\\Send");
  EXPECT_EQ(apptest::RawDword(kWindowsRoot, u"Ablage\\Send\\NrOfSendUsers"), std::nullopt);

  store.Put_LastOpenedSearchesList(0, u"a;b");
  CString text;
  store.Get_LastOpenedSearchesList(0, text);
  EXPECT_EQ(text, u"a;b");
  store.Put_LastOpenedSearchesList(0, u"");
  EXPECT_EQ(RawWindowsString(u"Prefs\\STARTPRODUCT\\RechercheNews\\LastOpenedSearchesList"), std::nullopt);
}

} // namespace

namespace {

// The chosen layout profile and the inactivity time-out are numbers; the
// text form an earlier version of the program wrote still counts, and the
// next write turns it into a number.
TEST_F(ParameterStoreWindowsTest, ProfileAndTimeOutAreNumbersAndTheirEarlierTextFormStillCounts) {
  // The fixture's profile field stays 3 throughout, so the 2 and 1 below can come only from the
  // stored entry.
  EXPECT_EQ(store.Get_FramesetProfile(), 3u); // none chosen
  CRegistry(kWindowsRoot).WriteString(u"Prefs\\FRAMESET_PROFILE", u"2");
  EXPECT_EQ(store.Get_FramesetProfile(), 2u);
  store.Put_FramesetProfile(1);
  EXPECT_EQ(apptest::RawDword(kWindowsRoot, u"Prefs\\FRAMESET_PROFILE"), 1u);
  EXPECT_EQ(store.Get_FramesetProfile(), 1u);

  CRegistry(kWindowsRoot).WriteString(u"Prefs\\Timeout", u"1800");
  EXPECT_EQ(store.Get_Timeout(), 1800u);
  // Text that is no number must give the default 3600; read as 0 it would be raised to the minimum
  // of 900.
  CRegistry(kWindowsRoot).WriteString(u"Prefs\\Timeout", u"bald");
  EXPECT_EQ(store.Get_Timeout(), 3600u) << "no number: the default";
  store.Put_Timeout(5400);
  EXPECT_EQ(apptest::RawDword(kWindowsRoot, u"Prefs\\Timeout"), 5400u);
  EXPECT_EQ(store.Get_Timeout(), 5400u);
}

} // namespace
