// The drop's dialogs as a user sees them, saved as artefacts: the drop menu
// with its full-text popup, the user options for a hit list and for pictures
// and graphics, the file-name dialog and the download progress.
#include "DragDrop/DDDownload.h"
#include "DragDrop/DDDropMenu.h"
#include "DragDrop/DlgDDFileDrop.h"
#include "DragDrop/DlgDDProgress.h"
#include "DragDrop/DlgDDUserOptions.h"
#include "support/UiTest.h"
#include "uikit/Strings.h"

#include <gtest/gtest.h>

#include <QMenu>

namespace {

TEST(DropDialogsLook, TheDropsDialogsAreSavedAsArtefacts) {
  zui::setLanguage(zui::Language::German);
  QMenu menu;
  BuildDropMenu(menu, dd::kThumbnail | dd::kSnapshot | 0x3);
  ASSERT_EQ(menu.actions().size(), 3);
  menu.popup(QPoint(20, 20));
  QMenu* fullText = menu.actions()[1]->menu();
  ASSERT_TRUE(fullText);
  menu.setActiveAction(menu.actions()[1]);
  fullText->popup(QPoint(200, 40));
  zuitest::pump(30);
  EXPECT_FALSE(zuitest::saveArtefact(zuitest::grabWidget(&menu), u"DropMenu"_qs).isEmpty());
  EXPECT_FALSE(zuitest::saveArtefact(zuitest::grabWidget(fullText), u"DropMenu_fulltext"_qs).isEmpty());
  EXPECT_FALSE(fullText->actions()[2]->isEnabled()) << "XML is not among the formats";

  for (int mode : {int(dd::kModeHitList), int(dd::kModeItems)}) {
    CDlgDDUserOptions options;
    options.SetChoice(dd::kDefaultUserOptions);
    options.SetMode(mode);
    options.show();
    zuitest::pump(30);
    zuitest::saveArtefact(zuitest::grabWidget(&options), QStringLiteral("DropUserOptions_mode%1").arg(mode));
  }
  CDlgDDFileDrop name;
  name.SetFileName(u"UVOBerlin Bundestag.rtf"_qs);
  name.SetSelectionLength(19);
  name.show();
  zuitest::pump(30);
  zuitest::saveArtefact(zuitest::grabWidget(&name), u"DropFileName"_qs);
  DDDownloadState state;
  state.received = 12 * CDlgDDProgress::kMegabyte;
  state.total = 40 * CDlgDDProgress::kMegabyte;
  CDlgDDProgress progress(&state, 2, 3);
  progress.OnTimer();
  progress.show();
  zuitest::pump(30);
  zuitest::saveArtefact(zuitest::grabWidget(&progress), u"DropProgress"_qs);
}

} // namespace
