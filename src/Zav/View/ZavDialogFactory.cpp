/*
 * Turns the frame ids named in the layouts into live widgets and takes those widgets down again.
 * CreateFrame checks an id against two tables, one of panes and one of splitters, and then tries
 * the shared header, a splitter, a built pane and at last a placeholder. The hit list and the text
 * pane get their export callbacks wired in before they are handed out. The caller receives a plain
 * pointer and gives the widget back through DestroyFrame, except for the header, which the
 * destructor lets go of.
 */
#include "View/ZavDialogFactory.h"

#include "Attachments/DlgAttachment.h"
#include "FrameLayouts/ZavSplitters.h"
#include "HitList/DlgList.h"
#include "HitList/Control/HitListSettings.h"
#include "HitList/Shared/ListDialog/ZavTrefferListeDlg.h"
#include "Message/DlgText.h"
#include "Panes/ZavDialogBase.h"
#include "PdfViewer/DlgPdfViewer.h"
#include "SearchCenter/DlgSearchCenter.h"
#include "SearchCenter/DlgSearchSettings.h"
#include "SearchCenter/DlgSourceSelection.h"
#include "SearchCenter/Expert/DlgExpertSearch.h"
#include "SearchCenter/Expert/ExpertFormRow.h"
#include "SearchCenter/SearchTermInput.h"
#include "SearchPanes/DlgEntity.h"
#include "SearchPanes/DlgExternSearch.h"
#include "SearchPanes/DlgFieldGroups.h"
#include "SearchPanes/DlgFieldGroupsArt.h"
#include "SearchPanes/DlgFieldGroupsSearchCenter.h"
#include "SearchPanes/DlgGeocodingTreffer.h"
#include "SearchPanes/DlgExtraFeatures.h"
#include "SearchPanes/DlgSimilarImageParameterPane.h"
#include "SearchPanes/DlgSimilarTreffer.h"
#include "SearchPanes/DlgStatistics.h"
#include "SearchPanes/DlgVisualisation.h"
#include "StartPage/DlgStart.h"
#include "StartPage/DlgStartProducts.h"
#include "StartPage/DlgStartTopItems.h"
#include "StartPage/DlgStartZavInfo.h"
#include "Send/ZorbExportRunner.h"
#include "app/bridges/SearchThreadWork.h"
#include "app/startup/ZavApp.h"
#include "StartPage/DlgIEFrame.h"
#include "StartPage/DlgWebView2Frame.h"
#include "View/AppWebStartPageHost.h"
#include "View/LyrPlanExportHook.h"
#include "TabStrip/DlgHeader.h"
#include "uikit/MessageBox.h"
#include "FrameManager/FrameIds.h"

#include <memory>
#include <new>

namespace {


// Pane kinds by frame id (the dialog template ids).
struct PaneKind {
  // A row makes an id known even when BuiltPane has no case for it; the class name is then handed
  // to the placeholder.
  int frameId;
  const char* className;
};
// PaneClassOf returns the first match, so a second row with the same id would not be reached. A
// pane added to BuiltPane needs a row here as well, because CreateFrame turns down ids that Knows
// cannot find.
constexpr PaneKind kPanes[] = {
    {FrameId::kStart, "CDlgStart"},           {FrameId::kHeader, "CDlgHeader"},         {FrameId::kSearchCenter, "CDlgSearchCenter"},
    {FrameId::kExpertSearch, "CDlgExpertSearch"},    {FrameId::kSourceSelection, "CDlgSourceSelection"}, {FrameId::kVisualisation, "CDlgVisualisation"},
    {FrameId::kList, "CDlgList"},            {FrameId::kText, "CDlgText"},           {FrameId::kStatistics, "CDlgStatistics"},
    {FrameId::kAttachment, "CDlgAttachment"},      {FrameId::kEntity, "CDlgEntity"},         {FrameId::kExtraFeatures, "CDlgExtraFeatures"},
    {FrameId::kSearchSettings, "CDlgSearchSettings"},  {FrameId::kImageParameter, "CDlgSimilarImageParameter"}, {FrameId::kGeocodingTreffer, "CDlgGeocodingTreffer"},
    {FrameId::kSimilarTreffer, "CDlgSimilarTreffer"},  {FrameId::kPdfViewer, "CDlgPdfViewer"},      {FrameId::kStartProducts, "CDlgStartProducts"},
    {FrameId::kStartZavInfo, "CDlgStartZavInfo"},    {FrameId::kStartTopItems, "CDlgStartTopItemsContainer"}, {FrameId::kFieldGroups, "CDlgFieldGroups"},
    {FrameId::kFieldGroupsArt, "CDlgFieldGroupsArt"},  {FrameId::kFieldGroupsSearchCenter, "CDlgFieldGroupsSearchCenter"}, {FrameId::kExternSearch, "CDlgExternSearch"},
    {FrameId::kIEFrame, "CDlgIEFrame"},        {FrameId::kWebView2Frame, "CDlgWebView2Frame"}};

// The application's search threads, which logout and the program's end wait
// for; a thread of its own outside the application.
BackgroundStarter ZorbExportStarter() {
  // The application is looked up when the work starts, not when the starter is made, so a runner
  // built early still takes the right path later.
  return [](std::function<void()> body) {
    if (!theAppPtr()) return StartBackgroundWork(std::move(body));
    return RunOnSearchThread(std::move(body), u"ZorbExport");
  };
}

// These ids exist for Knows; CreateZavSplitter does the building. Should it return null for one of
// them, CreateFrame goes on to a placeholder with an empty class name, since splitters have no row
// in kPanes.
constexpr int kSplitters[] = {FrameId::kSplSearchSettings, FrameId::kSplExtraFeatures, FrameId::kSplStatsUndSImgParam, FrameId::kSplMessageGeocodingSDoc, FrameId::kSplGeocodingSimilarDoc, FrameId::kSplPdfViewer, FrameId::kSplRoot, FrameId::kSplRecherche, FrameId::kSplSearchResult, FrameId::kSplExtendedSearch, FrameId::kSplListeUndText, FrameId::kSplSearchCenter, FrameId::kSplMessage, FrameId::kSplVisualisationUndEntity, FrameId::kSplStatsUndListe,
                              FrameId::kSplFieldGroups, FrameId::kSplFieldGroupsArtSC, FrameId::kSplMetasearch, FrameId::kSplStartPage, FrameId::kSplStartUnused1, FrameId::kSplStartUnused2, FrameId::kSplStartUnused3};

// The main program's hit list hands its selection to the editorial program:
// tasks and pictures as files in its import folder, other hits through the
// server's export service in the command's kind, all on a worker while the
// list goes on answering.
std::unique_ptr<CDlgList> MainHitList() {
  auto list = std::make_unique<CDlgList>();
  // The callbacks below are stored in this dialog and capture its plain pointer, so they do not
  // keep it alive.
  CZavTrefferListeDlg* dialog = &list->ListDialog();
  // The dialog is the parent and deletes the runner, which is why this plain new has no matching
  // delete.
  auto* runner = new CZorbExportRunner(dialog, ZorbExportStarter());
  // The selected hits go to the broadcaster's plan page.
  dialog->lyrPlanExport = [dialog](const std::vector<CComPtr<IZavTreffer>>& hits) { OpenLyrPlanExport(dialog, hits); };
  // The unnamed flag is ignored and the settings get false in its place, unlike in the text pane.
  // The mode is cast unchecked, so it has to be a value of ZorbExportKind.
  dialog->zorbExport = [dialog, runner](const std::vector<CComPtr<IZavTreffer>>& held, bool, int mode) {
    // The runner is the list's child: the list is there when its answer is.
    return runner->Start(dialog->Connection(), held,
                         ZorbExportSettings::FromProgram(HitListSettings().IsKiv(), false, QString()),
                         static_cast<ZorbExportKind>(mode), [dialog, held](const ZorbExportOutcome& outcome) {
                           // The captured copy of held keeps the hits referenced until the answer
                           // comes. The follow-up covers the whole selection or nothing: one error
                           // among five hits skips it for all five.
                           if (outcome.done && outcome.errors.isEmpty()) dialog->AfterZorbHandOver(held);
                         });
  };
  return list;
}

// The full-text pane hands its hit over the same way.
std::unique_ptr<CDlgText> MainTextPane() {
  auto pane = std::make_unique<CDlgText>();
  auto* runner = new CZorbExportRunner(pane.get(), ZorbExportStarter());
  // The callback gets a plain pointer because the unique_ptr is moved out to the caller when this
  // function returns.
  CDlgText* text = pane.get();
  pane->zorbExport = [runner, text](IZavTreffer* hit, int kind, bool monitoring) {
    CZavApp* app = theAppPtr();
    // Both are tested before the hit is referenced; false tells the pane that nothing was started.
    if (!app || !hit) return false;
    // The pane passes a borrowed pointer. This reference, copied into the answer's callback, keeps
    // the hit alive while the worker runs.
    CComPtr<IZavTreffer> held(hit);
    // The runner is the pane's child: the pane is there when its answer is.
    return runner->Start(app->Connection(), {held},
                         ZorbExportSettings::FromProgram(HitListSettings().IsKiv(), monitoring, QString()),
                         static_cast<ZorbExportKind>(kind), [text, held, kind](const ZorbExportOutcome& outcome) {
                           // Only the plain hand-over ("Übernehmen in ZORB") deletes from the inbox.
                           if (kind == ZEKAdd && outcome.done && outcome.errors.isEmpty()) text->AfterZorbHandOver(held);
                         });
  };
  return pane;
}

// A pane of a built class, or null for the kinds that come with later areas.
std::unique_ptr<CZavDialogBase> BuiltPane(int frameId) {
  // Most labels come from the pane classes themselves, so two classes with the same id fail to
  // compile as duplicate cases. The header has no case because CreateFrame answers for it earlier.
  // The list and the text go through their own functions, since a bare object would lack the
  // export callbacks.
  switch (frameId) {
    case FrameId::kStart: return std::make_unique<CDlgStart>();
    case CDlgSearchCenter::kFrameId: return std::make_unique<CDlgSearchCenter>();
    case CDlgSearchSettings::kFrameId: return std::make_unique<CDlgSearchSettings>();
    case CDlgSourceSelection::kFrameId: return std::make_unique<CDlgSourceSelection>();
    case CDlgExpertSearch::kFrameId: return std::make_unique<CDlgExpertSearch>();
    case CDlgList::kFrameId: return MainHitList();
    case FrameId::kStartProducts: return std::make_unique<CDlgStartProducts>();
    case FrameId::kStartZavInfo: return std::make_unique<CDlgStartZavInfo>();
    case FrameId::kStartTopItems: return std::make_unique<CDlgStartTopItemsContainer>();
    case CDlgPdfViewer::kFrameId: return std::make_unique<CDlgPdfViewer>();
    case CDlgText::kFrameId: return MainTextPane();
    case CDlgStatistics::kFrameId: return std::make_unique<CDlgStatistics>();
    case CDlgVisualisation::kFrameId: return std::make_unique<CDlgVisualisation>();
    case CDlgExtraFeatures::kFrameId: return std::make_unique<CDlgExtraFeatures>();
    case CDlgEntity::kFrameId: return std::make_unique<CDlgEntity>();
    case CDlgSimilarTreffer::kFrameId: return std::make_unique<CDlgSimilarTreffer>();
    case CDlgGeocodingTreffer::kFrameId: return std::make_unique<CDlgGeocodingTreffer>();
    case CDlgSimilarImageParameterPane::kFrameId: return std::make_unique<CDlgSimilarImageParameterPane>();
    case CDlgExternSearch::kFrameId: return std::make_unique<CDlgExternSearch>();
    // The pane is given a Make function to call instead of a finished object; the search center's
    // variant below gets that of another class.
    case CDlgFieldGroups::kFrameId: return std::make_unique<CDlgFieldGroups>(&CExpertFormRow::Make);
    case CDlgFieldGroupsArt::kFrameId: return std::make_unique<CDlgFieldGroupsArt>();
    case CDlgFieldGroupsSearchCenter::kFrameId: return std::make_unique<CDlgFieldGroupsSearchCenter>(&CSearchTermInput::Make);
    case CDlgAttachment::kFrameId: return std::make_unique<CDlgAttachment>();
    case CDlgWebView2Frame::kFrameId: return std::make_unique<CDlgWebView2Frame>(&AppWebStartPageHost());
    case CDlgIEFrame::kFrameId: return std::make_unique<CDlgIEFrame>(&AppWebStartPageHost());
    default: return nullptr;
  }
}

} // namespace

// No header is made here; the flag notes that this factory has to release it at its end.
CZavDialogFactory::CZavDialogFactory() : m_holdsHeader(true) {}

CZavDialogFactory::~CZavDialogFactory() {
  // ExistingInstance is asked first so that a factory that ends without a header does not cause
  // one to be made just to be released.
  if (m_holdsHeader && CDlgHeader::ExistingInstance()) CDlgHeader::ReleaseInstance();
}

// The empty answer doubles as the sign for "not a pane", which Knows relies on, so no row in
// kPanes may have an empty class name.
QString CZavDialogFactory::PaneClassOf(int frameId) {
  for (const PaneKind& kind : kPanes)
    if (kind.frameId == frameId) return QString::fromLatin1(kind.className);
  return {};
}

bool CZavDialogFactory::Knows(int frameId) {
  return !PaneClassOf(frameId).isEmpty() || std::find(std::begin(kSplitters), std::end(kSplitters), frameId) !=
                                                std::end(kSplitters);
}

// Null means an unknown id or a lack of memory. Otherwise the caller gets a plain pointer and has
// to return it through DestroyFrame with the same id.
QWidget* CZavDialogFactory::CreateFrame(int frameId) {
  if (!Knows(frameId)) return nullptr;
  if (frameId == FrameId::kHeader) return CDlgHeader::GetInstance(); // one header for every layout
  try {
    // A null from CreateZavSplitter means that the id is no splitter, and the search goes on with
    // the panes.
    if (CZavSplitterBase* splitter = CreateZavSplitter(frameId)) return splitter;
    // The unique_ptr frees the pane if its construction or wiring throws; release gives up
    // ownership once it is complete.
    if (std::unique_ptr<CZavDialogBase> pane = BuiltPane(frameId)) return pane.release();
    return std::make_unique<CDlgPlaceholder>(frameId, PaneClassOf(frameId)).release();
  } catch (const std::bad_alloc&) {
    // Other exceptions than a failed allocation pass through to the caller.
    return nullptr;
  }
}

void CZavDialogFactory::DestroyFrame(QWidget* object, int frameId) {
  // The header is shared, so deleting it with one layout would leave the others with a dead
  // pointer. Objects under unknown ids did not come from this factory and are left alone.
  if (!object || frameId == FrameId::kHeader || !Knows(frameId)) return;
  // Closing first lets the pane handle its close event while it is still a whole object. The
  // delete that follows is immediate, so this must not be called from one of the object's own
  // handlers.
  object->close();
  delete object;
}
