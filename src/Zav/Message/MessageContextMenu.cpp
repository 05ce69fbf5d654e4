#include "Message/MessageContextMenu.h"

#include "Message/MessageCommands.h"
#include "Message/MessagePresentation.h"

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
  std::vector<Item> items = {{Item::Command, msgcmd::Copy}, {Item::Command, msgcmd::Save}, {Item::Command, msgcmd::Print}};
  if (!FormatPopupEntries(in.displayMode, in.kiv).empty()) {
    items.push_back({Item::Separator});
    items.push_back({Item::FormatPopup});
  }
  if (!station) {
    items.push_back({Item::Separator});
    items.push_back({Item::Command, msgcmd::LinkedArticles});
  }
  if (in.inTextPane) {
    items.push_back({Item::Separator});
    items.push_back({Item::SearchTermPopup, msgcmd::SearchTermMenu});
    if (!station) {
      items.push_back({Item::Separator});
      items.push_back({Item::Command, msgcmd::Back});
    }
  }
  return items;
}
