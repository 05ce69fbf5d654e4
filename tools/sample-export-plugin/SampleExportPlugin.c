/* A sample export plug-in for the tests, never installed. It has two
 * profiles, the second with three targets; what it asks for is told by the
 * environment, and it writes what it gets into a log the tests read:
 *   ZAV_SAMPLE_PLUGIN_PROFILES  "none": no profiles; "many": 250 targets
 *   ZAV_SAMPLE_PLUGIN_SCENARIO  "texts", "attachments", "files", "twobatches", "recall", "http"
 *                               (the start, and each target check, call the web service
 *                               "damexport" for its receivers, and one named "../x")
 *   ZAV_SAMPLE_PLUGIN_FOLDER    the folder its requests name
 *   ZAV_SAMPLE_PLUGIN_STATE     the state code every target check answers
 *   ZAV_SAMPLE_PLUGIN_ACTIVE    the name of the profile that is busy
 *   ZAV_SAMPLE_PLUGIN_LEVEL     the error level of the start
 *   ZAV_SAMPLE_PLUGIN_NO_PROGRESS  set: the start asks for no progress
 *   ZAV_SAMPLE_PLUGIN_SEND_RECALL  set: each send first asks for recall 43, where a test's host
 *                               can hold the send
 *   ZAV_SAMPLE_PLUGIN_LOG       the log file (profiles read, init, start, send, shutdown, configure,
 *                               the web-service answers, and the thread each start and send ran on)
 *   ZAV_SAMPLE_PLUGIN_ABI_VERSION  the interface version it reports (unset: the program's)
 * Built with ZAV_SAMPLE_WITHOUT_SEND it lacks its send entry point.
 * Loading it sets ZAV_SAMPLE_EXPORT_PLUGIN_LOADED, so a test can tell that a
 * refused file was never loaded. */
#include "Export/ExportPluginAbi.h"

#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define EXPORTED __attribute__((visibility("default")))

__attribute__((constructor)) static void Loaded(void) { setenv("ZAV_SAMPLE_EXPORT_PLUGIN_LOADED", "1", 1); }

static const ZavExportTarget kArchive[] = {{"", "Ins Archiv", NULL, ZAV_EXPORT_TARGET_NEEDS_HITS}};
static const ZavExportTarget kDesk[] = {{"Politik", "An die Politik", "politik.png", ZAV_EXPORT_TARGET_NEEDS_HITS},
                                        {"Sport", "An den Sport", NULL, ZAV_EXPORT_TARGET_NEEDS_HITS},
                                        {"Mappe", "Neue Mappe", NULL, ZAV_EXPORT_TARGET_ALWAYS_ENABLED}};
static const ZavExportProfile kProfiles[] = {{"Archiv", 1, kArchive}, {"Redaktion", 3, kDesk}};

static ZavExportTarget g_many[100];
static ZavExportProfile g_manyProfiles[3];
static char g_names[100][16];

static const ZavExportHost* g_host;
static int g_batch;
static char g_profile[256];

static const char* Env(const char* name) {
  const char* value = getenv(name);
  return value ? value : "";
}

static void Log(const char* format, const char* a, long b, long c) {
  FILE* log = fopen(Env("ZAV_SAMPLE_PLUGIN_LOG"), "a");
  if (!log) return;
  fprintf(log, format, a ? a : "(null)", b, c);
  fputc('\n', log);
  fclose(log);
}

static void LogThread(const char* call) {
  FILE* log = fopen(Env("ZAV_SAMPLE_PLUGIN_LOG"), "a");
  if (!log) return;
  fprintf(log, "thread %s %lu\n", call, (unsigned long)pthread_self());
  fclose(log);
}

EXPORTED uint32_t zav_export_abi_version(void) {
  const char* version = Env("ZAV_SAMPLE_PLUGIN_ABI_VERSION");
  return *version ? (uint32_t)strtoul(version, NULL, 10) : ZAV_EXPORT_PLUGIN_ABI_VERSION;
}

EXPORTED int32_t zav_export_profiles(const ZavExportProfile** profiles, uint32_t* count) {
  Log("profiles%s", "", 0, 0);
  if (strcmp(Env("ZAV_SAMPLE_PLUGIN_PROFILES"), "none") == 0) {
    *profiles = NULL;
    *count = 0;
    return 0;
  }
  if (strcmp(Env("ZAV_SAMPLE_PLUGIN_PROFILES"), "many") == 0) {
    for (int i = 0; i < 100; ++i) {
      snprintf(g_names[i], sizeof g_names[i], "Ziel %d", i);
      g_many[i].name = g_names[i];
      g_many[i].caption = g_names[i];
      g_many[i].iconPath = NULL;
      g_many[i].flags = 0;
    }
    for (int p = 0; p < 3; ++p) {
      g_manyProfiles[p].name = p == 0 ? "Eins" : p == 1 ? "Zwei" : "Drei";
      g_manyProfiles[p].targetCount = p == 2 ? 50 : 100;
      g_manyProfiles[p].targets = g_many;
    }
    *profiles = g_manyProfiles;
    *count = 3;
    return 0;
  }
  *profiles = kProfiles;
  *count = 2;
  return 0;
}

EXPORTED void zav_export_free(const void* record) {
  /* The profiles are static; requests were allocated. */
  if (record != kProfiles && record != g_manyProfiles) free((void*)record);
}

EXPORTED void zav_export_init(const ZavExportHost* host) {
  Log("init%s", "", 0, 0);
  g_host = host;
}

static ZavExportRequest* Requests(uint32_t count) { return (ZavExportRequest*)calloc(count ? count : 1, sizeof(ZavExportRequest)); }

/* The first batch of the scenario for articleCount hits. */
static const ZavExportRequest* FirstRequests(uint32_t articleCount, uint32_t* count) {
  const char* scenario = Env("ZAV_SAMPLE_PLUGIN_SCENARIO");
  const char* folder = Env("ZAV_SAMPLE_PLUGIN_FOLDER");
  ZavExportRequest* r;
  if (strcmp(scenario, "texts") == 0) {
    /* A text inline, the same as a file in the folder with two trailing
     * backslashes, a customer text, and an article beyond the hits. */
    static char twoBackslashes[4096];
    snprintf(twoBackslashes, sizeof twoBackslashes, "%s\\\\", folder);
    *count = 4;
    r = Requests(*count);
    r[0] = (ZavExportRequest){0, 0, "VOLLFORMAT", NULL, folder, 1};
    r[1] = (ZavExportRequest){0, 0, "VOLLTEXTSTRUCT", NULL, twoBackslashes, 0};
    r[2] = (ZavExportRequest){1, 0, "TAVEX", NULL, folder, 1};
    r[3] = (ZavExportRequest){articleCount + 2, 0, "VOLLFORMAT", NULL, folder, 0};
    return r;
  }
  if (strcmp(scenario, "attachments") == 0) {
    *count = 2;
    r = Requests(*count);
    r[0] = (ZavExportRequest){0, 1, "VOLLB", "BREITE", folder, 0};
    r[1] = (ZavExportRequest){0, 2, "VOLLB", NULL, folder, 0};
    return r;
  }
  if (strcmp(scenario, "files") == 0 || strcmp(scenario, "twobatches") == 0) {
    *count = articleCount;
    r = Requests(*count);
    for (uint32_t i = 0; i < articleCount; ++i) r[i] = (ZavExportRequest){i, 0, "VOLLFORMAT", NULL, folder, 0};
    return r;
  }
  *count = 0;
  return NULL;
}

/* Asks the program's web service for the receivers and logs what came back. */
static void CallService(const char* service) {
  if (!g_host || !g_host->callService) return;
  const ZavExportHttpParam params[] = {{"retrievefile", "DAMExportSettings.xml"}, {"caller", "sample"}};
  ZavExportHttpReply* reply = NULL;
  const int32_t rc = g_host->callService(g_host->context, service, params, 2, &reply);
  FILE* log = fopen(Env("ZAV_SAMPLE_PLUGIN_LOG"), "a");
  if (log) {
    fprintf(log, "http %s rc=%d status=%d body=%.60s\n", service, rc, reply ? reply->status : 0,
            reply && reply->body ? reply->body : "");
    fclose(log);
  }
  if (reply) g_host->freeReply(g_host->context, reply);
}

EXPORTED int32_t zav_export_start(uint32_t mode, const char* profile, const char* target, int64_t request,
                                  const ZavExportArticle* articles, uint32_t articleCount,
                                  ZavExportStartResult* result, const ZavExportRequest** requests,
                                  uint32_t* requestCount) {
  FILE* log = fopen(Env("ZAV_SAMPLE_PLUGIN_LOG"), "a");
  if (log) {
    fprintf(log, "start mode=%u profile=%s target=%s request=%lld hits=%u", mode, profile, target,
            (long long)request, articleCount);
    for (uint32_t i = 0; i < articleCount; ++i)
      fprintf(log, " [%s|%s|%d|%u]", articles[i].key, articles[i].title, articles[i].priority,
              articles[i].attachmentCount);
    fputc('\n', log);
    fclose(log);
  }
  LogThread("start");
  snprintf(g_profile, sizeof g_profile, "%s", mode == 0 ? profile : "Archiv");
  result->profile = g_profile;
  result->showProgress = *Env("ZAV_SAMPLE_PLUGIN_NO_PROGRESS") ? 0 : 1;
  result->keepForRecall = 1;
  g_batch = 0;
  if (strcmp(Env("ZAV_SAMPLE_PLUGIN_SCENARIO"), "recall") == 0 && g_host) g_host->requestRecall(g_host->context, 42, 1);
  if (strcmp(Env("ZAV_SAMPLE_PLUGIN_SCENARIO"), "http") == 0) {
    CallService("damexport");
    CallService("../x");
  }
  *requests = FirstRequests(articleCount, requestCount);
  return atoi(Env("ZAV_SAMPLE_PLUGIN_LEVEL"));
}

#ifndef ZAV_SAMPLE_WITHOUT_SEND
EXPORTED int32_t zav_export_send(const ZavExportResponse* responses, uint32_t count, const ZavExportRequest** requests,
                                 uint32_t* requestCount) {
  LogThread("send");
  Log("send %s%ld", "", (long)count, 0);
  if (*Env("ZAV_SAMPLE_PLUGIN_SEND_RECALL") && g_host) g_host->requestRecall(g_host->context, 43, 0);
  for (uint32_t i = 0; i < count; ++i) {
    FILE* log = fopen(Env("ZAV_SAMPLE_PLUGIN_LOG"), "a");
    if (!log) break;
    fprintf(log, "response %u|%s|%u|%s|%u|%u\n", responses[i].article, responses[i].text ? responses[i].text : "(null)",
            responses[i].textFormat, responses[i].value ? responses[i].value : "(null)", responses[i].isText,
            responses[i].written);
    fclose(log);
  }
  *requests = NULL;
  *requestCount = 0;
  if (strcmp(Env("ZAV_SAMPLE_PLUGIN_SCENARIO"), "twobatches") == 0 && ++g_batch == 1) {
    ZavExportRequest* r = Requests(count);
    for (uint32_t i = 0; i < count; ++i)
      r[i] = (ZavExportRequest){responses[i].article, 0, "VOLLFORMAT", NULL, Env("ZAV_SAMPLE_PLUGIN_FOLDER"), 0};
    *requests = r;
    *requestCount = count;
  }
  return 0;
}
#endif

EXPORTED int32_t zav_export_check_target(const char* profile, const char* target, const ZavExportArticle* articles,
                                         uint32_t articleCount) {
  (void)articles;
  FILE* log = fopen(Env("ZAV_SAMPLE_PLUGIN_LOG"), "a");
  if (log) {
    fprintf(log, "check %s?%s hits=%u attachments=%s\n", profile, target, articleCount,
            articleCount && articles[0].attachments ? "yes" : "no");
    fclose(log);
  }
  if (strcmp(Env("ZAV_SAMPLE_PLUGIN_SCENARIO"), "http") == 0) CallService("damexport");
  return atoi(Env("ZAV_SAMPLE_PLUGIN_STATE"));
}

EXPORTED uint32_t zav_export_profile_active(const char* profile) {
  return strcmp(profile, Env("ZAV_SAMPLE_PLUGIN_ACTIVE")) == 0;
}

EXPORTED void zav_export_shutdown(void) {
  Log("shutdown%s", "", 0, 0);
  g_host = NULL;
}

EXPORTED void zav_export_configure(void) { Log("configure%s", "", 0, 0); }
