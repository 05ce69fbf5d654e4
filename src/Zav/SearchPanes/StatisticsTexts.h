#pragma once
// The texts of the statistics tree: a branch names itself, the root says
// how many hits the search has and where it comes from (a cluster, a period
// of time, a chain or the whole search).
#include "middleware/interfaces/IZavSuche.h"

#include <QString>

// What the text of a node depends on, read from its search.
struct StatisticsNodeFacts {
  bool isRoot = true;
  bool hasParentCluster = false;
  bool hasParentTimeDistribution = false;
  bool hasParentStatistik = false;
  SuchType suchtyp = SuchType::Search;
  LONG hitCount = 0;
  QString description;
};

// A cluster's name as the root's text quotes it: longer than 37 characters
// it ends after 37 with "..." so the text stays within 40.
QString CutClusterDescription(const QString& description);
// "1 Treffer" / "5 Treffer" in the user's language.
QString StatisticsHitCountText(LONG count);
QString StatisticsNodeText(const StatisticsNodeFacts& facts);
// The facts of a search's node (isRoot as the tree sees it); null reads as an empty root.
StatisticsNodeFacts ReadStatisticsNodeFacts(IZavSuche* search, bool isRoot);
