#pragma once
// CDDDataObject: the data of one drag. It names its formats at once and
// builds each only when a target asks for it (the renderer does the work),
// keeping what it built for the next request. A rendering that fails gives
// up the drop: every later request answers nothing, so a target never gets
// partial data. The editorial system's task text is given only after the
// drop, since building it contacts the export for every hit. A request asks
// the user nothing: the user options, the drop menu, the names of the drop
// files and the downloads come before the drag (CDDRender::BeginDrag).
#include "DragDrop/DDFormats.h"

#include <QImage>
#include <QMimeData>

#include <map>
#include <vector>

class CDDRender;

class CDDDataObject : public QMimeData {
  Q_OBJECT
 public:
  CDDDataObject(CDDRender* renderer, std::vector<DDFormat> offered);
  ~CDDDataObject() override;

  QStringList formats() const override;
  bool hasFormat(const QString& mimeType) const override;
  const std::vector<DDFormat>& Offered() const { return m_offered; }
  bool IsOffered(DDFormat format) const;

  // The drop has happened (the mouse button went up over a target).
  void SetDropped(bool dropped) { m_dropped = dropped; }
  bool IsDropped() const { return m_dropped; }
  bool IsAborted() const { return m_aborted; }
  // How many formats were built so far (none before a target asks).
  int RenderCount() const { return m_renderCount; }
  void Detach() { m_renderer = nullptr; }

 protected:
  QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

 private:
  struct Built {
    QByteArray bytes;
    QImage image;
  };
  CDDRender* m_renderer;
  std::vector<DDFormat> m_offered;
  bool m_dropped = false;
  // Requests are answered from a const function; what they build is a cache.
  mutable bool m_aborted = false;
  mutable int m_renderCount = 0;
  mutable std::map<DDFormat, Built> m_built;
};
