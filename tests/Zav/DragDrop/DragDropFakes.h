#pragma once
// Stand-ins of the drag and attachment tests: hits with a title, a text and attachments of
// given kinds and formats, and a data provider that answers from them and
// counts what it was asked.
#include "DragDrop/DDAttachments.h"
#include "DragDrop/DDDataProvider.h"
#include "middleware/interfaces/IZavAnhang.h"
#include "support/TrefferStub.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <algorithm>
#include <mutex>
#include <vector>

namespace ddtest {

class CFakeAnhang : public CComObjectRootEx<CComMultiThreadModel>, public IZavAnhang {
 public:
  using ComInterfaces = zav::com::ComMap<zav::com::ComEntry<IZavAnhang>>;
  static CComPtr<IZavAnhang> Make(const QString& kind, const QString& formats, QByteArray content = "bytes");

  // No picture comes; the formats asked for are kept.
  HRESULT get_m_Image(BSTR format, DWORD, RECT, LONG, LONG, IPicture** p) override {
    std::lock_guard lock(imagesLock);
    images.push_back(format ? QString::fromUtf16(reinterpret_cast<const char16_t*>(format)) : QString());
    *p = nullptr;
    return S_OK;
  }
  HRESULT get_m_ImageTechnicalFetch(BSTR, DWORD, RECT, LONG, LONG, IPicture** p) override { *p = nullptr; return S_OK; }
  HRESULT get_m_Typ(BSTR* out) override { return Text(kind, out); }
  HRESULT get_m_Beschreibung(BSTR* out) override { return Text({}, out); }
  HRESULT get_m_Groesse(BSTR, LONG* v) override { *v = 0; return S_OK; }
  HRESULT get_m_Wert(BSTR, BSTR* out) override { return Text(u"/pictures/full.jpg"_qs, out); }
  // As the server names them: the small pictures are BMPs, a whole picture
  // a JPEG, any other format its own name.
  HRESULT get_m_FileExtension(BSTR format, BSTR* out) override {
    const QString f = format ? QString::fromUtf16(reinterpret_cast<const char16_t*>(format)) : QString();
    if (f == u"RMINP" || f == u"SNAPS") return Text(u"bmp"_qs, out);
    if (f == u"VOLLB" || f.isEmpty()) return Text(u"jpg"_qs, out);
    return Text(f.toLower(), out);
  }
  HRESULT get_m_Preview(LONG* v) override { *v = 1; return S_OK; }
  HRESULT get_m_Vollberechtigung(LONG* v) override { *v = fullRight; return S_OK; }
  HRESULT get_m_Warnen(LONG* v) override { *v = warnen; return S_OK; }
  HRESULT put_m_Warnen(LONG v) override { warnen = v; return S_OK; }
  HRESULT get_m_WarnText(BSTR* out) override { return Text(warnText, out); }
  HRESULT Save(BSTR format, IStream* stream, UINT* length, UINT* received, LONG* success) override;
  HRESULT GetFormats(BSTR* out) override { return Text(formats, out); }
  HRESULT IsFormatAvailable(BSTR, LONG* v) override { *v = 1; return S_OK; }
  HRESULT get_m_CachedImage(BSTR, IPicture** p) override { *p = nullptr; return S_OK; }

  QString kind, formats;
  QByteArray content;
  LONG fullRight = 1;
  bool failSave = false;      // the server gives the bytes up half-way
  LONG warnen = 0;
  QString warnText;
  std::vector<QString> saved; // the formats asked for
  std::mutex imagesLock;
  std::vector<QString> images; // the picture formats asked for

 private:
  static HRESULT Text(const QString& value, BSTR* out) {
    *out = zav::com::AllocBstr(value.toStdU16String());
    return S_OK;
  }
};

class CFakeHit : public CComObjectRootEx<CComMultiThreadModel>, public CTrefferStub {
 public:
  using ComInterfaces = zav::com::ComMap<zav::com::ComEntry<IZavTreffer>>;
  static CComPtr<IZavTreffer> Make(const QString& title, std::vector<CComPtr<IZavAnhang>> attachments = {});

  HRESULT get_m_Titel(BSTR* out) override { return Text(title, out); }
  HRESULT get_m_Text(BSTR* out) override { return Text(text, out); }
  HRESULT get_m_MeldungsKey(BSTR* out) override { return Text(title, out); }
  HRESULT get_m_NrOfAttachments(LONG* out) override { *out = static_cast<LONG>(attachments.size()); return S_OK; }
  HRESULT get_m_Attachment(LONG index, IZavAnhang** out) override;
  // No source, number or time: what an order names of the message stays empty.
  HRESULT get_m_Quelle(IZavQuelle** out) override { *out = nullptr; return S_OK; }
  HRESULT get_m_Meldungsnummer(BSTR* out) override { return Text({}, out); }
  HRESULT get_m_Time(IZavSuchzeit** out) override { *out = nullptr; return S_OK; }

  QString title, text;
  std::vector<CComPtr<IZavAnhang>> attachments;

 private:
  static HRESULT Text(const QString& value, BSTR* out) {
    *out = zav::com::AllocBstr(value.toStdU16String());
    return S_OK;
  }
};

// Answers with "list:" or "full:" plus the hits' titles; counts the calls.
class CFakeProvider : public IDDDataProvider {
 public:
  bool GetListText(DDTexts& out) override;
  bool GetFullText(DDTexts& out, const DDVariantList& variants) override;
  bool GetTrefferXml(QString& out) override;
  QString GetTrefferXmlFile(IZavTreffer* hit) override;
  std::vector<CComPtr<IZavTreffer>> GetSelectedTreffer(int, DDVariantList* list) override {
    if (list) list->insert(list->end(), variants.begin(), variants.end());
    return hits;
  }
  HWND GetSourceHwnd() override { return 4711; }
  bool GetBrantelXml(QString& out) override;
  QString GetDropFileBase(IZavTreffer*) override { return dropFileBase; }
  // "url:" and the hit's title, "+picture" when its picture's address is asked for.
  QString GetDownloadUrl(IZavTreffer* hit, bool withPicture) override {
    return u"url:"_qs + TrefferTitle(hit) + (withPicture ? u"+picture"_qs : QString());
  }
  // The hits of mailHits are e-mails; their mail file holds mailBytes (empty: the mail is not found).
  bool IsMailHit(IZavTreffer* hit) override {
    return std::find(mailHits.begin(), mailHits.end(), hit) != mailHits.end();
  }
  bool WriteMailFile(IZavTreffer*, const QString& path) override {
    ++mailWrites;
    if (mailBytes.isEmpty()) return false;
    QFile file(path);
    return file.open(QIODevice::NewOnly) && file.write(mailBytes) == mailBytes.size();
  }

  std::vector<CComPtr<IZavTreffer>> hits;
  QString dropFileBase; // what the user's file-name settings make of a hit
  DDVariantList variants;     // the selection's variant pairs
  DDVariantList textVariants; // what the last full text was built with
  bool fail = false;
  int textCalls = 0, xmlCalls = 0, brantelCalls = 0;
  std::vector<IZavTreffer*> mailHits;
  QByteArray mailBytes;
  int mailWrites = 0;
};

} // namespace ddtest
