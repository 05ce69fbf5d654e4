#pragma once
// The hits the user moved or copied himself, by message key (with their
// title): their next arrival as an alarm or inbox hit is silent. The hit list
// enters them, the alarm managers take each key out as its hit arrives.
// Touched on the user-interface thread only.
#include <QString>

#include <map>

std::map<QString, QString>& SuppressedAlarms();
