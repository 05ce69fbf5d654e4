/*
 * Loads libcurl on the first call and gives later callers the same function table, or null.
 */
#include "Mail/CurlLibrary.h"

#include "utility/LoadedLibrary.h"

#include <optional>

const CurlApi* Curl() {
  // Initialised once, even with several threads calling; a failure is kept too, so no later call
  // tries again.
  static const std::optional<CurlApi> api = []() -> std::optional<CurlApi> {
    // Static, because the bound pointers are used long after this lambda returns.
    static const zav::CLoadedLibrary library(ZAV_LIBCURL_SONAME);
    CurlApi found{};
    const bool complete = library.Bind(found.easy_init, "curl_easy_init") &&
                          library.Bind(found.easy_cleanup, "curl_easy_cleanup") &&
                          library.Bind(found.easy_setopt, "curl_easy_setopt") &&
                          library.Bind(found.easy_perform, "curl_easy_perform") &&
                          library.Bind(found.easy_strerror, "curl_easy_strerror") &&
                          library.Bind(found.slist_append, "curl_slist_append") &&
                          library.Bind(found.slist_free_all, "curl_slist_free_all");
    if (!complete) return std::nullopt;
    return found;
  }();
  return api ? &*api : nullptr;
}
