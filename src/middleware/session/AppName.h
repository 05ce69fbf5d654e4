#pragma once
// The application name the login and resource procedures carry before their key.
inline constexpr const char16_t* kAppName = u"RAROVOVED";
