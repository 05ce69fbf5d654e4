/*
 * Turns a search's entities into text and decides from the passed facts which entity commands can
 * run. EntityText reads the entities of one type from the search and appends an EntityLine for
 * each; EntityLines cuts such a text apart again at the same mark. The functions keep no state
 * between calls.
 */
#include "SearchPanes/EntityControlRules.h"

#include "Visualisation/ComCheck.h"
#include "uikit/Strings.h"

namespace zentity {

namespace {
constexpr UINT kArticles = 300;
constexpr UINT kArticle = 301;
constexpr UINT kCreateClustersText = 466;
constexpr UINT kCreateSubClustersText = 467;
// The escape takes exactly four hex digits, so the mark is one special character followed by the
// letters BR.
const QString kLineMark = QStringLiteral("\u00BFBR");
} // namespace

QString TabKey(int tab) {
  // The codes the server groups its entities by.
  if (tab == kPersonsTab) return QStringLiteral("P");
  if (tab == kLocationsTab) return QStringLiteral("O");
  return {};
}

int TabOfType(const QString& type) { return type == TabKey(kLocationsTab) ? kLocationsTab : kPersonsTab; }

QString EntityLine(LONG count, const QString& name) {
  // A line break inside a name would split one entity over two lines.
  QString flat = name;
  flat.replace(u'\r', u' ');
  flat.replace(u'\n', u' ');
  // The name is filled in last, so a "%1" within it stays as it is. A count of 7 gives the mark,
  // then "   7", the plural word, " - " and the name.
  return kLineMark + QStringLiteral("%1 %2 - %3").arg(count, 4).arg(zui::loadString(count == 1 ? kArticle : kArticles)).arg(flat);
}

QString EntityText(IZavSuche* search, const QString& type) {
  QString text;
  if (!search || type.isEmpty()) return text;
  const CComBSTR bstrType(CString(type.toStdU16String()));
  LONG count = 0;
  zvis::Check(search->get_m_NrOfEntities(bstrType, &count));
  for (LONG i = 0; i < count; ++i) {
    CComBSTR name;
    zvis::Check(search->get_m_EntityName(bstrType, i, &name));
    LONG hits = 0;
    zvis::Check(search->get_m_EntityCardinality(bstrType, i, &hits));
    text += EntityLine(hits, QString::fromStdU16String(std::u16string(name.view())));
  }
  return text;
}

QStringList EntityLines(const QString& text) {
  QStringList lines = text.split(kLineMark);
  // Each line starts with the mark, so the split yields an empty first piece.
  lines.removeAll(QString());
  return lines;
}

bool ChoiceValid(const std::vector<int32_t>& rows, LONG count) {
  if (rows.empty()) return false;
  for (int32_t row : rows)
    if (row < 0 || row >= count) return false;
  return true;
}

bool IsOwnCommand(unsigned id) {
  // The range also holds ids without a case in CommandEnabled, such as 32823; those are owned but
  // stay disabled.
  return (id >= 32821 && id <= 32830) || id == kCreateClustersMenu || id == kPrint || id == kPrintMenu ||
         id == kSave || id == kSaveMenu || id == kCopy;
}

bool CommandEnabled(unsigned id, const CommandFacts& f) {
  const bool output = f.clusterState == ClusteringAvail && f.entityTypes && f.tabEntities > 0;
  switch (id) {
    case kRefresh: return f.hasSearch && !f.selected;
    case kCreateClusters:
    case kCreateClustersMenu:
      return (f.clusterState == NotClustered && !f.selected) || (f.clusterState == ClusteringAvail && f.selected);
    case kCancelSelection:
    case kBack: return f.selected;
    case kPrint:
    case kPrintMenu:
    case kSave:
    case kSaveMenu:
    case kCopy: return output;
    default: return false;
  }
}

UINT ClusterCommandCaption(const CommandFacts& f) {
  return f.clusterState == NotClustered && !f.selected ? kCreateClustersText : kCreateSubClustersText;
}

} // namespace zentity
