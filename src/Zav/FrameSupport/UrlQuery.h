#pragma once
// The query parameters of an address that the embedded browsers navigate to.
// Addresses and their queries come from pages and servers: they are read with
// bounds and decoded once, never executed.
#include <QString>

#include <map>

using UrlQueryMap = std::map<QString, QString>;

// Addresses longer than this are refused.
constexpr int kMaxUrlLength = 32768;

// Empties the map, then stores every name=value pair of the address's query
// (both non-empty; a later pair replaces an earlier one of the same name) with
// the value's percent escapes decoded. True when at least one pair was stored.
bool ParseUrlQuery(const QString& address, UrlQueryMap& query);

// The text with its percent escapes decoded; the text unchanged when an escape
// is malformed or would decode to a NUL character.
QString UrlUnescapeText(const QString& text);
