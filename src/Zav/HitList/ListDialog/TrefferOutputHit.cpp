/*
 * Presents a hit and its attachments, read through COM interfaces, as the plain objects an output
 * works with. OutputHitsOf wraps the hits, and a wrapped hit wraps its attachments when
 * Attachments is called. The getters ask the COM object anew on each call and cache nothing; a
 * failed call turns into an empty string, 0, false or a skipped entry instead of an error. The
 * bytes of an attachment take another path: Save hands the attachment a small stream whose Write
 * puts them into the caller's QIODevice.
 */
#include "HitList/ListDialog/TrefferOutputHit.h"

#include "HitList/TrefferFields.h"
#include "middleware/interfaces/IZavAnhang.h"

#include "platform/com/StreamInterfaces.h"

#include <QIODevice>

namespace {

// The getter comes in as a member pointer, so one body serves the different string properties. A
// null hit and a failed call both give an empty string, which looks the same as a property that is
// empty.
CString Read(IZavTreffer* hit, HRESULT (IZavTreffer::*getter)(BSTR*)) {
  CComBSTR value;
  if (!hit || FAILED((hit->*getter)(&value))) return {};
  return value.ToString();
}

// Unlike the overload for hits, this one does not test the pointer, so the attachment must not be
// null.
CString Read(IZavAnhang* attachment, HRESULT (IZavAnhang::*getter)(BSTR, BSTR*), const CString& format) {
  CComBSTR value, in(format);
  if (FAILED((attachment->*getter)(in, &value))) return {};
  return value.ToString();
}

// Writes what the attachment streams into the output's file.
class CDeviceStream : public CComObjectRootEx<CComMultiThreadModel>, public IStream {
 public:
  using ComInterfaces = zav::com::ComMap<zav::com::ComEntry<IStream>, zav::com::ComEntry<ISequentialStream>>;
  // Borrowed, not owned: Save points it at the caller's file, which has to stay open while the
  // attachment writes.
  QIODevice* device = nullptr;
  HRESULT Read(void*, ULONG, ULONG*) override { return E_NOTIMPL; }
  HRESULT Write(const void* data, ULONG size, ULONG* written) override {
    // Anything short of a full write is a failure, but written still tells how far it got: if the
    // device takes 1000 of 4096 bytes, written is 1000 beside E_FAIL. Without a device, or on a
    // write error, n is -1 and written becomes 0.
    const qint64 n = device ? device->write(static_cast<const char*>(data), size) : -1;
    if (written) *written = n < 0 ? 0 : static_cast<ULONG>(n);
    return n == static_cast<qint64>(size) ? S_OK : E_FAIL;
  }
  HRESULT Seek(LARGE_INTEGER, DWORD, ULARGE_INTEGER*) override { return E_NOTIMPL; }
  HRESULT SetSize(ULARGE_INTEGER) override { return E_NOTIMPL; }
  HRESULT CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override { return E_NOTIMPL; }
  HRESULT Commit(DWORD) override { return S_OK; }
  HRESULT Revert() override { return E_NOTIMPL; }
  HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
  HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
  HRESULT Stat(STATSTG*, DWORD) override { return E_NOTIMPL; }
  HRESULT Clone(IStream**) override { return E_NOTIMPL; }
};

class CAnhangOutput : public IOutputAttachment {
 public:
  // The methods use m_attachment without a null test, so a null pointer must not come in;
  // Attachments filters those out.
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
    // 0 also stands for a size that could not be read, so it does not prove that the attachment is
    // empty.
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
    return SUCCEEDED(m_attachment->IsFormatAvailable(in, &available)) && available != 0;
  }
  bool Save(const CString& format, QIODevice& file) override {
    CComPtr<CComObject<CDeviceStream>> stream;
    zav::com::MakeObject<CDeviceStream>(stream);
    stream->device = &file;
    UINT length = 0, received = 0;
    LONG success = 0;
    CComBSTR in(format);
    // The call's result and the flag it fills must both be good. After a false return the file may
    // hold part of the data, since Write passes on each block as it comes.
    return SUCCEEDED(m_attachment->Save(in, stream.get(), &length, &received, &success)) && success != 0;
  }
  QImage Image(const CString&) override { return {}; }

 private:
  bool Flag(HRESULT (IZavAnhang::*getter)(LONG*)) {
    LONG value = 0;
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
  if (!fields.time) return std::nullopt;
  return OutputTime{fields.time->year, fields.time->month, fields.time->day, fields.time->hour, fields.time->minute};
}

std::vector<CString> CTrefferOutputHit::MutationNames() {
  std::vector<CString> names;
  LONG count = 0;
  if (!m_hit || FAILED(m_hit->get_m_NrOfMutationNames(&count))) return names;
  for (LONG i = 0; i < count; ++i) {
    CComBSTR name;
    // A name that can't be read is left out, so positions may differ from the server's: with three
    // names and a failure at 1, the result holds names 0 and 2.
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
    // Failed and null attachments are skipped, which keeps the non-null rule of CAnhangOutput; the
    // list may therefore be shorter than count.
    if (SUCCEEDED(m_hit->get_m_Attachment(i, &anhang)) && anhang) attachments.push_back(std::make_shared<CAnhangOutput>(anhang));
  }
  return attachments;
}

std::vector<std::shared_ptr<IOutputHit>> OutputHitsOf(const std::vector<CComPtr<IZavTreffer>>& hits) {
  std::vector<std::shared_ptr<IOutputHit>> out;
  out.reserve(hits.size());
  // Null hits are dropped, so the result can be shorter than the input and its positions need not
  // match: {A, null, B} gives two entries, with B at 1.
  for (const CComPtr<IZavTreffer>& hit : hits)
    if (hit) out.push_back(std::make_shared<CTrefferOutputHit>(hit));
  return out;
}
