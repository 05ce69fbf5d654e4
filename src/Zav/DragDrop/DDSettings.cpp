/*
 * Fills one DDSettings from two sources, the profile values and the program's parameter store, and
 * writes single options back to the store. Each write also raises a process-wide counter. A holder
 * of loaded settings keeps the count it loaded at and compares it later to learn whether its copy
 * is stale.
 */
#include "DragDrop/DDSettings.h"

#include "app/settings/ParameterStore.h"
#include "app/bridges/AppCore.h"
#include "app/settings/StartupSettings.h"
#include "utility/Registry.h"

#include <atomic>

namespace {

std::atomic<unsigned> g_generation{0};

QString QtText(const CString& text) { return QString::fromStdU16String(text.str()); }
} // namespace

DWORD ParseDDOptions(const QString& text) {
  bool ok = false;
  const uint value = text.trimmed().toUInt(&ok, 16);
  // A number too large for 32 bits also gives 0; "1F" gives 31.
  return ok ? value : 0;
}

DDSettings LoadDDSettings() {
  DDSettings s;
  s.ddOptions = ParseDDOptions(QtText(CRegistry::GetPrivateProfileStringEx(u"ZAV", u"DDOPTIONS", u"")));
  IAppCore* app = AppCore();
  const bool kiv = app && app->Edition().kiv;
  s.prefix = QtText(CRegistry::GetPrivateProfileStringEx(u"USERTYPE", u"DDPREFIX", kiv ? u"KIV-VUQ" : u"UVO"));
  s.exportModeFromStore = CRegistry::GetPrivateProfileLong(u"USERTYPE", u"EXPORTMODE", 0) == 1;
  bool pictureOnly = false;
  // Without the application core the fields read here keep the defaults of DDSettings.
  if (app) {
    CParameterStore& store = app->Parameters();
    pictureOnly = store.Get_DWORD(dd::kOptionPictureOnly) != 0;
    s.userOptions = store.Get_DWORD(dd::kOptionUserOptions);
    // Only the value 1 turns a show option on, whereas the flags tested against 0 accept any other
    // value.
    s.show.hitList = store.Get_DWORD(dd::kOptionShowTL) == 1;
    s.show.picture = store.Get_DWORD(dd::kOptionShowPicture) == 1;
    s.show.graphic = store.Get_DWORD(dd::kOptionShowGraphic) == 1;
    s.allowBrowserDrop = store.Get_DDAllowBrowserDrop();
    s.inputFilename = store.Get_DWORD(dd::kOptionInputFilename) != 0;
    s.restoreFilename = store.Get_DWORD(dd::kOptionRestoreFilename) != 0;
    s.userFileName = QtText(store.Get_String(dd::kStringOptionUserFileName));
    if (s.exportModeFromStore) s.storedExportMode = static_cast<int>(store.Get_ExportModus());
  }
  s.show.dialog = CRegistry::GetPrivateProfileLong(u"ZAV", u"DDSHOWDIALOG", 1) == 1;
  // Either source can switch this on; a 0 in the profile does not undo the store.
  s.pictureOnly = pictureOnly || CRegistry::GetPrivateProfileLong(u"ZAV", u"DROP_ONLY_PIC", 0) != 0;
  return s;
}

unsigned DDSettingsGeneration() { return g_generation.load(); }

void DDSettingsChanged() { ++g_generation; }

void PutDDOption(int id, DWORD value) {
  // The store is written before the count rises, so whoever sees the new count loads the new
  // value.
  if (IAppCore* app = AppCore()) app->Parameters().Put_DWORD(id, value);
  DDSettingsChanged();
}

void PutDDUserFileName(const QString& name) {
  if (IAppCore* app = AppCore()) app->Parameters().Put_String(dd::kStringOptionUserFileName, CString(name.toStdU16String()));
  DDSettingsChanged();
}
