#pragma once
// The entity dialog's rules without widgets: the entity type of a tab, the
// text its copy, save and print write, the states of its commands and
// which reported selections reach the pane.
#include "middleware/interfaces/IZavSuche.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace zentity {

constexpr int kPersonsTab = 0;
constexpr int kLocationsTab = 1;

// The entity type of the persons tab and of the locations tab (the lists'
// kinds 0 and 1), as the server names them; empty for another tab.
QString TabKey(int tab);
// The tab of a type: the locations' type gives the locations, any other the persons.
int TabOfType(const QString& type);

// One line: the line mark, the count right-aligned in four, "Article" for
// exactly one hit (else "Articles") and the name.
QString EntityLine(LONG count, const QString& name);
// The lines of every entity of the type in index order; empty without a
// search or entities. A failed read throws _com_error.
QString EntityText(IZavSuche* search, const QString& type);
// The same as plain lines (the line marks dropped), for the printout.
QStringList EntityLines(const QString& text);

// Whether an entity choice may become a search: at least one row, each
// within the count of entities of the type.
bool ChoiceValid(const std::vector<int32_t>& rows, LONG count);

// What the commands depend on.
struct CommandFacts {
  bool hasSearch = false;
  ClusterStateType clusterState = NotClustered;
  bool selected = false;    // a list has chosen rows, or the pane shows an entity search
  bool entityTypes = false; // the search has entity types
  LONG tabEntities = 0;     // entities of the current tab's type
};

enum Command : unsigned {
  kRefresh = 32821,
  kCreateClusters = 32822,
  kCancelSelection = 32825,
  kBack = 32826,
  kCreateClustersMenu = 130,
  kPrint = 32793,
  kPrintMenu = 57607,
  kSave = 33320,
  kSaveMenu = 57603,
  kCopy = 57634,
};

// Whether the command is this dialog's (handled even when disabled).
bool IsOwnCommand(unsigned id);
bool CommandEnabled(unsigned id, const CommandFacts& facts);
// The caption of the clustering command: "Create clusters" before any
// clustering and without a choice, else "Create sub clusters".
UINT ClusterCommandCaption(const CommandFacts& facts);

} // namespace zentity
