#pragma once
// The functions of libcurl the utility library and the program's mail
// transfers call, from the library loaded at their first use (see
// LoadedLibrary.h): with the TLS, Kerberos and LDAP libraries it brings,
// binding it at every start of the program cost more than the login window.
#include "platform/WinTypes.h"

#include <curl/curl.h>

namespace zav::curl {

struct Api {
  decltype(&::curl_global_init) global_init;
  decltype(&::curl_easy_init) easy_init;
  decltype(&::curl_easy_setopt) easy_setopt;
  decltype(&::curl_easy_perform) easy_perform;
  decltype(&::curl_easy_getinfo) easy_getinfo;
  decltype(&::curl_easy_cleanup) easy_cleanup;
  decltype(&::curl_easy_strerror) easy_strerror;
  decltype(&::curl_easy_send) easy_send;
  decltype(&::curl_easy_recv) easy_recv;
  decltype(&::curl_free) free;
  decltype(&::curl_url) url;
  decltype(&::curl_url_cleanup) url_cleanup;
  decltype(&::curl_url_get) url_get;
  decltype(&::curl_url_set) url_set;
  decltype(&::curl_slist_append) slist_append;
  decltype(&::curl_slist_free_all) slist_free_all;
};

// Loads libcurl (once, thread-safe) and initialises it; null when it cannot be loaded.
ZAV_EXPORT const Api* Library();

} // namespace zav::curl
