#include "app/instance/DisplaySearchRequest.h"

#include "utility/Registry.h"

#include <algorithm>

namespace {

struct FieldLayout {
  const char16_t* key;
  int capacity; // UTF-16 units including the NUL
};
constexpr FieldLayout kLayout[] = {
    {u"USERNAME", 201}, {u"PRODUKT", 201},   {u"SUCHVORLAGEART", 201}, {u"SUCHVORLAGE", 201},
    {u"DATUMMELDUNG", 201}, {u"SCHLUESSEL", 201}, {u"UNIKEY", 201},     {u"QUELLE", 10001},
    {u"SUCHBEGRIFF", 5001}, {u"SUCHZEITVON", 201}, {u"SUCHZEITBIS", 201},
};
constexpr std::size_t kHeaderBytes = 4;

constexpr std::size_t FieldsBytes() {
  std::size_t total = 0;
  for (const FieldLayout& f : kLayout) total += static_cast<std::size_t>(f.capacity) * 2;
  return total;
}
static_assert(kHeaderBytes + FieldsBytes() + 2 == CDisplaySearchRequest::kSize);

void PutU16(std::string& out, std::size_t at, char16_t unit) {
  out[at] = static_cast<char>(unit & 0xFF);
  out[at + 1] = static_cast<char>(unit >> 8);
}
// The decimal number at the start of the part (0 without a digit there).
int LeadingNumber(const CString& text, int first, int count) {
  int value = 0;
  for (int i = first; i < first + count && i < text.GetLength(); ++i) {
    const char16_t c = text[i];
    if (c < u'0' || c > u'9') break;
    value = value * 10 + (c - u'0');
  }
  return value;
}

char16_t GetU16(std::string_view in, std::size_t at) {
  return static_cast<char16_t>(static_cast<unsigned char>(in[at]) | (static_cast<unsigned char>(in[at + 1]) << 8));
}

} // namespace

int CDisplaySearchRequest::Capacity(Field field) { return kLayout[field].capacity; }
const char16_t* CDisplaySearchRequest::FileKey(Field field) { return kLayout[field].key; }

void CDisplaySearchRequest::Set(Field field, const CString& value) {
  // A field is a NUL-terminated text: a NUL a request file's value holds ends
  // it here as it does in the block another instance receives.
  const int nul = value.Find(u'\0');
  const int length = std::min(nul < 0 ? value.GetLength() : nul, Capacity(field) - 1);
  m_fields[field] = value.GetLength() == length ? value : value.Left(length);
}

CString CDisplaySearchRequest::GetSuchvorlageDisplayName() const {
  const CString name = Get(Suchvorlage);
  const int cut = name.ReverseFind(u'_');
  return cut > 0 ? name.Left(cut) : name;
}

void CDisplaySearchRequest::SplitDateTime(const CString& text, int& year, int& month, int& day, int& hour,
                                          int& minute) {
  year = LeadingNumber(text, 0, 4);
  month = LeadingNumber(text, 4, 2);
  day = LeadingNumber(text, 6, 2);
  const bool withTime = text.GetLength() == 12 || text.GetLength() == 14;
  hour = withTime ? LeadingNumber(text, 8, 2) : 0;
  minute = withTime ? LeadingNumber(text, 10, 2) : 0;
}

int CDisplaySearchRequest::GetMeldungJahr() const { return LeadingNumber(Get(DatumMeldung), 0, 4); }
int CDisplaySearchRequest::GetMeldungMonat() const { return LeadingNumber(Get(DatumMeldung), 4, 2); }
int CDisplaySearchRequest::GetMeldungTag() const { return LeadingNumber(Get(DatumMeldung), 6, 2); }

std::vector<CString> CDisplaySearchRequest::GetQuellenList() const {
  std::vector<CString> names;
  const CString text = Get(Quelle);
  int at = 0;
  for (CString piece = text.Tokenize(u", ", at); at >= 0; piece = text.Tokenize(u", ", at))
    if (!piece.IsEmpty()) names.push_back(piece);
  return names;
}

void CDisplaySearchRequest::ReadFromFile(const CString& path) {
  for (int f = 0; f < kFieldCount; ++f) {
    CString value = CRegistry::GetPrivateProfileStringExFromFile(u"ZAV68", FileKey(Field(f)), u"", path, 0);
    Set(Field(f), value.Left(2999)); // the reader's buffer holds 2,999 characters
  }
}

std::string CDisplaySearchRequest::ToBytes() const {
  std::string out(kSize, '\0');
  out[0] = static_cast<char>(kSize & 0xFF);
  out[1] = static_cast<char>((kSize >> 8) & 0xFF);
  out[2] = static_cast<char>((kSize >> 16) & 0xFF);
  out[3] = static_cast<char>((kSize >> 24) & 0xFF);
  std::size_t at = kHeaderBytes;
  for (int f = 0; f < kFieldCount; ++f) {
    const CString& text = m_fields[f];
    for (int i = 0; i < text.GetLength(); ++i) PutU16(out, at + static_cast<std::size_t>(i) * 2, text[i]);
    at += static_cast<std::size_t>(Capacity(Field(f))) * 2;
  }
  return out;
}

std::optional<CDisplaySearchRequest> CDisplaySearchRequest::FromBytes(std::string_view bytes) {
  if (bytes.size() != kSize) return std::nullopt;
  const std::uint32_t sizeWord = static_cast<unsigned char>(bytes[0]) | (static_cast<unsigned char>(bytes[1]) << 8) |
                                 (static_cast<unsigned char>(bytes[2]) << 16) |
                                 (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[3])) << 24);
  if (sizeWord != kSize) return std::nullopt;
  CDisplaySearchRequest request;
  std::size_t at = kHeaderBytes;
  for (int f = 0; f < kFieldCount; ++f) {
    const int capacity = Capacity(Field(f));
    std::u16string text;
    bool terminated = false;
    for (int i = 0; i < capacity; ++i) {
      const char16_t unit = GetU16(bytes, at + static_cast<std::size_t>(i) * 2);
      if (unit == 0) {
        terminated = true;
        break;
      }
      text += unit;
    }
    if (!terminated) return std::nullopt; // a text running past its field
    request.m_fields[f] = CString(std::move(text));
    at += static_cast<std::size_t>(capacity) * 2;
  }
  return request;
}
