// The stage log: one time-stamped line per marker, appended to the daily file
// "log%Y-%m-%d.txt" of the working folder while logging is on.
#pragma once
#include <ctime>

namespace barvex {

// Appends the marker when the log flag of the settings is set; otherwise nothing.
void WriteStageLog(const char* marker);
// Appends the marker stamped with the given clock reading (flag not consulted).
void WriteStageLogAt(const char* marker, std::time_t now);

}  // namespace barvex
