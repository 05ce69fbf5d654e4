// The start configuration dialog over a settings store of its own,
// offscreen: which products get a page, what a page shows of its stored
// record and writes back, the template and folder rows, the enabling rules,
// pages never opened or still waiting for their templates, and the refusal of
// a folder opened twice.
#include "../app/AppTestSupport.h"
#include "Controls/buttons/Checkbox.h"
#include "StartPage/StartProductConfigurationDlg.h"
#include "TabStrip/TabGroupDlg.h"
#include "app/settings/ParameterStore.h"
#include "uikit/MessageBox.h"
#include "utility/Registry.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>

#include <map>

namespace start_configuration_test {

// The fixture opens its store on this same root, so a value that a test writes or reads past the
// store belongs to the same records the dialog works on.
const char16_t* const kRoot = u"HKEY_CURRENT_USER\\SOFTWARE\\UVO\\ZAV60";

// Builds one entry of the session's answer. Name and user together tell templates apart: "Wahlen"
// of demo and "Wahlen" of otto are two entries.
TemplateInfo Template(const char* name, const char* user) {
  TemplateInfo info;
  info.name = QString::fromUtf8(name);
  info.user = QString::fromUtf8(user);
  return info;
}

class StartConfigurationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    store.SetSecretStore(&secrets);
    store.Open(kRoot);
    sources.store = &store;
    // Reads the fixture's array at the time of the call, so a test hides a product by clearing its
    // entry before it builds the dialog. The type is the index and must lie within 0 to 6.
    sources.productShown = [this](int type) { return shown[type]; };
    sources.title = [](int type) { return QStringLiteral("Bereich %1").arg(type); };
    // A grey of its own for each product: 0x101010 for type 0, up to 0x707070 for type 6.
    sources.colour = [](int type) { return static_cast<COLORREF>(0x101010 * (type + 1)); };
    sources.fieldGroupsErlaubt = true;
    sources.folderNames = {QStringLiteral("Politik"), QStringLiteral("Sport"), QStringLiteral("Wetter")};
    // The session's answer is held until the test hands it over.
    sources.fetchTemplates = [this](int type, QWidget*, std::function<void(std::vector<TemplateInfo>)> done) {
      // There is one slot per type, so a second request for the same type replaces the callback
      // held from the first.
      pending[type] = std::move(done);
    };
    // Records the text and answers OK at once, so a refusal cannot block the run. The handler
    // captures this fixture and has to be taken out again in TearDown, before the fixture is gone.
    previousBox = zui::setMessageBoxHandler([this](const zui::MessageBoxRequest& request) {
      boxes << request.text;
      return IDOK;
    });
  }
  void TearDown() override { zui::setMessageBoxHandler(previousBox); }

  // Stores a record as the dialog would find it. The argument called restore lands in lastOpened,
  // and the count is independent of how many searches are passed.
  void Put(int type, DWORD display, DWORD restore, DWORD count, std::vector<StartProductSearch> searches) {
    StartProductConfig config;
    config.rechercheType = type;
    config.display = display;
    config.lastOpened = restore;
    config.count = count;
    config.searches = std::move(searches);
    store.Put_StartProduct(config);
  }
  // Reads the record afresh from the store, so a check on it sees what was really written and not
  // what a page still holds.
  StartProductConfig Get(int type) {
    StartProductConfig config;
    config.rechercheType = type;
    store.Get_StartProduct(type, config.display, config.lastOpened, config.count, config.searches);
    return config;
  }
  // Opens the product's page and answers its session's templates.
  CStartProductTypeConfigurationDlg* Open(CStartProductConfigurationDlg& dialog, int type,
                                          std::vector<TemplateInfo> templates = {}) {
    // Selecting the product is what makes its page ask for templates, so it has to come before the
    // look into pending. A page that asks for none leaves nothing there, and the templates
    // argument is then unused.
    dialog.SelectProduct(type);
    if (auto it = pending.find(type); it != pending.end()) {
      // The callback is taken out of the map before it runs, so a new request made from inside it
      // would get its own entry and not be erased with the old one.
      auto done = std::move(it->second);
      pending.erase(it);
      done(std::move(templates));
    }
    return dialog.Page(type);
  }

  // Members are built in this order and destroyed in reverse: home and secrets exist before the
  // store and outlive it, which matters because the store is handed the address of secrets.
  apptest::AppHome home;
  apptest::MemorySecretStore secrets;
  CParameterStore store;
  StartConfigurationSources sources;
  bool shown[7] = {true, true, true, true, true, true, true};
  std::map<int, std::function<void(std::vector<TemplateInfo>)>> pending;
  QStringList boxes;
  zui::MessageBoxHandler previousBox;
};

TEST_F(StartConfigurationTest, OnlyOfferedProductsGetAPageAndPagesNeverLoadedKeepTheirRecords) {
  shown[2] = false;
  Put(2, 0, 1, 1, {{u"Messe", u"anna", 1}});
  // The agency page's record, untouched unless the page is loaded: a count
  // no entry of its combo holds would be written back as another.
  store.Put_StartProduct({1, 1, 1, 1, {}});
  // Written past the store, into the count of type 1. If accept saved the page although it was
  // never loaded, the 9 checked below would be lost.
  CRegistry(kRoot).WriteDWORD(u"Prefs\\STARTPRODUCT\\RechercheArchiv\\NrOfRecherche", 9);
  CStartProductConfigurationDlg dialog(sources);
  EXPECT_EQ(dialog.Page(2), nullptr);
  for (int type : {0, 1, 3, 4, 5, 6}) EXPECT_NE(dialog.Page(type), nullptr) << type;
  // The first product's page is shown at once; it waits for its templates.
  ASSERT_EQ(dialog.ShownPage(), dialog.Page(0));
  EXPECT_TRUE(dialog.Page(0)->IsFetching());
  EXPECT_FALSE(dialog.Page(0)->IsInitialised());
  // Changes the record while page 0 still waits, so a write from that page on accept would show as
  // a lost count of 4 or a lost "Bahn".
  Put(0, 1, 1, 4, {{u"Bahn", u"", 1}});

  dialog.accept();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(Get(2).display, 0u);
  ASSERT_EQ(Get(2).searches.size(), 1u);
  EXPECT_EQ(Get(2).searches[0].templateName, u"Messe");
  EXPECT_EQ(Get(1).count, 9u);
  // The first page's answer came too late: its record is as it was.
  EXPECT_EQ(Get(0).count, 4u);
  EXPECT_EQ(Get(0).searches[0].templateName, u"Bahn");
}

TEST_F(StartConfigurationTest, ProductsWithoutTheirRightHaveNoPage) {
  shown[3] = shown[6] = false;
  CStartProductConfigurationDlg dialog(sources);
  EXPECT_EQ(dialog.Page(3), nullptr);
  EXPECT_EQ(dialog.Page(6), nullptr);
  // A group without tabs may answer with zero or with a negative number; both pass.
  EXPECT_LE(dialog.TabGroup().GetTabCount(3), 0);
  EXPECT_EQ(dialog.TabGroup().GetTabCount(0), 1);
}

TEST_F(StartConfigurationTest, TemplateRowsShowTheStoredTemplatesAndStoreTheChoice) {
  // Three rows for three cases: a template that is still offered, one that is not, and one with an
  // empty owner that does not run by itself.
  Put(0, 1, 0, 3, {{u"Wahlen", u"demo", 1}, {u"Verschwunden", u"demo", 1}, {u"Bahn", u"", 0}});
  CStartProductConfigurationDlg dialog(sources);
  // "Wahlen" is offered under two owners, so row 0 finds its entry only if the owner is compared
  // too.
  CStartProductTypeConfigurationDlg* page =
      Open(dialog, 0, {Template("Wahlen", "demo"), Template("Bahn", ""), Template("Wahlen", "otto")});
  ASSERT_TRUE(page->IsInitialised());
  ASSERT_EQ(page->RowCount(), 5);
  EXPECT_EQ(page->CountCombo()->count(), 5);
  // The index is the count less one: a stored 3 selects entry 2.
  EXPECT_EQ(page->CountCombo()->currentIndex(), 2);
  EXPECT_FALSE(page->RestoreCheck()->isVisible());
  // The blank entry and the three templates in every row.
  EXPECT_EQ(page->TemplateCombo(4)->count(), 4);
  EXPECT_EQ(page->TemplateCombo(0)->GetCurSuchvorlage(), QStringLiteral("Wahlen"));
  EXPECT_EQ(page->TemplateCombo(0)->GetCurUser(), QStringLiteral("demo"));
  EXPECT_EQ(page->ExecuteCheck(0)->GetCheck(), 1);
  // A template deleted since: no selection, and it does not run.
  EXPECT_EQ(page->TemplateCombo(1)->currentIndex(), -1);
  EXPECT_EQ(page->ExecuteCheck(1)->GetCheck(), 0);
  EXPECT_EQ(page->TemplateCombo(2)->GetCurSuchvorlage(), QStringLiteral("Bahn"));
  EXPECT_EQ(page->TemplateCombo(3)->currentIndex(), -1);
  // Rows beyond the count are off.
  for (int row = 0; row < 5; ++row) {
    EXPECT_EQ(page->TemplateCombo(row)->isEnabled(), row < 3) << row;
    EXPECT_EQ(page->ExecuteCheck(row)->isEnabled(), row < 3) << row;
  }

  // The blank entry stores an empty template, which the store leaves out.
  page->TemplateCombo(0)->SelectSuchvorlage(QStringLiteral(" "), QStringLiteral(" "));
  // Row 1 had no selection after loading; it now takes the second "Wahlen", and the owner stored
  // below must be otto.
  page->TemplateCombo(1)->SelectSuchvorlage(QStringLiteral("Wahlen"), QStringLiteral("otto"));
  page->ExecuteCheck(1)->SetCheck(1);
  // Index 1 means two rows. Row 2 goes off, and its "Bahn" is no longer among the searches stored.
  page->CountCombo()->setCurrentIndex(1);
  EXPECT_FALSE(page->TemplateCombo(2)->isEnabled());
  dialog.accept();
  ASSERT_EQ(dialog.result(), QDialog::Accepted);
  const StartProductConfig stored = Get(0);
  EXPECT_EQ(stored.count, 2u);
  EXPECT_EQ(stored.lastOpened, 0u);
  ASSERT_EQ(stored.searches.size(), 2u);
  EXPECT_TRUE(stored.searches[0].templateName.IsEmpty());
  EXPECT_TRUE(stored.searches[0].templateOwner.IsEmpty());
  // The row's check was left set, and it is stored even though the template beside it is now
  // blank.
  EXPECT_EQ(stored.searches[0].automatic, 1u);
  EXPECT_EQ(stored.searches[1].templateName, u"Wahlen");
  EXPECT_EQ(stored.searches[1].templateOwner, u"otto");
  EXPECT_EQ(stored.searches[1].automatic, 1u);
  // Looks for the value itself: it must not exist at all, which says more than the empty name read
  // through Get.
  EXPECT_FALSE(apptest::RawString(kRoot, u"Prefs\\STARTPRODUCT\\RechercheNews\\SVName0").has_value());
}

TEST_F(StartConfigurationTest, TheDisplayCheckSwitchesThePageOff) {
  CStartProductConfigurationDlg dialog(sources);
  CStartProductTypeConfigurationDlg* page = Open(dialog, 1, {Template("Bahn", "")});
  ASSERT_TRUE(page->IsInitialised());
  page->DisplayCheck()->setChecked(false);
  EXPECT_FALSE(page->CountCombo()->isEnabled());
  EXPECT_FALSE(page->TemplateCombo(0)->isEnabled());
  EXPECT_FALSE(page->ExecuteCheck(0)->isEnabled());
  page->DisplayCheck()->setChecked(true);
  EXPECT_TRUE(page->CountCombo()->isEnabled());
  EXPECT_TRUE(page->TemplateCombo(0)->isEnabled());
  // No record was stored for this product, so the count is one. Switching the page on brings back
  // only the rows within the count, not every row.
  EXPECT_FALSE(page->TemplateCombo(1)->isEnabled());
  page->DisplayCheck()->setChecked(false);
  dialog.accept();
  EXPECT_EQ(Get(1).display, 0u);
}

TEST_F(StartConfigurationTest, ProductsWithoutRowsStoreNoTabsOnceOpened) {
  CStartProductConfigurationDlg dialog(sources);
  for (int type : {3, 4}) {
    CStartProductTypeConfigurationDlg* page = Open(dialog, type);
    ASSERT_TRUE(page->IsInitialised()) << type;
    EXPECT_EQ(page->RowCount(), 0);
    EXPECT_EQ(page->CountCombo()->count(), 0);
    EXPECT_FALSE(page->CountCombo()->isVisible());
  }
  dialog.accept();
  // An empty combo has the index -1, and the count is the index plus one, hence zero.
  EXPECT_EQ(Get(3).count, 0u);
  EXPECT_EQ(Get(4).count, 0u);
}

TEST_F(StartConfigurationTest, TheFolderPageDropsDeletedFoldersAndFollowsItsRestoreCheck) {
  Put(5, 1, 0, 2, {{u"Sport", u"", 0}, {u"Geloescht", u"", 0}});
  CStartProductConfigurationDlg dialog(sources);
  CStartProductTypeConfigurationDlg* page = Open(dialog, 5);
  ASSERT_TRUE(page->IsInitialised());
  // One row for each of the three names in folderNames, not for each of the two stored folders.
  EXPECT_EQ(page->RowCount(), 3);
  // Folder rows have no execute check, so the accessor gives null and its result must not be used
  // unchecked on this page.
  EXPECT_EQ(page->ExecuteCheck(0), nullptr);
  // The dialog itself is never shown here; isVisibleTo tells whether the control would appear if
  // it were.
  EXPECT_TRUE(page->RestoreCheck()->isVisibleTo(&dialog));
  EXPECT_TRUE(page->DisplayCheck()->isChecked());
  EXPECT_EQ(page->TemplateCombo(0)->GetCurSuchvorlage(), QStringLiteral("Sport"));
  EXPECT_EQ(page->TemplateCombo(1)->currentIndex(), -1);
  EXPECT_TRUE(page->CountCombo()->isEnabled());

  // Restoring the last opened folders makes a choice of folders pointless, so count and rows go
  // off together.
  page->RestoreCheck()->setChecked(true);
  EXPECT_FALSE(page->CountCombo()->isEnabled());
  EXPECT_FALSE(page->TemplateCombo(0)->isEnabled());
  page->RestoreCheck()->setChecked(false);
  // Back under the stored count of 2: row 1 is on even without a selection, row 2 is beyond the
  // count.
  EXPECT_TRUE(page->TemplateCombo(1)->isEnabled());
  EXPECT_FALSE(page->TemplateCombo(2)->isEnabled());
}

TEST_F(StartConfigurationTest, AFolderRecordWhoseFoldersAreAllGoneShowsTheProductOnlyWhenRestoring) {
  // The stored display flag is 1 in both passes; only the restore flag differs, so it alone
  // decides whether the check is set.
  for (DWORD restore : {0u, 1u}) {
    Put(5, 1, restore, 1, {{u"Geloescht", u"", 0}});
    CStartProductConfigurationDlg dialog(sources);
    EXPECT_EQ(Open(dialog, 5)->DisplayCheck()->isChecked(), restore != 0) << restore;
  }
  // Changed before the next dialog is built. The record of the last pass is still stored, yet
  // without folder names the page has no rows and no counts.
  sources.folderNames.clear();
  CStartProductConfigurationDlg dialog(sources);
  CStartProductTypeConfigurationDlg* page = Open(dialog, 5);
  EXPECT_EQ(page->RowCount(), 0);
  EXPECT_EQ(page->CountCombo()->count(), 0);
}

TEST_F(StartConfigurationTest, AFolderOpenedTwiceIsRefusedWithItsName) {
  CStartProductConfigurationDlg dialog(sources);
  CStartProductTypeConfigurationDlg* folders = Open(dialog, 5);
  // Opens two folders, which brings row 1 into the comparison; with one folder there could be no
  // duplicate.
  folders->CountCombo()->setCurrentIndex(1);
  folders->TemplateCombo(0)->SelectSuchvorlage(QStringLiteral("Wetter"), QStringLiteral(" "));
  folders->TemplateCombo(1)->SelectSuchvorlage(QStringLiteral("Wetter"), QStringLiteral(" "));
  // Leaves the folder page, so the later check on ShownPage proves that the refusal brought it
  // back to the front.
  Open(dialog, 4);
  dialog.accept();
  EXPECT_NE(dialog.result(), QDialog::Accepted);
  ASSERT_EQ(boxes.size(), 1);
  EXPECT_TRUE(boxes[0].contains(QStringLiteral("Wetter"))) << boxes[0].toStdString();
  EXPECT_EQ(dialog.ShownPage(), folders);
  EXPECT_EQ(Get(5).count, 1u); // nothing of the folder page was written
  EXPECT_TRUE(Get(5).searches.empty() || Get(5).searches[0].templateName.IsEmpty());

  // The same folder beyond the opened count is no conflict.
  folders->CountCombo()->setCurrentIndex(0);
  // The refusal must leave the dialog usable: the same pages are accepted on a second try once the
  // conflict is gone.
  dialog.accept();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  ASSERT_EQ(Get(5).searches.size(), 1u);
  EXPECT_EQ(Get(5).searches[0].templateName, u"Wetter");
}

TEST_F(StartConfigurationTest, TheInboxPageShowsOnlyItsDisplayCheck) {
  Put(6, 0, 1, 1, {});
  CStartProductConfigurationDlg dialog(sources);
  CStartProductTypeConfigurationDlg* page = Open(dialog, 6);
  ASSERT_TRUE(page->IsInitialised());
  EXPECT_FALSE(page->DisplayCheck()->isChecked());
  EXPECT_FALSE(page->CountCombo()->isVisibleTo(&dialog));
  // The row exists and is merely hidden, so the pointer can be used here, unlike the missing
  // execute checks of the folder page.
  EXPECT_FALSE(page->TemplateCombo(0)->isVisibleTo(&dialog));
  page->DisplayCheck()->setChecked(true);
  dialog.accept();
  EXPECT_EQ(Get(6).display, 1u);
}

} // namespace start_configuration_test
