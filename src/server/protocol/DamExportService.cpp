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
  const auto dash = address.rfind('-', colon);
  if (colon == std::string::npos || dash == std::string::npos || dash == 0) return false;
  const auto number = NumberOf<std::int64_t>(address.substr(dash + 1, colon - dash - 1));
  const auto picture = NumberOf<std::size_t>(address.substr(colon + 1));
  if (!number || *number <= 0 || !picture || *picture == 0) return false;
  const auto document = core.Store().Get(*number);
  if (!document || document->source != address.substr(0, dash) || *picture > document->pictures.size()) return false;
  if (IsForeignMailHit(document->source, document->section, {})) return false; // a mail is no one's to publish
  // The external providers' messages are found only by the external search.
  for (const auto& provider : core.Settings().externProviders)
    if (provider.first == document->source) return false;
  return true;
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

} // namespace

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
