#pragma once
// The print dialog and the page set-up dialog: the platform's dialogs with a
// pane of the program's own below their controls. The print dialog shows the
// output options (what is printed) and a preview button and refuses a
// printer that cannot be used; its printers always end with the PDF entry
// ("In PDF-Datei drucken"), which asks for the file with a save dialog. The
// page set-up edits the margins and the header and footer templates.
#include "FrameSupport/OptionsPaneFit.h"
#include "FrameSupport/OutputOptions.h"
#include "uikit/WinDefs.h"

#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPushButton>
#include <QScrollArea>

#include <functional>
#include <optional>

class QPrinter;

// Where a print to the PDF entry is proposed: the user's documents folder
// (else the home folder), named after the printer's document.
QString ProposedPdfPath(QPrinter& printer);
// Asks for the file a print to the PDF entry writes, proposing the path
// given; empty when the user cancelled. A save dialog unless
// SetPdfFileAsker put another answer in its place (tests).
QString AskPdfFileName(QWidget* parent, const QString& proposed);
using PdfFileAsker = std::function<QString(QWidget* parent, const QString& proposed)>;
void SetPdfFileAsker(PdfFileAsker asker);
// A printer set to the PDF entry gets the file it writes, asked for now;
// false when the user chose none. Other printers need nothing.
bool NamePdfFile(QWidget* parent, QPrinter& printer);

// An edit whose context menu offers the header and footer placeholders.
class CHFEdit : public QLineEdit {
  Q_OBJECT
 public:
  using QLineEdit::QLineEdit;
  // The placeholder of the menu item's string id at the cursor.
  void InsertPlaceholder(int stringId);

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
};

// The header and footer pane of the page set-up.
class CHeaderFooterDlg : public QWidget {
  Q_OBJECT
 public:
  static constexpr UINT IDC_HEADER_LEFT = 1336, IDC_HEADER_RIGHT = 1337, IDC_FOOTER = 1338;
  CHeaderFooterDlg(const QString& header, const QString& footer, QWidget* parent = nullptr);
  // Takes the edits into the texts (the parent's OK).
  void UpdateData();
  QString m_strHeader, m_strFooter;
  QLineEdit* HeaderLeft() const { return m_left; }
  CHFEdit* HeaderRight() const { return m_right; }
  CHFEdit* Footer() const { return m_footer; }

 private:
  QLineEdit* m_left;
  CHFEdit* m_right;
  CHFEdit* m_footer;
};

class CPageSetupDlg : public QPageSetupDialog {
  Q_OBJECT
 public:
  // margins: left, top, right, bottom in hundredths of a millimetre. They go
  // to the printer before the dialog is made: its fields read the printer's
  // layout once, then, and write them back on OK.
  CPageSetupDlg(const QString& header, const QString& footer, const zui::Rect& margins, QPrinter* printer,
                QWidget* parent = nullptr);
  zui::Rect GetMargins() const;
  QString GetHeaderText() const { return m_pane ? m_pane->m_strHeader : QString(); }
  QString GetFooterText() const { return m_pane ? m_pane->m_strFooter : QString(); }
  CHeaderFooterDlg* Pane() const { return m_pane; }

 public slots:
  void accept() override;

 private:
  CHeaderFooterDlg* m_pane;
};

class CZavPrintDlg : public QPrintDialog {
  Q_OBJECT
 public:
  static constexpr UINT IDC_PREVIEW = 1138;
  // area: the output area to preselect; offer: what the caller can print;
  // noOptions: the plain printer choice without pane and preview.
  CZavPrintDlg(QPrinter* printer, DWORD area, const COutputOptions& offer, bool noOptions, QWidget* parent = nullptr);
  // The options chosen in the pane; with noOptions the offer with marked titles.
  COutputOptions GetOutputOptions();
  bool PreviewRequested() const { return m_previewRequested; }
  QPushButton* PreviewButton() const { return m_previewButton; }
  CFileOptionsDlg* OptionsPane() const { return m_optionsPane; }
  QScrollArea* OptionsArea() const { return m_optionsArea; }
  // Lays the dialog out for a screen of that size (the pane scrolls when it is too low).
  void FitOptionsPane(QSize available) {
    if (m_optionsFit) m_optionsFit->Fit(available);
  }
  // Called when the dialog is cancelled (the view gives the document its title back).
  std::function<void()> onCancel;
  // Whether the chosen printer can be used (tests replace it).
  std::function<bool(QPrinter&)> printerUsable;
  // The file a print to the PDF entry goes to, asked with a save dialog
  // proposing the path given; empty when the user cancelled (tests replace it).
  std::function<QString(const QString& proposed)> askPdfFileName;
  // Where a PDF is proposed: the user's documents folder (else the home
  // folder), named after the printed document.
  QString ProposedPdfPath() const;

 public slots:
  void done(int result) override;
  void setVisible(bool visible) override;

 private:
  void HideOwnFileField();

 private:
  COutputOptions m_offer;
  std::optional<COutputOptions> m_confirmed;
  CFileOptionsDlg* m_optionsPane = nullptr;
  QScrollArea* m_optionsArea = nullptr; // holds the pane
  COptionsPaneFit* m_optionsFit = nullptr; // the dialog's child
  QPushButton* m_previewButton = nullptr;
  bool m_noOptions;
  bool m_previewRequested = false;
};
