/*
 * Builds in-memory hits with attachments and answers the picture list's requests from them.
 * MakeHits fills the owner's hits, and NotifyTrefferSelected passes the requested one to the bound
 * list through LoadTreffer before it returns. Bind and MakeHits therefore have to come before the
 * list asks.
 */
#include "PictureListFixture.h"

#include "HitList/Shared/PictureList/PictureListbox.h"

namespace picturetest {

CComPtr<IZavAnhang> CFakeAnhang::Make(const QString& kind, const QString& description) {
  CComPtr<CComObject<CFakeAnhang>> a;
  zav::com::MakeObject<CFakeAnhang>(a);
  a->kind = kind;
  a->description = description;
  return CComPtr<IZavAnhang>(a.get());
}

HRESULT CFakeAnhang::Save(BSTR, IStream* stream, UINT* length, UINT* received, LONG* success) {
  savedOn = std::this_thread::get_id();
  // The thread is recorded first, so a failing save still shows where it ran; length and received
  // stay unwritten.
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

CComPtr<IZavTreffer> CFakeGalleryHit::Make(const QString& title, const std::vector<QString>& kinds) {
  CComPtr<CComObject<CFakeGalleryHit>> hit;
  zav::com::MakeObject<CFakeGalleryHit>(hit);
  hit->title = title;
  for (std::size_t i = 0; i < kinds.size(); ++i)
    hit->attachments.push_back(CFakeAnhang::Make(kinds[i], QStringLiteral("%1 Bild %2").arg(title).arg(i)));
  return CComPtr<IZavTreffer>(hit.get());
}

HRESULT CFakeGalleryHit::get_m_Attachment(LONG index, IZavAnhang** out) {
  // An index outside the list fails and leaves out unwritten; a valid one yields a reference the
  // caller must release.
  if (index < 0 || index >= static_cast<LONG>(attachments.size())) return E_FAIL;
  *out = attachments[static_cast<std::size_t>(index)];
  (*out)->AddRef();
  return S_OK;
}

void CFakePictureOwner::MakeHits(const std::vector<int>& pictures) {
  hits.clear();
  for (std::size_t i = 0; i < pictures.size(); ++i)
    hits.push_back(CFakeGalleryHit::Make(QStringLiteral("Meldung %1").arg(i),
                                         std::vector<QString>(static_cast<std::size_t>(pictures[i]), u"BILD"_qs)));
}

void CFakePictureOwner::NotifyTrefferSelected(int hitIndex) {
  // Recorded before the checks, so withheld and out-of-range requests count too.
  asked.push_back(hitIndex);
  if (!m_list || withheld.count(hitIndex) || hitIndex < 0 || hitIndex >= static_cast<int>(hits.size())) return;
  m_list->LoadTreffer(hitIndex, hits[static_cast<std::size_t>(hitIndex)]);
}

QImage CFakePictureOwner::GetAttachmentPicture(IZavTreffer*, int attachment, const QString&) {
  QImage picture(80, 60, QImage::Format_RGB32);
  // The hue moves 40 degrees per attachment so that neighbours differ; attachment 9 wraps to 360 %
  // 360 = 0, the colour of attachment 0.
  picture.fill(QColor::fromHsv((attachment * 40) % 360, 200, 220));
  return picture;
}

bool CFakePictureOwner::IsPlayableVideo(IZavTreffer* hit, int attachment) {
  CComPtr<IZavAnhang> a;
  if (FAILED(hit->get_m_Attachment(attachment, &a))) return false;
  CComBSTR kind;
  a->get_m_Typ(&kind.m_str);
  // The match is exact and case-sensitive: "video" does not count.
  return std::u16string(kind.view()) == u"VIDEO";
}

} // namespace picturetest
