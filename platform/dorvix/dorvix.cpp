// The layer's C interface over one CameraDevice. The frame callback must not
// call back into the layer: closing joins the thread that runs it.
#include "dorvix.h"

#include "devicelist.h"
#include "v4l2modes.h"

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <mutex>

// ---- Call log ----
// With the demo camera, TAVRENIX_CAMERA_LOG=<file> appends one line per call
// of the layer ("eSetCameraProp 0 1 7 0"), so tests can see what the program
// asked of the camera.
namespace dorvix {

void logCall(const char* name, std::initializer_list<int> arguments)
{
    const char* path = std::getenv("TAVRENIX_CAMERA_LOG");
    // demoSelected is asked last, so without a log path the call costs one environment lookup.
    if (!path || !*path || !demoSelected())
        return;
    FILE* out = std::fopen(path, "a");
    if (!out)
        return;
    std::fputs(name, out);
    for (int a : arguments)
        std::fprintf(out, " %d", a);
    std::fputc('\n', out);
    std::fclose(out);
}

}  // namespace dorvix

using namespace dorvix;

namespace {

// The state shared by the C functions below, with the mutex guarding the other members. A stream
// needs both a camera and a callback. Closing clears the callback and mode index along with the
// camera, so the next camera starts without leftovers.
struct Layer {
    std::mutex mutex;
    std::unique_ptr<CameraDevice> camera;
    DeviceInfo cameraInfo;   // of the open camera
    DeviceInfo firstListed;  // the maker's first camera at the last listing
    int modeIndex = 0;
    DorvixVideoCallback callback = nullptr;
};

Layer& layer()
{
    // Built at the first call, which the language makes safe when several threads arrive together.
    static Layer instance;
    return instance;
}

// Lists the maker's cameras and remembers the first; the caller holds the lock.
int relist(Layer& l)
{
    const std::vector<DeviceInfo> makers = makersCameras(listCameras());
    // With no camera found the entry becomes blank, so an unplugged camera's ids do not linger.
    l.firstListed = makers.empty() ? DeviceInfo{} : makers.front();
    return int(makers.size());
}

// Called whenever the mode or the callback changes; the caller holds the lock. False means that a
// part is missing or the camera would not start.
bool streamIfReady(Layer& l)
{
    if (!l.camera || !l.callback)
        return false;
    // The lambda holds its own copy, so the capture thread reads nothing from the layer and needs
    // no lock for a frame.
    const DorvixVideoCallback callback = l.callback;
    return l.camera->startStream(
        l.modeIndex, [callback](unsigned char* bgr, int width, int height) { callback(bgr, 0, width, height); });
}

const Mode* modeAt(Layer& l, int index)
{
    if (!l.camera || index < 0 || index >= int(l.camera->modes().size()))
        return nullptr;
    return &l.camera->modes()[size_t(index)];
}

// The open camera's ids win over the last listing, which may have changed since it was opened. The
// caller holds the lock.
const DeviceInfo& identity(Layer& l)
{
    return l.camera ? l.cameraInfo : l.firstListed;
}

// Takes the camera out under the lock and destroys it outside, which stops
// and joins its capture thread.
void closeCamera(Layer& l)
{
    std::unique_ptr<CameraDevice> closing;
    {
        std::lock_guard<std::mutex> lock(l.mutex);
        closing = std::move(l.camera);
        l.callback = nullptr;
        l.modeIndex = 0;
    }
    // Joining may wait for a callback to return; with the lock already released, other calls into
    // the layer are not held up meanwhile.
    closing.reset();
}

}  // namespace

extern "C" {

int eInitLib()
{
    logCall("eInitLib", {});
    Layer& l = layer();
    std::lock_guard<std::mutex> lock(l.mutex);
    // Fills firstListed, so the ids can be asked for before a camera is opened.
    relist(l);
    return 0;
}

int eGetCameraCount()
{
    Layer& l = layer();
    std::lock_guard<std::mutex> lock(l.mutex);
    return relist(l);
}

int eOpenCamera(int device, int flags)
{
    logCall("eOpenCamera", {device, flags});
    if (device != 0)
        return -1;
    Layer& l = layer();
    // Must come before the lock below: closeCamera takes the same mutex, which cannot be locked
    // twice by one thread. It also lets go of the old camera before the new one is opened.
    closeCamera(l);
    std::lock_guard<std::mutex> lock(l.mutex);
    if (relist(l) == 0)
        return -1;
    l.camera = openCameraDevice(l.firstListed);
    if (!l.camera)
        return -1;
    // A separate copy, because each later count overwrites firstListed while this camera stays
    // open.
    l.cameraInfo = l.firstListed;
    l.modeIndex = 0;
    return 0;
}

int eSetResolution(int device, int index)
{
    logCall("eSetResolution", {device, index});
    Layer& l = layer();
    std::lock_guard<std::mutex> lock(l.mutex);
    if (device != 0 || !l.camera)
        return -1;
    // An index out of range is moved into it and not refused. The choice is kept even without a
    // callback and applies once one is set.
    l.modeIndex = clampModeIndex(index, int(l.camera->modes().size()));
    streamIfReady(l);  // a running stream restarts at the new mode
    return 0;
}

int hSetVideoCB(int device, DorvixVideoCallback callback)
{
    logCall("hSetVideoCB", {device, callback ? 1 : 0});
    Layer& l = layer();
    std::lock_guard<std::mutex> lock(l.mutex);
    if (device != 0)
        return -1;
    // Stored before the camera check, but opening a camera clears it again, so the working order
    // is eOpenCamera first, then the callback.
    l.callback = callback;
    if (!l.camera)
        return -1;
    if (!callback) {
        // Stops while the lock is held and waits for the capture thread, so a callback that called
        // into the layer here would block both for good.
        l.camera->stopStream();
        return 0;
    }
    return streamIfReady(l) ? 0 : -1;
}

int eCloseCamera(int device)
{
    logCall("eCloseCamera", {device});
    if (device != 0)
        return -1;
    closeCamera(layer());
    return 0;
}

int eGetResCount(int device)
{
    Layer& l = layer();
    std::lock_guard<std::mutex> lock(l.mutex);
    // Without an open camera there are no modes, even if one is listed.
    return device == 0 && l.camera ? int(l.camera->modes().size()) : 0;
}

int eGetResWidth(int device, int index)
{
    Layer& l = layer();
    std::lock_guard<std::mutex> lock(l.mutex);
    const Mode* mode = device == 0 ? modeAt(l, index) : nullptr;
    return mode ? mode->width : 0;
}

int eGetResHeight(int device, int index)
{
    Layer& l = layer();
    std::lock_guard<std::mutex> lock(l.mutex);
    const Mode* mode = device == 0 ? modeAt(l, index) : nullptr;
    return mode ? mode->height : 0;
}

const char* eGetCameraVID(int device)
{
    Layer& l = layer();
    std::lock_guard<std::mutex> lock(l.mutex);
    return device == 0 ? identity(l).product.c_str() : "";
}

const char* eGetCameraPID(int device)
{
    Layer& l = layer();
    std::lock_guard<std::mutex> lock(l.mutex);
    return device == 0 ? identity(l).vendor.c_str() : "";
}

int eSetCameraProp(int device, int value, int property, int flag)
{
    logCall("eSetCameraProp", {device, value, property, flag});
    Layer& l = layer();
    std::lock_guard<std::mutex> lock(l.mutex);
    if (device != 0 || !l.camera)
        return -1;
    // Value comes before property in the arguments: the call 0, 1, 7, 0 sets focus value 1 with
    // flag 0 on device 0. For exposure, flag 1 means automatic.
    if (property == 1)
        l.camera->setExposure(flag == 1, value);
    else if (property == 7)
        l.camera->setFocus(value, flag);
    else
        return -1;
    return 0;
}

int eSetVideoProcAmp(int device, int property, int value, int flag)
{
    logCall("eSetVideoProcAmp", {device, property, value, flag});
    Layer& l = layer();
    std::lock_guard<std::mutex> lock(l.mutex);
    if (device != 0 || !l.camera)
        return -1;
    // The property number goes to the camera unchecked, so 0 says that the request was passed on,
    // not that it took effect.
    l.camera->setProcAmp(property, value);
    return 0;
}

}  // extern "C"

std::vector<std::string> dorvixDeviceNames()
{
    std::vector<std::string> names;
    // Names every listed camera, not just the maker's, and takes no lock because it leaves the
    // layer's state alone.
    for (const DeviceInfo& info : listCameras())
        names.push_back(deviceName(info));
    return names;
}
