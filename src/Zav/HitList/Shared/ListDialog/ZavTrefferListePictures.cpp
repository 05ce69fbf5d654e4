// The dialog as the gallery's owner: the pictures and kinds of a hit's
// attachments, the background fetch of thumbnails ahead of the view, and
// the gallery's own presentation installed at construction.
#include "FrameManager/ListCommands.h"
#include "HitList/Shared/ListDialog/TrefferPictures.h"
#include "FrameManager/AppServices.h"
#include "HitList/Shared/ListDialog/ZavTrefferListeDlg.h"
#include "HitList/Shared/ListDialog/PictureListPresentation.h"
#include "HitList/Shared/AttachmentFetch.h"
#include "HitList/Control/HitListSettings.h"
#include "HitList/Control/TLTreffer.h"
#include "FrameManager/TrefferListeHost.h"
#include "middleware/interfaces/IZavAnhang.h"

#include "app/settings/ParameterStore.h"
#include "app/bridges/AppCore.h"
#include "uikit/AppMessage.h"
#include "utility/Registry.h"

#include <QPointer>

#include <QThreadPool>

namespace {

// A film row's picture, fetched by the worker and handed to the dialog.
constexpr UINT WM_TL_FILMPICTURE = 0xA2F1;
struct TLFilmPicture {
  int searchIndex = -1;
  QImage picture;
};

// The gallery's pictures of count hits from hitIndex are in the cache now.
constexpr UINT WM_TL_GALLERYPICTURES = 0xA2F5;
struct TLGalleryPictures {
  int hitIndex = 0;
  int count = 0;
};

// The attachment whose picture a film row shows: the first picture or video.
int FilmAttachment(IZavTreffer* hit) {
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

QImage CZavTrefferListeDlg::GetCachedAttachmentPicture(IZavTreffer* hit, int attachment, const QString& format) {
  return ::CachedAttachmentPicture(hit, attachment, format);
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
  auto* gallery = dynamic_cast<CPictureListPresentation*>(m_PictureList.get());
  if (!host || hitIndex < 0 || count <= 0) return;
  // Only hits already loaded (the gallery's own when the host has let go of
  // one): the others ask again once they have come.
  std::vector<std::pair<int, CComPtr<IZavTreffer>>> hits;
  const int end = std::min(host->HostTrefferCount(), hitIndex + count);
  for (int index = hitIndex; index < end; ++index) {
    CComPtr<IZavTreffer> hit = host->HostLoadedTreffer(index);
    if (!hit && gallery)
      if (picturelist::CTreffer* own = gallery->Gallery().FindTreffer(index)) hit = own->GetTreffer();
    if (hit) hits.emplace_back(index, hit);
  }
  if (hits.empty()) {
    if (gallery) gallery->Gallery().PicturesArrived(hitIndex, count); // nothing to wait for
    return;
  }
  // The worker only fills the picture cache and tells the window; the cells
  // then read it. The previews come in one request first; each attachment
  // then finds its own there (and asks alone only for what that request left).
  const HWND self = zui::windowId(this);
  const bool started = m_PictureThreads.Start([self, generation = m_filmGeneration, hitIndex, count, hits = std::move(hits),
                           suche = GetHostSuche(), format, cancelled = m_PicturesCancelled] {
    try {
      if (!*cancelled) FetchTrefferAttachments(suche, hits, format);
      for (const auto& [index, hit] : hits) {
        LONG attachments = 0;
        if (FAILED(hit->get_m_NrOfAttachments(&attachments))) continue;
        for (int k = 0; k < attachments && !*cancelled; ++k)
          if (::IsPictureAttachment(hit, k) || ::IsPlayableVideo(hit, k, true)) ::GetAttachmentPicture(hit, k, format);
      }
    } catch (...) {
      // The cells show what is at hand; the window is told all the same.
    }
    if (*cancelled) return;
    zui::postAppMessage(self, WM_TL_GALLERYPICTURES, generation, 0,
                        std::make_unique<zui::PayloadOf<TLGalleryPictures>>(TLGalleryPictures{hitIndex, count}));
  });
  if (started) {
    // The gallery shows its loading animation until every fetch asked of it
    // is done (its answer comes through this thread's loop, after this).
    if (gallery && m_galleryFetches++ == 0) gallery->Gallery().StartAnimation(nullptr, nullptr);
    return;
  }
  // No thread to be had (logout under way, the table full): this fetch is
  // not coming, so it starts no animation, and its pictures are asked for
  // again when their rows are next drawn.
  AppServices().TimestampLog(QStringLiteral("Hit list: no thread for the gallery's pictures %1 to %2; asked again when drawn")
                                 .arg(hitIndex)
                                 .arg(hitIndex + count - 1));
  if (gallery) gallery->Gallery().PicturesNotFetched(hitIndex, count);
}

void CZavTrefferListeDlg::OnGalleryPictures(unsigned generation, int hitIndex, int count) {
  // Fetches asked before the hits changed were forgotten with them.
  if (generation != m_filmGeneration || m_galleryFetches <= 0) return;
  auto* gallery = dynamic_cast<CPictureListPresentation*>(m_PictureList.get());
  if (!gallery) return;
  gallery->Gallery().PicturesArrived(hitIndex, count);
  if (--m_galleryFetches == 0) gallery->Gallery().StopAnimation();
}

VollbildPictureReader CZavTrefferListeDlg::PictureReader() {
  return [](IZavTreffer* hit, int attachment, const QString& format) { return ::GetAttachmentPicture(hit, attachment, format); };
}

QImage CZavTrefferListeDlg::GetRowPicture(int row) {
  // Either list shows its "Bild" column in the film view.
  if (m_nDisplayMode != 2 || !ActiveList()) return {};
  const int searchIndex = TrefferFromRow(row);
  if (const auto it = m_filmPictures.find(searchIndex); it != m_filmPictures.end()) return it->second;
  if (m_filmRequested.insert(searchIndex).second)
    if (CComPtr<IZavTreffer> hit = GetTrefferFromSearch(row)) RequestFilmPicture(searchIndex, hit);
  return {};
}

void CZavTrefferListeDlg::ForgetFilmPictures() {
  m_filmPictures.clear();
  m_filmRequested.clear();
  ++m_filmGeneration;
  // The gallery's fetches under way end unheeded; its cells ask again.
  if (auto* gallery = dynamic_cast<CPictureListPresentation*>(m_PictureList.get())) {
    if (std::exchange(m_galleryFetches, 0) > 0) gallery->Gallery().StopAnimation();
    gallery->Gallery().ForgetPictureRequests();
  }
}

void CZavTrefferListeDlg::RequestFilmPicture(int searchIndex, IZavTreffer* hit) {
  // The picture may have to come from the server: a worker fetches it, the row shows it when it comes.
  const HWND self = zui::windowId(this);
  const bool started = m_PictureThreads.Start([self, generation = m_filmGeneration, searchIndex, hit = CComPtr<IZavTreffer>(hit),
                           cancelled = m_PicturesCancelled] {
    if (*cancelled) return;
    const int k = FilmAttachment(hit);
    QImage picture = k < 0 ? QImage() : ::GetAttachmentPicture(hit, k, QStringLiteral("RMINP"));
    if (*cancelled) return;
    zui::postAppMessage(self, WM_TL_FILMPICTURE, generation, 0,
                        std::make_unique<zui::PayloadOf<TLFilmPicture>>(TLFilmPicture{searchIndex, std::move(picture)}));
  });
  // No thread to be had: the row asks again when it is next drawn.
  if (!started) m_filmRequested.erase(searchIndex);
}

void CZavTrefferListeDlg::OnFilmPicture(unsigned generation, int searchIndex, const QImage& picture) {
  // Pictures asked before the rows changed name other hits now.
  if (generation != m_filmGeneration) return;
  constexpr std::size_t kMaxFilmPictures = 500;
  if (m_filmPictures.size() >= kMaxFilmPictures) m_filmPictures.clear(); // asked again as their rows come back
  m_filmPictures[searchIndex] = picture;
  CTLControl* list = ActiveList();
  if (picture.isNull() || m_nDisplayMode != 2 || !list) return;
  const int row = RowFromTreffer(searchIndex);
  CTLTreffer* entry = list->GetTrefferEntry(row);
  if (entry && entry->GetTreffer()) list->SetItem(row, entry->GetTreffer(), picture);
}

LRESULT CZavTrefferListeDlg::OnPictureMessage(zui::AppMessage& message) {
  if (message.message == WM_TL_GALLERYPICTURES) {
    if (auto* fetched = message.payloadAs<TLGalleryPictures>())
      OnGalleryPictures(static_cast<unsigned>(message.wParam), fetched->hitIndex, fetched->count);
    return 1;
  }
  if (message.message != WM_TL_FILMPICTURE) return 0;
  if (auto* film = message.payloadAs<TLFilmPicture>())
    OnFilmPicture(static_cast<unsigned>(message.wParam), film->searchIndex, film->picture);
  return 1;
}

// ----- the full view -----

namespace {
// The string options of the FTP upload beside the password (kStrFtpPassword).
constexpr int kOptionFtpServer = 18, kOptionFtpUser = 19, kOptionFtpDirectory = 21;
} // namespace

void CZavTrefferListeDlg::LeaveFullScreen() {
  if (!FullViewShown()) return;
  QPointer<CZavTrefferListeDlg> self(this);
  QMetaObject::invokeMethod(
      this,
      [self] {
        if (!self || !self->FullViewShown()) return;
        if (self->leaveFullView) self->leaveFullView();
        else self->SwitchTrefferListenView(self->m_nMessageListType, self->m_nModeBeforeFullView);
      },
      Qt::QueuedConnection);
}

bool CZavTrefferListeDlg::ShowFullViewAttachment(IZavTreffer* hit, int attachment) {
  auto* view = FullViewShown() ? qobject_cast<CVollbildView*>(m_FullView->GetWnd()) : nullptr;
  if (!view || !hit) return false;
  view->SetShownAttachment(hit, 0, attachment);
  return true;
}

int CZavTrefferListeDlg::FullViewAttachment() const {
  auto* view = FullViewShown() ? qobject_cast<CVollbildView*>(m_FullView->GetWnd()) : nullptr;
  return view ? view->ShownAttachment() : -1;
}

VollbildFtpSettings CZavTrefferListeDlg::GetFtpSettings() {
  VollbildFtpSettings settings;
  IAppCore* app = AppCore();
  if (!app) return settings;
  auto text = [](const CString& value) { return QString::fromStdU16String(value.str()); };
  CParameterStore& options = app->Parameters();
  settings.server = text(options.Get_String(kOptionFtpServer));
  settings.user = text(options.Get_String(kOptionFtpUser));
  settings.password = text(options.Get_String(kStrFtpPassword)); // from the keyring
  settings.directory = text(options.Get_String(kOptionFtpDirectory));
  settings.withMetaInfo = !CRegistry::GetPrivateProfileStringEx(u"USERTYPE", u"METAINFOFORMAT", u"").IsEmpty();
  settings.metaExtension = text(CRegistry::GetPrivateProfileStringEx(u"USERTYPE", u"METAINFOEXTENSION", u"xml"));
  return settings;
}

bool CZavTrefferListeDlg::AllowsPictureDrag() {
  const int paneType = GetRechercheType();
  return paneType == 0 || paneType == 1;
}
