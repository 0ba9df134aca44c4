// Whether the maker's cameras come or go: the hot-plug check's counting and
// the decision it acts on, apart from the window so both can be checked
// without one.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace camerapresence {

// The maker's USB vendor id as it appears in a camera's device name.
extern const QString kMakerVendorId;

// Every camera the system lists now, from the camera layer's own
// enumerator (names like "usb-e3a9-a3c4:/dev/video2").
QStringList deviceNames();

// How many names carry the maker's vendor id (case-sensitive).
int makerCount(const QStringList& names);

// What one check does about the window's camera.
struct Actions {
    std::function<void()> closeCamera;         // close it and mark it closed
    std::function<void(bool)> setDeviceExist;  // enter the present or no-device state
};

// One hot-plug check from the last count to the names listed now; returns
// the new count. A fall to none closes the camera and shows the no-device
// state; a fall that leaves a camera closes and reopens the remaining one;
// an arrival after none opens it. Other changes do nothing.
int check(int lastCount, const QStringList& names, const Actions& actions);

// The resolution list position stored for a page (stacked widget index).
int pageResolutionIndex(int pageIndex);

}  // namespace camerapresence
