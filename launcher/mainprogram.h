// Starting the main program after an update check.
#pragma once

#include <QString>

namespace mainprogram {

// The main program's file name in the program folder.
inline const char* const kFileName = "Tavrenix";

// Starts programFolder/Tavrenix as a detached process, with no arguments and
// the program folder as its working folder (it finds its model and language
// files from there). False when it could not be started.
bool start(const QString& programFolder);

}  // namespace mainprogram
