/*
 * Builds the address of the map page, gathers the markers for it from a search's hits and converts
 * the calls the page makes back. MarkerArguments yields one flat list of longitude and latitude
 * texts, and MarkerCentre relies on that pairing. The table of names drives both the lookup of an
 * id and the conversion of its arguments, so a new call needs a row there to be recognised and
 * read.
 */
#include "SearchPanes/Related/GeocodingMapBridge.h"

#include "SearchPanes/Related/HitLocationMap.h"
#include "middleware/interfaces/IZavTreffer.h"
#include "utility/Registry.h"

#include <QUrl>

#include <algorithm>

#include <array>

namespace geomap {
namespace {

struct Name {
  const char* name;
  int id;
  int numbers; // the arguments converted to numbers, first first
  bool text;   // one more argument read as text
};
constexpr std::array<Name, 4> kNames = {{{"onclick", kOnClick, 2, true},
                                         {"onmouseover", kOnMouseOver, 0, false},
                                         {"GetMapBound", kGetMapBound, 4, false},
                                         {"updatePushpins", kUpdatePushpins, 0, false}}};

// Only a host and port: a setting never steers the page's path or query.
bool IsPlainHost(const QString& host) {
  if (host.isEmpty() || host.contains(QLatin1Char(' '))) return false;
  // Parsing the text behind a scheme lets QUrl split it into parts: "maps:8080" passes, while
  // "maps/x" has a path and "me@maps" a user, so both are refused.
  const QUrl probe(QStringLiteral("http://") + host, QUrl::StrictMode);
  return probe.isValid() && !probe.host().isEmpty() && probe.path().isEmpty() && !probe.hasQuery() &&
         !probe.hasFragment() && probe.userInfo().isEmpty();
}

const Name* NameOf(int id) {
  for (const Name& name : kNames)
    if (name.id == id) return &name;
  return nullptr;
}

} // namespace

QString PageAddress(const QString& host, double lat, double lon, int zoom) {
  // QString::arg writes a decimal point whatever the system's locale, so the coordinates keep one
  // form in the query.
  return QStringLiteral("http://%1%2?lat=%3&lon=%4&zoom=%5&marker=0")
      .arg(host, QString::fromLatin1(kPagePath))
      .arg(lat, 0, 'f', 6)
      .arg(lon, 0, 'f', 6)
      .arg(zoom);
}

QString MapPageHost() {
  const QString configured =
      QString::fromUtf16(CRegistry::GetPrivateProfileStringEx(u"ZAV", u"MAPHOST", u"").GetString()).trimmed();
  if (IsPlainHost(configured)) return configured;
  const QString server =
      QString::fromUtf16(CRegistry::GetPrivateProfileStringEx(u"NETWORK", u"HOST0", u"").GetString()).trimmed();
  const LONG port = CRegistry::GetPrivateProfileLong(u"NETWORK", u"PORT", 80);
  // Port 80 is the default of http and is left out, as is a port outside 1 to 65535: "srv" with
  // 8080 gives "srv:8080", with 70000 just "srv".
  const QString host = port == 80 || port <= 0 || port > 65535 ? server : server + QLatin1Char(':') + QString::number(port);
  return IsPlainHost(host) ? host : QStringLiteral("localhost");
}

std::optional<QPointF> MarkerCentre(const QStringList& markerArguments) {
  if (markerArguments.size() < 2) return std::nullopt;
  // The extent starts inside out, so the first marker sets all four bounds. Longitudes 10 and 20
  // with latitudes 50 and 54 give the centre (15, 52).
  double west = 180, east = -180, south = 90, north = -90;
  // Stepping in pairs drops a last longitude that has no latitude.
  for (qsizetype i = 0; i + 1 < markerArguments.size(); i += 2) {
    const double lon = markerArguments[i].toDouble(), lat = markerArguments[i + 1].toDouble();
    west = std::min(west, lon);
    east = std::max(east, lon);
    south = std::min(south, lat);
    north = std::max(north, lat);
  }
  return QPointF((west + east) / 2, (south + north) / 2);
}

QStringList MarkerArguments(IZavSuche* search) {
  QStringList arguments;
  LONG count = 0;
  if (!search || FAILED(search->get_m_NrOfTreffer(&count))) return arguments;
  // A marker takes two entries, so the list stops at 200 texts. Hits skipped below do not count
  // towards that limit.
  for (LONG i = 0; i < count && arguments.size() < 2 * kMaxMarkers; ++i) {
    CComPtr<IZavTreffer> hit;
    CComBSTR address;
    if (FAILED(search->get_m_Treffer(i, 0, &hit)) || !hit || FAILED(hit->get_m_GeoUrl(&address))) continue;
    const std::optional<QPointF> point = CoordinatesOfMapAddress(QString::fromStdU16String(std::u16string(address.view())));
    if (!point) continue;
    arguments << QString::number(point->x(), 'f', 6) << QString::number(point->y(), 'f', 6);
  }
  return arguments;
}

int DispatchIdOf(const QString& name) {
  for (const Name& known : kNames)
    if (name == QLatin1String(known.name)) return known.id;
  return kUnknown;
}

std::optional<ExternalCall> ReadExternalCall(int id, const QVariantList& arguments) {
  ExternalCall call;
  call.id = id;
  const Name* name = NameOf(id);
  // An id outside the table still gives a call, just without arguments; the empty result is kept
  // for a number that does not convert.
  if (!name) return call;
  // Arguments beyond the declared ones are ignored: an onclick reads two numbers and one text, and
  // a fourth argument is not looked at.
  for (int i = 0; i < arguments.size() && i < name->numbers + (name->text ? 1 : 0); ++i) {
    const QVariant& argument = arguments[i];
    // A skipped null leaves no gap: an onclick with null and 7 ends with 7 as the first and only
    // number.
    if (argument.isNull()) continue;
    if (i < name->numbers) {
      bool ok = false;
      const double value = argument.toDouble(&ok);
      if (!ok) return std::nullopt;
      // Map bounds are rounded to single precision, so 52.1 is kept as about 52.0999985.
      call.numbers.push_back(id == kGetMapBound ? static_cast<double>(static_cast<float>(value)) : value);
    } else {
      call.text = argument.toString();
    }
  }
  return call;
}

} // namespace geomap
