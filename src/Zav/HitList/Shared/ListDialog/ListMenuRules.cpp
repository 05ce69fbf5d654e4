/*
 * Decides which commands the row menu offers and whether certain commands are allowed, from plain
 * values and without touching the dialog. The menu is built top to bottom by appending, so the
 * order of the statements is the order on screen, and a group flag puts a separator before its
 * entry. The small predicates further down answer single questions about limits, selection and
 * focus.
 */
#include "HitList/Shared/ListDialog/ListMenuRules.h"

#include "FrameManager/ListCommands.h"

#include <algorithm>

namespace {

constexpr UINT kStringCtrlC = 584, kStringCtrlP = 585, kStringCtrlS = 586, kStringEsc = 587, kStringCtrlShiftC = 588;
constexpr UINT kStringAltV = 28, kStringSendArticle = 793, kStringNote = 911, kStringMemo = 1828;
constexpr UINT kStringMoveToFolder = 952;

bool InFolderPane(int paneType) { return paneType == 0 || paneType == 1 || paneType == 3 || paneType == 4 || paneType == 5; }

} // namespace

std::vector<TLMenuEntry> ContextMenuEntries(const TLMenuContext& c) {
  using namespace tlcmd;
  using K = TLMenuEntryKind;
  std::vector<TLMenuEntry> menu;
  auto add = [&](UINT id, bool group = false, UINT caption = 0, UINT shortcut = 0, K kind = K::Command) {
    menu.push_back({id, group, kind, caption, shortcut});
  };
  // Kept as one block because its place differs: near the top for most panes, at the very end for
  // pane type 8. Its first entry begins a group in both places.
  auto outputItems = [&] {
    add(Copy, true, 0, kStringCtrlC);
    if (c.displayMode != 3 && c.displayMode != 5) add(CopyArticle, false, 0, kStringCtrlShiftC);
    add(Save, false, 0, kStringCtrlS);
    add(Print, false, 0, kStringCtrlP);
  };
  // Pane type 8 has its own layout: it goes without Properties, LinkedArticles and Back, and gets
  // the entries for its folders, note and restore instead.
  const bool monitoring = c.paneType == 8;
  if (monitoring || c.paneType == 6) add(DeleteArticle);
  if (!monitoring) {
    add(Properties, true);
    outputItems();
    add(LinkedArticles, true);
  }
  if (c.selectedCount == 1 && c.oneHitWithEditions) add(EditionsMenu, false, 0, 0, K::EditionsMenu);
  if (monitoring || c.zorbSwitch || c.kiv) {
    if (c.zorbSwitch) add(ZorbUpdate, true);
    // Begins the group only when ZorbUpdate has not already done so, so the block has one
    // separator in either case.
    add(ZorbOpenCopy, !c.zorbSwitch);
    if (c.zorbSwitch || c.kiv) add(ZorbCorrect);
    if (c.zorbSwitch) add(ZorbMetadata);
    if (monitoring && !c.kiv) add(ZorbCloseTask);
    if (c.selectedCount > 1) add(ZorbMerge);
    if (monitoring) add(SimilarDocuments);
  }
  if (c.lyrPlan) add(LyrPlanExport);
  if (c.folders && InFolderPane(c.paneType)) {
    add(AddToFolderMenu, false, 0, 0, K::FolderMenu);
    if (c.paneType == 5) {
      add(RemoveFromFolder);
      add(SendFolder);
    }
  }
  if (monitoring || c.paneType == 6) add(Logbook);
  if (c.paneType != 2 && c.sendToStations) {
    // For pane type 8 the entry opens a submenu of recipients; elsewhere it is a plain command
    // with its own caption and shortcut text.
    if (monitoring) add(SendArticle, false, 0, 0, K::StationMenu);
    else add(SendArticle, false, kStringSendArticle, kStringAltV);
  }
  if (monitoring) {
    add(MoveToMonitoringFolder, false, kStringMoveToFolder, 0, K::MonitoringFolderMenu);
    add(NoteOnArticle, false, c.kiv ? kStringMemo : kStringNote);
    add(RestoreToInbox);
  }
  const bool pluginCommands = c.paneType != 2 && c.paneType != 3;
  if (pluginCommands) add(FirstPluginCommand, true, 0, 0, K::PluginCommands);
  // The asset-management export closes the exports; without the plug-in's it begins their group.
  add(DamExport, !pluginCommands);
  if (!monitoring) add(Back, true, 0, kStringEsc);
  if (c.displayMode == 7) add(OutlookEvent, true);
  if (c.displayMode == 5) {
    add(RotateRight, true);
    add(RotateLeft);
    if (c.fullViewFileCommands) {
      add(SavePicture);
      add(SendPicture);
    }
    if (c.fullViewFileCommands || c.secondSwitch) add(FtpUpload);
  }
  if (monitoring) outputItems();
  return menu;
}

bool OutputCommandFollowsList(UINT id, bool focusFree, bool focusInList) {
  using namespace tlcmd;
  const bool output = id == CopyArticle || id == Print || id == SaveResult || id == Save || id == Copy;
  // Ids other than these five always follow the list; the five do so when focus does not matter or
  // lies in the list.
  return !output || focusFree || focusInList;
}

// A value of 0 or -5 gives 1000, while 1 is kept as a real limit of one hit.
int TavexSelectionLimit(int maxSel) { return maxSel < 1 ? 1000 : maxSel; }

bool LyrPlanExportAllowed(bool allowed, int selectedCount, int maxExportCount) {
  // With a limit of 50, 50 selected hits pass and 51 do not; a limit of 0 or less lets any number
  // above zero through.
  return allowed && selectedCount > 0 && (maxExportCount <= 0 || selectedCount <= maxExportCount);
}

bool AllSelectedAreZorbTasks(int selectedCount, const std::vector<bool>& taskTypes) {
  // An empty selection counts as all tasks, so ZorbEditCommandAllowed refuses it unless kiv is
  // set.
  if (selectedCount <= 0) return true;
  if (selectedCount >= 200) return false;
  // An empty vector also gives true, so for 1 to 199 selected rows the caller must have filled in
  // the types.
  return std::all_of(taskTypes.begin(), taskTypes.end(), [](bool task) { return task; });
}

bool ZorbEditCommandAllowed(bool zorbSwitch, bool kiv, bool allSelectedAreZorbTasks) {
  return (zorbSwitch && !allSelectedAreZorbTasks) || kiv;
}
