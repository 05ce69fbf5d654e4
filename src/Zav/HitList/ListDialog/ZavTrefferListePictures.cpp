// The dialog as the gallery's owner: the pictures and kinds of a hit's
// attachments, the background fetch of thumbnails ahead of the view, and
// the gallery's own presentation installed at construction.
#include "HitList/ListDialog/ListCommands.h"
#include "HitList/ListDialog/TrefferPictures.h"
#include "HitList/ListDialog/ZavTrefferListeDlg.h"
#include "HitList/HitListSettings.h"
#include "HitList/TLTreffer.h"
#include "HitList/TrefferListeHost.h"
#include "middleware/interfaces/IZavAnhang.h"

#include "uikit/AppMessage.h"

#include <QThreadPool>

namespace {

// A film row's picture, fetched by the worker and handed to the dialog.
constexpr UINT WM_TL_FILMPICTURE = 0xA2F1;
struct TLFilmPicture {
  int searchIndex = -1;
  CComPtr<IZavTreffer> hit;
  QImage picture;
};

// The attachment whose picture a film row shows: the one asked, else the first picture or video.
int FilmAttachment(IZavTreffer* hit, int asked) {
  if (asked >= 0) return asked;
  LONG attachments = 0;
  if (FAILED(hit->get_m_NrOfAttachments(&attachments))) return -1;
  for (int k = 0; k < attachments; ++k)
    if (::IsPictureAttachment(hit, k) || ::IsPlayableVideo(hit, k, true)) return k;
  return -1;
}

} // namespace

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

void CZavTrefferListeDlg::RequestFilmPicture(int searchIndex, IZavTreffer* hit, int attachment) {
  // The picture may have to come from the server: a worker fetches it, the row shows it when it comes.
  const HWND self = zui::windowId(this);
  m_PictureThreads->start([self, searchIndex, hit = CComPtr<IZavTreffer>(hit), attachment, cancelled = m_PicturesCancelled] {
    if (*cancelled) return;
    const int k = FilmAttachment(hit, attachment);
    QImage picture = k < 0 ? QImage() : ::GetAttachmentPicture(hit, k, QStringLiteral("RMINP"));
    if (picture.isNull() || *cancelled) return;
    zui::postAppMessage(self, WM_TL_FILMPICTURE, 0, 0,
                        std::make_unique<zui::PayloadOf<TLFilmPicture>>(TLFilmPicture{searchIndex, hit, std::move(picture)}));
  });
}

void CZavTrefferListeDlg::OnFilmPicture(int searchIndex, IZavTreffer* hit, const QImage& picture) {
  // The view or the rows may have changed meanwhile: only the row still showing that hit takes it.
  if (m_nDisplayMode != 2 || ActiveList() != m_List2.get()) return;
  const int row = RowFromTreffer(searchIndex);
  CTLTreffer* entry = m_List2->GetTrefferEntry(row);
  if (!entry || entry->GetTreffer() != hit) return;
  m_List2->SetItem(row, hit, picture);
}

LRESULT CZavTrefferListeDlg::OnPictureMessage(zui::AppMessage& message) {
  if (message.message != WM_TL_FILMPICTURE) return 0;
  if (auto* film = message.payloadAs<TLFilmPicture>()) OnFilmPicture(film->searchIndex, film->hit, film->picture);
  return 1;
}
