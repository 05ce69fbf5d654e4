/*
 * Adapts a middleware hit and its attachments to the interfaces the output code reads.
 * OutputHitsOf wraps a list of hits, and Attachments() then wraps a hit's attachments in
 * CAnhangOutput, so the output never handles the COM interfaces itself. The wrappers cache
 * nothing: asking twice reads twice. A failing read comes back as an empty string, zero, false or
 * a left-out entry, so a caller cannot tell an error from a missing value.
 */
#include "HitList/Shared/ListDialog/TrefferOutputHit.h"

#include "HitList/Shared/ListDialog/TrefferPictures.h"
#include "HitList/Control/TrefferFields.h"
#include "app/helpers/AttachmentSave.h"
#include "middleware/interfaces/IZavAnhang.h"

#include "platform/com/StreamInterfaces.h"

#include <QIODevice>

namespace {

CString Read(IZavTreffer* hit, HRESULT (IZavTreffer::*getter)(BSTR*)) {
  CComBSTR value;
  if (!hit || FAILED((hit->*getter)(&value))) return {};
  return value.ToString();
}

// Unlike the overload for hits, this one needs a non-null attachment. The format goes in as a BSTR
// of its own, which is freed on return.
CString Read(IZavAnhang* attachment, HRESULT (IZavAnhang::*getter)(BSTR, BSTR*), const CString& format) {
  CComBSTR value, in(format);
  if (FAILED((attachment->*getter)(in, &value))) return {};
  return value.ToString();
}


// Holds its own reference, so it stays usable after the hit's wrapper is gone. Its methods use
// m_attachment unchecked; Attachments() keeps that sound by wrapping non-null pointers only.
class CAnhangOutput : public IOutputAttachment {
 public:
  explicit CAnhangOutput(CComPtr<IZavAnhang> attachment) : m_attachment(std::move(attachment)) {}
  CString Typ() override {
    CComBSTR value;
    return SUCCEEDED(m_attachment->get_m_Typ(&value)) ? value.ToString() : CString();
  }
  CString Formats() override {
    CComBSTR value;
    return SUCCEEDED(m_attachment->GetFormats(&value)) ? value.ToString() : CString();
  }
  long Groesse(const CString& format) override {
    LONG size = 0;
    CComBSTR in(format);
    return SUCCEEDED(m_attachment->get_m_Groesse(in, &size)) ? size : 0;
  }
  bool Vollberechtigung() override { return Flag(&IZavAnhang::get_m_Vollberechtigung); }
  bool Warnen() override { return Flag(&IZavAnhang::get_m_Warnen); }
  void SetWarnen(bool warn) override { m_attachment->put_m_Warnen(warn ? 1 : 0); }
  CString WarnText() override {
    CComBSTR value;
    return SUCCEEDED(m_attachment->get_m_WarnText(&value)) ? value.ToString() : CString();
  }
  CString FileExtension(const CString& format) override {
    return ::Read(m_attachment, &IZavAnhang::get_m_FileExtension, format);
  }
  bool IsFormatAvailable(const CString& format) override {
    LONG available = 0;
    CComBSTR in(format);
    // A successful call alone is not enough: it may succeed and still answer 0 for a format the
    // attachment lacks.
    return SUCCEEDED(m_attachment->IsFormatAvailable(in, &available)) && available != 0;
  }
  bool Save(const CString& format, QIODevice& file) override {
    return SaveAttachmentThrough(m_attachment, format, [&file](const void* data, std::size_t size) {
      // A short write counts as failure: with 4096 bytes offered and 1000 written the callback
      // returns false, as it does for the -1 of a device error.
      return file.write(static_cast<const char*>(data), static_cast<qint64>(size)) == static_cast<qint64>(size);
    });
  }
  QImage Image(const CString& format) override {
    return PictureOfAttachment(m_attachment, QString::fromStdU16String(format.str()));
  }

 private:
  bool Flag(HRESULT (IZavAnhang::*getter)(LONG*)) {
    LONG value = 0;
    // Nonzero is true, so 1 and -1 both count as set.
    return SUCCEEDED((m_attachment->*getter)(&value)) && value != 0;
  }
  CComPtr<IZavAnhang> m_attachment;
};

} // namespace

CString CTrefferOutputHit::Text(bool meta) {
  (void)meta; // the hit's text carries its metadata section as the server sends it
  return Read(m_hit, &IZavTreffer::get_m_Text);
}

CString CTrefferOutputHit::Titel() { return Read(m_hit, &IZavTreffer::get_m_Titel); }

CString CTrefferOutputHit::SourceName() {
  const TrefferFields fields = ReadTrefferFields(m_hit);
  return CString(fields.quelleTitelanzeige.value_or(QString()).toStdU16String());
}

std::optional<OutputTime> CTrefferOutputHit::Time() {
  const TrefferFields fields = ReadTrefferFields(m_hit);
  // Without a time the caller gets nullopt, not a date filled with zeros.
  if (!fields.time) return std::nullopt;
  return OutputTime{fields.time->year, fields.time->month, fields.time->day, fields.time->hour, fields.time->minute};
}

std::vector<CString> CTrefferOutputHit::MutationNames() {
  std::vector<CString> names;
  LONG count = 0;
  if (!m_hit || FAILED(m_hit->get_m_NrOfMutationNames(&count))) return names;
  for (LONG i = 0; i < count; ++i) {
    CComBSTR name;
    // A name that cannot be read is skipped, so positions may shift: with three names and a
    // failure at index 1, the result holds two, and its second is the middleware's index 2.
    if (SUCCEEDED(m_hit->get_m_MutationName(i, &name))) names.push_back(name.ToString());
  }
  return names;
}

CString CTrefferOutputHit::MeldungsKey() { return Read(m_hit, &IZavTreffer::get_m_MeldungsKey); }
CString CTrefferOutputHit::Meldungsnummer() { return Read(m_hit, &IZavTreffer::get_m_Meldungsnummer); }

std::vector<std::shared_ptr<IOutputAttachment>> CTrefferOutputHit::Attachments() {
  std::vector<std::shared_ptr<IOutputAttachment>> attachments;
  LONG count = 0;
  if (!m_hit || FAILED(m_hit->get_m_NrOfAttachments(&count))) return attachments;
  for (LONG i = 0; i < count; ++i) {
    CComPtr<IZavAnhang> anhang;
    // A call can succeed and still hand out no object; the second check keeps such an entry from
    // reaching CAnhangOutput.
    if (SUCCEEDED(m_hit->get_m_Attachment(i, &anhang)) && anhang) attachments.push_back(std::make_shared<CAnhangOutput>(anhang));
  }
  return attachments;
}

// Keeps the order but drops null hits, so the result can be shorter than the input and must not be
// matched to it by index.
std::vector<std::shared_ptr<IOutputHit>> OutputHitsOf(const std::vector<CComPtr<IZavTreffer>>& hits) {
  std::vector<std::shared_ptr<IOutputHit>> out;
  out.reserve(hits.size());
  for (const CComPtr<IZavTreffer>& hit : hits)
    if (hit) out.push_back(std::make_shared<CTrefferOutputHit>(hit));
  return out;
}
