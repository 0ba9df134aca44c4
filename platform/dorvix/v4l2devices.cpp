/*
 * Finds video capture nodes by reading a sysfs class folder and attaches USB ids to each.
 * listSysfsDevices() gathers and sorts the names, drops nodes its callback rejects, and only then
 * looks up the ids. Folder paths and callback are parameters; listV4l2Devices() supplies the
 * system's.
 */
#include "v4l2devices.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace dorvix {

namespace {

// "video12" -> 12; -1 for names of another form.
int videoNumber(const std::string& name)
{
    if (name.rfind("video", 0) != 0 || name.size() == 5)
        return -1;
    const std::string digits = name.substr(5);
    // At most six digits are accepted, which keeps atoi within the range of int.
    if (!std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c); }) ||
        digits.size() > 6)
        return -1;
    return std::atoi(digits.c_str());
}

// Reading one word drops the trailing newline; a file that cannot be read gives an empty string.
// Lower case gives the hex ids one spelling.
std::string readIdFile(const fs::path& file)
{
    std::ifstream in(file);
    std::string text;
    in >> text;
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// Walks up from the device folder to the USB device that holds the ids.
void readUsbIds(const fs::path& entry, DeviceInfo& info)
{
    std::error_code ec;
    // "device" is a symbolic link, so it is resolved first; parent_path() works on the text of the
    // path and would otherwise climb the class folder. If no folder within eight levels has both
    // files, the ids stay as they were.
    fs::path dir = fs::canonical(entry / "device", ec);
    if (ec)
        return;
    for (int depth = 0; depth < 8 && !dir.empty() && dir != dir.root_path(); ++depth) {
        if (fs::exists(dir / "idVendor", ec) && fs::exists(dir / "idProduct", ec)) {
            info.vendor = readIdFile(dir / "idVendor");
            info.product = readIdFile(dir / "idProduct");
            return;
        }
        dir = dir.parent_path();
    }
}

}  // namespace

std::vector<DeviceInfo> listSysfsDevices(const std::string& sysfsClass, const std::string& devRoot,
                                         const std::function<bool(const std::string&)>& isCapture)
{
    std::vector<std::pair<int, std::string>> entries;
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(sysfsClass, ec)) {
        const std::string name = e.path().filename().string();
        const int n = videoNumber(name);
        if (n >= 0)
            entries.emplace_back(n, name);
    }
    // Sorting on the number puts video2 before video10, which sorting by name would not.
    std::sort(entries.begin(), entries.end());

    std::vector<DeviceInfo> devices;
    for (const auto& [n, name] : entries) {
        DeviceInfo info;
        info.node = devRoot + "/" + name;
        if (!isCapture(info.node))
            continue;
        readUsbIds(fs::path(sysfsClass) / name, info);
        devices.push_back(info);
    }
    return devices;
}

bool isCaptureNode(const std::string& node)
{
    const int fd = ::open(node.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    v4l2_capability cap{};
    const bool ok = ::ioctl(fd, VIDIOC_QUERYCAP, &cap) == 0;
    ::close(fd);
    if (!ok)
        return false;
    // A driver that sets V4L2_CAP_DEVICE_CAPS describes the whole device in capabilities and this
    // node alone in device_caps. The latter is needed to tell a metadata node from its capture
    // sibling.
    const uint32_t caps = (cap.capabilities & V4L2_CAP_DEVICE_CAPS) ? cap.device_caps : cap.capabilities;
    return (caps & V4L2_CAP_VIDEO_CAPTURE) && (caps & V4L2_CAP_STREAMING);
}

std::vector<DeviceInfo> listV4l2Devices()
{
    return listSysfsDevices("/sys/class/video4linux", "/dev", isCaptureNode);
}

}  // namespace dorvix
