// A recording still running when the program quits is completed, not left
// as a file without its index that no player opens.
#pragma once

namespace movrel {

// Call from a start; arranges the stop once per application.
void finishRecordingsAtQuit();

}  // namespace movrel
