#pragma once
// The string ids of the alarm displays (resources/alarms.tsv).
#include "uikit/WinDefs.h"

namespace alarmstrings {
constexpr UINT kOneAlarm = 356;         // "Ein neuer Alarm ist eingetroffen"
constexpr UINT kAlarms = 357;           // "%ld neue Alarme sind eingetroffen"
constexpr UINT kOneInbox = 851;         // "Eine neue Meldung ist in Ihrem Eingang eingetroffen."
constexpr UINT kInboxes = 852;          // "%ld neue Meldungen sind in Ihrem Eingang eingetroffen."
constexpr UINT kAlarmTab = 558;         // "Alarme [%d]"
constexpr UINT kInboxTab = 850;         // "Eingang [%d]"
constexpr UINT kNote = 880;             // "Notiz"
constexpr UINT kAlarmTitle = 1069;      // "Zav-Alarm"
constexpr UINT kInboxTitle = 1070;      // "Zav-Eingang"
constexpr UINT kOptionsError = 644;     // the alarm window's list options could not be applied
constexpr UINT kBrokenAlarm = 34800;    // "Fehlerhafte Alarmmeldung"
constexpr UINT kNoTray = 34801;         // the log line of the fallback without a tray
constexpr UINT kSoundFailed = 34802;    // a sound could not be played
// Menus: the tray icon's, the popup's and the ticker's items.
constexpr UINT kMenuDisplay = 34810;        // 33144 "Anzeigen"
constexpr UINT kMenuShowArticle = 34811;    // 33302 "Meldung anzeigen"
constexpr UINT kMenuDeactivate = 34812;     // 33305 "Diesen Alarm deaktivieren"
constexpr UINT kMenuDeleteWatch = 34813;    // 33304 "Themenalarm löschen"
constexpr UINT kMenuEditTemplates = 34814;  // 33306 "Suchvorlagen bearbeiten"
constexpr UINT kMenuCloseAlarm = 34815;     // 33307 "Alarmmeldung schließen"
constexpr UINT kMenuTickerArticle = 34816;  // 33126 "Nachricht &anzeigen"
constexpr UINT kMenuTickerAlarms = 34817;   // 33127 "A&larme anzeigen"
constexpr UINT kMenuTickerClose = 34818;    // 33128 "Ticker &schließen"
// The alarm window.
constexpr UINT kWndCaption = 34820;     // "Neue Meldung eingetroffen"
constexpr UINT kWndDisplay = 34821;     // "Anzeigen"
constexpr UINT kWndClose = 34822;       // "Schließen"
constexpr UINT kWndAlarmFor = 34823;    // "Alarm-Treffer zu: %s"
constexpr UINT kManageLink = 299;       // <a href="%d">Suchvorlage verwalten</a>
// The deactivation dialog and the options strip.
constexpr UINT kGroupAgencies = 541;    // "Agenturen"
constexpr UINT kGroupAllSources = 542;  // "Alle Quellen"
constexpr UINT kGroupWatch = 293;       // "Themen-Alarm"
constexpr UINT kDeactivateTitle = 34830; // "Alarme deaktivieren"
constexpr UINT kTemplates = 34831;      // "Suchvorlagen"
constexpr UINT kOk = 34832;             // "OK"
constexpr UINT kCancel = 34833;         // "Abbrechen"
constexpr UINT kManageTemplates = 34834; // "Suchvorlage verwalten"
// The alarm settings panel of a template.
constexpr UINT kSettingsAlarm = 34840;  // "&Alarm im Zav"
constexpr UINT kSettingsEmail = 34841;  // "&E-Mail"
constexpr UINT kSettingsSms = 34842;    // "S&MS"
constexpr UINT kSettingsPush = 34843;   // "Push-Alarm in Zav-App"
} // namespace alarmstrings
