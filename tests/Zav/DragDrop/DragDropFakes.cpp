/*
 * Builds the fake attachments and hits and lets the provider answer with short strings that name
 * its hits, so a test can tell from the text alone which request made it. Make hands a fake out as
 * its interface; a test that needs the public fields casts back to the class. The text and XML
 * counters go up before the fail switch is read, so a refused request counts as well.
 */
#include "DragDropFakes.h"

#include "DragDrop/DDAttachments.h"

namespace ddtest {

CComPtr<IZavAnhang> CFakeAnhang::Make(const QString& kind, const QString& formats, QByteArray content) {
  CComPtr<CComObject<CFakeAnhang>> a;
  zav::com::MakeObject<CFakeAnhang>(a);
  a->kind = kind;
  a->formats = formats;
  a->content = std::move(content);
  return CComPtr<IZavAnhang>(a.get());
}

// The format is recorded before failSave is looked at, so a refused save shows up in saved too. On
// refusal the stream, length and received stay untouched.
HRESULT CFakeAnhang::Save(BSTR format, IStream* stream, UINT* length, UINT* received, LONG* success) {
  saved.push_back(QString::fromUtf16(reinterpret_cast<const char16_t*>(format)));
  if (failSave) {
    if (success) *success = 0;
    return E_FAIL;
  }
  ULONG written = 0;
  const HRESULT hr = stream->Write(content.constData(), static_cast<ULONG>(content.size()), &written);
  if (length) *length = written;
  if (received) *received = written;
  if (success) *success = SUCCEEDED(hr) ? 1 : 0;
  return hr;
}

CComPtr<IZavTreffer> CFakeHit::Make(const QString& title, std::vector<CComPtr<IZavAnhang>> attachments) {
  CComPtr<CComObject<CFakeHit>> hit;
  zav::com::MakeObject<CFakeHit>(hit);
  hit->title = title;
  hit->text = u"Text of "_qs + title;
  hit->attachments = std::move(attachments);
  return CComPtr<IZavTreffer>(hit.get());
}

HRESULT CFakeHit::get_m_Attachment(LONG index, IZavAnhang** out) {
  if (index < 0 || index >= static_cast<LONG>(attachments.size())) return E_INVALIDARG;
  // The copy holds a reference of its own and Detach passes it to the caller, who must release it;
  // the list keeps its own.
  CComPtr<IZavAnhang> a = attachments[static_cast<std::size_t>(index)];
  *out = a.Detach();
  return S_OK;
}

namespace {
QString Titles(const std::vector<CComPtr<IZavTreffer>>& hits) {
  QStringList titles;
  for (const auto& hit : hits) titles << TrefferTitle(hit);
  return titles.join(u',');
}
} // namespace

bool CFakeProvider::GetListText(DDTexts& out) {
  ++textCalls;
  if (fail) return false;
  out.plain = u"list:"_qs + Titles(hits);
  out.rtf = u"{\\rtf1 list}"_qs;
  out.html = u"<html>list</html>"_qs;
  return true;
}

bool CFakeProvider::GetFullText(DDTexts& out, const DDVariantList& picked) {
  ++textCalls;
  textVariants = picked;
  if (fail) return false;
  out.plain = u"full:"_qs + Titles(hits);
  out.rtf = u"{\\rtf1 full}"_qs;
  out.html = u"<html>full</html>"_qs;
  return true;
}

// Unlike the text calls, this one fills out even when fail makes it return false.
bool CFakeProvider::GetTrefferXml(QString& out) {
  ++xmlCalls;
  out = u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<documents>\n</documents>"_qs;
  return !fail;
}

QString CFakeProvider::GetTrefferXmlFile(IZavTreffer* hit) { return u"<doc>"_qs + TrefferTitle(hit) + u"</doc>"_qs; }

bool CFakeProvider::GetBrantelXml(QString& out) {
  ++brantelCalls;
  out = u"<task/>"_qs;
  return true;
}

} // namespace ddtest
