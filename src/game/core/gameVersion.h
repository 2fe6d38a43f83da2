#pragma once
// The version a player sees (the settings card) and the command line reports.
inline constexpr const char* kGameVersion = "0.1.0";
