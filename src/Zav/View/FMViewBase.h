#pragma once
// The view that hosts one frame layout at a time and is its root frame: it
// creates the layout's windows under itself, keeps the root sized to its
// client area, routes maximising through the tree and runs the save-as of
// the panes that write output.
#include "FrameManager/FMFrameBase.h"
#include "FrameManager/FMFrameInfo.h"
#include "FrameManager/PanePrintHost.h"
#include "FrameManager/ZavFrameSetInfo.h"
#include "FrameSupport/OutputOptions.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class CFMDialogBase;
class CHtmlBatchPages;
class CHtmlPrintBatch;
class CPrintJob;
class IPrintable;
class IStoryVariantSource;
class QTimer;
class QPrinter;
enum class PrintResult;
class IOutputProgress;

// A direct print of the KIV edition: the printer and copies chosen for this
// run (the desktop's default printer stays as it is), the options, and
// whether the run is a preview.
struct CPrintDirectRequest {
  QString printerName;
  int copies = 1;
  COutputOptions options;
  bool preview = false;
  // The pane the run was asked from (the print pane, else the focus pane as
  // it began): the dialogs of the run may have moved the focus meanwhile.
  QPointer<CFMDialogBase> pane;
};

// The panes that write a save or print run, and whether the visualisation
// comes from the extra-features pane.
struct CViewOutputPanes {
  CFMDialogBase* list = nullptr;
  CFMDialogBase* text = nullptr;
  CFMDialogBase* visualisation = nullptr;
  CFMDialogBase* entity = nullptr;
  CFMDialogBase* extraFeatures = nullptr;
  bool fromExtraFeatures = false;
};

class CFMViewBase : public QWidget, public CFMFrameBase, public IFMHostView, public IPanePrintHost {
  Q_OBJECT
 public:
  explicit CFMViewBase(QWidget* parent = nullptr);
  ~CFMViewBase() override;

  // ----- the hosted layout -----
  // Creates the layout's windows under the view; false leaves the view without a layout.
  bool CreateLayout(CFMFrameInfo* root);
  // False for null or a root without window.
  virtual bool SetFrameLayout(CFMFrameInfo* root);
  CFMFrameInfo* GetFrameLayout() const { return m_layout; }
  QWidget* GetRootWnd() const;
  CFMFrameBase* GetRootFrame() const;
  virtual CZavFrameSetInfo& GetFrameSetInfo();
  void DropFrameSetInfo() { m_frameSet.reset(); }
  void ClearLayout() { m_layout = nullptr; }

  // ----- IFMHostView -----
  void RecalcLayout() override;
  CFMFrameBase* GetMaximizedFrame() override;
  void RestoreMaximizedPane() override;

  // ----- pane interface -----
  bool MoveFrame(const zui::Rect& rect) override;
  CFMFrameBase* FindMaximizingSplitter() override;
  void GetMinMaxSize(zui::Size& minimum, zui::Size& maximum) override;
  bool OnChildSizeRequest(CFMFrameBase* child, zui::Size size) override;
  bool CompareClientSize(CFMFrameBase* child, zui::Size size, zui::Size* out) override;

  // ----- focus and titles -----
  // The pane dialog that holds the focus (or held it last), null when none.
  CFMDialogBase* GetFocusPane() const;
  bool HasFocus() const;
  void SetDocTitle(const QString& title);
  void RestoreDocTitle();
  const QString& GetDocTitle() const { return m_savedTitle; }
  // Where the document title goes (the main window's caption).
  void SetTitleSink(std::function<void(const QString&)> sink) { m_titleSink = std::move(sink); }

  // ----- output -----
  virtual QString GetPrintJobTitle(const QString& text) { return text; }
  virtual CFMDialogBase* GetListPane() { return nullptr; }
  virtual bool GetOutputPanes(CViewOutputPanes& panes) = 0;
  virtual CFMDialogBase* GetPrintPane() { return nullptr; }
  virtual QStringList GetOutputTexts(int index) { (void)index; return {}; }
  // The profile shows the visualisation in the extra-features pane.
  static bool UsesExtraFeaturesPane();
  void SaveAs();
  // A save or print run whose panes ready what it reads is under way:
  // another run does not start meanwhile.
  bool OutputPreparing() const { return m_outputPreparing; }
  // The parts offered by the output panes, starting from the settings' offer.
  static DWORD CollectOutputParts(const CViewOutputPanes& panes, DWORD offer);
  // The name a save of the parts proposes: what the panes name it, else the print title.
  QString ProposeFileName(const CViewOutputPanes& panes, DWORD parts);
  // The stored parts when they meet the offer, else the title list.
  static DWORD ChooseParts(DWORD stored, DWORD offer);
  // What the options pane lists of the offered parts: the panes' file names,
  // hit counts and pictures, added to the record the dialog is given.
  static void AddOutputOffers(const CViewOutputPanes& panes, DWORD offer, COutputOptions& options, bool printing);
  // The hit list's story variants as the save and print options pane asks
  // them (gathered on the search thread); none without a hit list.
  static std::shared_ptr<IStoryVariantSource> StoryVariantSourceOf(const CViewOutputPanes& panes);
  // Writes each chosen part through its pane; the collected error lines.
  static QStringList WriteOutput(const CViewOutputPanes& panes, DWORD parts, const COutputOptions& run);
  // Replaces the file dialog's modal run (tests): the chosen path and parts,
  // false when cancelled.
  using SaveDialogRunner = std::function<bool(const QString& proposedName, DWORD offer, COutputOptions& chosen)>;
  static void SetSaveDialogRunner(SaveDialogRunner runner);

  // ----- printing -----
  enum class PrintCommand { Print, Preview, Setup };
  // The print, print-preview and print-setup commands: the parts the panes
  // offer, the print dialog (unless quick print), then the job printed or
  // previewed; the result of the job.
  PrintResult Print(PrintCommand command);
  void SetDirectPrint(bool quick) { m_directPrint = quick; }
  bool IsDirectPrint() const { return m_directPrint; }
  void SetPrintFromPane(bool fromPane) { m_printFromPane = fromPane; }
  // ----- IPanePrintHost -----
  // Queued on the view: the print dialog's loop must not run inside the
  // pane's handler, which a tab switch meanwhile may delete.
  bool PrintPane(CFMDialogBase* pane) override;
  // The KIV edition's own print path; the base prints nothing.
  virtual bool PrintDirect(const CPrintDirectRequest& request) { (void)request; return false; }
  // The direct print of the panes: the text pane's hit when the message is
  // asked for, otherwise what the print or focus pane (the list or the text)
  // prints as HTML pages, printed or previewed. The pages are gathered on a
  // worker and print from its answer posted here; true when that began
  // (OutputPreparing() until the run ends), false when there is nothing to print.
  bool PrintDirectFromPanes(const CPrintDirectRequest& request);
  PrintResult LastDirectPrintResult() const { return m_directResult; }
  // Called once a direct print run ends with its result (tests).
  void OnDirectPrintEnded(std::function<void(PrintResult)> ended) { m_directEnded = std::move(ended); }
  QPrinter& Printer();
  const COutputOptions& PreviewOptions() const { return m_previewOptions; }
  // Replace the print dialog and the preview (tests): the dialog answers the
  // chosen options and whether a preview was asked for, false when cancelled.
  using PrintDialogRunner = std::function<bool(QPrinter& printer, DWORD offer, COutputOptions& chosen, bool& preview)>;
  static void SetPrintDialogRunner(PrintDialogRunner runner);
  using PreviewRunner = std::function<PrintResult(CPrintJob& job, QPrinter& printer)>;
  static void SetPreviewRunner(PreviewRunner runner);
  // The titles as the page templates print them: a first title without its
  // leading number, a second without a short prefix ending in ". ".
  static QString PrintedTitle(const QString& title);
  static QString PrintedSubTitle(const QString& subTitle);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  // What the preview's print button asks first: the PDF entry's file.
  std::function<bool(QPrinter&)> PreviewPrintReady();
  // Has the list pane ready what the run's parts read, then calls go() on
  // this thread, or stop() when it was cancelled or failed or a pane of the
  // run went meanwhile; at once when nothing is missing. The progress
  // window's Cancel is heard while it loads. Nothing is called when the
  // view itself went.
  void PrepareOutputThen(const CViewOutputPanes& panes, DWORD parts, const COutputOptions& options,
                         IOutputProgress* progress, std::function<void()> go, std::function<void()> stop);
  // The save run once its panes are ready: the parts written, the errors told.
  void FinishSaveAs(const CViewOutputPanes& panes, DWORD offer, COutputOptions chosen, IOutputProgress* progress);
  // The print run once its panes are ready.
  struct CPrintRun;
  PrintResult PrintPrepared(const CPrintRun& run);
  // The direct print's posted answer: printed or previewed when it is the gathering still awaited.
  void DirectPagesGathered(quint64 generation, const CPrintDirectRequest& request,
                           std::function<std::shared_ptr<IPrintable>()> make);
  // The direct print of hits as HTML documents, through the view's print
  // batch on the run's printer; the run ends when the batch tells it has.
  void PrintHtmlBatch(const CHtmlBatchPages& pages);
  // The end of a direct print run: its result kept, the title and focus back, a failure told.
  void EndDirectPrint(PrintResult result);

  CFMFrameInfo* m_layout = nullptr;
  std::unique_ptr<CZavFrameSetInfo> m_frameSet;
  QString m_savedTitle;
  std::function<void(const QString&)> m_titleSink;
  std::unique_ptr<QPrinter> m_printer;
  COutputOptions m_previewOptions;
  bool m_previewOptionsLoaded = false;
  bool m_directPrint = true;
  PrintResult m_directResult{};
  quint64 m_directGeneration = 0;
  QPointer<QTimer> m_directWatch;
  QPointer<CFMDialogBase> m_directPane;
  std::function<void(PrintResult)> m_directEnded;
  std::unique_ptr<CHtmlPrintBatch> m_htmlBatch;
  // The pane whose own print runs (PrintPane), in place of the print or focus pane.
  QPointer<CFMDialogBase> m_paneToPrint;
  bool m_printFromPane = false;
  bool m_outputPreparing = false;
};
