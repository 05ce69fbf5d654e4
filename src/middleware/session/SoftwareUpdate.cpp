// The software update: the package an update offer named is fetched from the
// login host (over verified TLS when the session uses it), shown as progress,
// checked against the SHA-256 of the offer and only then saved in the user's
// download folder with instructions. Nothing downloaded is ever run.
#include "middleware/connection/ComValues.h"
#include "middleware/connection/ZavExceptions.h"
#include "middleware/resources/StringTable.h"
#include "middleware/rpc/httpget/VerifiedDownload.h"
#include "middleware/services/UpdateSteps.h"
#include "middleware/session/ZavConnection.h"
#include "platform/AtomicFile.h"
#include "platform/KnownFolders.h"
#include "utility/Registry.h"

#include <chrono>
#include <cstring>

using zavnet::View;

namespace {

// The update ends at level StopOp with this report (ErrorCallback throws).
[[noreturn]] void StopUpdate(CZavConnection& connection, const CString& text, const CString& detail = CString()) {
  connection.ErrorCallback(text, detail, StopOp, TRUE, 0, FALSE);
  throw stop_exception();
}

} // namespace

HRESULT CZavConnection::MakeUpdate(BSTR updateUrl, ErrorLevel* pVal) {
  if (!pVal) return E_POINTER;
  return zav::com::Guard([&]() -> HRESULT {
    *pVal = None;
    BeginOperation(true);
    try {
      const CString url(View(updateUrl));
      if (url.IsEmpty()) StopUpdate(*this, zavnet::LoadResString(296));
      const CString name = UpdateFileName(url);
      if (name.IsEmpty()) StopUpdate(*this, zavnet::LoadResString(297));

      zav::rpc::DownloadRequest request;
      request.url = UpdateDownloadUrl(url, m_CurrentHost, m_LoginHttpParams.port, m_LoginHttpParams.https != 0);
      request.caFile = CRegistry::GetPrivateProfileStringEx(u"NETWORK", u"CAFILE", u"").ToUtf8();
      request.connectTimeoutSeconds = static_cast<long>(m_HttpTimeout);
      request.stallTimeoutSeconds = static_cast<long>(m_HttpTimeout);
      const auto start = std::chrono::steady_clock::now();
      int shown = 0;
      // A cancel lets the download finish; it counts once the package is here.
      request.progress = [&](int percent) {
        if (percent <= 0 || percent == shown) return true;
        shown = percent;
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const long remaining = UpdateRemainingSeconds(percent, elapsed);
        FireInformation(percent, CString::Formatted(zavnet::LoadResString(479).str(), static_cast<int>(remaining / 60),
                                                    static_cast<int>(remaining % 60)));
        return true;
      };
      m_Log.Log(CString(u"Software update from ") + CString::FromUtf8(request.url));
      const zav::rpc::DownloadResult got = zav::rpc::DownloadFile(request);
      if (!got.transferred) StopUpdate(*this, zavnet::LoadResString(298), CString::FromUtf8(got.error));
      if (got.httpStatus != 200) StopUpdate(*this, zavnet::LoadResString(298));
      if (m_Canceled) StopUpdate(*this, zavnet::LoadResString(299));

      // Only a package that is exactly the one offered goes any further.
      CString expected = m_UpdateSha256;
      expected.MakeLower();
      if (expected.IsEmpty()) StopUpdate(*this, zavnet::LoadResString(530));
      if (CString::FromUtf8(zav::rpc::Sha256Hex(got.body)) != expected) {
        m_Log.Log(u"Software update refused: checksum mismatch");
        StopUpdate(*this, zavnet::LoadResString(531));
      }

      const std::string folder = zav::GetDownloadDir();
      const std::string path = folder + "/" + name.ToUtf8();
      int error = folder.empty() ? ENOENT : zav::CreateDirectories(folder, 0700);
      // Saved as data, never as a program: the system's package manager installs it.
      if (error == 0) error = zav::WriteFileAtomically(path, got.body, 0644);
      if (error != 0)
        StopUpdate(*this, CString::Formatted(zavnet::LoadResString(533).str(),
                                             CString::FromUtf8(std::strerror(error)).str()));
      const CString saved = CString::FromUtf8(path);
      m_Log.Log(CString(u"Software update verified and saved: ") + saved);
      FireInformation(100, saved);
      ErrorCallback(CString::Formatted(zavnet::LoadResString(532).str(), saved.str(), saved.str()), CString(),
                    ShowUser, TRUE, 0, FALSE);
      m_ErrorLevel = None;
      *pVal = None;
    } catch (const pre_exception&) {
      EndOperation();
      return E_POINTER;
    } catch (const rpc_exception&) {
      *pVal = static_cast<ErrorLevel>(m_ErrorLevel.load());
    }
    EndOperation();
    return S_OK;
  });
}
