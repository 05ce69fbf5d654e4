#pragma once
// The connection as the hits of its lists see it (hits/TrefferHost.h). Its
// code: TrefferHostCalls.cpp.
#include "middleware/hits/TrefferHost.h"
#include "middleware/sources/Quelle.h"

#include <mutex>

class CZavConnection;

class CConnectionTrefferHost final : public ITrefferHost {
 public:
  explicit CConnectionTrefferHost(CZavConnection& connection) : m_Connection(connection) {}
  bool FindReadMark(const CMemoryKey& key) override;
  void AddReadMark(const CMemoryKey& key) override;
  bool HasPersistentCache() override;
  void RemoveStaleEntry(const CString& messageKey, const CString& format, const CString& context,
                        const CString& stamp) override;
  CComPtr<IZavQuelle> ZorbQuelle() override;
  CString GeoOutputText(const CString& kuerzel) override;
  bool IsImageSimilaritySource(const CString& kuerzel) override;
  CString RealUserName() override;
  CString SessionType() override;
  CString SessionPrefix() override;
  // The attachments' side (TrefferHostPictures.cpp).
  CString PdfQuality(const CString& format) override;
  std::optional<std::vector<BYTE>> CachedPicture(const CString& meldungsKey, const CString& format, LONG number,
                                                 const CString& stamp) override;
  void FilePicture(const CString& meldungsKey, const CString& format, LONG number, const CString& stamp,
                   const BYTE* bytes, UINT count) override;
  std::vector<std::filesystem::path> PictureFolders() override;

 private:
  CZavConnection& m_Connection;
  // The map-link templates are looked up and kept one caller at a time.
  std::mutex m_GeoLock;
  std::mutex m_ZorbLock;
  CComPtr<CComObject<CQuelle>> m_ZorbQuelle; // made at its first use
};
