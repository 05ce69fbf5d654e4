/*
 * Writes documents through one file descriptor, as plain text, RTF or HTML, and consults the run's
 * record to decide whether a file is begun, continued or left alone. A hit document passes through
 * Open, ResetDocument, AddHitText, WriteBody and WriteEnd. AddHitText only gathers text in memory;
 * WriteBody then puts the table of contents before the hits, and WriteEnd adds the closing text
 * that a later continuation overwrites or cuts off. Word formats are written as RTF, and "docx" is
 * converted once the file is closed. Failures are returned as codes and described in the options'
 * error lists.
 */
#include "Output/OutputTarget.h"

#include "Output/OutputText.h"
#include "Output/OutputHit.h"
#include "Output/OutputRun.h"
#include "Output/TripStringFormatterHTML.h"
#include "Output/TripStringFormatterRTF.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"

#include <QByteArray>
#include <QDate>
#include <QLocale>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

constexpr UINT IDS_NOT_SAVED = 407;
constexpr UINT IDS_OPEN_FILE = 411;
constexpr UINT IDS_SAVE_ARTICLE_VIEW = 413;
constexpr UINT IDS_OVERWRITE = 642;
constexpr UINT IDS_CLICK_TO_MESSAGE = 705;

constexpr std::u16string_view kHtmlStart =
    u"<!DOCTYPE html>\n<html><head><meta charset=\"utf-16\"><title></title></head><body>\n";
// Open steps back by this text's length to continue a page, so WriteEnd must write exactly this:
// 15 characters, 30 bytes in UTF-16.
constexpr std::u16string_view kHtmlEnd = u"</body></html>\n";

QString Q(const CString& text) { return QString::fromStdU16String(text.str()); }
CString C(const QString& text) { return CString(text.toStdU16String()); }

// "¿BR¿BR" runs become one line break, then every break a blank.
CString FlatTitle(CString title) {
  // One pass over three markers in a row still leaves two, so the replacement repeats until no
  // pair is found; otherwise the title would get several blanks.
  while (title.Replace(u"\u00BFBR\u00BFBR", u"\u00BFBR") > 0) {
  }
  title.Replace(u"\u00BFBR", u" ");
  CTripString parsed;
  parsed.Parse(title, nullptr);
  CString text = parsed.GetText();
  return text.Trim();
}

} // namespace

CString LongDateText(const OutputTime& time) {
  const QDate date(time.year, time.month, time.day);
  return date.isValid() ? C(QLocale().toString(date, QLocale::LongFormat)) : CString();
}

// The source, date and story variants of a contents line.
CString SourceDateLine(IOutputHit& hit, bool withSeparatorBlank) {
  CString line = hit.SourceName();
  const std::optional<OutputTime> time = hit.Time();
  if (time) line = line + u" - " + LongDateText(*time);
  else if (withSeparatorBlank) line += u" ";
  // Empty names are skipped before a comma is added, so "A", "" and "B" append ", A, B" to the
  // line.
  CString names;
  for (const CString& name : hit.MutationNames()) {
    if (name.IsEmpty()) continue;
    if (!names.IsEmpty()) names += u", ";
    names += name;
  }
  if (!names.IsEmpty()) line += u", " + names;
  return line;
}

COutputTarget::COutputTarget() = default;
COutputTarget::COutputTarget(const COutputOptions& options) : m_options(options) {}
COutputTarget::~COutputTarget() { Close(); }

// Several parts share a bit: message text with a title list gives 1 | 4 = 5, and adding the hit
// messages leaves it at 5.
int COutputTarget::Flags() const {
  int flags = 0;
  if (m_options.parts & kPartMessage) flags |= 1;
  if (m_options.parts & (kPartVisualisation | kPartEntities)) flags |= 2;
  if (m_options.parts & (kPartTitleList | kPartHitMessages)) flags |= 4;
  return flags;
}

QString COutputTarget::Format() const {
  return m_options.formats.isEmpty() ? QStringLiteral("txt") : m_options.formats.front().toLower();
}

bool COutputTarget::IsRtf() const {
  const QString format = Format();
  return format == u"rtf" || format == u"doc" || format == u"docx";
}

// The -1 marks the target as closed, so a repeated Close does nothing and later writes fail at
// their descriptor check.
void COutputTarget::Close() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
}

bool COutputTarget::Write(const std::u16string& text) {
  if (m_fd < 0) return false;
  std::string bytes;
  if (Format() == u"html" && m_utf8Html) {
    bytes = CString(text).ToUtf8();
  } else if (Format() == u"html") {
    // The low byte goes first, so the leading U+FEFF becomes FF FE, the mark by which
    // ContinueDocument recognises a UTF-16 page.
    bytes.reserve(text.size() * 2);
    for (char16_t c : text) {
      bytes += static_cast<char>(c & 0xFF);
      bytes += static_cast<char>(c >> 8);
    }
  } else {
    bytes = CString(text).ToUtf8(); // RTF is ASCII already; plain text as UTF-8
  }
  // A write may take only part of the bytes, so the loop goes on from what was done. An
  // interrupted call is repeated; a result of zero counts as failure.
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::write(m_fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Each call adds one entry to all three error lists, so the same index describes the same error in
// each. Without a file name the current file is entered.
void COutputTarget::AddError(const CString& operation, int systemError, const CString& fileName) {
  m_options.errorOperations.push_back(operation);
  m_options.errorFiles.push_back(fileName.IsEmpty() ? m_currentFile : fileName);
  // A code that is not positive, or that the system has no text for, is shown in hexadecimal: 0
  // becomes "Error 0x00000000".
  const char* text = systemError > 0 ? std::strerror(systemError) : nullptr;
  CString message = text && std::strncmp(text, "Unknown error", 13) != 0
                        ? CString::FromUtf8(text)
                        : CString::Formatted(u"Error 0x%08x", static_cast<unsigned>(systemError));
  message.Replace(u'\n', u' ');
  message.TrimRight();
  m_options.errorTexts.push_back(message);
}

// The run is held by a shared pointer in the options, so targets built from options that already
// carry one work on the same lists. Otherwise it is made at first use.
COutputRun& COutputTarget::Run() {
  if (!m_options.run) m_options.run = std::make_shared<COutputRun>();
  return *m_options.run;
}

bool COutputTarget::ConfirmOverwrite(const CString& fileName) {
  COutputRun& run = Run();
  // The run's own lists come before the look at the disk: a file it wrote exists by now and would
  // otherwise raise the question.
  if (run.Wrote(fileName)) return true;
  if (run.Declined(fileName)) {
    m_cancelled = true;
    return false;
  }
  if (!PathExists(fileName)) return true;
  const QString question = zui::loadString(IDS_OVERWRITE).replace(QStringLiteral("%s"), Q(fileName));
  if (zui::messageBox(nullptr, question, {}, MB_YESNO | MB_ICONQUESTION) == IDYES) return true;
  run.AddDeclined(fileName);
  m_cancelled = true;
  return false;
}

int COutputTarget::Open(const CString& fileName, CTripStringFormatterRTF* formatter) {
  const QString format = Format();
  static const QStringList kOpenable = {QStringLiteral("rtf"), QStringLiteral("txt"), QStringLiteral("bmp"),
                                        QStringLiteral("doc"), QStringLiteral("docx"), QStringLiteral("html")};
  // Exactly one format must be set. An empty list fails here, although Format answers "txt" for
  // it.
  if (m_options.formats.size() != 1 || !kOpenable.contains(format)) return kOutputFailed;
  if (m_fd >= 0 && m_currentFile == fileName) {
    // Continue the open document: further text replaces its end.
    if (formatter && (IsRtf() || format == u"html")) {
      // The step back covers the end WriteEnd wrote last: one byte for RTF, 15 or 30 for HTML.
      // Nothing is truncated, so WriteEnd must follow the new text to restore the end.
      const off_t end = format == u"html" ? static_cast<off_t>(kHtmlEnd.size() * (m_utf8Html ? 1 : 2)) : 1;
      const off_t at = ::lseek(m_fd, 0, SEEK_CUR);
      if (at >= end) ::lseek(m_fd, at - end, SEEK_SET);
    }
    return kOutputOk;
  }
  Close();
  // A new page is written as UTF-16; ContinueDocument sets the flag anew from the file it finds.
  m_utf8Html = false;
  // This must come before ConfirmOverwrite, which also agrees to files of this run: the open below
  // truncates and would erase the earlier parts.
  if (Run().Wrote(fileName)) return ContinueDocument(fileName);
  if (!ConfirmOverwrite(fileName)) {
    AddError(zui::loadCString(IDS_NOT_SAVED), errno, fileName);
    return kOutputDeclined;
  }
  m_fd = ::open(fileName.ToUtf8().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (m_fd < 0) {
    AddError(zui::loadCString(IDS_OPEN_FILE), errno, fileName);
    return kOutputFailed;
  }
  // Recorded only after a successful open, so a file that could not be created is not taken for
  // one to continue.
  Run().AddWritten(fileName);
  m_currentFile = fileName;
  // The formatter also decides whether an HTML page gets its start, though its content is not used
  // for that; with null the file is left empty.
  return formatter ? WriteStart(formatter) : kOutputOk;
}

int COutputTarget::ContinueDocument(const CString& fileName) {
  // Without O_CREAT a file removed since the earlier part is an error, not a new document lacking
  // its start. O_NOFOLLOW refuses a symbolic link in the file's place.
  m_fd = ::open(fileName.ToUtf8().c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
  if (m_fd < 0) {
    AddError(zui::loadCString(IDS_OPEN_FILE), errno, fileName);
    return kOutputFailed;
  }
  m_currentFile = fileName;
  QByteArray bytes;
  for (char block[65536];;) {
    const ssize_t n = ::read(m_fd, block, sizeof block);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    bytes.append(block, n);
  }
  // The part goes where the document's end begins: at the closing brace of
  // an RTF document, at the body's end of an HTML page (in the page's own
  // encoding), at the end of a text.
  qsizetype at = bytes.size();
  std::u16string gap = u"\r\n";
  if (IsRtf()) {
    at = std::max<qsizetype>(0, bytes.lastIndexOf('}'));
    // The codes reset paragraph and character formatting, so the new part does not inherit that of
    // the last one, and begin a new page.
    gap = u"\\pard\\plain\\page ";
  } else if (Format() == u"html") {
    // Set before the gap is written, because Write chooses the encoding by this flag.
    m_utf8Html = !bytes.startsWith("\xFF\xFE");
    qsizetype body = -1;
    if (m_utf8Html) {
      body = bytes.toLower().lastIndexOf("</body");
    } else {
      const QString page = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2), (bytes.size() - 2) / 2);
      body = page.lastIndexOf(QStringLiteral("</body"), -1, Qt::CaseInsensitive);
      // Turns a character index into a byte offset past the two-byte mark: index 100 becomes 2 +
      // 200 = 202.
      if (body >= 0) body = 2 + body * 2;
    }
    if (body >= 0) at = body;
    gap = u"<hr/>\n";
  }
  // Reading left the file position at the old end. Without the seek after the cut, the gap would
  // land there and leave a stretch of zero bytes before it.
  if (::ftruncate(m_fd, at) != 0 || ::lseek(m_fd, at, SEEK_SET) != at || !Write(gap)) {
    AddError(zui::loadCString(IDS_SAVE_ARTICLE_VIEW), errno, fileName);
    Close();
    return kOutputFailed;
  }
  return kOutputOk;
}

int COutputTarget::ContinueHtmlDocument(const CString& fileName, const QString& fragment) {
  if (!Run().Wrote(fileName)) return kOutputFailed;
  if (const int opened = Open(fileName, nullptr); opened != kOutputOk) return opened;
  const CString operation = zui::loadCString(IDS_SAVE_ARTICLE_VIEW);
  int result = WriteDocumentText(fragment.toStdU16String(), operation);
  if (result == kOutputOk) result = WriteEnd(nullptr, operation);
  // Closing makes the next fragment reopen the page through ContinueDocument, which looks up the
  // body's end and the encoding again.
  Close();
  return result;
}

int COutputTarget::WriteStart(CTripStringFormatterRTF* formatter) {
  if (m_fd < 0) return kOutputFailed;
  if (m_options.formats.isEmpty()) m_options.formats = QStringList{QStringLiteral("txt")};
  std::u16string start;
  if (IsRtf() && formatter) formatter->GetRtfHeader(start);
  else if (Format() == u"html") start = u"\uFEFF" + std::u16string(kHtmlStart);
  if (!start.empty() && !Write(start)) {
    AddError(zui::loadCString(IDS_SAVE_ARTICLE_VIEW), errno);
    return kOutputFailed;
  }
  return kOutputOk;
}

// Plain text has no closing text, so nothing is written and the call succeeds. RTF gets its end
// only with a formatter, HTML also without one.
int COutputTarget::WriteEnd(CTripStringFormatterRTF* formatter, const CString& errorOperation) {
  if (m_fd < 0) return kOutputFailed;
  std::u16string end;
  if (IsRtf() && formatter) CTripStringFormatterRTF::GetRtfEnd(end);
  else if (Format() == u"html") end = kHtmlEnd;
  if (!end.empty() && !Write(end)) {
    AddError(errorOperation, errno);
    return kOutputFailed;
  }
  return kOutputOk;
}

// Clears only what is gathered in memory, not the file. WriteBody leaves the gathered text in
// place, so without this call the next document would repeat it, and bookmarks would not restart
// at BM1.
int COutputTarget::ResetDocument() {
  if (m_fd < 0) return kOutputFailed;
  m_contents.clear();
  m_body.clear();
  m_bookmarks = 0;
  return kOutputOk;
}

int COutputTarget::AddHitText(CTripStringFormatterRTF* formatter, IOutputHit* hit, const CString& text,
                              const std::vector<CString>* savedFiles, bool notLast, bool pageBreak) {
  if (!hit) return kOutputInvalid;
  if (m_fd < 0) return kOutputFailed;
  CTripString parsed;
  if (text.IsEmpty()) {
    CString own = hit->Text(m_options.MetaSection != 0);
    if (own.IsEmpty()) own = hit->Titel();
    parsed.Parse(own, formatter);
  }
  if (m_options.formats.isEmpty()) m_options.formats = QStringList{QStringLiteral("txt")};
  const int flags = RTF_PARAGRAPHS | (notLast ? RTF_SEPARATOR : 0) | (m_options.Hilight ? 0 : RTF_NO_HIGHLIGHT) |
                    (m_options.Bold ? RTF_BOLD_HIGHLIGHT : 0) | (pageBreak ? RTF_PAGE_BREAK : 0);
  const QString format = Format();
  if (format == u"txt") {
    m_body += text.IsEmpty() ? parsed.ToPlainText(flags).str() : text.str();
  } else if (IsRtf() && formatter) {
    // Given text must already be RTF: it goes in as it stands, with no contents entry, separator
    // or page break.
    if (!text.IsEmpty()) {
      m_body += text.str();
      return kOutputOk;
    }
    CString bookmark;
    if ((m_options.SPOption & kPartHitMessages) && m_options.Inhaltsverzeichnis) {
      // Counted up before MakeTocEntry, which reads the counter for the entry's number and indent.
      // The same name goes to GetRtfBody, so that the link finds its target.
      bookmark = CString::Formatted(u"BM%d", ++m_bookmarks);
      std::u16string headingFont;
      formatter->GetRtfPlainFont(headingFont);
      m_contents += MakeTocEntry(*hit, bookmark, headingFont);
    }
    std::u16string body;
    formatter->GetRtfBody(body, parsed, savedFiles, flags, kTripFontProportional, bookmark);
    m_body += body;
  } else if (format == u"html") {
    CTripStringFormatterHTML html;
    std::u16string body;
    // Given text is parsed here too, unlike in the other formats, where it is added raw.
    html.GetHtmlBody(body, text.IsEmpty() ? parsed : [&] {
      CTripString given;
      given.Parse(text, nullptr);
      return given;
    }(), m_options.Hilight != 0, m_options.Bold != 0);
    m_body += u"<div>" + body + u"</div>\n";
    if (notLast) m_body += u"<hr/>\n";
  }
  return kOutputOk;
}

int COutputTarget::WriteDocumentText(const std::u16string& text, const CString& errorOperation) {
  if (!text.empty() && !Write(text)) {
    AddError(errorOperation, errno);
    return kOutputFailed;
  }
  return kOutputOk;
}

int COutputTarget::WriteBody(CTripStringFormatterRTF* formatter) {
  if (m_fd < 0) return kOutputFailed;
  const CString operation = zui::loadCString(IDS_SAVE_ARTICLE_VIEW);
  if (!m_contents.empty()) {
    std::u16string block;
    if (IsRtf() && formatter) {
      int index = 0, size = 0;
      std::u16string plain, dashes;
      formatter->GetRtfPlainFont(plain, &index, &size);
      formatter->GetDashLine(dashes);
      // The \fs code counts half-points, so a plain size of 20 (10 points) gives a heading of
      // \fs24, 12 points.
      block = MakeTocHeader(u"\\plain\\f" + NumberText(index) + u"\\fs" + NumberText(size + 4), plain, dashes) + m_contents;
      if (m_options.RTFInsertPageBreak) {
        block += u"\\page";
      } else {
        std::u16string separator;
        CTripStringFormatterRTF::GetRtfSeparator(separator);
        block += separator;
      }
    } else {
      block = m_contents;
    }
    if (WriteDocumentText(block, operation) != kOutputOk) return kOutputFailed;
  }
  return WriteDocumentText(m_body, operation);
}

// Goes straight to the file, so it lands ahead of hits still waiting in m_body. For HTML the
// output stays empty and the call succeeds without writing.
int COutputTarget::WriteText(CTripStringFormatterRTF* formatter, const CString& text,
                             const std::vector<CString>* savedFiles, bool notLast, const CString& errorOperation,
                             int bodyOption) {
  if (m_fd < 0) return kOutputFailed;
  CTripString parsed;
  parsed.Parse(text, nullptr);
  const int flags = RTF_PARAGRAPHS | (notLast ? RTF_SEPARATOR : 0) | (m_options.Hilight ? 0 : RTF_NO_HIGHLIGHT) |
                    (m_options.Bold ? RTF_BOLD_HIGHLIGHT : 0);
  std::u16string out;
  if (IsRtf() && formatter) formatter->GetRtfBody(out, parsed, savedFiles, flags, bodyOption, CString());
  else if (Format() == u"txt") out = parsed.ToPlainText(flags).str();
  return WriteDocumentText(out, errorOperation);
}

int COutputTarget::WriteHitDocument(const CString& fileName, CTripStringFormatterRTF* formatter, IOutputHit* hit,
                                    const CString& text, const std::vector<CString>* savedFiles) {
  const int opened = Open(fileName, formatter);
  if (opened != kOutputOk) return opened;
  if (m_fd < 0) return kOutputFailed;
  ResetDocument();
  if (AddHitText(formatter, hit, text, savedFiles, false, false) != kOutputOk) return kOutputOk;
  const CString operation = zui::loadCString(IDS_SAVE_ARTICLE_VIEW);
  if (const int written = WriteBody(formatter); written < 0) return written;
  if (const int ended = WriteEnd(formatter, operation); ended < 0) return ended;
  // Only "docx" is converted; a "doc" file stays RTF under its name. Other formats leave the file
  // open, so a further document of that name continues it.
  if (Format() == u"docx") return ConvertToDocx(fileName);
  return kOutputOk;
}

int COutputTarget::ConvertToDocx(const CString& fileName) {
  if (Format() != u"docx") return kOutputOk;
  // The conversion renames the file and reads it by name, so the descriptor must be given up
  // first.
  Close();
  if (Run().DefersWordDocuments()) {
    Run().AddWordDocument(fileName); // a later part of the run may still add to it
    return kOutputOk;
  }
  std::string error;
  if (!MakeWordDocumentFromRtf(fileName, error)) {
    // AddError keeps the three lists equally long; its text for code 0 is then replaced by the
    // converter's message. The result stays kOutputOk, so the failure shows only in these lists.
    AddError(CString(), 0, fileName);
    m_options.errorTexts.back() = CString::FromUtf8(error);
  }
  return kOutputOk;
}

std::u16string COutputTarget::MakeTocHeader(const std::u16string& headingFont, const std::u16string& bodyFont,
                                            const std::u16string& dashedRule) {
  std::u16string heading;
  CTripStringFormatterRTF::AppendRtfText(heading, zui::loadCString(IDS_TABLE_OF_CONTENTS).str());
  return headingFont + u"\\b " + heading + u"\\par\\par" + bodyFont + dashedRule + u"\\pard\\par\\par\\par\\par";
}

std::u16string COutputTarget::MakeTocEntry(IOutputHit& hit, const CString& bookmark, const std::u16string& font) const {
  // The indent, in twips (20 to a point), grows with the digits of the number: entry 9 gets 400,
  // entry 12 gets 500. As \fi- and \li it makes a hanging indent, with the number at the margin
  // and the title at the tab.
  const int indent = m_bookmarks < 10 ? 400 : m_bookmarks < 100 ? 500 : 600;
  std::u16string name, tip, title, line;
  CTripStringFormatterRTF::AppendRtfText(name, bookmark.str());
  CTripStringFormatterRTF::AppendRtfText(tip, zui::loadCString(IDS_CLICK_TO_MESSAGE).str());
  CTripStringFormatterRTF::AppendRtfText(title, FlatTitle(hit.Titel()).str());
  CTripStringFormatterRTF::AppendRtfText(line, SourceDateLine(hit, true).str());
  // A quote in the tip or the name would end the field's argument early.
  std::erase(tip, u'"');
  std::erase(name, u'"');
  // Four backslashes here are two in the RTF, which stand for the single one of the field's \l
  // (bookmark) and \o (tip) switches.
  return u"{\\field {\\*\\fldinst HYPERLINK \\\\l \"" + name + u"\" \\\\o \"" + tip + u"\"}{\\fldrslt {\\pard" + font +
         u"\\b\\fi-" + NumberText(indent) + u"\\li" + NumberText(indent) + u" {" + NumberText(m_bookmarks) + u".\\tab " + title +
         u"} \\b0\\par\\i\\tx" + NumberText(indent) + u"\\tab " + line + u" \\i0\\par\\par }}}";
}
