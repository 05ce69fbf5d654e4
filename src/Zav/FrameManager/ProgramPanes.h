#pragma once
// What the frame framework asks of the program's panes that later areas
// build (search center, hit list, message text, statistics, visualisation,
// extra features, entities, attachments, PDF viewer …). Each pane class
// implements the interface of its kind beside its CFMDialogBase; the frame
// code finds the pane through the typed frame-set accessors and asks it
// through these interfaces, so it needs none of the pane classes.
#include "FrameManager/AppServices.h"
#include "FrameManager/TextLink.h"
#include "uikit/Geometry.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class CFMDialogBase;
class QWidget;

// The pane of an object as an interface, null when it is none.
template <class Interface, class Pane>
Interface* PaneAs(Pane* pane) {
  return dynamic_cast<Interface*>(pane);
}

// The hit list (CDlgList, frame 143).
class IListPane {
 public:
  virtual ~IListPane() = default;
  // The list's search, counted; null when it has none.
  virtual SearchRef GetSearch() = 0;
  virtual int GetRechercheType() = 0;
  virtual bool HasVisualisation() = 0;
  // Gives the list a search (null empties it); range is the selected hit
  // range of a chart step, -1, -1 otherwise.
  virtual void SetSuche(IUnknown* search, IUnknown* previous, int kind, IUnknown* extra, const QString& title,
                        int rangeFirst = -1, int rangeLast = -1) = 0;
  virtual void SetListMode(int mode) = 0;
  // The caption describing what the list shows, asked with no search.
  virtual QString BuildCaption() = 0;
  virtual bool HasSearchFlag() = 0;
  virtual void ClearSearchFlag() = 0;
  virtual void RefreshStatus() = 0;
  virtual void SetTabNumber(int number) = 0;
  virtual int GetDisplayMode() = 0;
  virtual void SetDisplayMode(int mode) = 0;
  // The current list view (title, film or gallery) and the override that
  // takes precedence when the display mode is applied.
  virtual int GetListView() = 0;
  virtual void SetListViewOverride(int view) = 0;
  // The layout profile's presentation switch.
  virtual void SetProfilePresentation(bool on) = 0;
  // The tab shows again: the list tells the search center and the tab header what it holds.
  virtual void RetellSearchCenter() {}
  // Saves the list's search, with the template it ran with, as a search
  // template (the save dialog); false when nothing was saved.
  virtual bool SaveAsSearchTemplate() { return false; }
};

// The message text (CDlgText, frame 144).
class ITextPane {
 public:
  virtual ~ITextPane() = default;
  virtual bool HasTreffer() = 0;
  virtual void RefreshDisplay() = 0;
  virtual void LinkToListPresentation() = 0;
  // Shows a hit (IZavTreffer; null empties the pane; the pane takes its own
  // reference). The hit list passes (hit, true, 0, false, false); the
  // attachment pane keeps the other panes (keepPanes) and may force them.
  virtual void SetTreffer(IUnknown* hit, bool redraw, int viewerFlag, bool keepPanes, bool force) {
    (void)hit, (void)redraw, (void)viewerFlag, (void)keepPanes, (void)force;
  }
  // The hit shown (counted), null when none.
  virtual HitRef GetTreffer() { return {}; }
  // Shows one of the hit's picture attachments in the pane's attachment list (-2: the text again).
  virtual void ShowAttachment(int index) { (void)index; }
  // Shows a local file of an attachment in the pane's viewer.
  virtual void ShowFileInBrowser(const QString& path) { (void)path; }
  // Shows the hit that fetch gives (IZavTreffer, counted) without the
  // user-interface thread waiting on the server: fetch and the reading of
  // the text run on a worker, which posts the result to the pane's window
  // with the request's generation. Only the last request shows: one that a
  // newer request or SetTreffer overtook is dropped, and skips its fetch when
  // it has not started yet. keepPanes as for SetTreffer: the attachment pane
  // showing a hit of its picture chain keeps its own.
  virtual void ShowTrefferFetched(std::function<HitRef()> fetch, bool keepPanes = false) { (void)fetch, (void)keepPanes; }
};

// The hit list as the message display and the PDF viewer walk it.
class IListNavigation {
 public:
  virtual ~IListNavigation() = default;
  // The hit a move waited for and its row, once the hit's block is here.
  using MoveArrived = std::function<void(const HitRef& hit, int row)>;
  // Looks at (select false) or selects (true) the row offset rows away from
  // the focused row of the shown presentation (-1 the next article, +1 the
  // previous one); its row and, when the hit is loaded, the hit (counted);
  // false when there is no such row. A hit not loaded yet is never fetched
  // here: its block loads off the user-interface thread, and once it is here
  // the row is selected (with select) and arrived gets the hit and its row. A
  // list that went or turned to other hits meanwhile drops the move, and so
  // does a selecting move when the user moved the focus meanwhile. While a
  // selecting move waits, the next one counts from its row. waiting (when
  // given) tells whether the move waits for its hit: a row known to have no
  // hit answers a null hit without waiting.
  virtual bool MoveSelection(int offset, bool select, HitRef& hit, int& row, MoveArrived arrived = {},
                             bool* waiting = nullptr) {
    (void)offset, (void)select, (void)hit, (void)row, (void)arrived;
    if (waiting) *waiting = false;
    return false;
  }
  // Whether there is a row offset rows away from the focused row, from the
  // list's count and focus alone: a command-state refresh asks this and must
  // not wait for a hit from the server.
  virtual bool CanMoveSelection(int offset) {
    (void)offset;
    return false;
  }
};

// The search center (CDlgSearchCenter, frame 139).
class ISearchCenterPane {
 public:
  virtual ~ISearchCenterPane() = default;
  virtual bool CanCloseSearchInput() = 0;
  virtual void ShowCompact() = 0;
  // Returns the minimum size as it was; with lock the minimum becomes the
  // pane's maximum, without it the given size.
  virtual zui::Size ForceMinSizeToMax(bool lock, int width, int height) = 0;
  virtual int GetRechercheType() = 0;
  virtual void ReloadTemplates() = 0;
};

// The one-line search settings pane (CDlgSearchSettings, frame 853).
class ISearchSettingsPane {
 public:
  virtual ~ISearchSettingsPane() = default;
  // The hit count text of the link to the hit list.
  virtual void SetHitListText(const QString& text) = 0;
};

// The PDF viewer (CDlgPdfViewer, frame 927).
// A pane that brings itself up to date when its tab shows again (the main
// view asks it after swapping the tab's layout in).
class ITabSwitchPane {
 public:
  virtual ~ITabSwitchPane() = default;
  virtual void RefreshAfterTabSwitch() = 0;
};

class IPdfViewerPane {
 public:
  virtual ~IPdfViewerPane() = default;
  virtual bool IsDocumentOpen() = 0;
  // Shows a PDF attachment (the document's bytes) at a page (-1 the last);
  // render: fit the page; pdfChain: the PDF chain command is offered; name:
  // the attachment's identity, to pass over identical documents.
  virtual bool OpenPdf(const QByteArray& document, int attachmentIndex, int page, bool render, bool pdfChain,
                       const QString& name) {
    (void)document, (void)attachmentIndex, (void)page, (void)render, (void)pdfChain, (void)name;
    return false;
  }
  virtual bool ClosePdf() { return true; }
  // New hits arrived in the list: the next and previous hits with a PDF are looked for again.
  virtual void RefreshNavigation() {}
};

// A pane that follows the hit the message text shows: the extra features
// (frame 852), the similar hits (923) and the geocoded map (922). It gets
// the hit (IZavTreffer, null when none; it takes its own reference) and the
// text as shown, which the map does not need. The extra features implement
// it; the similar-hits and map panes come with a later round and are
// placeholders until then, which the text pane's call passes by.
class IRelatedTextPane {
 public:
  virtual ~IRelatedTextPane() = default;
  virtual void SetTreffer(IUnknown* hit, const QString& plainText) = 0;
};

// The attachment viewer (CDlgAttachment, frame 146).
class IAttachmentPane {
 public:
  virtual ~IAttachmentPane() = default;
  virtual void StoreSplitSize(int orientation) = 0;
  // The height (stacked) or width the pane takes in the message splitter:
  // the size the user left it at, else what its list needs.
  virtual int StoredExtent(bool stacked) {
    (void)stacked;
    return 0;
  }
  virtual void CloseAnimationThread() = 0;
  // The message text pane hands over every hit it shows (IZavTreffer; null:
  // none); true when what the pane shows changed.
  virtual bool SetTreffer(IUnknown* hit) {
    (void)hit;
    return false;
  }
  // The hit whose attachments the pane shows (counted), null when none.
  virtual HitRef GetAttachmentHit() { return {}; }
  // Shows attachment index of the pane's hit (-1 the last, -2 its layout
  // page), as the pane's own list of attachments would.
  virtual void ShowAttachmentOfHit(int index) { (void)index; }
  // Whether that hit's attachments are priced one by one (then the PDF
  // viewer walks neither its attachments nor the list).
  virtual bool AttachmentsPricedSeparately() { return false; }
  // The nearest PDF attachment of the hit before (direction -1) or after (+1)
  // an index; -1 when there is none or the attachments are priced one by one.
  virtual int FindPdfAttachment(int from, int direction) { (void)from, (void)direction; return -1; }
  // A PDF attachment's bytes and identity; false when it cannot be had or the
  // user cancelled its download. The window keeps running meanwhile: the
  // caller may be gone, or its document changed, when this returns.
  virtual bool GetPdfAttachment(int index, QByteArray& document, QString& name) {
    (void)index, (void)document, (void)name;
    return false;
  }
  // Every PDF attachment of the hit the user may read in full, in attachment
  // order with their indexes, but the one at skipIndex (the viewer has it).
  // They download off the user-interface thread behind a progress window
  // with Cancel; false when the user cancelled: documents then holds those
  // that had loaded by then.
  virtual bool LoadAllPdfAttachments(std::vector<std::pair<int, QByteArray>>& documents, int skipIndex) {
    (void)skipIndex;
    documents.clear();
    return true;
  }
};

// What the visualisation and extra-features panes share.
class IChartPane {
 public:
  virtual ~IChartPane() = default;
  virtual void RefreshPresentation() = 0;
  virtual int GetDisplayValue() = 0;
  virtual void SetDisplayValue(int value) = 0;
  virtual void SetSuche(IUnknown* search, IUnknown* parent, int mode, const std::array<int, 4>& values) = 0;
  virtual void SetClusterParent(IUnknown* search, IUnknown* parent) = 0;
  // count new hits arrived in the list's search; activeTab: that list is the shown tab's.
  virtual void OnNewTreffer(IUnknown* search, int count, bool activeTab) { (void)search, (void)count, (void)activeTab; }
};

// The visualisation (CDlgVisualisation, frame 142).
class IVisualisationPane : public virtual IChartPane {
 public:
  virtual void Refresh() = 0;
};

// The extra features (CDlgExtraFeatures, frame 852).
class IExtraFeaturesPane : public virtual IChartPane {
 public:
  // Width fixed at the current width; with lock the height too (at least
  // 20), without it between 20 and 10000.
  virtual void SetHeightLock(bool lock) = 0;
  virtual void FixSizeLimits() = 0;
  virtual void SetEntityState(const QVariant& state) = 0;
  virtual void RebuildStatistics() = 0;
  virtual QWidget* GetTabControl() = 0;
  virtual int GetFirstTabValue() = 0;
  virtual bool HasHint() = 0;
  // A search of the tab starts: the pane's busy animation plays; the search
  // ended: it stops a few seconds later (the pane's tabs fill meanwhile).
  virtual void StartAnimation() {}
  virtual void StopAnimationLater() {}
  // Whether the list's search has sources that deliver pictures: the
  // picture-properties tab is offered only then.
  virtual void EnablePictureProperties(bool enabled) { (void)enabled; }
};

// The hit statistics (CDlgStatistics, frame 145).
class IStatisticsPane {
 public:
  virtual ~IStatisticsPane() = default;
  virtual bool HasContent() = 0;
  virtual void SetSuche(IUnknown* search) = 0;
  virtual void Rebuild() = 0;
  // The hit list's search (IZavSuche), the root of its statistics (null:
  // the search itself) and the history kind under which the list got it.
  virtual void SetListSuche(IUnknown* search, IUnknown* root, int kind) { (void)root, (void)kind; SetSuche(search); }
};

// The entities (CDlgEntity, frame 698).
class IEntityPane {
 public:
  virtual ~IEntityPane() = default;
  virtual void RefreshPresentation() = 0;
  virtual void SetEntityState(const QVariant& state) = 0;
  virtual int GetSelectedPage() = 0;
  virtual void SelectPage(int index) = 0;
  // What the visualisation passes on, so the entities follow its search:
  // the list's search (IZavSuche) with the one it was made from and the
  // history kind; a change or new hits of a search; whether the cluster
  // views are off screen; a new result is coming (the search is kept).
  virtual void SetSuche(IUnknown* search, IUnknown* second, int kind) { (void)search, (void)second, (void)kind; }
  virtual void OnSearchChanged(IUnknown* search) { (void)search; }
  virtual void OnNewTreffer(IUnknown* search, int count) { (void)search, (void)count; }
  virtual void SetClusterViewsHidden(bool hidden) { (void)hidden; }
  virtual void BeginRefresh(bool keepSelection) { (void)keepSelection; }
  // The width of its control dialog, which the title over the visualisation
  // keeps free (0: none).
  virtual int ControlDialogWidth() { return 0; }
};

// Panes that only answer whether they have something to offer: the
// similar-image parameters (921) and the external search (1022).
class IAvailabilityPane {
 public:
  virtual ~IAvailabilityPane() = default;
  virtual bool IsAvailable() = 0;
};

// The picture-properties pane (frame 921) as the hit list tells it of every
// search it gets (IZavSuche) and, for a filter's result, the unfiltered
// search the filter ran on (null otherwise).
class IImageParameterPane {
 public:
  virtual ~IImageParameterPane() = default;
  virtual void SetSuche(IUnknown* search, IUnknown* sourceSearch) = 0;
  // Whether the list's search has sources that deliver pictures; without, the pane is not offered.
  virtual void SetPicturesAvailable(bool available) { (void)available; }
};

// The external search (CDlgExternSearch, frame 1022) as the hit list tells
// it of every search it gets (IZavSuche; null: none).
class IExternSearchPane {
 public:
  virtual ~IExternSearchPane() = default;
  virtual void UpdateLabel(IUnknown* search) = 0;
};

// The field-group search center (CDlgFieldGroupsSearchCenter, frame 993).
class IFieldGroupSearchCenterPane {
 public:
  virtual ~IFieldGroupSearchCenterPane() = default;
  virtual void FreeSuche() = 0;
  // The tab's first search again: the field pane out of its compact line,
  // a form's list collapsed until the form is searched.
  virtual void ResetRecherche(bool refillNames) = 0;
  // The session of the tab's search was lost and repaired: the shown search
  // runs again in the repaired session.
  virtual void RepeatLostSearch() {}
};

// The field pane of the field-group tab (CDlgFieldGroups, frame 991).
class IFieldGroupsPane {
 public:
  virtual ~IFieldGroupsPane() = default;
  // Offers its frame the heights it may take again (after the window's size changed).
  virtual void RequestHeights() = 0;
};

// ----- what the main view asks of the panes (defaults answer as a pane
// that does not take part) -----

// A pane that writes its part of a save or print run (hit list, message,
// visualisation, extra features, entities).
struct COutputOptions;
class IPrintable;

class IOutputPane {
 public:
  virtual ~IOutputPane() = default;
  // What the pane prints of the part (one bit of the output parts) with the
  // job's options; null when it prints nothing.
  virtual std::shared_ptr<IPrintable> GetPrintJob(DWORD part, const COutputOptions& options) {
    (void)part, (void)options;
    return nullptr;
  }
  // The edition's direct print of the pane (the Kiv edition prints messages
  // as the service's HTML pages), in two steps. The gathering runs on a
  // worker, since it reads the hits' texts, which may wait on the server; it
  // should end soon once stop is set. It gives the step that makes the
  // printout on the user-interface thread (null: nothing to print). An
  // empty gathering: the pane prints nothing that way.
  using DirectPrintMaker = std::function<std::shared_ptr<IPrintable>()>;
  using DirectPrintGather = std::function<DirectPrintMaker(const std::atomic<bool>& stop)>;
  virtual DirectPrintGather GetDirectPrintGather(const COutputOptions& options, int copies) {
    (void)options, (void)copies;
    return {};
  }
  // Readies what the run's parts (bits of the output parts) need before the
  // run writes or prints them, without waiting: a list loads the hits it
  // has no rows for yet on a worker. ready(true) runs on this thread once
  // done (at once when nothing is missing); ready(false), posted, when it
  // was cancelled, failed, or the pane went meanwhile.
  virtual void PrepareOutput(DWORD parts, const COutputOptions& options, std::function<void(bool ready)> ready) {
    (void)parts, (void)options;
    ready(true);
  }
  // Cancels the preparation under way (the run's Cancel): its ready(false) follows.
  virtual void CancelOutputPreparation() {}
  // The file name a save of the part proposes; empty when the pane proposes none.
  virtual QString ProposedFileName(DWORD part) { (void)part; return {}; }
  // Adds what the pane offers to the parts of the run; false when it has nothing.
  virtual bool AddOutputParts(DWORD& parts) { (void)parts; return false; }
  // Adds what the options pane lists of the pane's parts to the offer (hit
  // counts, selections, picture types and sizes); printing: no files are written.
  virtual void AddOutputOffer(COutputOptions& offer, bool printing) { (void)offer, (void)printing; }
  // Writes the part (one bit of the output parts) to the file; 0 and 1 are success.
  virtual int WriteOutput(DWORD part, const QString& path) { (void)part; (void)path; return -1; }
  // The same with the run's whole choice (which hits, attachment kinds, page breaks).
  virtual int WriteOutputRun(DWORD part, const QString& path, const COutputOptions& run) {
    (void)run;
    return WriteOutput(part, path);
  }
  // True when the pane cannot write to this file (it tells the user why).
  virtual bool RefusesOutputPath(const QString& path) { (void)path; return false; }
};

// The search center as the main view drives it when it opens a tab.
class ISearchCenterTabPane {
 public:
  virtual ~ISearchCenterTabPane() = default;
  virtual bool InitForTab(int type, int number, bool reinitialise) { (void)type; (void)number; (void)reinitialise; return true; }
  virtual void ShowFull() {}
  virtual QString GetKostenstelle() { return {}; }
  virtual int GetTabNumber() { return -1; }
  virtual void SetSearchTermLines(int lines) { (void)lines; }
  // Runs a search for a text: found gets the search (counted; null when
  // none ran), later when the expert pane composes the term on a worker
  // first, and never when the pane went or refused the term (it said why).
  using TextSearchFound = std::function<void(const SearchRef& search)>;
  virtual void RunTextSearch(const QString& text, TextSearchFound found) { (void)text; if (found) found({}); }
  virtual void SetSearchTemplate(IUnknown* searchTemplate) { (void)searchTemplate; }
  virtual bool SelectTemplateEntry(const QString& first, const QString& second) { (void)first; (void)second; return false; }
  virtual void StartSearch() {}
  // The session of a tab whose list shows a search the center did not run (the inbox's storage).
  virtual void SetTabRecherche(IUnknown* recherche) { (void)recherche; }
  // The session the shown search ran in was lost and repaired, and the
  // search's results with it: RepeatLostSearch runs it again (the pane's tab
  // when it is shown; nothing when no search was marked).
  virtual void MarkSearchLost() {}
  virtual void RepeatLostSearch() {}
  virtual bool AgreesToOpen() { return true; }
  // Whether the time band shows times of day (the charts then count quarter hours).
  virtual bool GetShowTime() const { return false; }
  // The display search (index terms and counts) for a term given without its "?".
  virtual void ShowDisplaySearchForTerm(const QString& term) { (void)term; }
  // The hit list received a search (of a history step's kind): the search
  // center describes it above the results.
  virtual void UpdateSearchDescription(IUnknown* search, int kind) { (void)search; (void)kind; }
  // The agency (mode 0) or all-sources (mode 1) search a link in the hit's
  // message text starts; the search (counted), null when none ran.
  virtual SearchRef RunLinkSearch(int mode, IUnknown* hit, const TextLink& link) {
    (void)mode, (void)hit, (void)link;
    return {};
  }
  // The chain (of a chain type) of a hit of the list's search (counted), null
  // when none came; a failure is shown by the search center. The server's
  // search runs on a worker behind the wait dialog: the caller may be gone
  // when this returns.
  virtual SearchRef RunChainSearch(IUnknown* listSearch, IUnknown* hit, int kettenTyp) {
    (void)listSearch, (void)hit, (void)kettenTyp;
    return {};
  }
  // The similar-documents search for the hit with the search center's settings (counted), null when none ran.
  virtual SearchRef RunSimilarSearch(IUnknown* hit) { (void)hit; return {}; }
  // The similar-documents search for the hit with a template the caller
  // filled (IZavSuchvorlage), asking nothing (counted), null when none ran.
  virtual SearchRef RunSimilarSearchWith(IUnknown* vorlage, IUnknown* hit) { (void)vorlage, (void)hit; return {}; }
  // Lets the user change a similar-documents template (IZavSuchvorlage) of a
  // session (IZavRecherche) in the similar-search settings dialog.
  virtual void EditSimilarTemplate(IUnknown* recherche, IUnknown* vorlage, QWidget* parent) {
    (void)recherche, (void)vorlage, (void)parent;
  }
  // The similar-documents search for a monitoring station's hit, with the
  // station's sources and period and no question (counted), null when none ran.
  virtual SearchRef RunStationSimilarSearch(IUnknown* hit) { (void)hit; return {}; }
  // The search of a quoted term in one source (an external provider) within
  // the list's search (counted), null when none ran; it runs as the chain does.
  virtual SearchRef RunSourceSearch(IUnknown* listSearch, IUnknown* source, const QString& term) {
    (void)listSearch, (void)source, (void)term;
    return {};
  }
};

// The hit list as the main view asks it.
class IListViewPane {
 public:
  virtual ~IListViewPane() = default;
  virtual bool IsListReady() { return false; }
  virtual void ResetPresentation() {}
  virtual void MarkCancelled() {}
  // Takes up the hits its search received while the tab was not shown.
  virtual void TakeUpArrivedHits() {}
};

// A station print run's set-up: the printer, the copies of each message, and
// the file when the PDF entry was chosen.
struct NevoPrintSetup {
  QString printer;
  int copies = 1;
  QString pdfFile;
};

// A monitoring station's list pane as the message text beside it reaches it.
class INevoListPane {
 public:
  virtual ~INevoListPane() = default;
  // What a completion of a hit did.
  enum class Completed {
    NotHeld,    // the list does not hold the hit: nothing asked
    Refused,    // the list holds it, but it can go no further (the completed folder, no status)
    Moved,      // on its way into the completed folder
    StatusOnly  // the list shows the completed folder: the hit stays, with its new status
  };
  // Completes a hit (IZavTreffer) the list holds, on the station's runner:
  // into the completed folder, with a status and its recipient when status >= 0.
  virtual Completed CompleteTrefferByUnikey(IUnknown* hit, LONG status, const QString& recipient) = 0;
  // Prints a hit (IZavTreffer) the list holds, as a selection prints, with
  // the set-up given (null: the print dialog asks). At the run's end, when
  // printed messages go to the completed folder, completed(recipient) is
  // called in place of the list's own move. False when no run started.
  virtual bool PrintTreffer(IUnknown* hit, const NevoPrintSetup* setup,
                            std::function<void(const QString& recipient)> completed) = 0;
  // Whether a hit (IZavTreffer) can go back among the new messages: the list
  // shows the completed folder, holds the hit and has no change on its way.
  virtual bool CanRestoreTreffer(IUnknown* hit) = 0;
  // Moves such a hit back among the new messages on the station's runner;
  // false when nothing was asked. restored runs once the server has moved it
  // (never after a refusal, nor for a list closed meanwhile).
  virtual bool RestoreTreffer(IUnknown* hit, std::function<void()> restored) = 0;
};

class QMenu;

// The monitoring station's button bar, as the hit lists and the message
// display reach it while the station's window is open (they sit below the
// station and know it only through this).
class INevoBar {
 public:
  virtual ~INevoBar() = default;
  // Adds the send entries to a context menu: "Senden an..." and one entry per
  // configured send button.
  virtual void AddSendButtonItems(QMenu& menu) = 0;
  // The bar follows the selection of the station's active pane; the answer:
  // whether that selection can be opened in Zorb.
  virtual bool UpdateButtonStates() = 0;
};

// The bar of the open station window; null while none is open.
INevoBar* NevoBar();
void SetNevoBar(INevoBar* bar);
