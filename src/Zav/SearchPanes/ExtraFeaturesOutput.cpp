/*
 * Turns a tab of the extra features into a clipboard copy, a saved file or a print job. All three
 * find the tab's view through ViewOfTab and its text through DescriptionOf, then leave the drawing
 * and writing to the shared visualisation helpers. FillOutputOptions offers tabs by caption, and
 * Save and PrintJob turn the chosen caption back into a tab index, so captions are the link
 * between the two steps. Entity tabs take their own path, since their list is itself the view and
 * they print as text.
 */
#include "SearchPanes/ExtraFeaturesOutput.h"

#include "Controls/dialogs/EFXTPTabControl.h"
#include "Output/OutputOptions.h"
#include "Output/OutputTarget.h"
#include "SearchPanes/EntityControlRules.h"
#include "SearchPanes/EntityPrintJob.h"
#include "SearchPanes/ExtraFeaturesControlDlg.h"
#include "SearchPanes/Related/EntityListDlg.h"
#include "SearchPanes/VisualisationControlDlg.h"
#include "SearchPanes/VisualisationCopyData.h"
#include "SearchPanes/VisualisationExport.h"
#include "SearchPanes/VisualisationOutputOffer.h"
#include "SearchPanes/VisualisationPrintJob.h"
#include "SearchPanes/VisualisationRules.h"
#include "SearchPanes/VisualisationSave.h"
#include "Visualisation/GenericVisualisationWnd.h"
#include "Visualisation/VisualisationTypes.h"

#include <QClipboard>
#include <QGuiApplication>

namespace ef = extrafeatures;

namespace efout {
namespace {

// An index outside the tabs gives null, which the callers test for.
QWidget* PageOf(const CZavExtraFeaturesControlDlg& control, int tab) {
  return tab >= 0 && tab < control.Tabs()->count() ? control.Tabs()->widget(tab) : nullptr;
}

QString CaptionOf(const CZavExtraFeaturesControlDlg& control, int tab) { return control.Tabs()->tabText(tab); }

bool IsEntityTab(int tab) { return tab == ef::kPersons || tab == ef::kLocations; }

// The first tab with the caption wins, so two tabs with equal captions could not be told apart
// here; -1 means no tab has it.
int TabNamed(const CZavExtraFeaturesControlDlg& control, const QString& caption) {
  for (int tab = 0; tab < control.Tabs()->count(); ++tab)
    if (CaptionOf(control, tab) == caption) return tab;
  return -1;
}

bool HasSomethingToShow(IGenericVisualisationWnd* view) {
  // A view whose window is missing or has no width is not offered, whatever its data state.
  if (!view || !view->m_pWnd || view->m_pWnd->width() <= 0) return false;
  try {
    return view->GetDataState() == zvis::kReady;
  } catch (const _com_error&) {
    return false; // a search that cannot be read offers nothing
  }
}

} // namespace

IGenericVisualisationWnd* ViewOfTab(const CZavExtraFeaturesControlDlg& control, int tab) {
  if (IsEntityTab(tab)) return control.EntityList(tab);
  QWidget* page = PageOf(control, tab);
  if (!page || tab == ef::kHitsPerSource || tab == ef::kPicture || tab == ef::kSimilar) return nullptr;
  // The page may be the dialog itself or a wrapper around it. findChild looks only at descendants,
  // so the page is tried first.
  auto* dialog = qobject_cast<CZavVisualisationControlDlg*>(page);
  if (!dialog) dialog = page->findChild<CZavVisualisationControlDlg*>();
  return dialog ? dialog->CurrentView() : nullptr;
}

QString DescriptionOf(const CZavExtraFeaturesControlDlg& control, int tab) {
  switch (tab) {
    case ef::kCluster: return zvisexp::BuildVisualisationText(control.GetClusterSuche(), zvisexp::kClusterForm);
    case ef::kTimeDistribution: return zvisexp::BuildVisualisationText(control.GetTimeDistSuche(), zvisexp::kTimeForm);
    case ef::kPersons:
    // The list's own type decides between persons and locations, as both tabs read the same entity
    // search.
    case ef::kLocations: return zentity::EntityText(control.GetEntitySuche(), control.EntityList(tab)->Type());
    default: return {};
  }
}

std::unique_ptr<QMimeData> CopyOfTab(const CZavExtraFeaturesControlDlg& control, int tab) {
  QWidget* page = PageOf(control, tab);
  if (!page) return nullptr;
  if (IGenericVisualisationWnd* view = ViewOfTab(control, tab)) {
    if (!view->m_pWnd || view->m_pWnd->width() <= 0 || view->m_pWnd->height() <= 0) return nullptr;
    // The description is read here, before the clipboard is touched, so a failed read leaves the
    // old clipboard content in place.
    return zvisexp::LazyCopyOfView(*view, view->m_pWnd->size(), CaptionOf(control, tab), DescriptionOf(control, tab));
  }
  // Reached by tabs without a view. Only the similar documents still have something to copy, a
  // grab of the whole page.
  if (tab != ef::kSimilar || page->width() <= 0 || page->height() <= 0) return nullptr;
  // The similar documents have no description: their picture goes alone.
  auto data = std::make_unique<QMimeData>();
  data->setData(QStringLiteral("image/png"), zvisexp::EncodePng(page->grab().toImage()));
  return data;
}

bool CopyToClipboard(const CZavExtraFeaturesControlDlg& control) {
  std::unique_ptr<QMimeData> data = CopyOfTab(control, control.GetActiveTab());
  if (!data) return false;
  // The clipboard takes ownership of the data, hence the release.
  QGuiApplication::clipboard()->setMimeData(data.release());
  return true;
}

QStringList OfferedTabs(const CZavExtraFeaturesControlDlg& control) {
  QStringList offered;
  // The order of this list is the order of the offer, and its first entry is the fallback choice
  // in FillOutputOptions.
  for (int tab : {ef::kCluster, ef::kTimeDistribution, ef::kPersons, ef::kLocations})
    if (control.IsTabEnabled(tab) && HasSomethingToShow(ViewOfTab(control, tab))) offered << CaptionOf(control, tab);
  return offered;
}

void FillOutputOptions(const CZavExtraFeaturesControlDlg& control, COutputOptions& options, bool printing) {
  options.visTypes.clear();
  options.visSizes.clear();
  const QStringList offered = OfferedTabs(control);
  const QString current = CaptionOf(control, control.GetActiveTab());
  // If the similar documents are shown while persons and locations are offered, persons is chosen.
  // With nothing offered the shown tab's caption stays, so the options still name a tab.
  options.VisType = CString((offered.contains(current) || offered.isEmpty() ? current : offered.front()).toStdU16String());
  for (const QString& caption : offered) {
    const int tab = TabNamed(control, caption);
    options.visTypes.push_back(CString(caption.toStdU16String()));
    const IGenericVisualisationWnd* view = ViewOfTab(control, tab);
    const QSize size = view && view->m_pWnd ? view->m_pWnd->size() : QSize();
    // A list is saved as it stands, a chart at three widths.
    const int kind = IsEntityTab(tab) ? static_cast<int>(VisTab::ClusterList) : static_cast<int>(VisTab::Landscape);
    // visTypes and visSizes run in parallel, one entry per offered tab. Printing needs no sizes
    // but still adds an empty entry, so the indices keep matching.
    options.visSizes.push_back(printing ? std::vector<std::pair<int, int>>{} : PictureSizesFor(kind, size));
  }
}

int Save(const CZavExtraFeaturesControlDlg& control, COutputTarget& target) {
  COutputOptions& options = target.Options();
  int tab = TabNamed(control, QString::fromStdU16String(options.VisType.str()));
  // A caption that fits no tab falls back to the tab shown; PrintJob does the same.
  if (tab < 0) tab = control.GetActiveTab();
  IGenericVisualisationWnd* view = ViewOfTab(control, tab);
  const QSize size = view && view->m_pWnd ? view->m_pWnd->size() : QSize();
  // The description is read from the search only when text was asked for, so saving a picture
  // alone cannot fail on it.
  return zvisexp::SaveViewAs(target, view, size, options.VisText ? DescriptionOf(control, tab) : QString());
}

std::shared_ptr<IPrintable> PrintJob(const CZavExtraFeaturesControlDlg& control, const COutputOptions& options) {
  int tab = TabNamed(control, QString::fromStdU16String(options.VisType.str()));
  if (tab < 0) tab = control.GetActiveTab();
  const QStringList lines = zentity::EntityLines(DescriptionOf(control, tab));
  // The entities are printed as their lines: a list has no picture worth a page.
  if (IsEntityTab(tab)) return lines.isEmpty() ? nullptr : std::make_shared<CEntityPrintJob>(lines);
  IGenericVisualisationWnd* view = ViewOfTab(control, tab);
  if (!view) return nullptr;
  const bool time = tab == ef::kTimeDistribution;
  std::optional<CVisualisationPrintItem> item = RecordVisualisationItem(*view, time);
  // No recorded picture means no job, even if there are description lines.
  if (!item) return nullptr;
  std::vector<CVisualisationPrintItem> items;
  items.push_back(std::move(*item));
  // The job takes cluster lines and time lines in separate lists; the one that does not apply
  // stays empty.
  return std::make_shared<CVisualisationPrintJob>(std::move(items), time ? QStringList{} : lines,
                                                  time ? lines : QStringList{});
}

} // namespace efout

// The namespace is needed: an unqualified name would find this member instead of the free
// function.
bool CZavExtraFeaturesControlDlg::CopyToClipboard() const { return efout::CopyToClipboard(*this); }

