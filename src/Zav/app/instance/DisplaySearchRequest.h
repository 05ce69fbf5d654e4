#pragma once
// CDisplaySearchRequest: the 33,628-byte request to display a search, as a
// request file gives it and as one instance hands it to another. Texts are
// UTF-16 fields of fixed capacity (NUL included); a value longer than its
// field is cut to fit. A block received from elsewhere is accepted only
// when its size, size word and every field's terminating NUL are in order.
#include "platform/CString.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class CDisplaySearchRequest {
 public:
  static constexpr std::uint32_t kSize = 33628;
  enum Field : int {
    UserName,
    Produkt,
    SuchvorlageArt,
    Suchvorlage,
    DatumMeldung,
    Schluessel,
    Unikey,
    Quelle,
    Suchbegriff,
    SuchzeitVon,
    SuchzeitBis,
    kFieldCount
  };

  CDisplaySearchRequest() = default;

  CString Get(Field field) const { return m_fields[field]; }
  void Set(Field field, const CString& value);
  CString GetUserName() const { return Get(UserName); }

  // The request file: section "ZAV68", one key per field; missing keys
  // give empty fields.
  void ReadFromFile(const CString& path);

  // The record's bytes (little-endian) and back.
  std::string ToBytes() const;
  static std::optional<CDisplaySearchRequest> FromBytes(std::string_view bytes);

  static int Capacity(Field field);
  static const char16_t* FileKey(Field field);

 private:
  std::array<CString, kFieldCount> m_fields;
};
