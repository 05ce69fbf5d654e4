/* A sample export plug-in for the tests: two profiles, the second with
 * three targets. Loading it sets ZAV_SAMPLE_EXPORT_PLUGIN_LOADED, so a test
 * can tell that a refused file was never loaded. Not installed. */
#include "Export/ExportPluginAbi.h"

#include <stdlib.h>

__attribute__((constructor)) static void Loaded(void) { setenv("ZAV_SAMPLE_EXPORT_PLUGIN_LOADED", "1", 1); }

static const ZavExportTarget kArchive[] = {{"Ins Archiv", NULL, ZAV_EXPORT_TARGET_NEEDS_HITS}};
static const ZavExportTarget kDesk[] = {{"An die Politik", NULL, ZAV_EXPORT_TARGET_NEEDS_HITS},
                                        {"An den Sport", NULL, ZAV_EXPORT_TARGET_NEEDS_HITS},
                                        {"Neue Mappe", NULL, ZAV_EXPORT_TARGET_ALWAYS_ENABLED}};
static const ZavExportProfile kProfiles[] = {{"Archiv", 1, kArchive}, {"Redaktion", 3, kDesk}};

__attribute__((visibility("default"))) uint32_t zav_export_abi_version(void) { return ZAV_EXPORT_PLUGIN_ABI_VERSION; }

__attribute__((visibility("default"))) int32_t zav_export_profiles(const ZavExportProfile** profiles, uint32_t* count) {
  *profiles = kProfiles;
  *count = 2;
  return 0;
}

__attribute__((visibility("default"))) void zav_export_free(const void* record) { (void)record; }
