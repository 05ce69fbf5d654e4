#pragma once
// Where a hit happened: the coordinates its map address names, and a small
// map of them drawn on a plain canvas (a graticule around the place and a
// marker on it; no tiles, nothing loaded). The nearby documents show it
// beside their titles through the factory of their map view.
// Qt first: the meta-object compiler reads the Qt headers before the platform's.
#include <QWidget>

#include "middleware/interfaces/IZavTreffer.h"

#include <QPointF>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// The map beside the nearby documents.
class IHitMapView {
 public:
  virtual ~IHitMapView() = default;
  virtual QWidget* Widget() = 0;
  // Null: nothing to show.
  virtual void ShowHit(IZavTreffer* hit) = 0;
};
// Makes the map view as a child of parent; null from the factory: no map.
using HitMapFactory = std::function<std::unique_ptr<IHitMapView>(QWidget* parent)>;

// Latitude (x: lon, y: lat) of a map address's lat= and lon= values; none
// when either is missing, not a number or outside the globe.
std::optional<QPointF> CoordinatesOfMapAddress(const QString& address);

class CHitLocationMap : public QWidget, public IHitMapView {
 public:
  explicit CHitLocationMap(QWidget* parent);
  QWidget* Widget() override { return this; }
  void ShowHit(IZavTreffer* hit) override;
  const std::optional<QPointF>& Shown() const { return m_point; }
  // What the map writes: the place's coordinates, the notice of a hit
  // without a usable position, nothing before a hit.
  QString Caption() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::optional<QPointF> m_point;
  bool m_hasHit = false;
};
