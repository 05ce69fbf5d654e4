#pragma once
// The pure steps of the software update: the package's file name from the
// update URL, the address it is fetched from, and the remaining time shown
// while it arrives.
#include "platform/CString.h"

#include <string>

// The part of the URL behind its last '/' (the whole URL without one), without
// a query; empty when that is no plain file name (".", "..", control characters).
CString UpdateFileName(const CString& url);

// The address of the package on the login host: the URL's path (a full URL
// keeps only its path), the host's scheme and port. An IPv6 host goes in brackets.
std::string UpdateDownloadUrl(const CString& url, const CString& host, int port, bool https);

// Seconds still to wait at `percent` (1..99) after `elapsedSeconds`: the
// integer part of (100 - percent) * elapsed / percent, plus one.
long UpdateRemainingSeconds(int percent, double elapsedSeconds);
