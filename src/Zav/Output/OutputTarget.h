#pragma once
// One save or export run: the run's output options, the file being written,
// the document being assembled, the files written so far and the errors
// met. It writes text, RTF, Word (DOCX, written by the program itself) and
// HTML documents of hits, names attachment files after their hits and saves
// the attachments beside the document.
#include "Output/OutputOptions.h"

#include <QString>

#include <atomic>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

class COutputRun;
class CTripStringFormatter;
class CTripStringFormatterRTF;
class IOutputAttachment;
class IOutputHit;

constexpr int kOutputOk = 0;
constexpr int kOutputDeclined = 1; // the user declined to overwrite, or a format had no extension
constexpr int kOutputFailed = -1;
constexpr int kOutputInvalid = -2;

// The attachments of one hit fetched before its save, on a worker: each
// format's bytes in a hidden file of the save's folder, which the save then
// renames into place, or why it could not be had. The save itself never
// waits on the server for them. Files no save took are removed with it.
class CFetchedAttachments {
 public:
  // The attachment's place among its hit's attachments, and the format.
  using Key = std::pair<int, std::u16string>;
  struct Format {
    QString file;             // the fetched bytes; empty when none are there
    int error = 0;            // errno of a fetch that failed
    bool declined = false;    // the user declined this paid format: the attachment stops here
    bool notAPicture = false; // a picture whose bytes the program cannot read
    CString extension;        // a picture's extension after its own bytes
  };
  CFetchedAttachments() = default;
  ~CFetchedAttachments();
  CFetchedAttachments(const CFetchedAttachments&) = delete;
  CFetchedAttachments& operator=(const CFetchedAttachments&) = delete;
  std::map<Key, Format> formats;
};

// On the user-interface thread, before the fetch: the warnings of the hit's
// paid formats the options save, asked once each; a Yes is kept on the
// attachment, a No in declined.
void AskAttachmentWarnings(IOutputHit& hit, const COutputOptions& options, std::set<CFetchedAttachments::Key>& declined);
// On a worker: fetches the formats of the hit's attachments that the options
// save into hidden files of folder. stop ends it between and within the
// downloads (what was under way is then removed and counted as failed).
std::unique_ptr<CFetchedAttachments> FetchHitAttachments(IOutputHit& hit, const COutputOptions& options,
                                                         const CString& folder,
                                                         const std::set<CFetchedAttachments::Key>& declined,
                                                         const std::atomic<bool>& stop);

class COutputTarget {
 public:
  COutputTarget();
  explicit COutputTarget(const COutputOptions& options);
  ~COutputTarget();
  COutputTarget(const COutputTarget&) = delete;
  COutputTarget& operator=(const COutputTarget&) = delete;

  COutputOptions& Options() { return m_options; }
  const COutputOptions& Options() const { return m_options; }
  // What the options stand for: 1 message text, 2 visualisation, 4 hit list.
  int Flags() const;
  // The first format ("txt" for none).
  QString Format() const;
  bool IsRtf() const;

  // The run this target writes a part of: the options' run, else one of its own.
  COutputRun& Run();

  // ----- the document -----
  // Opens (or, for the name already open, continues) the output file; the
  // formatter writes the document start. A document an earlier part of the
  // run wrote is continued before its end, after a break. kOutputDeclined
  // when the user declined to overwrite an existing file.
  int Open(const CString& fileName, CTripStringFormatterRTF* formatter);
  // Whether the file may be written: it is new, the run wrote it, or the user
  // agrees to replace it (asked once in a run).
  bool ConfirmOverwrite(const CString& fileName);
  // Adds an HTML fragment to the HTML document an earlier part of the run wrote.
  int ContinueHtmlDocument(const CString& fileName, const QString& fragment);
  int WriteStart(CTripStringFormatterRTF* formatter);
  int ResetDocument();
  // Collects one hit: its own text (or the given one, used unchanged), its
  // saved attachments, the separator when it is not the last hit and a page break.
  int AddHitText(CTripStringFormatterRTF* formatter, IOutputHit* hit, const CString& text,
                 const std::vector<CString>* savedFiles, bool notLast, bool pageBreak);
  int WriteBody(CTripStringFormatterRTF* formatter);
  int WriteEnd(CTripStringFormatterRTF* formatter, const CString& errorOperation);
  // Parses one text and writes it at once, as plain text or RTF body.
  int WriteText(CTripStringFormatterRTF* formatter, const CString& text, const std::vector<CString>* savedFiles,
                bool notLast, const CString& errorOperation, int bodyOption);
  // One hit as a document of its own.
  int WriteHitDocument(const CString& fileName, CTripStringFormatterRTF* formatter, IOutputHit* hit,
                       const CString& text, const std::vector<CString>* savedFiles);
  // A "docx" target's RTF file becomes the Word document of that name (at
  // the run's end when the run makes them then).
  int ConvertToDocx(const CString& fileName);
  void Close();

  // ----- errors -----
  void AddError(const CString& operation, int systemError, const CString& fileName = {});
  QString GetErrorReport() const { return m_options.ErrorReport(); }
  bool IsCancelled() const { return m_cancelled; }

  // ----- table of contents (RTF) -----
  static std::u16string MakeTocHeader(const std::u16string& headingFont, const std::u16string& bodyFont,
                                      const std::u16string& dashedRule);
  std::u16string MakeTocEntry(IOutputHit& hit, const CString& bookmark, const std::u16string& font) const;

  // ----- attachment names and files -----
  // The name pattern of an attachment or drop file (no folder, no extension).
  CString MakeExportFileName(const CString& basePath, IOutputHit* hit);
  // The pattern with the format's display name in place of the format part.
  CString FormatAttachmentName(const CString& pattern, const CString& formatCode) const;
  // name + "." + extension, made unique by the overwrite rule; folder: where it goes.
  CString MakeUniqueAttachmentName(const CString& name, const CString& extension, const CString& folder);
  // Saves every attachment of the hit into folder; the first failure's result.
  // fetched: what a worker fetched for the hit before the run; the files are
  // then only put into place, and a format missing there is a failure. Without
  // it the attachments are read here, on the calling thread.
  int SaveHitAttachments(const CString& folder, const CString& basePath, IOutputHit* hit,
                         std::vector<CString>& savedFiles, int* checkOnly = nullptr,
                         CFetchedAttachments* fetched = nullptr);
  int SaveAttachment(IOutputHit& hit, const std::shared_ptr<IOutputAttachment>& attachment, CString& name,
                     std::vector<CString>& savedFiles, const CString& folder, int* checkOnly = nullptr,
                     CFetchedAttachments* fetched = nullptr, int place = 0);

  std::vector<CString> m_writtenFiles;
  int m_formatPartRequested = 0;
  int m_oneFile = 1;

 private:
  bool Write(const std::u16string& text);
  // Opens the run's document for its next part, at its end, and writes the break between the parts.
  int ContinueDocument(const CString& fileName);
  int WriteDocumentText(const std::u16string& text, const CString& errorOperation);

  COutputOptions m_options;
  CString m_currentFile;
  int m_fd = -1;
  std::u16string m_contents;
  std::u16string m_body;
  int m_bookmarks = 0;
  bool m_cancelled = false;
  bool m_utf8Html = false; // an HTML page continued in the encoding it was begun in
};
