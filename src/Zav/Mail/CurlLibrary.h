#pragma once
// libcurl for the mail transfers, loaded at the first one: with the TLS,
// Kerberos and LDAP libraries it brings, binding it at every start cost more
// than the login window itself, and most sessions send no mail.
#include <curl/curl.h>

struct CurlApi {
  decltype(&::curl_easy_init) easy_init;
  decltype(&::curl_easy_cleanup) easy_cleanup;
  decltype(&::curl_easy_setopt) easy_setopt;
  decltype(&::curl_easy_perform) easy_perform;
  decltype(&::curl_easy_strerror) easy_strerror;
  decltype(&::curl_slist_append) slist_append;
  decltype(&::curl_slist_free_all) slist_free_all;
};

// Null when the library cannot be loaded or lacks one of these functions.
const CurlApi* Curl();
