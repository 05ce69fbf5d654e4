/*
 * Puts a CDlgPdfViewerControl into a pane: the control does the work, and the pane passes on
 * opening, commands, size and focus. The control gets a pointer to the pane's own frame set,
 * through which it finds the sibling panes.
 */
#include "PdfViewer/DlgPdfViewer.h"

#include "FrameManager/FrameServices.h"

#include <QKeyEvent>

namespace {
constexpr int kOptionSkipIdenticalPdf = 82; // "Prefs\PdfViewerSkipIdenticalPdf"
constexpr UINT kBack = 129;
} // namespace

CDlgPdfViewer::CDlgPdfViewer() {
  setObjectName(QStringLiteral("CDlgPdfViewer"));
  SetHelpBase(kHelpBase);
  m_control = new CDlgPdfViewerControl(this);
  m_control->SetFrameSet(&FrameSet());
}

CDlgPdfViewer::~CDlgPdfViewer() = default;

bool CDlgPdfViewer::OnInitDialog() {
  m_control->setGeometry(rect());
  return true;
}

// Reads the option at each opening, so a changed setting counts from the next document on. It must
// be set before the control's OpenPdf, which copies it for a fresh document.
bool CDlgPdfViewer::OpenPdf(const QByteArray& document, int attachmentIndex, int page, bool render, bool pdfChain,
                            const QString& name) {
  m_control->SetSkipIdentical(FrameServices().GetDWORD(kOptionSkipIdenticalPdf) != 0);
  return m_control->OpenPdf(true, document, attachmentIndex, page, render, pdfChain, name);
}

void CDlgPdfViewer::RefreshNavigation() {
  m_control->RefreshNavigation();
}

bool CDlgPdfViewer::SetDisplayMode(unsigned mode) { return CZavDialogBase::SetDisplayMode(mode); }

bool CDlgPdfViewer::UpdateAppearance() {
  const bool done = CZavDialogBase::UpdateAppearance();
  m_control->update();
  return done;
}

bool CDlgPdfViewer::OnCommandEx(UINT id) { return m_control->onCommand(id); }

void CDlgPdfViewer::OnUpdateCommand(zui::CmdUI* ui) {
  if (!m_control->onUpdateCommand(*ui)) CZavDialogBase::OnUpdateCommand(ui);
}

void CDlgPdfViewer::resizeEvent(QResizeEvent* event) {
  CZavDialogBase::resizeEvent(event);
  m_control->setGeometry(rect());
}

void CDlgPdfViewer::showEvent(QShowEvent* event) {
  CZavDialogBase::showEvent(event);
  // The page takes the focus whenever the pane appears, so that keys go to it.
  m_control->PageWindow()->setFocus();
}

void CDlgPdfViewer::keyPressEvent(QKeyEvent* event) {
  // Esc is used up here even if the window has no router.
  if (event->key() == Qt::Key_Escape) {
    if (zui::CommandRouter* router = zui::CommandRouter::forWindow(window())) router->execute(kBack);
    return;
  }
  CZavDialogBase::keyPressEvent(event);
}

void CDlgPdfViewer::RefreshAfterTabSwitch() {
  if (!m_control || !isVisible()) return;
  m_control->update();
  for (QWidget* child : m_control->findChildren<QWidget*>()) child->update();
}
