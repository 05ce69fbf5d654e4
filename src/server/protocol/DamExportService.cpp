#include "server/protocol/DamExportService.h"

#include "server/store/MailOwner.h"
#include "server/auth/SessionTable.h"
#include "server/protocol/MessageTexts.h"
#include "server/protocol/ServerCore.h"
#include "server/protocol/WireBuilder.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace zav::server {

namespace {

DamAnswer Refused(const std::string& reason) {
  return {400, "text/xml", "<RESULT><error>" + MarkupEscaped(reason) + "</error></RESULT>"};
}

const std::string* Find(const OrderedParams& params, const std::string& name) {
  for (const auto& [n, v] : params)
    if (n == name) return &v;
  return nullptr;
}

template <typename T>
std::optional<T> NumberOf(const std::string& text) {
  T value{};
  const char* first = text.data();
  const char* last = first + text.size();
  const auto [end, ec] = std::from_chars(first, last, value);
  if (ec != std::errc() || end != last) return std::nullopt;
  return value;
}

// "Receiver" and a running number from 1.
bool IsReceiverParam(const std::string& name) {
  constexpr std::string_view kPrefix = "Receiver";
  if (name.size() <= kPrefix.size() || name.compare(0, kPrefix.size(), kPrefix) != 0) return false;
  const auto number = NumberOf<int>(name.substr(kPrefix.size()));
  return number && *number >= 1;
}

// A picture of a message the caller may see: "<source>-<number>:<picture>".
bool PictureVisible(CServerCore& core, const std::string& address) {
  const auto colon = address.rfind(':');
  if (colon == std::string::npos) return false;
  const auto picture = NumberOf<std::size_t>(address.substr(colon + 1));
  if (!picture || *picture == 0) return false;
  const auto document = VisibleDocument(core, address.substr(0, colon));
  return document && *picture <= document->pictures.size();
}

std::optional<std::string> CropRefusal(const OrderedParams& params) {
  const char* names[] = {"centerleftpic1", "centertoppic1", "centerrightpic1", "centerbottompic1"};
  double crop[4];
  int given = 0;
  for (int i = 0; i < 4; ++i)
    if (const std::string* text = Find(params, names[i])) {
      const auto value = NumberOf<double>(*text);
      if (!value || !(*value >= 0 && *value <= 100)) return "Der Bildausschnitt ist ung\xC3\xBCltig.";
      crop[i] = *value;
      ++given;
    }
  if (given == 0) return std::nullopt;
  if (given != 4 || !(crop[0] < crop[2]) || !(crop[1] < crop[3])) return "Der Bildausschnitt ist ung\xC3\xBCltig.";
  return std::nullopt;
}

std::optional<std::string> SizeRefusal(const OrderedParams& params) {
  for (const char* name : {"resolutionxpic1", "resolutionypic1"})
    if (const std::string* text = Find(params, name)) {
      const auto value = NumberOf<int>(*text);
      if (!value || *value < 1 || *value > 32767) return "Die Bildgr\xC3\xB6\xC3\x9F" "e ist ung\xC3\xBCltig.";
    }
  return std::nullopt;
}

std::string ReceiversXml(const std::string& customer) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Receivers>";
  for (const auto& [name, value] : DamReceivers(customer))
    xml += "<Receiver Name=\"" + MarkupEscaped(name) + "\" Value=\"" + MarkupEscaped(value) + "\"/>";
  return xml + "</Receivers>";
}

// What a drag retrieves: addresses of the asset service's downloads.
constexpr const char* kDownloadBase = "https://dam.zav.example/download/";

// The picture number of an address "<key>:<n>" of the message, 0 when the
// address names no picture of it.
std::size_t PictureOf(const NewsDocument& document, const std::string& key, const std::string& address) {
  if (address.size() <= key.size() + 1 || address.compare(0, key.size(), key) != 0 || address[key.size()] != ':')
    return 0;
  std::size_t number = 0;
  for (std::size_t i = key.size() + 1; i < address.size(); ++i) {
    if (address[i] < '0' || address[i] > '9' || number > document.pictures.size()) return 0;
    number = number * 10 + static_cast<std::size_t>(address[i] - '0');
  }
  return number <= document.pictures.size() ? number : 0;
}

std::string InstructionDocument(const NewsDocument& document, const std::string& key, std::size_t picture,
                                bool appointment) {
  std::string xml = "<document key=\"" + MarkupEscaped(key) + "\"";
  if (appointment) xml += " appointment=\"1\"";
  xml += "><title>" + MarkupEscaped(document.title) + "</title><section>" + MarkupEscaped(document.section) +
         "</section><date>" + UtcText(document.timestamp, "%Y-%m-%dT%H:%M:%SZ") + "</date>";
  if (picture) xml += "<picture href=\"" + MarkupEscaped(kDownloadBase + key + "/" + std::to_string(picture)) + "\"/>";
  return xml + "</document>\n";
}

} // namespace

std::optional<NewsDocument> VisibleDocument(CServerCore& core, const std::string& key) {
  const auto dash = key.rfind('-');
  if (dash == std::string::npos || dash == 0) return std::nullopt;
  const auto number = NumberOf<std::int64_t>(key.substr(dash + 1));
  if (!number || *number <= 0) return std::nullopt;
  auto document = core.Store().Get(*number);
  if (!document || document->source != key.substr(0, dash)) return std::nullopt;
  if (IsForeignMailHit(document->source, document->section, {})) return std::nullopt; // a mail is no one's to publish
  // The external providers' messages are found only by the external search.
  for (const auto& provider : core.Settings().externProviders)
    if (provider.first == document->source) return std::nullopt;
  return document;
}

std::optional<DamAnswer> DamRetrieveAnswer(CServerCore& core, const OrderedParams& params) {
  const std::string* mode = Find(params, "zav_retrieve_mode");
  if (!mode) return std::nullopt;
  const bool withHeader = *mode == "instructions_xml_with_header";
  const bool instructions = withHeader || *mode == "instructions_xml_without_header";
  if (!instructions && *mode != "download_url") return Refused("Die Abfrageart ist nicht bekannt.");
  const std::string* key = Find(params, "Key");
  const auto document = key ? VisibleDocument(core, *key) : std::nullopt;
  if (!document) return Refused("Die Meldung steht Ihnen nicht zur Verf\xC3\xBCgung.");
  // A picture address of another message, or of none, adds no picture.
  const std::string* address = Find(params, "PicPath");
  const std::size_t picture = address ? PictureOf(*document, *key, *address) : 0;
  if (!instructions)
    return DamAnswer{200, "text/plain", kDownloadBase + *key + (picture ? "/" + std::to_string(picture) : "")};
  const std::string* termin = Find(params, "TERMIN");
  std::string body = InstructionDocument(*document, *key, picture, termin && *termin == "1");
  if (withHeader) body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + body;
  return DamAnswer{200, "text/xml", std::move(body)};
}

OrderedParams DamReceivers(const std::string& customer) {
  const std::string suffix = customer.empty() ? std::string() : "." + customer;
  return {{"Archiv", "archiv" + suffix}, {"Bilddatenbank", "bilddb" + suffix}, {"Onlineredaktion", "online" + suffix}};
}

DamAnswer DamExportService(CServerCore& core, const Session& session, const OrderedParams& params, std::size_t files,
                           std::size_t bytes) {
  if (params.size() > kMaxDamParams) return Refused("Die Anfrage hat zu viele Parameter.");
  for (const auto& [name, value] : params)
    if (name.size() > kMaxDamValueBytes || value.size() > kMaxDamValueBytes)
      return Refused("Ein Parameter der Anfrage ist zu lang.");
  if (const std::string* file = Find(params, "retrievefile")) {
    if (*file != "DAMExportSettings.xml") return Refused("Die Datei ist nicht bekannt.");
    return {200, "text/xml", ReceiversXml(session.user.customer)};
  }
  if (auto retrieved = DamRetrieveAnswer(core, params)) return *retrieved;
  const OrderedParams known = DamReceivers(session.user.customer);
  int receivers = 0;
  for (const auto& [name, value] : params) {
    if (!IsReceiverParam(name)) continue;
    const std::string& wanted = value; // a lambda may not capture a structured binding in every compiler we build with
    const bool isKnown =
        std::any_of(known.begin(), known.end(), [&](const auto& receiver) { return receiver.second == wanted; });
    if (!isKnown) return Refused("Der Empf\xC3\xA4nger " + value + " ist nicht bekannt.");
    ++receivers;
  }
  if (receivers == 0) return Refused("Kein Empf\xC3\xA4nger angegeben.");
  const std::string* comment = Find(params, "Comment");
  if (!comment || comment->empty()) return Refused("Keine Bemerkung angegeben.");
  const std::string* usage = Find(params, "UsageRemarks");
  if (!usage || usage->empty()) return Refused("Kein Verwendungsvermerk angegeben.");
  const std::string* picture = Find(params, "PicPath");
  if (picture && !PictureVisible(core, *picture)) return Refused("Das Bild steht Ihnen nicht zur Verf\xC3\xBCgung.");
  if (auto refusal = CropRefusal(params)) return Refused(*refusal);
  if (auto refusal = SizeRefusal(params)) return Refused(*refusal);
  if (!picture && (Find(params, "centerleftpic1") || Find(params, "resolutionxpic1") || Find(params, "resolutionypic1")))
    return Refused("Ein Bildausschnitt braucht ein Bild.");
  const std::int64_t now = core.Now();
  const std::string receipt = "DAM-" + std::to_string(core.KeepDamExport(session.user.name, {now, params}));
  return {200, "text/xml",
          "<RESULT><STATUS>OK</STATUS><RECEIPT>" + receipt + "</RECEIPT><FILES>" + std::to_string(files) +
              "</FILES><BYTES>" + std::to_string(bytes) + "</BYTES></RESULT>"};
}

} // namespace zav::server
