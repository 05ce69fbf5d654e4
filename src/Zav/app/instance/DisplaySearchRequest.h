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
#include <vector>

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
  // SUCHVORLAGE up to its last "_" (one at the first character does not
  // count; without one the whole text): the name shown for the search.
  CString GetSuchvorlageDisplayName() const;
  int GetMeldungJahr() const;
  int GetMeldungMonat() const;
  int GetMeldungTag() const;
  // QUELLE split at commas and blanks, empty pieces left out.
  std::vector<CString> GetQuellenList() const;
  // A date-time text "YYYYMMDD[HHMM[SS]]": each part read as a number that
  // stops at its first non-digit; hour and minute only for 12 or 14 characters.
  static void SplitDateTime(const CString& text, int& year, int& month, int& day, int& hour, int& minute);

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
