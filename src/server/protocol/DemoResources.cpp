#include "server/protocol/DemoResources.h"

#include "server/store/CorpusGenerator.h"

#include <array>
#include <string_view>
#include <utility>

namespace zav::server {

namespace {

void PutLE(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// Toolbar icons: 16 x 16, one colour each (0xRRGGBB).
constexpr std::array<std::pair<const char*, std::uint32_t>, 5> kToolbarIcons{{
    {"home", 0x2060C0}, {"print", 0x404040}, {"mail", 0xC08020}, {"help", 0x20A040}, {"search", 0xA02020}}};

// A one-page PDF that shows its title: the documents of the Help menu
// (price list, keyword list, quick guide) that a viewer opens.
std::vector<std::uint8_t> DemoPdf(std::string_view title) {
  const std::string content = "BT /F1 18 Tf 72 720 Td (" + std::string(title) + ") Tj ET";
  const std::string objects[] = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R /Resources << /Font << /F1 5 0 R >> >> >>",
      "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream",
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"};
  std::string pdf = "%PDF-1.4\n";
  std::vector<std::size_t> offsets;
  for (std::size_t i = 0; i < std::size(objects); ++i) {
    offsets.push_back(pdf.size());
    pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const std::size_t xref = pdf.size();
  pdf += "xref\n0 " + std::to_string(offsets.size() + 1) + "\n0000000000 65535 f \n";
  for (std::size_t offset : offsets) {
    std::string number = std::to_string(offset);
    pdf += std::string(10 - number.size(), '0') + number + " 00000 n \n";
  }
  pdf += "trailer\n<< /Size " + std::to_string(offsets.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
  return {pdf.begin(), pdf.end()};
}

} // namespace

std::vector<std::uint8_t> DemoBitmap(int width, int height, std::uint32_t fill, std::uint32_t frame) {
  const std::uint32_t rowBytes = (static_cast<std::uint32_t>(width) * 3 + 3) / 4 * 4;
  const std::uint32_t imageBytes = rowBytes * static_cast<std::uint32_t>(height);
  std::vector<std::uint8_t> bmp{'B', 'M'};
  PutLE(bmp, 54 + imageBytes, 4);
  PutLE(bmp, 0, 4);
  PutLE(bmp, 54, 4);
  PutLE(bmp, 40, 4);
  PutLE(bmp, static_cast<std::uint32_t>(width), 4);
  PutLE(bmp, static_cast<std::uint32_t>(height), 4);
  PutLE(bmp, 1, 2);
  PutLE(bmp, 24, 2);
  PutLE(bmp, 0, 4);
  PutLE(bmp, imageBytes, 4);
  PutLE(bmp, 2835, 4);
  PutLE(bmp, 2835, 4);
  PutLE(bmp, 0, 4);
  PutLE(bmp, 0, 4);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const bool edge = x == 0 || y == 0 || x == width - 1 || y == height - 1;
      const std::uint32_t c = edge ? frame : fill;
      bmp.push_back(static_cast<std::uint8_t>(c & 0xFF));         // blue
      bmp.push_back(static_cast<std::uint8_t>((c >> 8) & 0xFF));  // green
      bmp.push_back(static_cast<std::uint8_t>((c >> 16) & 0xFF)); // red
    }
    for (std::uint32_t pad = static_cast<std::uint32_t>(width) * 3; pad < rowBytes; ++pad) bmp.push_back(0);
  }
  return bmp;
}

std::string DemoTextResource(const std::string& kind, const std::string& name) {
  if (name == "impressum") return "zavserver – lokaler Server für Demonstration und Offline-Betrieb.";
  if (name == "willkommen") return "Willkommen beim lokalen Nachrichtenarchiv.";
  // The header band of every printed sheet: the banner, the print prefix, and the document and sheet count.
  if (kind == "PRINT_TEMPLATE" && name == "Template")
    return "<html><body><table width=\"100%\"><tr><td><img src=\"#banner#\"></td><td>#prefix#</td>"
           "<td align=\"right\">#count#</td></tr></table></body></html>";
  if (kind == "HTML_STYLES" && name == "volltext")
    return "body { font-family: sans-serif; font-size: 10pt; }\nh1 { font-size: 14pt; }\n.meta { color: #606060; }\n";
  if (kind == "HTML_TEMPLATE" && name == "volltext")
    return "<html><head><meta charset=\"utf-8\"></head><body>%%INHALT%%</body></html>";
  if (kind == "HTML_TEMPLATE" && name == "saveTemplate")
    return "<html><head><meta charset=\"utf-8\"><title>Meldung</title></head><body>%%INHALT%%</body></html>";
  // The client settings the sign-in fetches: the standard notes the
  // monitoring station offers when it sends a message on.
  if (kind == "CLIENT_SETTINGS" && name == "zav_client")
    return "[NEVO_NOTES]\r\nNOTE0=Bitte übernehmen\r\nNOTETEXT0=Bitte übernehmen und bearbeiten.\r\n"
           "NOTE1=Eilt\r\nNOTETEXT1=Eilt – bitte sofort bearbeiten.\r\nNOTE2=Zur Kenntnis\r\n";
  if (kind == "BANNER" && name == "banner") return "Nachrichten rund um die Uhr – Ihr lokales Archiv";
  if (kind == "BANNER" && name == "banner_url") return "https://www.example.org/zavserver";
  return {};
}

std::vector<std::uint8_t> DemoBinaryResource(const std::string& kind, const std::string& name) {
  if (name == "logo.png") return SamplePicturePng();
  if (kind == "PRINT_TEMPLATE" && name == "zav_html_banner") return DemoBitmap(120, 20, 0xE8EEF8, 0x2060C0);
  if (kind == "BANNER" && name == "banner") return DemoBitmap(234, 60, 0xF0F0F0, 0xA02020);
  if (kind == "PDF") {
    if (name == "preisliste") return DemoPdf("Kesto-Host-Preisliste");
    if (name == "stichwortliste") return DemoPdf("Stichwortliste");
    if (name == "ZAV_quickguide") return DemoPdf("Zav-Kurzanleitung");
  }
  if (kind == "TOOLBARICONS")
    for (const auto& [icon, colour] : kToolbarIcons)
      if (name == icon) return DemoBitmap(16, 16, colour, 0x000000);
  return {};
}

} // namespace zav::server
