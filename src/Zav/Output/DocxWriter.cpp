/*
 * Builds the XML parts of a Word document from an RtfDocument in memory and packs them into a zip
 * archive through libzip, whose functions are looked up at run time. DocumentBuilder makes the
 * body and, as a by-product, collects the outside links, so the body must be built before the
 * relationships part. WriteDocx then adds four entries to a temporary archive and renames it to
 * the target. ConvertRtfFileToDocx only puts reading and parsing an RTF file in front of that.
 */
#include "Output/DocxWriter.h"

#include <zip.h>

#include "utility/LoadedLibrary.h"
#include "utility/Registry.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <unistd.h>

namespace {

// UTF-16 as UTF-8, characters XML cannot hold left out.
void AppendXmlText(std::string& out, std::u16string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    // A surrogate pair becomes one code point: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
    // 0x1F600, written below as four octets.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      continue; // a lone surrogate
    }
    // Line feeds are dropped here too, so RunXml has to turn them into breaks before its text
    // comes this way.
    if (c < 0x20 && c != u'\t') continue;
    if (c == 0xFFFE || c == 0xFFFF) continue;
    switch (c) {
      case '&': out += "&amp;"; continue;
      case '<': out += "&lt;"; continue;
      case '>': out += "&gt;"; continue;
      // Quotes are escaped because the same function also fills attribute values, such as font
      // names, bookmark names and link targets.
      case '"': out += "&quot;"; continue;
      default: break;
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
}

std::string Xml(std::u16string_view text) {
  std::string out;
  AppendXmlText(out, text);
  return out;
}

// Two digits of the low eight bits, so three calls make an RRGGBB value: 255 gives FF, 10 gives
// 0A.
std::string Hex(int value) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "%02X", value & 0xFF);
  return buffer;
}

// Keeps link and bookmark numbers across the whole document, so one builder serves one document.
// It holds only a reference to the RtfDocument, which must outlive it. Body() fills m_links by way
// of Paragraph(); Relationships() called earlier would return nothing.
class DocumentBuilder {
 public:
  explicit DocumentBuilder(const RtfDocument& doc) : m_doc(doc) {}

  std::string Body() {
    std::string body;
    for (const RtfBlock& block : m_doc.blocks) {
      if (block.cells.empty()) {
        body += Paragraph(block.paragraph);
        continue;
      }
      // Each block with cells becomes a table of its own with a single row.
      body += "<w:tbl><w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\"/></w:tblPr><w:tblGrid>";
      // cellEdges holds positions, the grid wants widths: edges 2000 and 5000 give columns of 2000
      // and 3000. An edge left of the one before gives width 0 instead of a negative number.
      int previous = 0;
      for (int edge : block.cellEdges) {
        body += "<w:gridCol w:w=\"" + std::to_string(std::max(0, edge - previous)) + "\"/>";
        previous = edge;
      }
      body += "</w:tblGrid><w:tr>";
      for (const auto& cell : block.cells) {
        body += "<w:tc>";
        // A table cell must contain at least one paragraph, or Word reports the file as damaged.
        if (cell.empty()) body += "<w:p/>";
        for (const RtfParagraph& p : cell) body += Paragraph(p);
        body += "</w:tc>";
      }
      body += "</w:tr></w:tbl>";
    }
    return body;
  }

  // Relationships of the outside links, in the order they were met.
  std::string Relationships() const {
    std::string rels;
    // The map iterates by target, not by id. That does no harm, since hyperlinks find their
    // relationship by its id.
    for (const auto& [target, id] : m_links)
      rels += "<Relationship Id=\"" + id +
              "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/hyperlink\" Target=\"" +
              Xml(target) + "\" TargetMode=\"External\"/>";
    return rels;
  }

 private:
  std::string RunXml(const RtfRun& run) const {
    std::string props;
    // Font and colour numbers come from the document, so each is checked against its table; one
    // outside it just leaves the property out.
    if (run.font >= 0 && static_cast<std::size_t>(run.font) < m_doc.fonts.size()) {
      const std::string face = Xml(m_doc.fonts[static_cast<std::size_t>(run.font)]);
      props += "<w:rFonts w:ascii=\"" + face + "\" w:hAnsi=\"" + face + "\" w:cs=\"" + face + "\"/>";
    }
    if (run.bold) props += "<w:b/>";
    if (run.italic) props += "<w:i/>";
    if (run.colour > 0 && static_cast<std::size_t>(run.colour) < m_doc.colours.size()) {
      const RtfColour& c = m_doc.colours[static_cast<std::size_t>(run.colour)];
      if (!c.automatic) props += "<w:color w:val=\"" + Hex(c.red) + Hex(c.green) + Hex(c.blue) + "\"/>";
    }
    // w:sz counts half points as well, so 24 stands for 12 pt without conversion.
    props += "<w:sz w:val=\"" + std::to_string(run.halfPoints) + "\"/>";
    // Index 1 gives no shading either, unlike for the text colour. Shading is used because
    // w:highlight knows only a fixed set of named colours, while w:fill takes any RGB value.
    if (run.highlight > 1 && static_cast<std::size_t>(run.highlight) < m_doc.colours.size()) {
      const RtfColour& c = m_doc.colours[static_cast<std::size_t>(run.highlight)];
      if (!c.automatic)
        props += "<w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"" + Hex(c.red) + Hex(c.green) + Hex(c.blue) + "\"/>";
    }
    if (run.underline) props += run.dotted ? "<w:u w:val=\"dotted\"/>" : "<w:u w:val=\"single\"/>";
    std::string xml = "<w:r><w:rPr>" + props + "</w:rPr>";
    std::u16string_view text = run.text;
    // Each line feed becomes a w:br and empty pieces write no w:t: "a\n\nb" gives text, two
    // breaks, text. The last piece has no line feed after it and ends the loop.
    for (std::size_t start = 0;;) {
      const std::size_t end = text.find(u'\n', start);
      const std::u16string_view piece = text.substr(start, end == std::u16string_view::npos ? end : end - start);
      if (!piece.empty()) xml += "<w:t xml:space=\"preserve\">" + Xml(piece) + "</w:t>";
      if (end == std::u16string_view::npos) break;
      xml += "<w:br/>";
      start = end + 1;
    }
    return xml + "</w:r>";
  }

  std::string Paragraph(const RtfParagraph& p) {
    std::string xml = "<w:p>";
    if (p.pageBreakBefore) xml += "<w:pPr><w:pageBreakBefore/></w:pPr>";
    for (const std::u16string& name : p.bookmarks) {
      // Ids must be unique in the whole document, hence the member counter. Start and end stand
      // together, so the bookmark marks the paragraph's beginning and encloses no text.
      const std::string id = std::to_string(m_bookmarkId++);
      xml += "<w:bookmarkStart w:id=\"" + id + "\" w:name=\"" + Xml(name) + "\"/><w:bookmarkEnd w:id=\"" + id + "\"/>";
    }
    for (std::size_t i = 0; i < p.runs.size(); ++i) {
      const std::u16string& link = p.runs[i].link;
      if (link.empty()) {
        xml += RunXml(p.runs[i]);
        continue;
      }
      // Consecutive runs of one link make one hyperlink.
      if (link.starts_with(u'#')) {
        // A link with # leads to a bookmark in this document: the anchor is the name without the
        // #, and no relationship is needed.
        xml += "<w:hyperlink w:anchor=\"" + Xml(std::u16string_view(link).substr(1)) + "\">";
      } else {
        // A target met again keeps its first id, so it gets one relationship however often it is
        // linked. The size is read before the insertion, which makes the first id rLink1.
        auto [it, added] = m_links.try_emplace(link, "rLink" + std::to_string(m_links.size() + 1));
        xml += "<w:hyperlink r:id=\"" + it->second + "\">";
      }
      for (; i < p.runs.size() && p.runs[i].link == link; ++i) xml += RunXml(p.runs[i]);
      // The inner loop stops one run past the link, and the outer loop's ++i would skip that run.
      // The first run always matches its own link, so i never falls below where it began.
      --i;
      xml += "</w:hyperlink>";
    }
    return xml + "</w:p>";
  }

  const RtfDocument& m_doc;
  std::map<std::u16string, std::string> m_links;
  int m_bookmarkId = 0;
};

// The part names here and in kPackageRels must match the entry names WriteDocx adds, or Word does
// not find the document.
constexpr const char* kContentTypes =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
    "<Override PartName=\"/word/document.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
    "</Types>";
constexpr const char* kPackageRels =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"word/document.xml\"/></Relationships>";

// The zip library is loaded at the first document written, not with the program.
struct ZipApi {
  // The types are taken from zip.h by decltype, so a pointer cannot differ from the declared
  // signature, and naming the functions there does not link the library.
  decltype(&::zip_open) open;
  decltype(&::zip_close) close;
  decltype(&::zip_discard) discard;
  decltype(&::zip_strerror) strerror;
  decltype(&::zip_error_init_with_code) errorInit;
  decltype(&::zip_error_strerror) errorText;
  decltype(&::zip_error_fini) errorFini;
  decltype(&::zip_source_buffer) sourceBuffer;
  decltype(&::zip_source_free) sourceFree;
  decltype(&::zip_file_add) fileAdd;
};

// Null when the library cannot be loaded.
const ZipApi* Zip() {
  // Runs once, and a failure is remembered as well: a library that could not be loaded is not
  // tried again before the next program start. The library object is static so that it lasts as
  // long as the pointers bound from it.
  static const std::optional<ZipApi> api = []() -> std::optional<ZipApi> {
    static const zav::CLoadedLibrary library(ZAV_LIBZIP_SONAME);
    ZipApi found{};
    const bool complete = library.Bind(found.open, "zip_open") && library.Bind(found.close, "zip_close") &&
                          library.Bind(found.discard, "zip_discard") && library.Bind(found.strerror, "zip_strerror") &&
                          library.Bind(found.errorInit, "zip_error_init_with_code") &&
                          library.Bind(found.errorText, "zip_error_strerror") &&
                          library.Bind(found.errorFini, "zip_error_fini") &&
                          library.Bind(found.sourceBuffer, "zip_source_buffer") &&
                          library.Bind(found.sourceFree, "zip_source_free") &&
                          library.Bind(found.fileAdd, "zip_file_add");
    if (!complete) return std::nullopt;
    return found;
  }();
  return api ? &*api : nullptr;
}

bool AddEntry(const ZipApi& zip, zip_t* archive, const char* name, const std::string& content) {
  // libzip frees the copy once the archive is written.
  void* copy = std::malloc(content.size() ? content.size() : 1);
  if (!copy) return false;
  std::copy(content.begin(), content.end(), static_cast<char*>(copy));
  zip_source_t* source = zip.sourceBuffer(archive, copy, content.size(), 1);
  // Ownership moves in steps: the copy is ours until the source exists, the source is ours until
  // the archive has taken it. Each failure path therefore releases just the one thing still held.
  if (!source) {
    std::free(copy);
    return false;
  }
  if (zip.fileAdd(archive, name, source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
    zip.sourceFree(source);
    return false;
  }
  return true;
}

} // namespace

bool CanWriteDocx() { return Zip() != nullptr; }

// The setting is asked first, so with SAVE_DOCX=0 this call does not load the zip library.
bool OfferWordDocuments() { return CRegistry::GetPrivateProfileLong(u"ZAV", u"SAVE_DOCX", 1) != 0 && CanWriteDocx(); }

bool WriteDocx(const RtfDocument& document, const std::string& path, std::string& error) {
  DocumentBuilder builder(document);
  const std::string body = builder.Body();
  const std::string documentXml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
      "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
      "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><w:body>" +
      body + "<w:sectPr/></w:body></w:document>";
  const std::string documentRels =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" +
      builder.Relationships() + "</Relationships>";
  // Written beside the target and moved over it: a failure leaves no half file.
  const std::string temporary = path + ".part";
  ::unlink(temporary.c_str());
  const ZipApi* zip = Zip();
  if (!zip) {
    error = "the zip library (" ZAV_LIBZIP_SONAME ") cannot be loaded";
    return false;
  }
  int code = 0;
  // ZIP_EXCL refuses an existing file, which is why a leftover .part file is removed beforehand.
  zip_t* archive = zip->open(temporary.c_str(), ZIP_CREATE | ZIP_EXCL, &code);
  if (!archive) {
    zip_error_t zipError;
    zip->errorInit(&zipError, code);
    error = zip->errorText(&zipError);
    zip->errorFini(&zipError);
    return false;
  }
  const bool added = AddEntry(*zip, archive, "[Content_Types].xml", kContentTypes) &&
                     AddEntry(*zip, archive, "_rels/.rels", kPackageRels) &&
                     AddEntry(*zip, archive, "word/document.xml", documentXml) &&
                     AddEntry(*zip, archive, "word/_rels/document.xml.rels", documentRels);
  if (!added) {
    // The message belongs to the archive and has to be copied before discard frees it.
    error = zip->strerror(archive);
    zip->discard(archive);
    return false;
  }
  // libzip writes the file only on close, so a full disk shows up here. A failed close leaves the
  // archive open, and it still has to be discarded.
  if (zip->close(archive) != 0) {
    error = zip->strerror(archive);
    zip->discard(archive);
    ::unlink(temporary.c_str());
    return false;
  }
  // Both names lie in the same directory, so the rename stays on one file system and replaces an
  // existing target in one step.
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    error = "the document could not be moved into place";
    ::unlink(temporary.c_str());
    return false;
  }
  return true;
}

bool ConvertRtfFileToDocx(const std::string& rtfPath, const std::string& docxPath, std::string& error) {
  std::ifstream in(rtfPath, std::ios::binary);
  if (!in) {
    error = "the RTF file could not be read";
    return false;
  }
  const std::string rtf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return WriteDocx(ReadRtf(rtf), docxPath, error);
}
