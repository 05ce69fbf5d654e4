/*
 * Reads a place from the query of a hit's map address and paints a simple map with that place in
 * the middle. ShowHit stores the outcome and asks for a repaint; paintEvent and Caption work from
 * the stored point and flag alone, so the hit itself is not kept.
 */
#include "SearchPanes/Related/HitLocationMap.h"

#include "FrameManager/AppServices.h"
#include "uikit/Strings.h"

#include <QPainter>
#include <QUrl>
#include <QUrlQuery>

#include <cmath>

namespace {

constexpr double kSpanDegrees = 10.0; // the map shows this much around the place, either way
constexpr UINT IDS_NO_POSITION = 31795;

std::optional<double> Number(const QUrlQuery& query, const QString& key, double bound) {
  bool ok = false;
  // A missing key gives an empty text, which fails to convert just as a malformed number does.
  const double value = query.queryItemValue(key).toDouble(&ok);
  // The conversion accepts "nan" and "inf", and a nan would slip through the bound test because
  // comparisons with it are false; hence the separate test for finite values.
  if (!ok || !std::isfinite(value) || std::abs(value) > bound) return std::nullopt;
  return value;
}

} // namespace

std::optional<QPointF> CoordinatesOfMapAddress(const QString& address) {
  const qsizetype mark = address.indexOf(u'?');
  if (mark < 0 || address.size() > 4096) return std::nullopt;
  const QUrlQuery query(address.mid(mark + 1));
  const std::optional<double> lat = Number(query, QStringLiteral("lat"), 90.0);
  const std::optional<double> lon = Number(query, QStringLiteral("lon"), 180.0);
  if (!lat || !lon) return std::nullopt;
  // The order is swapped here: "?lat=52.5&lon=13.4" gives x 13.4 and y 52.5.
  return QPointF(*lon, *lat);
}

CHitLocationMap::CHitLocationMap(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("HitLocationMap")); }

void CHitLocationMap::ShowHit(IZavTreffer* hit) {
  // Cleared first, so a hit whose address cannot be read does not show the place of the hit before
  // it.
  m_point.reset();
  m_hasHit = hit != nullptr;
  CComBSTR address;
  if (hit && SUCCEEDED(hit->get_m_GeoUrl(&address)))
    m_point = CoordinatesOfMapAddress(QString::fromStdU16String(std::u16string(address.view())));
  if (m_hasHit) AppServices().TimestampLog(QStringLiteral("Hit map shows %1").arg(Caption()));
  update();
}

QString CHitLocationMap::Caption() const {
  if (!m_point) return m_hasHit ? zui::loadString(IDS_NO_POSITION) : QString();
  // The sign becomes a letter: x -70.5 and y -33.25 read "33.25° S, 70.50° W". Zero counts as
  // north and east.
  return QStringLiteral("%1° %2, %3° %4")
      .arg(std::abs(m_point->y()), 0, 'f', 2)
      .arg(m_point->y() >= 0 ? QStringLiteral("N") : QStringLiteral("S"))
      .arg(std::abs(m_point->x()), 0, 'f', 2)
      .arg(m_point->x() >= 0 ? QStringLiteral("E") : QStringLiteral("W"));
}

void CHitLocationMap::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), QColor(0xDD, 0xE8, 0xF0));
  painter.setPen(QColor(0x99, 0xAA, 0xBB));
  // The outline is drawn one pixel wider and taller than its rectangle, so without the adjustment
  // its right and bottom edges would fall outside the widget.
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
  if (!m_point) {
    // A hit without a usable position says so rather than showing some place.
    painter.setPen(QColor(0x33, 0x33, 0x33));
    painter.drawText(rect().adjusted(3, 3, -3, -3), Qt::AlignCenter | Qt::TextWordWrap, Caption());
    return;
  }
  // A graticule every two degrees around the place, the place in the middle.
  const double scale = std::min(width(), height()) / (2 * kSpanDegrees);
  const QPointF centre(width() / 2.0, height() / 2.0);
  // Latitude is subtracted because y grows downwards. With a shorter side of 200 pixels the scale
  // is 10, so a point two degrees north lies 20 pixels above the centre.
  auto at = [&](double lon, double lat) {
    return QPointF(centre.x() + (lon - m_point->x()) * scale, centre.y() - (lat - m_point->y()) * scale);
  };
  painter.setPen(QColor(0xBB, 0xC8, 0xD4));
  // Rounding down to an even degree keeps the lines on fixed coordinates rather than on offsets
  // from the place: for longitude 13.4 they run from 2 to 22.
  for (double lon = std::floor((m_point->x() - kSpanDegrees) / 2) * 2; lon <= m_point->x() + kSpanDegrees; lon += 2)
    painter.drawLine(at(lon, m_point->y() - kSpanDegrees), at(lon, m_point->y() + kSpanDegrees));
  for (double lat = std::floor((m_point->y() - kSpanDegrees) / 2) * 2; lat <= m_point->y() + kSpanDegrees; lat += 2)
    painter.drawLine(at(m_point->x() - kSpanDegrees, lat), at(m_point->x() + kSpanDegrees, lat));
  // Switched on only after the grid, so smoothing applies to the round marker and not to the thin
  // lines.
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(Qt::white, 2));
  painter.setBrush(QColor(0xCC, 0x22, 0x22));
  painter.drawEllipse(centre, 5, 5);
  painter.setPen(QColor(0x33, 0x33, 0x33));
  painter.drawText(rect().adjusted(3, 0, -3, -3), Qt::AlignBottom | Qt::AlignHCenter, Caption());
}
