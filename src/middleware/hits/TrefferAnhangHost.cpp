// What the hit's attachments ask of it: its place and variant in its list,
// its message key and stamp, its source's attachment rights; the picture
// request through its list; the persistent picture cache and the PDF
// quality of the sign-in; and the connection's log.
#include "middleware/connection/Connection.h"
#include "middleware/hits/TrefferGetters.h"
#include "middleware/sources/Quelle.h"

bool CTreffer::HasConnection() {
  bool has = false;
  WithList([&](ITrefferOwner& owner) { has = owner.Connection() != nullptr; });
  return has;
}

AnhangHit CTreffer::HitData() {
  AnhangHit hit;
  CComPtr<IZavQuelle> quelle;
  {
    std::lock_guard lock(m_Lock);
    hit.trefferIndex = m_TrefferIndex;
    hit.mutation = CString(Mutation());
    hit.meldungsKey = CString(MeldungsKey());
    hit.tstamp = m_FieldMap.Get(u"TSTAMP");
    quelle = m_Quelle;
  }
  if (const auto* source = dynamic_cast<CQuelle*>(quelle.get())) {
    hit.hasQuelle = true;
    for (const AttachmentRight& right : source->m_AnhBerechtigungen) hit.rights.push_back({right.kind, right.letter});
    // The warning before a full format: the user's rights for the source
    // ask for it, and the source's price text says what it costs.
    hit.downloadWarnen = source->m_DownloadWarnen;
    hit.warnText = source->m_PreisInfo;
  }
  return hit;
}

CString CTreffer::PdfQuality(const CString& format) {
  CString quality;
  WithHost([&](ITrefferHost& host) { quality = host.PdfQuality(format); });
  return quality;
}

std::optional<std::vector<AnhangImage>> CTreffer::GetImage(const std::vector<AnhangId>& ids,
                                                           const AnhangRequest& request) {
  std::optional<std::vector<AnhangImage>> images;
  WithList([&](ITrefferOwner& owner) { images = owner.GetAnhangImage(ids, request); });
  return images;
}

std::optional<std::vector<BYTE>> CTreffer::CachedPicture(const CString& meldungsKey, const CString& format,
                                                         LONG number, const CString& stamp) {
  std::optional<std::vector<BYTE>> bytes;
  WithHost([&](ITrefferHost& host) { bytes = host.CachedPicture(meldungsKey, format, number, stamp); });
  return bytes;
}

void CTreffer::FilePicture(const CString& meldungsKey, const CString& format, LONG number, const CString& stamp,
                           const BYTE* bytes, UINT count) {
  WithHost([&](ITrefferHost& host) { host.FilePicture(meldungsKey, format, number, stamp, bytes, count); });
}

void CTreffer::Log(const CString& line, bool always) {
  WithList([&](ITrefferOwner& owner) {
    CConnection* connection = owner.Connection();
    if (!connection) return;
    if (always) connection->m_Log.Log(u"%s", line);
    else if (connection->m_Log.IsZavDebugMode()) connection->m_Log.TimestampLog(u"%s", line);
  });
}
