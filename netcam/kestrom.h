// Kestrom: drives a network camera over Wi-Fi or Ethernet. These exports are
// the library's whole boundary; every handle is opaque and released by the
// matching stop, deinit or free call.
#pragma once

#include <cstdint>

#if defined(KESTROM_BUILD)
#define KESTROM_API __attribute__((visibility("default")))
#else
#define KESTROM_API
#endif

struct PreviewSession;
struct VideoRecorder;
struct UdpEndpoint;

extern "C" {

// ---- Wi-Fi, access point and network set-up ----

// ---- Camera parameters ----

// ---- Device information and control ----

// ---- Firmware update ----

// ---- Preview and frame fetching ----

// ---- Serial channel ----

// ---- Recording ----

}  // extern "C"
