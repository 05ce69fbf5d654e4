#include "DragDrop/DDSettings.h"

#include "app/settings/ParameterStore.h"
#include "app/startup/ZavApp.h"
#include "utility/Registry.h"

namespace {
constexpr int kOptionDDUserOptions = 75;
constexpr int kOptionDDPictureOnly = 131;

QString QtText(const CString& text) { return QString::fromStdU16String(text.str()); }
} // namespace

DWORD ParseDDOptions(const QString& text) {
  bool ok = false;
  const uint value = text.trimmed().toUInt(&ok, 16);
  return ok ? value : 0;
}

DDSettings LoadDDSettings() {
  DDSettings s;
  s.ddOptions = ParseDDOptions(QtText(CRegistry::GetPrivateProfileStringEx(u"ZAV", u"DDOPTIONS", u"")));
  CZavApp* app = theAppPtr();
  const bool kiv = app && app->Edition().kiv;
  s.prefix = QtText(CRegistry::GetPrivateProfileStringEx(u"USERTYPE", u"DDPREFIX", kiv ? u"KIV-VUQ" : u"UVO"));
  s.exportModeFromStore = CRegistry::GetPrivateProfileLong(u"USERTYPE", u"EXPORTMODE", 0) == 1;
  bool pictureOnly = false;
  if (app) {
    CParameterStore& store = app->Parameters();
    pictureOnly = store.Get_DWORD(kOptionDDPictureOnly) != 0;
    s.userOptions = store.Get_DWORD(kOptionDDUserOptions);
    if (s.exportModeFromStore) s.storedExportMode = static_cast<int>(store.Get_ExportModus());
  }
  s.pictureOnly = pictureOnly || CRegistry::GetPrivateProfileLong(u"ZAV", u"DROP_ONLY_PIC", 0) != 0;
  return s;
}
