#include "Dialogs/PrintDialogs.h"

#include "Controls/common/Branding.h"
#include "Output/OutputOptions.h"
#include "Output/OutputServices.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPageLayout>
#include <QPrinter>
#include <QScrollArea>

namespace {

constexpr UINT IDS_PRINTER_UNUSABLE = 668;
constexpr UINT IDS_HEADERS_FOOTERS = 62010, IDS_HEADER = 62011, IDS_FOOTER = 62012, IDS_PREVIEW = 62013,
               IDS_PRODUCT_NAME = 62007;

// Puts the pane into the dialog's own layout, above its buttons.
void AddBelowControls(QDialog* dialog, QWidget* pane) {
  QLayout* layout = dialog->layout();
  if (auto* box = qobject_cast<QBoxLayout*>(layout)) {
    const int buttons = box->indexOf(dialog->findChild<QDialogButtonBox*>());
    box->insertWidget(buttons >= 0 ? buttons : box->count(), pane);
  } else if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
    grid->addWidget(pane, grid->rowCount(), 0, 1, grid->columnCount());
  } else if (layout) {
    layout->addWidget(pane);
  }
}

} // namespace

// ----- the placeholder edit -----

void CHFEdit::InsertPlaceholder(int stringId) {
  const CString code = GetPlaceholderCode(stringId);
  if (!code.IsEmpty()) insert(QString::fromStdU16String(code.str()));
}

void CHFEdit::contextMenuEvent(QContextMenuEvent* event) {
  setFocus();
  std::unique_ptr<QMenu> menu(createStandardContextMenu());
  menu->addSeparator();
  for (int i = 0; i < 8; ++i) {
    const int id = GetPlaceholderStringId(i);
    // "&" before the code: "&&b - Distance" shows as "&b - Distance".
    QAction* action = menu->addAction(QLatin1Char('&') + QString::fromStdU16String(GetPlaceholderCodeAt(i).str()) +
                                      QStringLiteral(" - ") + GetPlaceholderLabelAt(i));
    action->setData(id);
  }
  const QPoint at = event->reason() == QContextMenuEvent::Keyboard
                        ? mapToGlobal(cursorRect().bottomRight() + QPoint(2, 6))
                        : event->globalPos();
  if (QAction* chosen = menu->exec(at); chosen && chosen->data().isValid()) InsertPlaceholder(chosen->data().toInt());
}

// ----- the header and footer pane -----

CHeaderFooterDlg::CHeaderFooterDlg(const QString& header, const QString& footer, QWidget* parent)
    : QWidget(parent), m_strHeader(header), m_strFooter(footer) {
  auto* group = new QGroupBox(zui::loadString(IDS_HEADERS_FOOTERS), this);
  auto* grid = new QGridLayout(group);
  m_left = new QLineEdit(group);
  m_left->setProperty("controlId", IDC_HEADER_LEFT);
  m_right = new CHFEdit(group);
  m_right->setProperty("controlId", IDC_HEADER_RIGHT);
  m_footer = new CHFEdit(group);
  m_footer->setProperty("controlId", IDC_FOOTER);
  auto* headerLabel = new QLabel(zui::loadString(IDS_HEADER), group);
  headerLabel->setBuddy(m_left);
  auto* footerLabel = new QLabel(zui::loadString(IDS_FOOTER), group);
  footerLabel->setBuddy(m_footer);
  grid->addWidget(headerLabel, 0, 0, 1, 2);
  grid->addWidget(m_left, 1, 0);
  grid->addWidget(m_right, 1, 1);
  grid->addWidget(footerLabel, 2, 0, 1, 2);
  grid->addWidget(m_footer, 3, 0, 1, 2);
  (new QVBoxLayout(this))->addWidget(group);
  // The header's halves meet at the first "&b"; without one the product name stands left.
  const qsizetype gap = header.indexOf(QStringLiteral("&b"));
  if (gap < 0) {
    m_left->setText(LoadBrandedString(IDS_PRODUCT_NAME));
    m_right->setText(header);
  } else {
    m_left->setText(header.left(gap));
    m_right->setText(header.mid(gap + 2));
  }
  m_footer->setText(footer);
}

void CHeaderFooterDlg::UpdateData() {
  m_strHeader = m_left->text() + QStringLiteral("&b") + m_right->text();
  m_strFooter = m_footer->text();
}

// ----- the PDF entry's file -----

namespace {
PdfFileAsker& PdfFileAskerHook() {
  static PdfFileAsker asker;
  return asker;
}
} // namespace

QString ProposedPdfPath(QPrinter& printer) {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (folder.isEmpty() || !QFileInfo(folder).isDir()) folder = QDir::homePath();
  QString name = printer.docName().trimmed();
  static const QString kNotInNames = QStringLiteral("/\\:*?\"<>|");
  for (QChar& c : name)
    if (kNotInNames.contains(c) || c.unicode() < 0x20) c = u'_';
  if (name.isEmpty() || name.startsWith(u'.')) name = QStringLiteral("Zav");
  return QDir(folder).filePath(name + QStringLiteral(".pdf"));
}

void SetPdfFileAsker(PdfFileAsker asker) { PdfFileAskerHook() = std::move(asker); }

QString AskPdfFileName(QWidget* parent, const QString& proposed) {
  if (const PdfFileAsker& asker = PdfFileAskerHook()) return asker(parent, proposed);
  QString file = QFileDialog::getSaveFileName(parent, QPrintDialog::tr("Print To File ..."), proposed,
                                              QStringLiteral("PDF (*.pdf)"));
  if (!file.isEmpty() && QFileInfo(file).suffix().isEmpty()) file += QStringLiteral(".pdf");
  return file;
}

bool NamePdfFile(QWidget* parent, QPrinter& printer) {
  if (printer.outputFormat() != QPrinter::PdfFormat) return true;
  const QString file = AskPdfFileName(parent, ProposedPdfPath(printer));
  if (file.isEmpty()) return false;
  printer.setOutputFileName(file);
  return true;
}

// ----- page set-up -----

namespace {
QPrinter* WithMargins(QPrinter* printer, const zui::Rect& margins) {
  QPageLayout layout = printer->pageLayout();
  layout.setUnits(QPageLayout::Millimeter);
  layout.setMargins(QMarginsF(margins.left / 100.0, margins.top / 100.0, margins.right / 100.0, margins.bottom / 100.0));
  printer->setPageLayout(layout);
  return printer;
}
} // namespace

CPageSetupDlg::CPageSetupDlg(const QString& header, const QString& footer, const zui::Rect& margins,
                             QPrinter* printer, QWidget* parent)
    : QPageSetupDialog(WithMargins(printer, margins), parent), m_pane(new CHeaderFooterDlg(header, footer, this)) {
  AddBelowControls(this, m_pane);
}

zui::Rect CPageSetupDlg::GetMargins() const {
  const QMarginsF m = const_cast<CPageSetupDlg*>(this)->printer()->pageLayout().margins(QPageLayout::Millimeter);
  auto hundredths = [](qreal mm) { return static_cast<int>(mm * 100 + 0.5); };
  return {hundredths(m.left()), hundredths(m.top()), hundredths(m.right()), hundredths(m.bottom())};
}

void CPageSetupDlg::accept() {
  if (m_pane) m_pane->UpdateData(); // the pane's edits count only on OK
  QPageSetupDialog::accept();
}

// ----- print dialog -----

CZavPrintDlg::CZavPrintDlg(QPrinter* printer, DWORD area, const COutputOptions& offer, bool noOptions, QWidget* parent)
    : QPrintDialog(printer, parent), m_offer(offer), m_noOptions(noOptions) {
  // Printing to a PDF file is the one printer every machine has.
  setOptions(QAbstractPrintDialog::PrintShowPageSize | QAbstractPrintDialog::PrintToFile);
  printerUsable = [](QPrinter& p) { return p.isValid(); };
  askPdfFileName = [this](const QString& proposed) { return AskPdfFileName(this, proposed); };
  // The file is asked for once the entry is chosen and printed to: the
  // field Qt keeps for it below the printers stays out of the way (and out
  // of its checks).
  if (auto* printers = findChild<QComboBox*>(QStringLiteral("printers")))
    connect(printers, &QComboBox::currentIndexChanged, this, [this] { HideOwnFileField(); });
  HideOwnFileField();
  if (noOptions) return;
  // The caller hands over the stored (or last previewed) choice itself.
  COutputOptions offered = offer;
  offered.SPOption = offer.parts;
  m_optionsPane = new CFileOptionsDlg(nullptr, area ? area : offer.parts, offered, false);
  // Below the printer's controls the pane scrolls where the screen is too low for both.
  m_optionsArea = new QScrollArea(this);
  m_optionsArea->setFrameShape(QFrame::NoFrame);
  m_optionsArea->setWidgetResizable(true);
  m_optionsArea->setWidget(m_optionsPane);
  AddBelowControls(this, m_optionsArea);
  m_optionsFit = new COptionsPaneFit(this, m_optionsArea, m_optionsPane);
  m_optionsFit->Fit(COptionsPaneFit::AvailableFor(this));
  if (!OutputServices().IsKivEdition()) {
    m_previewButton = new QPushButton(zui::loadString(IDS_PREVIEW), this);
    m_previewButton->setProperty("controlId", IDC_PREVIEW);
    if (auto* box = findChild<QDialogButtonBox*>()) box->addButton(m_previewButton, QDialogButtonBox::ActionRole);
    connect(m_previewButton, &QPushButton::clicked, this, [this] {
      m_previewRequested = true;
      accept(); // the printer check and the options as for OK
    });
  }
}

COutputOptions CZavPrintDlg::GetOutputOptions() {
  if (m_confirmed) return *m_confirmed;
  COutputOptions options = m_optionsPane ? m_optionsPane->GetOutputOptions(false) : m_offer;
  if (m_noOptions) options.TLSelection = 1;
  return options;
}

void CZavPrintDlg::HideOwnFileField() {
  for (const char* name : {"lOutput", "filename", "fileBrowser"})
    if (auto* field = findChild<QWidget*>(QLatin1String(name))) {
      field->setVisible(false);
      field->setEnabled(false);
    }
}

void CZavPrintDlg::setVisible(bool visible) {
  QPrintDialog::setVisible(visible); // shows Qt's fields again
  if (visible) HideOwnFileField();
}

QString CZavPrintDlg::ProposedPdfPath() const { return ::ProposedPdfPath(*const_cast<CZavPrintDlg*>(this)->printer()); }

void CZavPrintDlg::done(int result) {
  if (result == QDialog::Accepted && printer()->outputFormat() == QPrinter::PdfFormat) {
    if (m_previewRequested) {
      // A preview names no file: Qt's hidden field must not become one that a print from the preview writes unasked.
      printer()->setOutputFileName(QString());
    } else {
      const QString file = askPdfFileName ? askPdfFileName(ProposedPdfPath()) : QString();
      if (file.isEmpty()) return; // no file chosen: the print dialog stays open
      printer()->setOutputFileName(file);
    }
  }
  if (result == QDialog::Accepted && !printerUsable(*printer())) {
    zui::messageBox(this, zui::loadString(IDS_PRINTER_UNUSABLE), {}, MB_OK | MB_ICONERROR);
    result = QDialog::Rejected;
  }
  if (result != QDialog::Accepted && onCancel) onCancel();
  // A confirmed print keeps its choice for the next one (the pane decides
  // whether it is stored).
  if (result == QDialog::Accepted && m_optionsPane && !m_noOptions) m_confirmed = m_optionsPane->GetOutputOptions(true);
  QPrintDialog::done(result);
}
