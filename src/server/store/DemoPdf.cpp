/*
 * Builds a PDF file in memory, byte by byte, and can encrypt its page contents. MakeDemoPdf first
 * reserves object numbers, so that objects can refer to each other before they are written, then
 * has CPdfWriter append them to one buffer while noting where each begins. Those offsets become
 * the cross-reference table, which Finish writes after the last object. With a user password,
 * MakeSecurity derives the file key and the two password entries, and each content stream is
 * encrypted under a key of its own made from the file key and its object number.
 */
#include "server/store/DemoPdf.h"

#include <openssl/evp.h>

#include <array>
#include <cstdio>
#include <stdexcept>

namespace zav::server {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Fills short passwords up to 32 bytes and is hashed for the user entry. A PDF reader uses the
// same bytes, so changing one makes every password fail.
constexpr std::array<std::uint8_t, 32> kPadding{0x28, 0xBF, 0x4E, 0x5E, 0x4E, 0x75, 0x8A, 0x41, 0x64, 0x00, 0x4E,
                                                0x56, 0xFF, 0xFA, 0x01, 0x08, 0x2E, 0x2E, 0x00, 0xB6, 0xD0, 0x68,
                                                0x3E, 0x80, 0x2F, 0x0C, 0xA9, 0xFE, 0x64, 0x53, 0x69, 0x7A};
// Must agree with /Length 128 in the encryption dictionary, which counts bits.
constexpr int kKeyBytes = 16;
// Printing and copying allowed, no changes (the high bits must be set).
constexpr std::int32_t kPermissions = -3884;

// Also needed for unprotected documents, whose id is a digest, so a failure here throws for them
// too.
Bytes Md5(const Bytes& data) {
  Bytes digest(16);
  unsigned int length = 0;
  if (EVP_Digest(data.data(), data.size(), digest.data(), &length, EVP_md5(), nullptr) != 1 || length != 16)
    throw std::runtime_error("MD5 failed");
  return digest;
}

// RC4: the cipher of the security handler's revision 3.
Bytes Rc4(const Bytes& key, const Bytes& data) {
  // The key must not be empty, since its size is a divisor below. Applying the cipher again with
  // the same key restores the data.
  std::array<std::uint8_t, 256> s{};
  for (int i = 0; i < 256; ++i) s[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
  for (std::size_t i = 0, j = 0; i < 256; ++i) {
    j = (j + s[i] + key[i % key.size()]) & 0xFF;
    std::swap(s[i], s[j]);
  }
  Bytes out(data.size());
  for (std::size_t n = 0, i = 0, j = 0; n < data.size(); ++n) {
    i = (i + 1) & 0xFF;
    j = (j + s[i]) & 0xFF;
    std::swap(s[i], s[j]);
    out[n] = data[n] ^ s[(s[i] + s[j]) & 0xFF];
  }
  return out;
}

// Always gives 32 bytes: "abc" is followed by the first 29 padding bytes, an empty password is the
// padding alone, and a longer one is cut.
Bytes Padded(const std::string& password) {
  Bytes padded(password.begin(), password.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(password.size(), 32)));
  for (std::size_t i = 0; padded.size() < 32; ++i) padded.push_back(kPadding[i]);
  return padded;
}

Bytes Append(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// RC4 with the key and then 19 more times with the key's bytes XOR the round.
Bytes Rc4Rounds(const Bytes& key, Bytes data) {
  data = Rc4(key, data);
  for (std::uint8_t round = 1; round <= 19; ++round) {
    // Each round starts from the original key, not from the previous round's.
    Bytes k = key;
    for (std::uint8_t& b : k) b ^= round;
    data = Rc4(k, data);
  }
  return data;
}

struct Security {
  Bytes owner, user, key, id;
};

// The order matters: the owner entry goes into the hash that yields the file key, and the file key
// encrypts the user entry. Without an owner password the user password takes its place.
Security MakeSecurity(const DemoPdfOptions& options, const Bytes& id) {
  Security s;
  s.id = id;
  Bytes ownerKey = Md5(Padded(options.ownerPassword.empty() ? options.userPassword : options.ownerPassword));
  for (int i = 0; i < 50; ++i) ownerKey = Md5(ownerKey);
  ownerKey.resize(kKeyBytes);
  s.owner = Rc4Rounds(ownerKey, Padded(options.userPassword));
  Bytes input = Append(Padded(options.userPassword), s.owner);
  // The permissions enter low byte first, -3884 as D4 F0 FF FF. The dictionary's /P must carry the
  // same value, or a reader derives another key.
  for (int i = 0; i < 4; ++i) input.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(kPermissions) >> (8 * i)));
  input = Append(input, id);
  Bytes key = Md5(input);
  for (int i = 0; i < 50; ++i) {
    key.resize(kKeyBytes);
    key = Md5(key);
  }
  key.resize(kKeyBytes);
  s.key = key;
  s.user = Rc4Rounds(key, Md5(Append(Bytes(kPadding.begin(), kPadding.end()), id)));
  // The encrypted digest has only 16 bytes; the entry must have 32, and revision 3 compares just
  // the first half.
  s.user.resize(32, 0);
  return s;
}

// Hashes the file key, the object number's low three bytes and two zero bytes for generation 0,
// which matches the "0 obj" the writer puts out. Object 5 adds 05 00 00 00 00.
Bytes ObjectKey(const Security& s, int object) {
  Bytes input = s.key;
  for (int i = 0; i < 3; ++i) input.push_back(static_cast<std::uint8_t>(object >> (8 * i)));
  input.push_back(0);
  input.push_back(0);
  Bytes key = Md5(input);
  key.resize(std::min<std::size_t>(s.key.size() + 5, 16));
  return key;
}

std::string Hex(const Bytes& bytes) {
  std::string text;
  char digits[3];
  for (std::uint8_t b : bytes) {
    std::snprintf(digits, sizeof digits, "%02X", b);
    text += digits;
  }
  return text;
}

// A UTF-8 text as a string of the standard fonts' encoding.
std::string PdfString(const std::string& utf8) {
  std::string out = "(";
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    unsigned code = static_cast<unsigned char>(utf8[i]);
    if (code >= 0xC0 && code < 0xE0 && i + 1 < utf8.size()) {
      // Joins a two-byte sequence: "ü" is C3 BC and becomes FC. Results above FF turn into '?'
      // below, and longer sequences give a single '?'.
      code = ((code & 0x1F) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3F);
    } else if (code >= 0x80) {
      while (i + 1 < utf8.size() && (static_cast<unsigned char>(utf8[i + 1]) & 0xC0) == 0x80) ++i;
      code = '?';
    }
    if (code > 0xFF) code = '?';
    if (code == '(' || code == ')' || code == '\\') out += '\\';
    out += static_cast<char>(code);
  }
  return out + ")";
}

// The ' operator moves down 14 points before it shows a line. The heading stands at 780 and the
// first line at 736; nothing wraps or breaks, so a 54th line would fall below the page.
std::string PageContent(const DemoPdfPage& page) {
  std::string content = "BT\n/F1 20 Tf\n56 780 Td\n" + PdfString(page.heading) + " Tj\n/F1 11 Tf\n0 -30 Td\n14 TL\n";
  for (const std::string& line : page.lines) content += PdfString(line) + " '\n";
  return content + "ET\n";
}

// Every reserved number must be written before Finish, which looks up an offset for each. Finish
// moves the buffer out, so it comes last and once.
class CPdfWriter {
 public:
  int Reserve() { return ++m_count; }
  // The body goes out unencrypted even in a protected file, so it must not contain text strings,
  // which a reader would try to decrypt.
  void Object(int number, const std::string& body) {
    Ensure(number);
    m_offsets[static_cast<std::size_t>(number)] = m_out.size();
    Write(std::to_string(number) + " 0 obj\n" + body + "\nendobj\n");
  }
  void Stream(int number, const std::string& data, const Security* security) {
    Bytes bytes(data.begin(), data.end());
    if (security) bytes = Rc4(ObjectKey(*security, number), bytes);
    Ensure(number);
    m_offsets[static_cast<std::size_t>(number)] = m_out.size();
    Write(std::to_string(number) + " 0 obj\n<< /Length " + std::to_string(bytes.size()) + " >>\nstream\n");
    m_out.insert(m_out.end(), bytes.begin(), bytes.end());
    Write("\nendstream\nendobj\n");
  }
  Bytes Finish(const std::string& trailer) {
    const std::size_t xref = m_out.size();
    Write("xref\n0 " + std::to_string(m_count + 1) + "\n0000000000 65535 f \n");
    char entry[32];
    for (int i = 1; i <= m_count; ++i) {
      // Each entry must be exactly 20 bytes long, including the space before the line break,
      // because readers compute its position.
      std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", m_offsets[static_cast<std::size_t>(i)]);
      Write(entry);
    }
    Write("trailer\n<< /Size " + std::to_string(m_count + 1) + " " + trailer + " >>\nstartxref\n" +
          std::to_string(xref) + "\n%%EOF\n");
    return std::move(m_out);
  }
  void Write(const std::string& text) { m_out.insert(m_out.end(), text.begin(), text.end()); }

 private:
  void Ensure(int number) {
    if (m_offsets.size() <= static_cast<std::size_t>(number)) m_offsets.resize(static_cast<std::size_t>(number) + 1);
  }
  Bytes m_out;
  std::vector<std::size_t> m_offsets;
  int m_count = 0;
};

} // namespace

std::vector<std::uint8_t> MakeDemoPdf(const std::vector<DemoPdfPage>& pages, const DemoPdfOptions& options) {
  CPdfWriter pdf;
  pdf.Write("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
  const Bytes id = Md5(Bytes(options.title.begin(), options.title.end()));
  // The user password alone decides; an owner password without one leaves the document open.
  const bool protect = !options.userPassword.empty();
  const Security security = MakeSecurity(options, id);
  // These become objects 1, 2 and 3; two pages then take 4 to 7, and the encryption dictionary 8.
  const int catalog = pdf.Reserve(), tree = pdf.Reserve(), font = pdf.Reserve();
  std::string kids;
  std::vector<std::pair<int, int>> pageObjects;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    const int page = pdf.Reserve(), content = pdf.Reserve();
    pageObjects.emplace_back(page, content);
    kids += std::to_string(page) + " 0 R ";
  }
  pdf.Object(catalog, "<< /Type /Catalog /Pages " + std::to_string(tree) + " 0 R >>");
  pdf.Object(tree, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " >>");
  pdf.Object(font, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
  for (std::size_t i = 0; i < pages.size(); ++i) {
    const auto [page, content] = pageObjects[i];
    pdf.Object(page, "<< /Type /Page /Parent " + std::to_string(tree) +
                         " 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 " + std::to_string(font) +
                         " 0 R >> >> /Contents " + std::to_string(content) + " 0 R >>");
    pdf.Stream(content, PageContent(pages[i]), protect ? &security : nullptr);
  }
  std::string trailer = "/Root " + std::to_string(catalog) + " 0 R /ID [<" + Hex(id) + "> <" + Hex(id) + ">]";
  if (protect) {
    const int encrypt = pdf.Reserve();
    pdf.Object(encrypt, "<< /Filter /Standard /V 2 /R 3 /Length 128 /O <" + Hex(security.owner) + "> /U <" +
                            Hex(security.user) + "> /P " + std::to_string(kPermissions) + " >>");
    trailer += " /Encrypt " + std::to_string(encrypt) + " 0 R";
  }
  return pdf.Finish(trailer);
}

// A count of zero or less gives a document without pages. The owner password keeps its default.
std::vector<std::uint8_t> MakeNumberedDemoPdf(const std::string& title, int count, const std::string& userPassword) {
  std::vector<DemoPdfPage> pages;
  for (int i = 1; i <= count; ++i) {
    DemoPdfPage page;
    page.heading = title + " - Seite " + std::to_string(i) + " von " + std::to_string(count);
    for (int line = 1; line <= 12; ++line)
      page.lines.push_back("Zeile " + std::to_string(line) + " der Seite " + std::to_string(i) +
                           ": Beispieltext des Dokuments.");
    pages.push_back(std::move(page));
  }
  DemoPdfOptions options;
  options.title = title;
  options.userPassword = userPassword;
  return MakeDemoPdf(pages, options);
}

} // namespace zav::server
