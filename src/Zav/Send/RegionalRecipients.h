#pragma once
// The regional recipients of a monitoring station: one recipient per federal
// state, configured in the [NEVO] section of the INI file. The directory
// lists them by state name, for the suggestions while typing; a picked one
// is resolved like the address typed.
#include <QString>

#include <functional>
#include <utility>
#include <vector>

// (state name in the user's language, recipient), in the order of the
// recipients in lower case; a recipient configured for several states
// keeps the last state. ini(key) reads a key of [NEVO]; empty keys are left out.
std::vector<std::pair<QString, QString>> RegionalRecipientsOf(const std::function<QString(const QString& key)>& ini);
// The same from the program's INI file.
std::vector<std::pair<QString, QString>> IniRegionalRecipients();
