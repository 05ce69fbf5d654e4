#pragma once
// The text of the properties dialog (of a source or of a hit): entries of a
// label, a colon and a value,
// word-wrapped to the width of the edit that shows them, continuation lines
// indented. Built without widgets; the caller says what fits on one line.
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

struct IZavAnhang;
struct IZavQuelle;
struct IZavTreffer;

// Whether a text fits on one line of the edit.
using LineFits = std::function<bool(const QString& line)>;

class CPropertiesText {
 public:
  explicit CPropertiesText(LineFits fits) : m_fits(std::move(fits)) {}

  // Adds one entry; an empty value adds nothing. Without the blank-line flag
  // the entry ends the text, with it an empty line follows.
  void AddLine(const QString& label, const QString& value, bool blankLine);
  // Text that is appended as it stands, not wrapped.
  void Append(const QString& raw) { m_strText += raw; }
  const QString& Text() const { return m_strText; }

 private:
  void Wrap(const QString& piece, bool& first);

  LineFits m_fits;
  QString m_strText;
};

// What the dialog shows of a source, read once from the middleware.
struct SourceProperties {
  QString kuerzel, name;
  QString verfuegbarkeitFrom, verfuegbarkeitTo; // "YYYYMMDD" or empty
  long medium = 0;                              // a trefferTyp
  QString preisInfo, bezeichnung;
  QStringList authorisedRessorts, unauthorisedRessorts, authorisedEditions;
};

// Reads the source; a failing middleware call throws _com_error.
SourceProperties ReadSourceProperties(IZavQuelle* source);

// The whole text for a source and the caller's product type (1: agencies,
// whose departments and editions need no "authorised").
QString SourcePropertiesText(const SourceProperties& source, int prodType, const LineFits& fits);

// What the dialog shows of a hit and of each of its editions, read once.
struct HitEditionProperties {
  QString names; // the edition's names joined by ", " (or that none was found)
  long typ = 0;  // a trefferTyp
  long attachments = 0, lines = 0;
};
struct HitProperties {
  long typ = 0; // a trefferTyp
  bool hasSource = false;
  QString sourceName, priceInfo;
  long attachments = 0, lines = 0;
  // Filled when the message exists in more than one edition.
  std::vector<HitEditionProperties> editions;
};

// Reads the hit and, when it has several, each of its editions from its
// search (the editions come with the hit: no server call). A failing
// middleware call throws _com_error; a missing search or edition E_POINTER.
HitProperties ReadHitProperties(IZavTreffer* hit);
QString HitPropertiesText(const HitProperties& hit, const LineFits& fits);

// What the dialog shows of an attachment, read once from the middleware.
struct AttachmentFormatProperties {
  QString code;      // the format's name with the middleware ("RMINP", ...)
  long size = 0;     // bytes
  QString extension; // of a file in that format
};
struct AttachmentProperties {
  QString type;        // the file type
  QString description; // plain text, the markup parsed away
  std::vector<AttachmentFormatProperties> formats;
  bool warns = false;
  QString warnText;
};

// Reads the attachment; a failing middleware call throws _com_error.
AttachmentProperties ReadAttachmentProperties(IZavAnhang* attachment);
QString AttachmentPropertiesText(const AttachmentProperties& attachment, const LineFits& fits);
