#pragma once
// The regional recipients of a monitoring station: one recipient per federal
// state, configured in the [NEVO] section of the INI file. The directory
// lists them by state name, for the suggestions while typing; a picked one
// is resolved like the address typed.
#include <QString>

#include <functional>
#include <map>
#include <utility>
#include <vector>

// The configured recipient in lower case -> its state's picture (1029 …
// 1038); a recipient configured for several states keeps the last state.
std::map<QString, int> RegionMapOf(const std::function<QString(const QString& key)>& ini);
// A key of the program's [NEVO] section, empty when it is not set.
QString IniNevoValue(const QString& key);
// (state name in the user's language, recipient) of a region map, in its order.
std::vector<std::pair<QString, QString>> RegionalRecipientsFrom(const std::map<QString, int>& regions);
// (state name in the user's language, recipient), in the order of the
// recipients in lower case; a recipient configured for several states
// keeps the last state. ini(key) reads a key of [NEVO]; empty keys are left out.
std::vector<std::pair<QString, QString>> RegionalRecipientsOf(const std::function<QString(const QString& key)>& ini);
// The same from the program's INI file.
std::vector<std::pair<QString, QString>> IniRegionalRecipients();
