#pragma once
/* The export plug-in's interface: a shared library with C entry points of
 * our own, so a plug-in can be built with any compiler. Texts are UTF-8 and
 * NUL-terminated; every array comes with its count. What the plug-in hands
 * out stays its own until the program gives it back through the free entry
 * point. The version changes with every change of a record or entry point;
 * the program refuses a library of another version. */
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define ZAV_EXPORT_PLUGIN_ABI_VERSION 1u

/* One target of a profile: a command of the program's menus and bar. */
typedef struct ZavExportTarget {
  const char* caption;
  const char* iconPath; /* a picture file beside the plug-in, or NULL */
  uint32_t flags;       /* ZAV_EXPORT_TARGET_* */
} ZavExportTarget;

#define ZAV_EXPORT_TARGET_NEEDS_HITS 0x1u
#define ZAV_EXPORT_TARGET_ALWAYS_ENABLED 0x2u

/* One profile: a named group of targets. */
typedef struct ZavExportProfile {
  const char* name;
  uint32_t targetCount;
  const ZavExportTarget* targets;
} ZavExportProfile;

/* The names of the entry points and their types. */
#define ZAV_EXPORT_SYMBOL_ABI_VERSION "zav_export_abi_version"
#define ZAV_EXPORT_SYMBOL_PROFILES "zav_export_profiles"
#define ZAV_EXPORT_SYMBOL_FREE "zav_export_free"

typedef uint32_t (*ZavExportAbiVersionFn)(void);
/* The plug-in's profiles; 0 on success. */
typedef int32_t (*ZavExportProfilesFn)(const ZavExportProfile** profiles, uint32_t* count);
/* Gives back what the plug-in handed out. */
typedef void (*ZavExportFreeFn)(const void* record);

#ifdef __cplusplus
}
#endif
