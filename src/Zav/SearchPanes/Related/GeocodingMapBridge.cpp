#include "SearchPanes/Related/GeocodingMapBridge.h"

#include "SearchPanes/Related/HitLocationMap.h"
#include "middleware/interfaces/IZavTreffer.h"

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

const Name* NameOf(int id) {
  for (const Name& name : kNames)
    if (name.id == id) return &name;
  return nullptr;
}

} // namespace

QString PageAddress(const QString& host, double lat, double lon, int zoom) {
  return QStringLiteral("http://%1%2?lat=%3&lon=%4&zoom=%5&marker=0")
      .arg(host, QString::fromLatin1(kPagePath))
      .arg(lat, 0, 'f', 6)
      .arg(lon, 0, 'f', 6)
      .arg(zoom);
}

QStringList MarkerArguments(IZavSuche* search) {
  QStringList arguments;
  LONG count = 0;
  if (!search || FAILED(search->get_m_NrOfTreffer(&count))) return arguments;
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
  if (!name) return call;
  for (int i = 0; i < arguments.size() && i < name->numbers + (name->text ? 1 : 0); ++i) {
    const QVariant& argument = arguments[i];
    if (argument.isNull()) continue;
    if (i < name->numbers) {
      bool ok = false;
      const double value = argument.toDouble(&ok);
      if (!ok) return std::nullopt;
      call.numbers.push_back(id == kGetMapBound ? static_cast<double>(static_cast<float>(value)) : value);
    } else {
      call.text = argument.toString();
    }
  }
  return call;
}

} // namespace geomap
