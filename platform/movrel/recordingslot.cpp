/*
 * Guards one shared recording with a mutex, held through the whole start so that two starts at
 * once cannot both find the slot empty.
 */
#include "recordingslot.h"

#include "movrel.h"
#include "movrellog.h"

namespace movrel {

int RecordingSlot::start(const RecordingRequest& request)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (recording_) {
        MOVREL_WARN("a recording already runs; \"%s\" not started", request.path.c_str());
        return MOVREL_BUSY;
    }
    int status = MOVREL_OK;
    // A failed start gives null, so the slot stays empty for the next one.
    recording_ = Recording::start(request, &status);
    return status;
}

std::shared_ptr<Recording> RecordingSlot::current() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return recording_;
}

std::shared_ptr<Recording> RecordingSlot::take()
{
    std::lock_guard<std::mutex> lock(mutex_);
    return std::move(recording_);
}

}  // namespace movrel
