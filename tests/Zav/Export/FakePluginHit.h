#pragma once
// A hit as the export plug-in sees it: its text tells the format it was read
// in, and its attachments save given bytes (or fail to).
#include "middleware/interfaces/IZavAnhang.h"
#include "support/TrefferStub.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <thread>
#include <vector>

inline HRESULT FakeText(const QString& text, BSTR* out) {
  *out = ::SysAllocString(text.toStdU16String().c_str());
  return S_OK;
}

class CFakePluginAttachment : public CComObjectRootEx<CComMultiThreadModel>, public IZavAnhang {
 public:
  using ComInterfaces = zav::com::ComMap<zav::com::ComEntry<IZavAnhang>>;
  HRESULT get_m_Image(BSTR, DWORD, RECT, LONG, LONG, IPicture** p) override { return *p = nullptr, E_NOTIMPL; }
  HRESULT get_m_ImageTechnicalFetch(BSTR, DWORD, RECT, LONG, LONG, IPicture** p) override {
    return *p = nullptr, E_NOTIMPL;
  }
  HRESULT get_m_Typ(BSTR* out) override { return FakeText(kind, out); }
  HRESULT get_m_Beschreibung(BSTR* out) override { return FakeText(u"Bild"_qs, out); }
  HRESULT get_m_Groesse(BSTR, LONG* v) override { return *v = 0, S_OK; }
  HRESULT get_m_Wert(BSTR format, BSTR* out) override {
    return FakeText(u"Wert "_qs + QString::fromStdU16String(std::u16string(CComBSTR(format).view())), out);
  }
  HRESULT get_m_FileExtension(BSTR, BSTR* out) override { return FakeText(extension, out); }
  HRESULT get_m_Preview(LONG* v) override { return *v = 0, S_OK; }
  HRESULT get_m_Vollberechtigung(LONG* v) override { return *v = fullRight, S_OK; }
  HRESULT get_m_Warnen(LONG* v) override { return *v = 0, S_OK; }
  HRESULT put_m_Warnen(LONG) override { return S_OK; }
  HRESULT get_m_WarnText(BSTR* out) override { return FakeText({}, out); }
  HRESULT Save(BSTR, IStream* stream, UINT* length, UINT* received, LONG* success) override {
    ULONG written = 0;
    if (!fail) stream->Write(bytes.constData(), static_cast<ULONG>(bytes.size()), &written);
    *length = *received = written;
    *success = fail ? 0 : 1;
    return S_OK;
  }
  HRESULT GetFormats(BSTR* out) override { return FakeText(u"RMINP|VOLLB"_qs, out); }
  HRESULT IsFormatAvailable(BSTR, LONG* v) override { return *v = 1, S_OK; }
  HRESULT get_m_CachedImage(BSTR, IPicture** p) override { return *p = nullptr, S_OK; }

  QString kind = u"BILD"_qs, extension = u"jpg"_qs;
  QByteArray bytes = "JPEG";
  LONG fullRight = 1;
  bool fail = false;
};

class CFakePluginHit : public CComObjectRootEx<CComMultiThreadModel>, public CTrefferStub {
 public:
  using ComInterfaces = zav::com::ComMap<zav::com::ComEntry<IZavTreffer>>;
  static CComPtr<CComObject<CFakePluginHit>> Make(const QString& key) {
    CComObject<CFakePluginHit>* made = nullptr;
    CComObject<CFakePluginHit>::CreateInstance(&made);
    made->key = key;
    return CComPtr<CComObject<CFakePluginHit>>(made);
  }
  CComObject<CFakePluginAttachment>* AddAttachment() {
    CComObject<CFakePluginAttachment>* made = nullptr;
    CComObject<CFakePluginAttachment>::CreateInstance(&made);
    attachments.emplace_back(made);
    return made;
  }
  HRESULT get_m_Titel(BSTR* v) override { return FakeText(u"Titel "_qs + key, v); }
  HRESULT get_m_UniKey(BSTR* v) override { return FakeText(u"uni-"_qs + key, v); }
  HRESULT get_m_MeldungsKey(BSTR* v) override { return FakeText(key, v); }
  HRESULT get_m_Meldungsnummer(BSTR* v) override { return FakeText(u"1"_qs, v); }
  HRESULT get_m_Kette(BSTR* v) override { return FakeText({}, v); }
  HRESULT get_m_Kettenart(char* v) override { return *v = ' ', S_OK; }
  HRESULT get_m_Prio(PrioLevel* v) override { return *v = prio, S_OK; }
  HRESULT get_m_Time(IZavSuchzeit** v) override { return *v = nullptr, S_OK; }
  HRESULT get_m_Quelle(IZavQuelle** v) override { return *v = nullptr, S_OK; }
  HRESULT get_m_MeldungsFormat(MeldungsFormat* v) override { return *v = format, S_OK; }
  // Counted: the export reads a format without switching the hit's own.
  HRESULT put_m_MeldungsFormat(MeldungsFormat v) override { return ++formatPuts, format = v, S_OK; }
  // The text names the format it was read in, and who read it is noted.
  HRESULT get_m_Text(BSTR* v) override { return GetTextInFormat(format, 1, v); }
  HRESULT GetTextInFormat(MeldungsFormat asked, LONG withMeta, BSTR* v) override {
    readOn = std::this_thread::get_id();
    metaAsked = withMeta;
    if (onRead) onRead();
    return FakeText(text.isEmpty() ? QString() : u"F"_qs + QString::number(asked) + u' ' + text, v);
  }
  HRESULT get_m_MetaText(LONG* v) override { return *v = meta, S_OK; }
  HRESULT get_m_NrOfAttachments(LONG* v) override { return *v = static_cast<LONG>(attachments.size()), S_OK; }
  HRESULT get_m_Attachment(LONG index, IZavAnhang** v) override {
    if (onAttachment) onAttachment(index);
    if (index < 0 || index >= static_cast<LONG>(attachments.size())) return *v = nullptr, E_INVALIDARG;
    *v = attachments[static_cast<std::size_t>(index)];
    (*v)->AddRef();
    return S_OK;
  }

  std::function<void(LONG index)> onAttachment; // on the thread that asks
  QString key, text = u"Ein Text äöü"_qs;
  MeldungsFormat format = VollFormat;
  int formatPuts = 0;
  LONG meta = 1, metaAsked = -1;
  PrioLevel prio = OxaNormal;
  std::vector<CComPtr<CComObject<CFakePluginAttachment>>> attachments;
  std::function<void()> onRead;
  std::thread::id readOn;
};
