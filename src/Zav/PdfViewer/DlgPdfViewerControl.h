#pragma once
// The PDF viewer's content: the page window, the back and page buttons and
// the right-hand tool bar with fit, zoom, the zoom slider, the PDF chain and
// printing. At the ends of a document the page buttons go on to the hit's
// neighbouring PDF attachments; the article commands go to the nearest hit
// of the list with a PDF. The commands run through the viewer's own router.
#ifndef Q_MOC_RUN // these use C++20 that moc cannot read; moc needs nothing of them
#include "FrameManager/ProgramPanes.h"
#endif
#include "FrameManager/ZavFrameSetInfo.h"
#include "PdfViewer/PDFCtrl.h"
#include "PdfViewer/PdfHitSearch.h"
#include "uikit/Commands.h"

#include <QBasicTimer>
#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <utility>
#include <vector>

class CRightToolBar;
class IOutputProgress;
class QPushButton;
class QSlider;
class QPrinter;

namespace pdfcmd {
constexpr UINT NextArticle = 33120, PreviousArticle = 33121, FitPage = 696, FitWidth = 697, ZoomIn = 33248,
               ZoomOut = 33249, ZoomSlider = 33250, PdfChain = 33251, PrintPdf = 33552;
constexpr UINT Back = 129, PdfChainOfHit = 729;
constexpr UINT ToolbarId = 932;
} // namespace pdfcmd

class CDlgPdfViewerControl : public QWidget, public zui::CommandTarget {
  Q_OBJECT
 public:
  explicit CDlgPdfViewerControl(QWidget* parent = nullptr);
  ~CDlgPdfViewerControl() override;

  // The frame set whose list and attachment panes the viewer walks (not owned).
  void SetFrameSet(CZavFrameSetInfo* frameSet) { m_frameSet = frameSet; }
  // Opens a PDF; a fresh open (from the attachment pane) starts the history
  // of shown documents anew and looks up the list pane. True when the viewer
  // took the document, which it then reads on the PDF thread.
  bool OpenPdf(bool fresh, const QByteArray& document, int attachmentIndex, int page, bool render, bool pdfChain,
               const QString& name);
  bool ClosePdf();
  bool IsDocumentOpen() const { return m_page->IsDocumentOpen(); }
  // Being read or shown.
  bool HoldsDocument() const { return m_page->HoldsDocument(); }
  void RefreshNavigation();
  // The option of passing over identical documents (read at a fresh open).
  void SetSkipIdentical(bool skip) { m_skipIdenticalOption = skip; }

  bool onCommand(UINT id) override;
  bool onUpdateCommand(zui::CmdUI& ui) override;
  // Prints the shown document (onlyCurrent: its current page) or every PDF of the hit.
  bool Print(QPrinter& printer, bool onlyCurrent, QString* error = nullptr);

  CPDFCtrl* PageWindow() const { return m_page; }
  QSlider* ZoomSlider() const { return m_slider; }
  QPushButton* BackButton() const { return m_back; }
  QPushButton* PreviousPageButton() const { return m_previous; }
  QPushButton* NextPageButton() const { return m_next; }
  CRightToolBar* ToolBar() const { return m_toolBar; }
  zui::CommandRouter& Router() { return *m_router; }
  int ShownAttachment() const { return m_attachment; }
  const QString& PdfName() const { return m_name; }
  int CurrentPdfHit() const { return m_currentHit; }
  int NextPdfHit() const { return m_nextHit; }
  int PreviousPdfHit() const { return m_previousHit; }
  const std::vector<std::pair<QString, int>>& ShownHistory() const { return m_history; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

 private:
  void Layout();
  void UpdateButtons();
  void OnPreviousPage();
  void OnNextPage();
  bool OpenNeighbour(int direction);
  void OnArticle(int direction);
  void OnPrint();
  void SendToMainView(UINT id);
  void ShowMessage(UINT stringId, const QString& argument, UINT icon);
  PdfHitSearchResult SearchPdfHit(int start, int step, int listDirection, bool interactive, bool messages);
  // The hit at offset rows from the list's focus as far as the list has it
  // loaded: a row whose hit is not here yet is marked loading (its block is
  // asked for off this thread), never fetched.
  std::optional<PdfHitProbe> ProbeHit(int offset);
  // A step of the article command of that generation; again once the hit it stopped at has loaded.
  void StepArticle(int direction, unsigned generation);
  void EndArticleProgress();
  // Shows and counts on the article command's progress window once the
  // command has run a while; false once its Cancel was pressed.
  bool ArticleProgressGoesOn();
  bool PricedSeparately();

  CPDFCtrl* m_page = nullptr;
  QPushButton* m_back = nullptr;
  QPushButton* m_previous = nullptr;
  QPushButton* m_next = nullptr;
  CRightToolBar* m_toolBar = nullptr;
  QSlider* m_slider = nullptr;
  std::unique_ptr<zui::CommandRouter> m_router;
  CZavFrameSetInfo* m_frameSet = nullptr;
  int m_attachment = -1;
  QString m_name;
  bool m_pdfChain = false;
  bool m_skipIdenticalOption = false;
  bool m_skipIdentical = false;
  bool m_hasListPane = false;
  int m_currentHit = -1, m_nextHit = -1, m_previousHit = -1;
  // Each refresh and article command drops the one before that still waits for a hit.
  unsigned m_refreshGeneration = 0;
  unsigned m_articleGeneration = 0;
  QElapsedTimer m_articleClock; // since the article command was given
  IOutputProgress* m_articleProgress = nullptr;
  QBasicTimer m_articleWait; // runs while the command waits for a block of hits
  int m_articleSeconds = -1;
  double m_articlePosition = 0;
  std::vector<std::pair<QString, int>> m_history;
};
