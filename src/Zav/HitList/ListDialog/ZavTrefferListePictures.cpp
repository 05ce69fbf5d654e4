// The dialog as the gallery's owner: the pictures and kinds of a hit's
// attachments, the background fetch of thumbnails ahead of the view, and
// the gallery's own presentation installed at construction.
#include "HitList/ListDialog/ListCommands.h"
#include "HitList/ListDialog/TrefferPictures.h"
#include "HitList/ListDialog/ZavTrefferListeDlg.h"
#include "HitList/HitListSettings.h"
#include "HitList/TrefferListeHost.h"
#include "middleware/interfaces/IZavAnhang.h"

#include <QThreadPool>

QImage CZavTrefferListeDlg::GetAttachmentPicture(IZavTreffer* hit, int attachment, const QString& format) {
  return ::GetAttachmentPicture(hit, attachment, format);
}

bool CZavTrefferListeDlg::IsPictureAttachment(IZavTreffer* hit, int attachment) {
  return ::IsPictureAttachment(hit, attachment);
}

bool CZavTrefferListeDlg::IsPlayableVideo(IZavTreffer* hit, int attachment) {
  // The media player here plays MPEG as well.
  return ::IsPlayableVideo(hit, attachment, true);
}

bool CZavTrefferListeDlg::OpensAttachmentWithHit() const {
  IHitListSettings& settings = HitListSettings();
  return settings.GetOption(kOptionLayoutViewInAttachment) != 0 && settings.GetOption(kOptionShowLayoutInAttachment) != 0;
}

void CZavTrefferListeDlg::CopyFullText() { onCommand(tlcmd::CopyArticle); }

void CZavTrefferListeDlg::RequestPictures(int hitIndex, int count, const QString& format) {
  ITrefferListeHost* host = Host();
  if (!host || hitIndex < 0 || count <= 0) return;
  // Only hits already loaded: the others are fetched with their rows.
  std::vector<CComPtr<IZavTreffer>> hits;
  const int end = std::min(host->HostTrefferCount(), hitIndex + count);
  for (int index = hitIndex; index < end; ++index)
    if (CComPtr<IZavTreffer> hit = host->HostLoadedTreffer(index)) hits.push_back(hit);
  if (hits.empty()) return;
  // The worker only fills the picture cache; the rows read it when they come into view.
  m_PictureThreads->start([hits = std::move(hits), format, cancelled = m_PicturesCancelled] {
    for (const CComPtr<IZavTreffer>& hit : hits) {
      LONG attachments = 0;
      if (FAILED(hit->get_m_NrOfAttachments(&attachments))) continue;
      for (int k = 0; k < attachments && !*cancelled; ++k)
        if (::IsPictureAttachment(hit, k) || ::IsPlayableVideo(hit, k, true)) ::GetAttachmentPicture(hit, k, format);
    }
  });
}
