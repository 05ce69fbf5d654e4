#pragma once
/* The export plug-in's interface: a shared library with C entry points of
 * our own, so a plug-in can be built with any compiler. Texts are UTF-8 and
 * NUL-terminated; every array comes with its count. What the plug-in hands
 * out stays its own until the program gives it back through the free entry
 * point; what the program hands in is valid only during the call. The
 * version changes with every change of a record or entry point; the program
 * refuses a library of another version. */
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define ZAV_EXPORT_PLUGIN_ABI_VERSION 3u

/* One target of a profile: a command of the program's menus and bar. */
typedef struct ZavExportTarget {
  const char* name;     /* the target's name within its profile */
  const char* caption;  /* menu text and tooltip */
  const char* iconPath; /* a 16 x 16 picture file beside the plug-in, or NULL */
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

/* One format of an attachment: its name and the file extension it is saved with. */
typedef struct ZavExportAttachmentFormat {
  const char* format;    /* NULL for an entry the attachment's kind does not use */
  const char* extension;
} ZavExportAttachmentFormat;

typedef struct ZavExportAttachment {
  const char* description;
  ZavExportAttachmentFormat formats[4];
} ZavExportAttachment;

/* One selected hit. */
typedef struct ZavExportArticle {
  const char* number;
  const char* key;
  const char* uniqueKey;
  int32_t year, month, day;
  char sourceType;   /* a blank without source */
  char sourceMedium; /* a blank without source */
  char chainKind;
  char reserved;
  const char* title;
  const char* sourceName;
  const char* sourceShortName;
  const char* chain;
  int32_t priority; /* 1 to 5 */
  uint32_t attachmentCount;
  const ZavExportAttachment* attachments; /* NULL when attachments were not asked for */
} ZavExportArticle;

/* What the plug-in asks for: a hit's text (attachment 0) or its n-th attachment. */
typedef struct ZavExportRequest {
  uint32_t article;
  uint32_t attachment;
  const char* format;      /* text: VOLLFORMAT, VOLLTEXTSTRUC(T), TAVEX; attachment: the format's name */
  const char* valueFormat; /* attachments: the value asked for beside the file, or NULL */
  const char* folder;      /* an existing folder the files go to */
  uint32_t inlineText;     /* texts: non-zero gives the text itself, not a file */
} ZavExportRequest;

/* The program's answer to one request, in request order. */
typedef struct ZavExportResponse {
  uint32_t article;
  const char* text;    /* the text itself or the path of the file written; NULL when not answered */
  uint32_t textFormat; /* 1, 4 or 6 for a text; 0 otherwise */
  const char* value;
  uint32_t isText;  /* 1: text holds the text itself */
  uint32_t written; /* 1: the file (or text) is complete */
} ZavExportResponse;

/* How the plug-in takes a started export. The profile text stays valid until
 * the next start. */
typedef struct ZavExportStartResult {
  const char* profile; /* the profile a recall repeats */
  uint32_t showProgress;
  uint32_t keepForRecall; /* keep these hits for a recall */
} ZavExportStartResult;

/* One parameter of a web-service call. */
typedef struct ZavExportHttpParam {
  const char* name;
  const char* value;
} ZavExportHttpParam;

/* A web service's answer; the program's own, given back through the host's freeReply. */
typedef struct ZavExportHttpReply {
  int32_t status; /* the service's HTTP status */
  const char* contentType;
  const char* body;
} ZavExportHttpReply;

#define ZAV_EXPORT_HTTP_OK 0
#define ZAV_EXPORT_HTTP_REFUSED 1    /* a name or count the program does not send */
#define ZAV_EXPORT_HTTP_NO_SERVICE 2 /* no connection, or on the program's window thread */
#define ZAV_EXPORT_HTTP_FAILED 3     /* the call itself failed */

/* What the program offers the plug-in. */
typedef struct ZavExportHost {
  void* context;
  /* Asks the program to repeat the last export; withoutHits: on a worker,
   * without the kept hits. The call returns at once; any thread. */
  void (*requestRecall)(void* context, int64_t request, uint32_t withoutHits);
  /* Calls a web service behind the program's server (the service's name of
   * letters, digits, '_' and '-'; at most 64 parameters) and waits for its
   * answer: only from within start or send, which run on a worker. Returns
   * ZAV_EXPORT_HTTP_*, and with ZAV_EXPORT_HTTP_OK the reply. */
  int32_t (*callService)(void* context, const char* service, const ZavExportHttpParam* params, uint32_t count,
                         ZavExportHttpReply** reply);
  void (*freeReply)(void* context, ZavExportHttpReply* reply);
} ZavExportHost;

/* The names of the entry points and their types. */
#define ZAV_EXPORT_SYMBOL_ABI_VERSION "zav_export_abi_version"
#define ZAV_EXPORT_SYMBOL_PROFILES "zav_export_profiles"
#define ZAV_EXPORT_SYMBOL_FREE "zav_export_free"
#define ZAV_EXPORT_SYMBOL_INIT "zav_export_init"
#define ZAV_EXPORT_SYMBOL_START "zav_export_start"
#define ZAV_EXPORT_SYMBOL_SEND "zav_export_send"
#define ZAV_EXPORT_SYMBOL_CHECK "zav_export_check_target"
#define ZAV_EXPORT_SYMBOL_ACTIVE "zav_export_profile_active"
#define ZAV_EXPORT_SYMBOL_SHUTDOWN "zav_export_shutdown"
#define ZAV_EXPORT_SYMBOL_CONFIGURE "zav_export_configure"

typedef uint32_t (*ZavExportAbiVersionFn)(void);
/* The plug-in's profiles; 0 on success. A plug-in without profiles offers
 * only the two fixed export modes. */
typedef int32_t (*ZavExportProfilesFn)(const ZavExportProfile** profiles, uint32_t* count);
/* Gives back what the plug-in handed out. */
typedef void (*ZavExportFreeFn)(const void* record);
/* The host; the plug-in keeps it until shutdown. */
typedef void (*ZavExportInitFn)(const ZavExportHost* host);
/* Starts an export: mode 1 or 2 (the fixed exports) or 0 (the target of a
 * profile). Returns the error level (non-zero ends the export) and the first
 * requests (NULL: none). */
typedef int32_t (*ZavExportStartFn)(uint32_t mode, const char* profile, const char* target, int64_t request,
                                    const ZavExportArticle* articles, uint32_t articleCount,
                                    ZavExportStartResult* result, const ZavExportRequest** requests,
                                    uint32_t* requestCount);
/* Hands over the responses; returns the error level and the next requests. */
typedef int32_t (*ZavExportSendFn)(const ZavExportResponse* responses, uint32_t count,
                                   const ZavExportRequest** requests, uint32_t* requestCount);
/* The target's state for the hits: 1, 2 or 3; anything else counts as no answer. */
typedef int32_t (*ZavExportCheckFn)(const char* profile, const char* target, const ZavExportArticle* articles,
                                    uint32_t articleCount);
/* Whether the profile is busy. */
typedef uint32_t (*ZavExportActiveFn)(const char* profile);
/* The program ends its use of the plug-in. */
typedef void (*ZavExportShutdownFn)(void);
/* The user asks for the plug-in's own settings (on the program's window
 * thread: the plug-in shows them without waiting for anything there). */
typedef void (*ZavExportConfigureFn)(void);

#ifdef __cplusplus
}
#endif
