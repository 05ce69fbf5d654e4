#pragma once
// The gallery's stand-ins: hits with attachments of given kinds, each with
// a small coloured thumbnail, and an owner dialog that hands a hit back at
// once when the list asks for it and records what the list tells it.
#include "HitList/Shared/PictureList/PictureListOwner.h"
#include "HitList/Control/TLPaintManager.h"
#include "support/TrefferStub.h"

#include <QImage>
#include <QString>

#include <atomic>
#include <functional>
#include <set>
#include <thread>
#include <utility>
#include <vector>

class CPictureListbox;

namespace picturetest {

class CFakeAnhang : public CComObjectRootEx<CComMultiThreadModel>, public IZavAnhang {
 public:
  using ComInterfaces = zav::com::ComMap<zav::com::ComEntry<IZavAnhang>>;
  static CComPtr<IZavAnhang> Make(const QString& kind, const QString& description);

  HRESULT get_m_Image(BSTR, DWORD, RECT, LONG, LONG, IPicture** p) override { *p = nullptr; return S_OK; }
  HRESULT get_m_ImageTechnicalFetch(BSTR, DWORD, RECT, LONG, LONG, IPicture** p) override { *p = nullptr; return S_OK; }
  HRESULT get_m_Typ(BSTR* out) override { return Text(kind, out); }
  HRESULT get_m_Beschreibung(BSTR* out) override { return Text(description, out); }
  HRESULT get_m_Groesse(BSTR, LONG* v) override { *v = 0; return S_OK; }
  HRESULT get_m_Wert(BSTR, BSTR* out) override { return Text({}, out); }
  // As the server names them: the small pictures are BMPs, a PDF a pdf.
  HRESULT get_m_FileExtension(BSTR format, BSTR* out) override {
    const QString f = format ? QString::fromUtf16(reinterpret_cast<const char16_t*>(format)) : QString();
    const bool pdf = kind.compare(u"pdf"_qs, Qt::CaseInsensitive) == 0;
    return Text(pdf ? u"pdf"_qs : f == u"RMINP" || f == u"SNAPS" ? u"bmp"_qs : u"jpg"_qs, out);
  }
  HRESULT get_m_Preview(LONG* v) override { *v = preview; return S_OK; }
  HRESULT get_m_Vollberechtigung(LONG* v) override { *v = 1; return S_OK; }
  HRESULT get_m_Warnen(LONG* v) override { *v = 0; return S_OK; }
  HRESULT put_m_Warnen(LONG) override { return S_OK; }
  HRESULT get_m_WarnText(BSTR* out) override { return Text({}, out); }
  HRESULT Save(BSTR, IStream* stream, UINT* length, UINT* received, LONG* success) override;
  HRESULT GetFormats(BSTR* out) override { return Text(formats, out); }
  HRESULT IsFormatAvailable(BSTR, LONG* v) override { *v = 1; return S_OK; }
  HRESULT get_m_CachedImage(BSTR, IPicture** p) override { *p = nullptr; return S_OK; }

  QString kind, description, formats = u"RMINP|VOLLB"_qs;
  LONG preview = 1;
  QByteArray content = "picture bytes";
  bool failSave = false;        // the server gives nothing
  std::thread::id savedOn;       // the thread of the last save

 private:
  static HRESULT Text(const QString& value, BSTR* out) {
    *out = zav::com::AllocBstr(value.toStdU16String());
    return S_OK;
  }
};

class CFakeGalleryHit : public CComObjectRootEx<CComMultiThreadModel>, public CTrefferStub {
 public:
  using ComInterfaces = zav::com::ComMap<zav::com::ComEntry<IZavTreffer>>;
  // A hit titled title with one attachment per kind ("BILD", "VIDEO", "pdf" …).
  static CComPtr<IZavTreffer> Make(const QString& title, const std::vector<QString>& kinds);

  HRESULT get_m_Titel(BSTR* out) override { return Text(title, out); }
  HRESULT get_m_Meldungsnummer(BSTR* out) override { return Text(u"M1"_qs, out); }
  HRESULT get_m_KettenartChar(char* out) override { *out = chain; return S_OK; }
  HRESULT get_m_NrOfAttachments(LONG* out) override { *out = static_cast<LONG>(attachments.size()); return S_OK; }
  HRESULT get_m_Attachment(LONG index, IZavAnhang** out) override;
  HRESULT put_m_SelectedAttachmentIndex(LONG v) override { selectedAttachment = v; return S_OK; }
  HRESULT IsImageChainPossible(LONG* v) override { *v = 1; return S_OK; }
  HRESULT get_m_NrOfMutations(LONG* v) override { *v = editions; return S_OK; }
  HRESULT get_m_MeldungsKey(BSTR* out) override { return Text(key, out); }
  // Format 7 gives the meta information, any other the article.
  HRESULT get_m_Text(BSTR* out) override { return Text(format == 7 ? metaText : text, out); }
  HRESULT GetTextInFormat(MeldungsFormat asked, LONG, BSTR* out) override { return Text(asked == 7 ? metaText : text, out); }
  HRESULT get_m_MeldungsFormat(MeldungsFormat* out) override { *out = format; return S_OK; }
  HRESULT put_m_MeldungsFormat(MeldungsFormat v) override {
    ++formatChanges;
    format = v;
    return S_OK;
  }

  QString title, key = u"A1"_qs, text, metaText;
  MeldungsFormat format{};
  std::atomic_int formatChanges{0}; // the hit is shared: a worker must not change its format
  char chain = 0;
  std::vector<CComPtr<IZavAnhang>> attachments;
  LONG selectedAttachment = -1;
  LONG editions = 1;

 private:
  static HRESULT Text(const QString& value, BSTR* out) {
    *out = zav::com::AllocBstr(value.toStdU16String());
    return S_OK;
  }
};

class CFakePictureOwner : public IPictureListOwner {
 public:
  void Bind(CPictureListbox* list) { m_list = list; }
  // count hits; hit i has pictures[i] attachments of kind "BILD" (0: none).
  void MakeHits(const std::vector<int>& pictures);

  CTLPaintManager& GetPaintManager() override { return TLPaintManager(0); }
  int GetDisplayMode() const override { return displayMode; }
  int GetRechercheType() override { return 0; }
  bool GetNewestFirst() const override { return newestFirst; }
  bool GetSelectLast() const override { return selectLast; }
  bool GetArticleEntry() const override { return articleEntry; }
  void NotifyTrefferSelected(int hitIndex) override;
  QImage GetAttachmentPicture(IZavTreffer*, int attachment, const QString&) override;
  // The fake's pictures are always at hand.
  QImage GetCachedAttachmentPicture(IZavTreffer* hit, int attachment, const QString& format) override {
    return GetAttachmentPicture(hit, attachment, format);
  }
  bool IsPictureAttachment(IZavTreffer*, int) override { return true; }
  bool IsPlayableVideo(IZavTreffer* hit, int attachment) override;
  void NotifyTrefferAction(int hitIndex, int, int) override {
    actions.push_back(hitIndex);
    if (onAction) std::exchange(onAction, nullptr)(); // once
  }
  void NotifySelectionChanged(int, int hitIndex, int) override { selections.push_back(hitIndex); }
  void OpenAttachment(int hitIndex, int attachment, int flag) override { opened.push_back({hitIndex, attachment, flag}); }
  bool AnnounceNewTreffer(int) override { return acceptNew; }
  void RequestPictures(int hitIndex, int, const QString&) override { pictureRequests.push_back(hitIndex); }
  void OnOpenedPictureRemoved() override { ++openedRemoved; }
  bool ShowContextMenu(QPoint) override { return false; }
  void CopyFullText() override {}
  void OnEscape() override { ++escapes; }
  void ZoomListFont(bool, bool) override {}
  bool OpensAttachmentWithHit() const override { return openWithHit; }

  std::vector<CComPtr<IZavTreffer>> hits;
  std::function<void()> onAction; // what the owner does as it shows a hit, once
  std::set<int> withheld; // hits not handed back when asked for
  int displayMode = 4;
  bool newestFirst = false, selectLast = false, articleEntry = false, acceptNew = true, openWithHit = true;
  std::vector<int> actions, selections, pictureRequests, asked;
  std::vector<std::array<int, 3>> opened;
  int openedRemoved = 0, escapes = 0;

 private:
  CPictureListbox* m_list = nullptr;
};

} // namespace picturetest
