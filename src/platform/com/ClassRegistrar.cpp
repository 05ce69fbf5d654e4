#include "platform/com/ClassRegistrar.h"

#include "platform/com/ClassStore.h"

#include <string>

namespace zav::com {
namespace {

std::u16string Join(std::u16string_view a, std::u16string_view b) {
  std::u16string path(a);
  path += u'\\';
  path += b;
  return path;
}

bool RegisterClass(const ClassRegistration& reg, std::u16string_view modulePath, ClassStore& store) {
  const std::u16string progId = reg.progId;
  const std::u16string viProgId = reg.versionIndependentProgId;
  const std::u16string classKey = Join(u"CLSID", reg.clsidText);
  bool ok = store.CreateKey(progId) && store.WriteString(progId, u"", reg.description) &&
            store.CreateKey(Join(progId, u"CLSID")) && store.WriteString(Join(progId, u"CLSID"), u"", reg.clsidText);
  ok = ok && store.CreateKey(viProgId) && store.WriteString(viProgId, u"", reg.description) &&
       store.CreateKey(Join(viProgId, u"CLSID")) &&
       store.WriteString(Join(viProgId, u"CLSID"), u"", reg.clsidText) &&
       store.CreateKey(Join(viProgId, u"CurVer")) && store.WriteString(Join(viProgId, u"CurVer"), u"", progId);
  // CLSID is never removed; the class key is rebuilt so no stale entry survives.
  ok = ok && store.CreateKey(u"CLSID") && store.DeleteTree(classKey) && store.CreateKey(classKey) &&
       store.WriteString(classKey, u"", reg.description) && store.CreateKey(Join(classKey, u"ProgID")) &&
       store.WriteString(Join(classKey, u"ProgID"), u"", progId) &&
       store.CreateKey(Join(classKey, u"VersionIndependentProgID")) &&
       store.WriteString(Join(classKey, u"VersionIndependentProgID"), u"", viProgId);
  if (ok && reg.programmable) ok = store.CreateKey(Join(classKey, u"Programmable"));
  const std::u16string inproc = Join(classKey, u"InprocServer32");
  ok = ok && store.CreateKey(inproc) && store.WriteString(inproc, u"", modulePath) &&
       store.WriteString(inproc, u"ThreadingModel", reg.threadingModel);
  if (ok && reg.typeLibId)
    ok = store.CreateKey(Join(classKey, u"TypeLib")) && store.WriteString(Join(classKey, u"TypeLib"), u"", reg.typeLibId);
  return ok;
}

} // namespace

HRESULT RegisterObjectMap(std::span<const ObjectMapEntry> map, std::u16string_view modulePath, ClassStore& store) {
  return Guard([&] {
    for (const ObjectMapEntry& entry : map)
      if (entry.registration && !RegisterClass(*entry.registration, modulePath, store)) return REGDB_E_WRITEREGDB;
    return S_OK;
  });
}

HRESULT RegisterObjectMap(std::span<const ObjectMapEntry> map, std::u16string_view modulePath) {
  return Guard([&] { return RegisterObjectMap(map, modulePath, ClassesRoot()); });
}

HRESULT UnregisterObjectMap(std::span<const ObjectMapEntry> map, ClassStore& store) {
  return Guard([&] {
    bool ok = true;
    for (const ObjectMapEntry& entry : map) {
      if (!entry.registration) continue;
      const ClassRegistration& reg = *entry.registration;
      ok = store.DeleteTree(reg.progId) && ok;
      ok = store.DeleteTree(reg.versionIndependentProgId) && ok;
      ok = store.DeleteTree(Join(u"CLSID", reg.clsidText)) && ok;
    }
    return ok ? S_OK : REGDB_E_WRITEREGDB;
  });
}

HRESULT UnregisterObjectMap(std::span<const ObjectMapEntry> map) {
  return Guard([&] { return UnregisterObjectMap(map, ClassesRoot()); });
}

} // namespace zav::com
