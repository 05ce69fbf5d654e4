// The picture fetch of a list's attachments: one r_GetImage for a list of
// attachment ids, charged or as a technical fetch, on the main or the
// parallel research client and outside any operation of the connection;
// then every address of the answer is loaded by its scheme (a local file
// inside the program's folders, HTTP(S), FTP), so that the caller holds
// each element with what its address gave.
#include "middleware/results/Suche.h"

#include "middleware/attachments/UrlContent.h"
#include "middleware/connection/Connection.h"
#include "middleware/connection/ZavExceptions.h"
#include "middleware/hits/TrefferHost.h"
#include "middleware/resources/StringTable.h"
#include "middleware/search/HeldClient.h"
#include "middleware/search/SearchSessionHost.h"
#include "middleware/results/UrlBytesBudget.h"
#include "middleware/wrappers/ExtendedWrappers.h"
#include "platform/Utf.h"
#include "utility/MemPool.h"

namespace {

CString Text(const char16_t* text) { return text ? CString(text) : CString(); }

// With extra logging on, the HTML pages of an answer go into the log as they
// came, so that a page the user could not see can be read afterwards.
void LogHtmlContents(CConnection& connection, const zav::wire::_CImageDataList* answer) {
  if (!connection.m_Log.m_dwExtraLogging) return;
  for (const auto* e = answer; e; e = e->pNext) {
    if (!e->Text2 || std::u16string_view(e->Text2) != u"text/html" || !e->Data.bytes || e->Data.length == 0) continue;
    const std::string_view bytes(reinterpret_cast<const char*>(e->Data.bytes), e->Data.length);
    const std::u16string text = zav::Cp1252ToUtf16(bytes.substr(0, bytes.find('\0')));
    connection.m_Log.WriteStringInLog(CString(u"\r\nHTML Content (") + CString(text) + u")");
  }
}

} // namespace

std::optional<std::vector<AnhangImage>> CSucheCore::GetAnhangImage(const std::vector<AnhangId>& ids,
                                                                   const AnhangRequest& request) {
  return GetAnhangImage(ids, request, std::nullopt);
}

std::optional<std::vector<AnhangImage>> CSucheCore::GetAnhangImage(const std::vector<AnhangId>& ids,
                                                                   const AnhangRequest& request,
                                                                   std::optional<USHORT> searchId) {
  const Binding binding = CurrentBinding();
  if (!binding.host || ids.empty()) return std::nullopt;
  ISearchSessionHost* const host = binding.host;
  ITemplateHost& templates = host->Templates();
  const USHORT rechercheId = searchId.value_or(binding.rechercheId);
  std::vector<AnhangImage> images;
  try {
    const TemplateSession session = templates.Session();
    zavnet::CXAttachmentIdList list;
    for (const AnhangId& id : ids)
      list.Add(id.trefferIndex, id.anhangIndex, id.mutation, id.format, id.pdfQuality);
    CMemPool arena;
    arena.Create(1000); // one id fits the first block
    zav::wire::_CAttachmentIdList* wire = nullptr;
    list.ToWire(&wire, &arena);
    HeldClient held = request.parallel ? HoldResearchClient(*host, 5, RpcClientParallel, CConnection::kParallelOpen)
                                       : HoldMainClient(templates);
    const auto [rc, status] = CallHeld(std::move(held), [&](const auto& target, auto* client, auto** error) {
      zav::wire::_CImageDataList* answer = nullptr;
      const int called = zav::trace::Traced_r_GetImage(target, client, session.sessionId, rechercheId,
                                                       request.imageFlag, wire, 0, request.charge ? 1 : 0, &answer,
                                                       error);
      if (called == 0) LogHtmlContents(host->Connection(), answer);
      // Copied while the client is held: its reply is gone with its next
      // call. One element per id asked: the callers pair them in order, and
      // what a server sends beyond them nobody uses.
      for (const auto* e = answer; called == 0 && e && images.size() < ids.size(); e = e->pNext) {
        AnhangImage image;
        if (e->Data.bytes && e->Data.length) image.data.assign(e->Data.bytes, e->Data.bytes + e->Data.length);
        image.hasUrl = e->Text1 != nullptr;
        image.url = Text(e->Text1);
        image.contentType = Text(e->Text2);
        image.number = e->Number;
        images.push_back(std::move(image));
      }
      return called;
    });
    // The error reports say whether the request ran on the main thread: a
    // parallel request never does.
    if (!host->Connection().CheckError(rc, &status, 398, true, None, request.parallel ? FALSE : TRUE))
      return std::nullopt;
  } catch (const rpc_exception&) {
    return std::nullopt;
  }
  if (!request.loadUrls) return images;
  // Each address within the request's own bound; all of them within the
  // call's, and the list's calls under way within the list's.
  CUrlBytesBudget::Call budget(m_UrlBytes, std::max(request.maxUrlBytes, kMaxUrlBytesPerCall));
  // Once an address found less room than its own bound and brought nothing,
  // the rest is not asked for: each would meet the same end.
  bool spent = false;
  for (AnhangImage& image : images) {
    if (request.dataLength) *request.dataLength = 0;
    if (request.recDataLength) *request.recDataLength = 0;
    if (image.url.IsEmpty()) continue;
    const zav::anhang::UrlScheme scheme = zav::anhang::SchemeOf(image.url);
    const bool web = scheme == zav::anhang::UrlScheme::Http || scheme == zav::anhang::UrlScheme::Https ||
                     scheme == zav::anhang::UrlScheme::SchemeRelative;
    if (web && !request.loadWebUrls) continue; // the caller streams it
    const std::size_t allowed = spent ? 0 : budget.Take(request.maxUrlBytes);
    if (allowed == 0) {
      if (CConnection* connection = Connection())
        connection->m_Log.Log(u"URL not loaded: the bytes a picture answer may bring are used up: %s", image.url);
      continue;
    }
    image.loaded = LoadUrl(image.url, request.recDataLength, !request.parallel, allowed);
    budget.Keep(allowed, image.loaded.size());
    spent = image.loaded.empty() && allowed < request.maxUrlBytes;
  }
  return images;
}

std::vector<BYTE> CSucheCore::LoadUrl(const CString& url, UINT* received, bool calledByMainThread,
                                      std::size_t maxBytes) {
  using namespace zav::anhang;
  CConnection* connection = Connection();
  ITrefferHost* trefferHost = MainConnection();
  UrlSettings settings = UrlSettings::Read(trefferHost ? trefferHost->PictureFolders()
                                                       : std::vector<std::filesystem::path>{});
  if (connection) settings.log = [connection](const CString& line) { connection->m_Log.Log(u"%s", line); };
  auto report = [&](const CString& detail, ErrorLevel level) {
    if (connection) connection->ErrorCallback(zavnet::LoadResString(465), detail, level, calledByMainThread, 0, FALSE);
  };
  UrlLoad load;
  switch (SchemeOf(url)) {
    case UrlScheme::File:
      load = LoadFile(url, settings, maxBytes);
      if (!load.loaded && !load.refused) report(load.error, ShowUser);
      break;
    case UrlScheme::Http:
      load = LoadHttp(url, false, settings, maxBytes, nullptr, received, nullptr);
      break;
    case UrlScheme::Https:
      load = LoadHttp(url, true, settings, maxBytes, nullptr, received, nullptr);
      break;
    case UrlScheme::SchemeRelative:
      if (connection) load = LoadHttp(CConnection::NormalizeUrl(url), true, settings, maxBytes, nullptr, received,
                                      nullptr);
      break;
    case UrlScheme::Ftp:
      load = LoadFtp(url, settings, maxBytes);
      if (!load.loaded && !load.error.IsEmpty()) report(load.error, StopOp);
      break;
    case UrlScheme::None:
      break;
  }
  return load.loaded ? std::move(load.data) : std::vector<BYTE>{};
}
