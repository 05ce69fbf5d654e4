#pragma once
// What the station's lists print: a selection goes out one document per
// message, each hit as often as copies were asked for, one after another,
// on the printer the user chose. The desktop's default printer is only read
// (it is the last choice), never changed: the chosen printer is set on every
// printer object of the run. A hit's text, and an e-mail hit's mail, are
// read on the station's runner; the document is laid out and printed here.
#include "Output/HtmlPrintJobs.h"
#include "Output/OutputHit.h"
#include "app/helpers/HitHtmlPrint.h"
#include "middleware/interfaces/IZavTreffer.h"
#include "platform/com/Com.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QWidget;

class IPrintable;
class QPrinter;
struct IZavConnection;

constexpr UINT WM_NEVO_PRINTNEXT = 0xA291;       // wParam: the run's generation; the next document
constexpr UINT WM_NEVO_PRINT_COLLECTED = 0xA640; // payload StationResult<std::vector<CComPtr<IZavTreffer>>>
constexpr UINT WM_NEVO_PRINT_DOCUMENT = 0xA641;  // payload StationResult<NevoPrintDocument>

// The printer a run prints on: the one chosen in the print dialog, else the
// application's printer, else the desktop's default.
QString NevoChosenPrinter(const QString& dialogPrinter, const QString& appPrinter, const QString& systemDefault);

// The print order: the hits in the order given, each copies times in a row.
std::vector<CComPtr<IZavTreffer>> NevoPrintOrder(const std::vector<CComPtr<IZavTreffer>>& hits, int copies);

// The file the document-th (from 1) of count documents writes when the PDF
// entry was chosen: the file asked for itself for a single document, else
// its name numbered ("Meldungen.pdf" gives "Meldungen-1.pdf", ...).
QString NevoPdfDocumentFile(const QString& asked, int document, int count);

// Readies a printer object for the chosen printer: the PDF entry writes pdfFile.
void NevoReadyPrinter(QPrinter& printer, const QString& chosen, const QString& pdfFile);

// The recipient a printed hit's status names in the completed folder: the
// printer (a printer here has no port), or "printer" without a name.
QString NevoPrintedRecipient(const QString& printer);

// One document as the runner gathered it.
struct NevoPrintDocument {
  bool skip = false;   // an e-mail hit without a message id: nothing to print
  QString title;
  QString mailPage;    // an e-mail hit's mail as a page; empty for any other hit
  HitHtmlBatchFrame frame;
  // Any other hit: its text, fields and attachments as read, with the
  // pictures the print options ask for, so that the layout asks the
  // middleware nothing more.
  std::shared_ptr<COutputHitRecord> record;
};

// Gathers a hit's document on the runner. mailsAsMails: e-mail hits print
// as their mails (the station's option 35 at 0); mailPage fetches one (an
// empty page: the mail was not found, and the hit prints as any other).
// pictureFormats: the attachment formats whose pictures the print takes
// (the print options' picture kinds, "RMINP", "SNAPS", "VOLLB").
NevoPrintDocument GatherNevoPrintDocument(IZavTreffer* hit, bool mailsAsMails,
                                          const std::function<QString(IZavTreffer*)>& mailPage, IZavConnection* connection,
                                          const std::vector<CString>& pictureFormats = {});

// The documents as one printable part (several only when the run prints
// the selection as one document); null when there is nothing to print.
std::shared_ptr<IPrintable> MakeNevoPrintable(const std::vector<NevoPrintDocument>& documents);

// The mail of the documents as a print batch's document when they are one
// mail (each hit of the run prints on its own); null otherwise.
std::shared_ptr<CHtmlBatchPages> MakeNevoMailBatchPages(const std::vector<NevoPrintDocument>& documents);

// The program's fetch of an e-mail hit's mail as a printed page, asked on the
// runner (a mail server may take its time). Settings that name no way to
// mail are asked for over parent first; unset without a mail connection
// after that.
std::function<QString(IZavTreffer*)> ProgramNevoMailPage(bool markRead, QWidget* parent);
