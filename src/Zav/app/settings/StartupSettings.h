#pragma once
// The installation's settings that the application reads once at start-up
// (and, for the link templates and hidden products, at each login).
#include "platform/CString.h"
#include "platform/WinTypes.h"

#include <array>
#include <functional>
#include <vector>

// The inactivity time-outs in seconds.
struct TimeoutSettings {
  LONG start = 1;
  LONG def = 43200;
  LONG min = 900;
  LONG max = 46740;
};
// [ZAV] TIMEOUTSTART, TIMEOUTDEFAULT, TIMEOUTMIN and TIMEOUTMAX (minutes),
// clamped: minimum at least 60 s, maximum between minimum and 46740 s,
// default between them.
TimeoutSettings ReadTimeouts();

struct EditionSettings {
  CString edition = u"ZAV"; // [USERTYPE] SESSIONTYPE
  bool kiv = false;
  CString sessionPrefix;
  bool internalMode = false; // [USERTYPE] ZUDEVIZ = "UVOINTERNMODE"
  bool ftpTransfer = false;  // the edition's second switch: the full view's upload
  // The edition's link to the editorial system: its program is set up on
  // this workstation ([ZORB] PATH and PROCESSNAME), so hand-overs can reach it.
  bool zorbLink = false;
  LONG batchMode = 0, map = 0, designOptions = 0;
  bool debugMode = false;     // [DEBUG] ZAVDEBUGMODE
  bool singleInstance = true; // unless [ZAV] MULTIPLEINSTANCES is "1"
};
EditionSettings ReadEditionSettings();

// Every video may be played: [USERTYPE] PLAYALLVIDEO not 0, else, with
// [USERTYPE] CHECKMPEG2DECODER not 0, when the decoder test finds one.
bool ReadPlayAllVideos(const std::function<bool()>& mpeg2DecoderInstalled);

// The HTML link templates, [HTMLMODE] keys with their built-in defaults:
// URL start, URL end, URL end tag, e-mail start, e-mail end, e-mail end tag,
// article separator.
using LinkTemplates = std::array<CString, 7>;
LinkTemplates DefaultLinkTemplates();
LinkTemplates ReadLinkTemplates();

// [ZAV] HIDDENPRODUCTS as recherche types (keywords exact; duplicates kept;
// the Kiv edition hides agencies and dates by default).
std::vector<int> ReadHiddenProducts(bool kiv);

// The external client INI: <[NETINI] USERDIR>/resources/CLIENT_SETTINGS/zav_client.ini.
CString ExternalIniPath();
// The settings root: [NETINI] LOCAL_MACHINE, expanded.
CString SettingsRootPath();

// "6.8.2.24": the client version sent at login.
CString GetClientVersionString();
