#pragma once
// Copy, save and print of the extra-features tabs. A tab's view is its
// entity list, or the view shown by the visualisation dialog its page holds;
// its description is the clusters' or the time slices' text, or the
// entities' lines. The copy, the BMP picture with its text file and the
// printout are the visualisation pane's own (one way of copying, saving
// and printing a view for the whole program).
#include <QMimeData>
#include <QString>
#include <QStringList>

#include <memory>

class CZavExtraFeaturesControlDlg;
class COutputTarget;
class IGenericVisualisationWnd;
class IPrintable;
struct COutputOptions;

namespace efout {

// Null for a tab without a view (hits per source, picture properties).
IGenericVisualisationWnd* ViewOfTab(const CZavExtraFeaturesControlDlg& control, int tab);
// The description text of a tab in the program's markup: clusters, time
// slices, persons or locations; empty for the others. A failed read of the
// search throws _com_error.
QString DescriptionOf(const CZavExtraFeaturesControlDlg& control, int tab);
// The tab's copy: its picture as PNG and SVG and, with a description, that
// text and the RTF holding picture and text; the similar documents give
// their picture alone. Null with nothing to copy.
std::unique_ptr<QMimeData> CopyOfTab(const CZavExtraFeaturesControlDlg& control, int tab);
bool CopyToClipboard(const CZavExtraFeaturesControlDlg& control);
// The tabs whose view has something to show, by caption.
QStringList OfferedTabs(const CZavExtraFeaturesControlDlg& control);
// The options pane's offer: those tabs, the one shown chosen when offered,
// and when saving their picture widths (1600, 1024, 640; a list at its own size).
void FillOutputOptions(const CZavExtraFeaturesControlDlg& control, COutputOptions& options, bool printing);
// Saves the tab the options name (VisType); the tab shown when none does.
int Save(const CZavExtraFeaturesControlDlg& control, COutputTarget& target);
// The printout of the tab the options name: the view's picture with its
// description, the entities' lines alone; null with nothing to print.
std::shared_ptr<IPrintable> PrintJob(const CZavExtraFeaturesControlDlg& control, const COutputOptions& options);

} // namespace efout
