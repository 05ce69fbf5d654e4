/*
 * Builds the captions of a statistics tree in two steps: ReadStatisticsNodeFacts copies what a
 * caption needs out of the search, and StatisticsNodeText turns those plain facts into text
 * without touching the search again.
 */
#include "SearchPanes/StatisticsTexts.h"

#include "uikit/Strings.h"

namespace {
constexpr UINT IDS_TREFFER_MANY = 300;
constexpr UINT IDS_TREFFER_ONE = 301;
constexpr UINT IDS_IN_TOTAL = 343;
constexpr UINT IDS_CLUSTERING = 399;
constexpr UINT IDS_PERIOD = 400;
constexpr UINT IDS_LINKED = 402;
constexpr qsizetype kLongestQuoted = 40;
constexpr qsizetype kCutLength = 37;

QString TextOf(const CComBSTR& text) { return QString::fromStdU16String(std::u16string(text.view())); }

// The parent properties differ in nothing but their getter, so the getter is passed as a member
// pointer. A failed call counts as having no parent.
template <class Getter>
bool HasParent(IZavSuche* search, Getter getter) {
  CComPtr<IZavSuche> parent;
  return SUCCEEDED((search->*getter)(&parent)) && parent;
}
} // namespace

QString CutClusterDescription(const QString& description) {
  // The length of the dots is counted in: 37 characters give 40 and pass uncut, 38 give 41 and are
  // cut to 37 plus the dots.
  if (description.size() + 3 <= kLongestQuoted) return description;
  return description.left(kCutLength) + QStringLiteral("...");
}

QString StatisticsHitCountText(LONG count) {
  return QStringLiteral("%1 %2").arg(count).arg(zui::loadString(count == 1 ? IDS_TREFFER_ONE : IDS_TREFFER_MANY));
}

// The order of the tests decides when several parents are set: cluster, then period, then
// statistics, then chain. The two-argument arg() fills both places in one pass, so a "%1" inside a
// cluster's name stays as it is.
QString StatisticsNodeText(const StatisticsNodeFacts& facts) {
  if (!facts.isRoot) return facts.description;
  const QString count = StatisticsHitCountText(facts.hitCount);
  if (facts.hasParentCluster)
    return QStringLiteral("  %1 in %2").arg(count, zui::loadString(IDS_CLUSTERING).replace(QStringLiteral("%s"), CutClusterDescription(facts.description)));
  if (facts.hasParentTimeDistribution) return QStringLiteral("  %1 in %2").arg(count, zui::loadString(IDS_PERIOD));
  if (facts.hasParentStatistik) return QStringLiteral("  %1").arg(facts.description);
  if (facts.suchtyp == SuchType::Kette) return QStringLiteral("  %1 in %2").arg(count, zui::loadString(IDS_LINKED));
  return QStringLiteral("  %1 %2").arg(count, zui::loadString(IDS_IN_TOTAL));
}

StatisticsNodeFacts ReadStatisticsNodeFacts(IZavSuche* search, bool isRoot) {
  StatisticsNodeFacts facts;
  facts.isRoot = isRoot;
  if (!search) return facts;
  CComBSTR description;
  if (SUCCEEDED(search->get_m_Description(&description))) facts.description = TextOf(description);
  // A branch shows nothing but its description, so the further reads are spared.
  if (!isRoot) return facts;
  facts.hasParentCluster = HasParent(search, &IZavSuche::get_m_ParentCluster);
  facts.hasParentTimeDistribution = HasParent(search, &IZavSuche::get_m_ParentTimeDistribution);
  facts.hasParentStatistik = HasParent(search, &IZavSuche::get_m_ParentStatistik);
  search->get_m_Suchtyp(&facts.suchtyp);
  search->get_m_NrOfTreffer(&facts.hitCount);
  return facts;
}
