#pragma once
// Writes and removes the registrations of a library's classes.
#include "platform/com/ClassFactory.h"

#include <string_view>

namespace zav::com {

class ClassStore;

// For each class with a registration, in map order: the versioned and the
// version-independent ProgID keys and the class key under CLSID (recreated
// from scratch) with its ProgIDs, the Programmable marker where the class has
// one, InprocServer32 = modulePath with its ThreadingModel, and TypeLib.
HRESULT RegisterObjectMap(std::span<const ObjectMapEntry> map, std::u16string_view modulePath);
HRESULT RegisterObjectMap(std::span<const ObjectMapEntry> map, std::u16string_view modulePath, ClassStore& store);
// Removes what RegisterObjectMap wrote; the CLSID key itself stays.
HRESULT UnregisterObjectMap(std::span<const ObjectMapEntry> map);
HRESULT UnregisterObjectMap(std::span<const ObjectMapEntry> map, ClassStore& store);

} // namespace zav::com
