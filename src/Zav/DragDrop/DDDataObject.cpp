#include "DragDrop/DDDataObject.h"

#include "DragDrop/DDRender.h"

#include <algorithm>
#include <utility>

CDDDataObject::CDDDataObject(CDDRender* renderer, std::vector<DDFormat> offered)
    : m_renderer(renderer), m_offered(std::move(offered)) {}

CDDDataObject::~CDDDataObject() {
  if (m_renderer) m_renderer->Detach(this);
}

bool CDDDataObject::IsOffered(DDFormat format) const {
  return std::find(m_offered.begin(), m_offered.end(), format) != m_offered.end();
}

QStringList CDDDataObject::formats() const {
  QStringList out;
  for (DDFormat format : m_offered) out << MimeTypesOf(format);
  return out;
}

bool CDDDataObject::hasFormat(const QString& mimeType) const {
  DDFormat format;
  return FormatOfMimeType(mimeType, format) && IsOffered(format);
}

QVariant CDDDataObject::retrieveData(const QString& mimeType, QMetaType type) const {
  DDFormat format;
  if (!FormatOfMimeType(mimeType, format) || !IsOffered(format) || m_aborted) return {};
  // Before the drop the task text stays empty: targets that peek at the data
  // while the mouse moves must not start the export.
  if (format == DDFormat::BrantelXml && !m_dropped) return QByteArray();
  auto it = m_built.find(format);
  if (it == m_built.end()) {
    if (!m_renderer) return {};
    Built built;
    bool ok = false;
    try {
      ok = m_renderer->Render(format, m_dropped, built.bytes, built.image);
    } catch (...) {
      ok = false; // a middleware error counts as a failed rendering
    }
    ++m_renderCount;
    if (!ok) {
      m_aborted = true;
      return {};
    }
    // Attachments named before the drop but not yet written are written at the next request.
    if (format == DDFormat::FileList && m_renderer->IsFileListPartial()) return built.bytes;
    it = m_built.emplace(format, std::move(built)).first;
  }
  if (format == DDFormat::Bitmap && (mimeType == u"application/x-qt-image" || type.id() == QMetaType::QImage))
    return it->second.image.isNull() ? QVariant() : QVariant(it->second.image);
  return it->second.bytes;
}
