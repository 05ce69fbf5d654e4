/*
 * Writes the optional stamp before the object, the order LoadComObject reads them in, and reports
 * a null stream or object by throwing.
 */
#include "middleware/persist/ComPersistence.h"

namespace zavnet {

void SaveComObject(IStream* stream, IPersistStream* object, const LONG* timestamp) {
  if (timestamp && (!stream || FAILED(persist::WriteI32(stream, *timestamp))))
    throw std::runtime_error("Fehler beim Speichern des Timestamps");
  if (!object || !stream || FAILED(object->Save(stream, FALSE)))
    throw std::runtime_error("Fehler beim Speichern des COM-Objektes");
}

} // namespace zavnet
