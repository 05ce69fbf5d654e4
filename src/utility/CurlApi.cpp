#include "utility/CurlApi.h"

#include "utility/LoadedLibrary.h"

#include <optional>

namespace zav::curl {

const Api* Library() {
  static const std::optional<Api> api = []() -> std::optional<Api> {
    static const CLoadedLibrary library(ZAV_CURL_SONAME);
    Api found{};
    const bool complete = library.Bind(found.global_init, "curl_global_init") &&
                          library.Bind(found.easy_init, "curl_easy_init") &&
                          library.Bind(found.easy_setopt, "curl_easy_setopt") &&
                          library.Bind(found.easy_perform, "curl_easy_perform") &&
                          library.Bind(found.easy_getinfo, "curl_easy_getinfo") &&
                          library.Bind(found.easy_cleanup, "curl_easy_cleanup") &&
                          library.Bind(found.easy_strerror, "curl_easy_strerror") &&
                          library.Bind(found.easy_send, "curl_easy_send") &&
                          library.Bind(found.easy_recv, "curl_easy_recv") &&
                          library.Bind(found.free, "curl_free") &&
                          library.Bind(found.url, "curl_url") &&
                          library.Bind(found.url_cleanup, "curl_url_cleanup") &&
                          library.Bind(found.url_get, "curl_url_get") &&
                          library.Bind(found.url_set, "curl_url_set") &&
                          library.Bind(found.slist_append, "curl_slist_append") &&
                          library.Bind(found.slist_free_all, "curl_slist_free_all");
    if (!complete) return std::nullopt;
    found.global_init(CURL_GLOBAL_DEFAULT);
    return found;
  }();
  return api ? &*api : nullptr;
}

} // namespace zav::curl
