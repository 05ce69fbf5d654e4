/*
 * Checks how a layout profile becomes an arrangement of panes: SetLayoutProfile fills a record of
 * five values, and ApplyLayoutProfile carries that record onto the frames of a tab for one screen.
 * The first tests use CLayoutProfile objects of their own or its static load and store functions,
 * and look only at the record and the stored settings. The later ones go through the shared
 * LayoutProfile() object, so they choose a profile before they apply it. A host installed in that
 * shared object must be taken out again before it is destroyed.
 */
#include "TabLayoutFixture.h"

#include "FrameManager/PaneTitleWnd.h"

#include <gtest/gtest.h>

namespace lytest {
namespace {

using stubs::CDlgList;
using stubs::MakeSearch;

// The main frame's side of the profiles.
class RecordingHost : public IProfileHost {
 public:
  // One entry per call, repeated values included, so tests can check how often the host was called
  // as well as with what.
  std::vector<bool> menuShown;
  std::vector<bool> statusBarChanges;
  bool statusBar = true;
  void ShowListTextLayoutMenu(bool show) override { menuShown.push_back(show); }
  bool IsStatusBarVisible() override { return statusBar; }
  void ShowStatusBar(bool show) override {
    statusBarChanges.push_back(show);
    // The new state is kept so that IsStatusBarVisible reports it; otherwise a second apply would
    // see a difference again and repeat the call.
    statusBar = show;
  }
  int MainClientWidth() override { return 900; }
};

// Installs a host for one scope. Declare it after the host: it is then destroyed first and clears
// the pointer while the host still exists.
struct HostInstalled {
  explicit HostInstalled(IProfileHost* host) { LayoutProfile().SetHost(host); }
  ~HostInstalled() { LayoutProfile().SetHost(nullptr); }
};

TEST(LayoutProfile, FixedProfilesAndTheUserProfileFillTheRecord) {
  stubs::ScopedServices services;
  CLayoutProfile profile;
  EXPECT_EQ(profile.Settings(), (CLayoutProfileSettings{1, 0, 1, 1, 0})); // start values
  profile.SetLayoutProfile(1);
  EXPECT_EQ(profile.Settings(), (CLayoutProfileSettings{1, 3, 0, 0, 1}));
  profile.SetLayoutProfile(0);
  EXPECT_EQ(profile.Settings(), (CLayoutProfileSettings{0, 0, 1, 1, 0}));
  // The profile left by the last switch, from 1 to 0.
  EXPECT_EQ(profile.GetPreviousProfile(), 1);
  // A static function, so the values travel through the installed frame services and not through
  // the object. Choosing profile 2 afterwards reads them back.
  CLayoutProfile::StoreUserProfile({1, 2, 0, 1, 1});
  profile.SetLayoutProfile(2);
  EXPECT_EQ(profile.Settings(), (CLayoutProfileSettings{1, 2, 0, 1, 1}));
  EXPECT_EQ(services.settings.GetDWORD(kOptionUserProfileAvailable), 1u);
  profile.SetLayoutProfile(7); // unknown: the record stays
  EXPECT_EQ(profile.Settings(), (CLayoutProfileSettings{1, 2, 0, 1, 1}));
}

TEST(LayoutProfile, UserProfileSurvivesARestartOfTheProgram) {
  CDefaultFrameServices store; // the settings outlive the program's objects
  // Only a pointer is handed over. The store must outlive its use, and the pointer is reset at the
  // end of the test.
  SetFrameServices(&store);
  {
    CLayoutProfile before;
    // The profile is chosen before the record is changed, since choosing it fills the record and
    // would overwrite the new values.
    before.SetLayoutProfile(2);
    before.Settings() = {0, 2, 1, 0, 0};
    CLayoutProfile::StoreUserProfile(before.Settings());
  }
  CLayoutProfile after;
  after.SetLayoutProfile(2);
  EXPECT_EQ(after.Settings(), (CLayoutProfileSettings{0, 2, 1, 0, 0}));
  SetFrameServices(nullptr);
}

// The record says "hide" while the option says "show", so 1 is stored as 0 and 0 as 1. A value
// such as 5 is neither and leaves the option at what was stored before.
TEST(LayoutProfile, HiddenStatusBarIsStoredInvertedAndOtherValuesLeaveIt) {
  stubs::ScopedServices services;
  CLayoutProfileSettings record;
  // Nothing stored: the option's default (by the work area's height) decides.
  CLayoutProfile::LoadUserProfile(record);
  EXPECT_EQ(record.hideStatusBar, CDefaultFrameServices::DefaultDWORD(kOptionShowStatusBar) == 0 ? 1u : 0u);
  CLayoutProfile::StoreUserProfile({0, 0, 0, 0, 1});
  EXPECT_EQ(services.settings.GetDWORD(kOptionShowStatusBar), 0u);
  CLayoutProfile::StoreUserProfile({0, 0, 0, 0, 5});
  EXPECT_EQ(services.settings.GetDWORD(kOptionShowStatusBar), 0u); // unchanged
  CLayoutProfile::StoreUserProfile({0, 0, 0, 0, 0});
  EXPECT_EQ(services.settings.GetDWORD(kOptionShowStatusBar), 1u);
}

TEST(LayoutProfile, ListTextMenuShowsOnlyInTheStandardProfile) {
  TabLayout tab(0);
  RecordingHost host;
  HostInstalled installed(&host);
  for (int profile : {0, 1, 2}) {
    LayoutProfile().SetLayoutProfile(profile);
    LayoutProfile().ApplyLayoutProfile(kProfileScreenResult, tab.frameSet, 0);
  }
  EXPECT_EQ(host.menuShown, (std::vector<bool>{true, false, false}));
}

// The bar starts visible. Profile 1 hides it once, and the second apply finds it hidden and makes
// no call. Profile 0 then shows it again, this time through the search screen.
TEST(LayoutProfile, StatusBarFollowsTheRecordOnlyWhenItDiffers) {
  TabLayout tab(0);
  RecordingHost host;
  HostInstalled installed(&host);
  LayoutProfile().SetLayoutProfile(1);
  LayoutProfile().ApplyLayoutProfile(kProfileScreenResult, tab.frameSet, 0);
  LayoutProfile().ApplyLayoutProfile(kProfileScreenResult, tab.frameSet, 0);
  EXPECT_EQ(host.statusBarChanges, std::vector<bool>{false});
  LayoutProfile().SetLayoutProfile(0);
  LayoutProfile().ApplyLayoutProfile(kProfileScreenSearch, tab.frameSet, 0);
  EXPECT_EQ(host.statusBarChanges, (std::vector<bool>{false, true}));
}

TEST(LayoutProfile, EditorialProfileNeverShowsListAndMessageTogether) {
  TabLayout tab(0);
  RecordingHost host;
  HostInstalled installed(&host);
  // The list has a search before the profile is applied, because splitter 189 agrees to open only
  // with one.
  tab.pane<CDlgList>(143)->search = MakeSearch(QStringLiteral("s"));
  LayoutProfile().SetLayoutProfile(1);
  ASSERT_TRUE(LayoutProfile().ApplyLayoutProfile(kProfileScreenResult, tab.frameSet, 0));
  EXPECT_EQ(tab.state(189), 1);
  EXPECT_EQ(tab.state(185), 0);
  // Titles of the result area are hidden in this profile.
  EXPECT_FALSE(tab.splitter(185)->GetPaneTitleWnd()->GetProperties()->m_shown);
  // The first flag chooses the side: false shows the message (185), true the list (189). One opens
  // as the other closes.
  EXPECT_TRUE(LayoutProfile().ShowListOrMessage(tab.frameSet, false, false));
  EXPECT_EQ(tab.state(189), 0);
  EXPECT_EQ(tab.state(185), 1);
  EXPECT_TRUE(LayoutProfile().ShowListOrMessage(tab.frameSet, true, false));
  EXPECT_EQ(tab.state(189), 1);
  EXPECT_EQ(tab.state(185), 0);
  // The list pane's presentation switch follows the alternating mode.
  EXPECT_EQ(tab.pane<CDlgList>(143)->presentation, 1);
}

TEST(LayoutProfile, StandardProfileOpensListAndMessageSideBySide) {
  TabLayout tab(0);
  tab.pane<CDlgList>(143)->search = MakeSearch(QStringLiteral("s"));
  LayoutProfile().SetLayoutProfile(0);
  LayoutProfile().ApplyLayoutProfile(kProfileScreenResult, tab.frameSet, 0);
  EXPECT_EQ(tab.state(189), 1);
  EXPECT_EQ(tab.state(185), 1);
  EXPECT_FALSE(LayoutProfile().ShowListOrMessage(tab.frameSet, false, false)); // not in profile 0
  EXPECT_EQ(tab.services.settings.GetListTextLayout(), 1);
  EXPECT_TRUE(tab.splitter(177)->IsMovable());
}

TEST(LayoutProfile, SimilarHitsStayClosedForEventsWhateverTheirPlacement) {
  for (int type : {0, 2}) {
    TabLayout tab(type);
    // The stored placement asks for "open" in both runs, so a closed pane for type 2 can only come
    // from the type itself.
    tab.services.settings.PutDlgPlacement(type, QStringLiteral("SimilarTreffer"), 1);
    LayoutProfile().SetLayoutProfile(0);
    LayoutProfile().ApplyLayoutProfile(kProfileScreenResult, tab.frameSet, type);
    EXPECT_EQ(tab.state(923), type == 2 ? 0 : 1) << type;
    EXPECT_EQ(tab.state(122), type == 2 ? 0 : 1) << type;
  }
}

TEST(LayoutProfile, SearchScreenOfTheEditorialProfileHidesTheSearchAreaTitles) {
  TabLayout tab(0);
  auto balloon = std::make_unique<QWidget>();
  // A QPointer turns null when its widget is deleted, which makes the closing visible although
  // ownership has moved to the profile object.
  QPointer<QWidget> watch = balloon.get();
  LayoutProfile().SetHintBalloon(std::move(balloon));
  LayoutProfile().SetLayoutProfile(1);
  LayoutProfile().ApplyLayoutProfile(kProfileScreenSearch, tab.frameSet, 0);
  EXPECT_TRUE(watch.isNull()); // the hint balloon is closed first
  EXPECT_FALSE(tab.splitter(124)->GetPaneTitleWnd()->GetProperties()->m_shown);
  EXPECT_EQ(tab.state(140), 0);
  EXPECT_EQ(tab.state(141), 1);
  EXPECT_FALSE(tab.splitter(179)->IsSplitterBarShown());
  // The same tab goes back to profile 0, so titles and splitter bar must be switched on again
  // explicitly, not merely left at their start values.
  LayoutProfile().SetLayoutProfile(0);
  LayoutProfile().ApplyLayoutProfile(kProfileScreenSearch, tab.frameSet, 0);
  EXPECT_TRUE(tab.splitter(124)->GetPaneTitleWnd()->GetProperties()->m_shown);
  EXPECT_TRUE(tab.splitter(179)->IsSplitterBarShown());
  EXPECT_TRUE(tab.splitter(115)->m_keepHeight);
  // A screen number that is not known is reported as false.
  EXPECT_FALSE(LayoutProfile().ApplyLayoutProfile(3, tab.frameSet, 0));
}

TEST(LayoutProfile, VisualisationStateIsStoredPerRechercheType) {
  TabLayout tab(1);
  // The state is changed on the frame first, as the store call takes what it writes from the frame
  // set. The type passed in selects the entry.
  tab.frame(187)->SetPaneState(0, false);
  LayoutProfile().StoreVisualisationState(1, tab.frameSet);
  EXPECT_EQ(tab.services.settings.GetDlgPlacement(1, QStringLiteral("Visualisation")), 0u);
}

} // namespace
} // namespace lytest
