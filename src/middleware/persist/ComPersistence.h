#pragma once
// Storing single COM objects behind a time stamp (the topic trees of the
// value-list cache files) and putting objects into vectors of references.
#include "middleware/persist/PersistIO.h"

#include <stdexcept>
#include <vector>

namespace zavnet {

// The 4-byte stamp (left out for a null stamp), then the object's own record.
void SaveComObject(IStream* stream, IPersistStream* object, const LONG* timestamp);

// Releases what the slot holds, reads the stamp (when one is asked for), then
// a new T from the stream. Every failure leaves the slot empty and throws.
template <class T>
void LoadComObject(IStream* stream, CComPtr<CComObject<T>>& slot, LONG* timestamp) {
  slot = nullptr;
  if (timestamp) {
    std::int32_t value = 0;
    if (!stream || FAILED(persist::ReadI32(stream, value))) throw std::runtime_error("Fehler beim Laden des Timestamps");
    *timestamp = value;
  }
  CComPtr<CComObject<T>> object;
  if (FAILED(zav::com::MakeObject(object)) || !stream || object->Load(stream) != S_OK)
    throw std::runtime_error("Fehler beim Laden des COM-Objektes");
  slot = std::move(object);
}

// Puts item at index: an index at or past the end appends (the vector is not
// padded), an index inside replaces and releases the entry there. E_FAIL for
// a negative index.
template <class P>
HRESULT SetComVectorItem(LONG index, P* item, std::vector<CComPtr<P>>& vector) {
  if (index < 0) return E_FAIL;
  CComPtr<P> held(item);
  if (static_cast<std::size_t>(index) + 1 > vector.size()) vector.push_back(std::move(held));
  else vector[static_cast<std::size_t>(index)] = std::move(held);
  return S_OK;
}

} // namespace zavnet
