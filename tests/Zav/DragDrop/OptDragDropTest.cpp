// The drag-and-drop options page against a settings store of its own: it
// shows the stored word and show options, writes what the user set, keeps
// mixed show options through a save, and forgets a remembered drop-file
// name when "save" is off.
#include "../app/AppTestSupport.h"
#include "DragDrop/DlgDDUserOptions.h"
#include "DragDrop/OptDragDrop.h"
#include "app/settings/ParameterStore.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>

namespace {

// Drives the options page against a store of its own, in a temporary order of put, load, click,
// save and read back. The fixture hands the store the address of the secret store before opening
// it. The test then puts settings, lets the page load them, operates the embedded user options
// form and reads the store again after each save.
class OptDragDropTest : public ::testing::Test {
 protected:
  void SetUp() override {
    store.SetSecretStore(&secrets);
    store.Open(u"HKEY_CURRENT_USER\\SOFTWARE\\UVO\\ZAV60");
  }
  apptest::AppHome home;
  apptest::MemorySecretStore secrets;
  // Declared last, so it is destroyed first: the secret store whose address it holds outlives it.
  CParameterStore store;
};

TEST_F(OptDragDropTest, LoadsAndSavesTheDragSettings) {
  store.Put_DWORD(dd::kOptionUserOptions, 0x12400000);
  store.Put_DWORD(dd::kOptionShowTL, 0);
  store.Put_String(dd::kStringOptionUserFileName, CString(u"Bericht"));
  COptDragDrop page(store, false, false);
  EXPECT_FALSE(page.Save()) << "a page never shown writes nothing";
  page.LoadValues(false);
  CDlgDDUserOptions* options = page.UserOptions();
  // 0x12400000 read digit by digit from the top: text 1 gives radio 1, picture 2 gives radio 1,
  // graphic 4 gives radio 2.
  EXPECT_EQ(options->Radios(0)->checkedId(), 1);
  EXPECT_EQ(options->Radios(1)->checkedId(), 1);
  EXPECT_EQ(options->Radios(2)->checkedId(), 2);
  EXPECT_EQ(options->GetShowState(), -1) << "options 76-78 differ";
  EXPECT_TRUE(page.ExportMode()->isHidden());

  options->Radios(0)->button(0)->click();
  page.InputFilename()->setChecked(true);
  ASSERT_TRUE(page.Save());
  // The click on text radio 0 changes the top digit from 1 to 2; the picture and graphic digits
  // come back as loaded.
  EXPECT_EQ(store.Get_DWORD(dd::kOptionUserOptions), 0x22400000u);
  EXPECT_EQ(store.Get_DWORD(dd::kOptionShowTL), 0u) << "the mixed state keeps each show option";
  EXPECT_EQ(store.Get_DWORD(dd::kOptionShowPicture), 1u);
  EXPECT_EQ(store.Get_DWORD(dd::kOptionInputFilename), 1u);
  EXPECT_EQ(store.Get_String(dd::kStringOptionUserFileName), CString()) << "\"save\" off forgets the name";

  options->ShowBox()->click();
  page.RestoreFilename()->setChecked(true);
  // Put again because the save above emptied it; otherwise the check below could not tell a kept
  // name from a lost one.
  store.Put_String(dd::kStringOptionUserFileName, CString(u"Bericht"));
  ASSERT_TRUE(page.Save());
  for (int id : {dd::kOptionShowTL, dd::kOptionShowPicture, dd::kOptionShowGraphic}) EXPECT_EQ(store.Get_DWORD(id), 1u) << id;
  EXPECT_EQ(store.Get_String(dd::kStringOptionUserFileName), CString(u"Bericht"));

  page.Reset(1);
  EXPECT_EQ(options->GetChoice(), dd::kDefaultUserOptions);
  EXPECT_EQ(options->GetShowState(), 1);
}

} // namespace
