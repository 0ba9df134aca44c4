// The one recording of a kind that the handle-less calls act on. The GUI
// thread starts and stops it while other threads may feed it, so feeders get
// their own reference and a stop never pulls a recording out from under them.
#pragma once

#include "recording.h"

#include <memory>
#include <mutex>

namespace movrel {

class RecordingSlot {
public:
    // MOVREL_BUSY while one runs; else the start's own result.
    int start(const RecordingRequest& request);
    std::shared_ptr<Recording> current() const;
    // Empties the slot; the caller finishes what it got.
    std::shared_ptr<Recording> take();

private:
    mutable std::mutex mutex_;
    std::shared_ptr<Recording> recording_;
};

}  // namespace movrel
