#pragma once
// The PDF viewer pane of a search tab (frame 927): the viewer's content
// filling the pane. The attachment pane opens a hit's PDF attachments in it;
// Esc goes back like the Back command of the main view.
// The pane base first: the meta-object compiler reads the Qt headers before the platform's.
#include "Panes/ZavDialogBase.h"
#include "FrameManager/ProgramPanes.h"
#include "FrameManager/FrameIds.h"
#include "PdfViewer/DlgPdfViewerControl.h"

class CDlgPdfViewer : public CZavDialogBase, public IPdfViewerPane, public ITabSwitchPane {
  Q_OBJECT
 public:
  static constexpr int kFrameId = FrameId::kPdfViewer;
  static constexpr int kHelpBase = 8960;
  CDlgPdfViewer();
  ~CDlgPdfViewer() override;

  // ----- IPdfViewerPane -----
  // A document being read counts: the viewer shows it.
  bool IsDocumentOpen() override { return m_control && m_control->HoldsDocument(); }
  bool OpenPdf(const QByteArray& document, int attachmentIndex, int page, bool render, bool pdfChain,
               const QString& name) override;
  bool ClosePdf() override { return !m_control || m_control->ClosePdf(); }
  // Its tab shows again: an open pane draws its page anew.
  void RefreshAfterTabSwitch() override;
  void RefreshNavigation() override;

  bool SetDisplayMode(unsigned mode) override;
  bool UpdateAppearance() override;
  bool OnCommandEx(UINT id) override;
  void OnUpdateCommand(zui::CmdUI* ui) override;
  CDlgPdfViewerControl* Control() const { return m_control; }

 protected:
  bool OnInitDialog() override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  CDlgPdfViewerControl* m_control = nullptr;
};
