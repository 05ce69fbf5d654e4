#include "utility/CurlApi.h"

#include "utility/LoadedLibrary.h"

#include <optional>
#include <type_traits>

namespace zav::curl {

const Api* Library() {
  static const std::optional<Api> api = []() -> std::optional<Api> {
    static const CLoadedLibrary library(ZAV_CURL_SONAME);
    const auto get = [](auto& slot, const char* name) {
      slot = library.Get<std::remove_pointer_t<std::remove_reference_t<decltype(slot)>>>(name);
      return slot != nullptr;
    };
    Api found{};
    const bool complete = get(found.global_init, "curl_global_init") && get(found.easy_init, "curl_easy_init") &&
                          get(found.easy_setopt, "curl_easy_setopt") && get(found.easy_perform, "curl_easy_perform") &&
                          get(found.easy_getinfo, "curl_easy_getinfo") && get(found.easy_cleanup, "curl_easy_cleanup") &&
                          get(found.easy_strerror, "curl_easy_strerror") && get(found.free, "curl_free") &&
                          get(found.url, "curl_url") && get(found.url_cleanup, "curl_url_cleanup") &&
                          get(found.url_get, "curl_url_get") && get(found.url_set, "curl_url_set");
    if (!complete) return std::nullopt;
    found.global_init(CURL_GLOBAL_DEFAULT);
    return found;
  }();
  return api ? &*api : nullptr;
}

} // namespace zav::curl
