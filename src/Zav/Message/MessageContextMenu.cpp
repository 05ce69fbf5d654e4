/*
 * Turns the display mode and a few permissions into one flat, ordered list of entries, without
 * creating a widget or asking a service. A separator is added just before the entry it introduces,
 * so the list never begins or ends with one and never holds two in a row. MessageContextMenuItems
 * asks FormatPopupEntries only whether there is anything to offer; the popup item carries neither
 * an id nor its entries.
 */
#include "Message/MessageContextMenu.h"

#include "Message/MessageCommands.h"
#include "Message/MessagePresentation.h"

// One of the tests on kiv always holds, so the list is never empty: 33100 and 33102 outside Kiv,
// 33100 alone at the station, 37373 alone in Kiv.
std::vector<UINT> FormatPopupEntries(int displayMode, bool kiv) {
  std::vector<UINT> entries;
  if (!kiv) entries.push_back(msgcmd::FormatFlowing);
  if (!kiv && displayMode != displaymode::MonitoringStation) entries.push_back(msgcmd::FormatStructured);
  if (kiv) entries.push_back(msgcmd::FormatHtml);
  return entries;
}

std::vector<ContextMenuItem> MessageContextMenuItems(const ContextMenuInput& in) {
  using Item = ContextMenuItem;
  const bool station = in.displayMode == displaymode::MonitoringStation;
  const int mode = in.displayMode;
  std::vector<Item> items;
  auto command = [&](UINT id) { items.push_back({Item::Command, id}); };
  auto group = [&] { items.push_back({Item::Separator}); };
  if (station) command(msgmenu::DeleteArticle);
  else items.insert(items.end(), {{Item::Command, msgcmd::Copy}, {Item::Command, msgcmd::Save}, {Item::Command, msgcmd::Print}});
  if (!FormatPopupEntries(mode, in.kiv).empty()) {
    group();
    items.push_back({Item::FormatPopup});
  }
  if (!station) {
    group();
    command(msgcmd::LinkedArticles);
  }
  if (in.inTextPane) {
    // Without this separator, the editorial entries below join the group of linked articles.
    if ((station && in.editorialLink) || in.kiv) {
      group();
      command(msgmenu::EditorialCopy);
    }
    if (in.editorialLink) command(msgmenu::EditorialUpdate);
    if (in.editorialLink || in.kiv) command(msgmenu::EditorialCorrect);
    if (in.editorialLink) command(msgmenu::EditorialMetadata);
    if (station) {
      if (!in.kiv) command(msgmenu::CloseEditorialTask);
      command(msgcmd::SimilarDocuments);
    }
    if (in.lyrPlan) command(msgmenu::Portal);
    const bool folderMode = mode == 0 || mode == 1 || mode == 3 || mode == 4 || mode == 5;
    if (in.foldersAllowed && folderMode) {
      items.push_back({Item::FolderPopup, msgmenu::AddToFolder});
      if (mode == displaymode::Folders) command(msgmenu::DeleteFromFolder);
    }
    if (station) command(msgmenu::Logbook);
    // Both kinds carry the same id; at the station the entry opens a popup instead of running
    // directly.
    if (mode != 2 && in.sendNevo) {
      if (station) items.push_back({Item::StationPopup, msgmenu::SendArticle});
      else command(msgmenu::SendArticle);
    }
    if (station) {
      items.push_back({Item::NevoFolderPopup, msgmenu::MoveToFolder});
      command(msgmenu::Note);
      command(msgmenu::RestoreToInbox);
    }
    // Needs no condition, because the popup of sources always follows in a text pane.
    group();
    items.push_back({Item::SearchTermPopup, msgcmd::SearchTermMenu});
    if (!station) {
      group();
      command(msgcmd::Back);
    }
  }
  if (station) {
    group();
    items.insert(items.end(), {{Item::Command, msgcmd::Copy}, {Item::Command, msgcmd::Save}, {Item::Command, msgcmd::Print}});
  }
  return items;
}
