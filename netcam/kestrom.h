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
// Every command export takes the device's dotted IPv4 address first ("a.b.c.d";
// other text fails at once), runs one exchange with the device's command port
// 50000 on the caller's thread and returns 1 on success, 0 on failure, unless
// said otherwise. Commands are meant to be sent one at a time.
// The Wi-Fi and access-point passwords travel as the device's protocol
// requires (in clear on the local network); the library never prints them.

// Station Wi-Fi name (1 to 32 bytes) and password (8 to 32 bytes).
KESTROM_API int KQ_SendSetSSID(const char* ip, const char* ssid);
KESTROM_API int KQ_SendSetPassword(const char* ip, const char* password);
KESTROM_API int KQ_SendClearPass(const char* ip);
KESTROM_API int KQ_SendSetChannel(const char* ip, int channel);
// Access point: SSID 1 to 32 bytes, password 0 to 32 bytes, static address as
// dotted IPv4; longer texts are refused.
KESTROM_API int KQ_SendApParams(const char* ip, int mode, const char* ssid, const char* password);
KESTROM_API int KQ_SendApParamsWithIp(const char* ip, int mode, const char* ssid, const char* password,
                                      const char* staticIp);
KESTROM_API int KQ_SendClearApParams(const char* ip);
KESTROM_API int KQ_SendSetEthernet(const char* ip);

// ---- Camera parameters ----
#define KQ_RESOLUTION_SLOTS 32
// Capture resolutions reported by the device. Slots keep the device's order;
// a slot with width 0 is unused. Allocated by the library: release with free().
struct ResolutionTable {
    uint8_t count;  // number of used slots
    uint8_t reserved[3];
    struct {
        int32_t width;
        int32_t height;
        int32_t frameRate;
    } entries[KQ_RESOLUTION_SLOTS];
};

// Camera image parameters: word 0 is the record count (6), then six records
// of five words.
#define KQ_CAMERA_PARAM_WORDS 31

// Width and height 1 to 65535; the frame rate sent is 30.
KESTROM_API int KQ_SendSetResolution(const char* ip, int width, int height);
// A new table, or null.
KESTROM_API ResolutionTable* KQ_SendGetResolution(const char* ip);
// Fills KQ_CAMERA_PARAM_WORDS ints.
KESTROM_API int KQ_SendGetCameraParams(const char* ip, int* block);
KESTROM_API int KQ_SendSetCameraParams(const char* ip, int p0, int p1, int p2, int p3, int p4, int p5);
KESTROM_API int KQ_SendResetCameraParams(const char* ip);
KESTROM_API int KQ_SendSetAutoFocus(const char* ip, int value);
// Exported under its C++ name, as existing callers link it.
extern "C++" KESTROM_API int KQ_SendSetAutoExposure(const char* ip, int value);
// The value, or -1 on failure.
KESTROM_API int KQ_SendGetCameraValue(const char* ip, int identifier);
KESTROM_API int KQ_SendSetCameraValue(const char* ip, int identifier, int value);
// Fills five ints and returns the device's value; 0 on failure.
KESTROM_API int KQ_SendQueryCameraValue(const char* ip, int identifier, int* values);

// ---- Device information and control ----
KESTROM_API int KQ_SendReboot(const char* ip);
// The key code of a new key event, or 0 (also on the first poll of a device).
KESTROM_API int KQ_SendGetKeyStatus(const char* ip);
// Firmware version, or 0.
KESTROM_API int KQ_SendGetVersion(const char* ip);
// Discovery: ip may be a broadcast address; any device may answer, and its
// address is written as dotted text into address (16 bytes). Version or 0.
KESTROM_API int KQ_SendGetVersionWithIp(const char* ip, char* address);
// Battery level, or -1.
KESTROM_API int KQ_SendGetBattery(const char* ip);
// Level and charge state (-1 when the device reports none); 1, or -1.
KESTROM_API int KQ_SendGetBattery2(const char* ip, int* level, int* charge);
// Values are -1 on failure.
KESTROM_API int KQ_SendGetDeviceType(const char* ip);
KESTROM_API int KQ_SendSetDeviceType(const char* ip, int type);
KESTROM_API int KQ_SendGetDeviceValue(const char* ip, int command);
KESTROM_API int KQ_SendSetDeviceValue(const char* ip, int command, int value);
// Inertial sensor block into buffer (KQ_IMU_BUFFER_BYTES); its length, or -1.
#define KQ_IMU_BUFFER_BYTES 1499
KESTROM_API int KQ_SendGetIMUData(const char* ip, unsigned char* buffer);
KESTROM_API int KQ_SendSetWZPRLed(const char* ip, int on);
KESTROM_API int KQ_SendSetWZPRFan(const char* ip, int on);

// ---- Firmware update ----
// Tells the device to fetch its firmware from "url://<server>/<path>" on the
// given port. serverIp is in network byte order; the URL must fit 127
// characters. The device does not authenticate the image it fetches.
KESTROM_API int KQ_SendK42Update(const char* ip, unsigned int serverIp, int port, const char* path);

// ---- Preview and frame fetching ----
// A preview session receives the device's live video over TCP port 7060 and
// UDP port 8030 at once, on two threads of its own, and keeps at most 10
// frames for the caller; when the caller falls more than two frames behind,
// the waiting frames give way to the newest one (frames of type 3 excepted).
// Fetch from one thread at a time, and never while stopping the session.
// A fetch buffer must hold KQ_MAX_FRAME_BYTES: no frame is ever larger.
#define KQ_MAX_FRAME_BYTES (3 * 1024 * 1024)
#define KQ_MAX_UDP_FRAME_BYTES (1024 * 1024)

// A running session for the device at ip (dotted IPv4, at most 31
// characters), or NULL.
KESTROM_API PreviewSession* KQ_StartPreview(const char* ip);
// Stops both threads (within a fraction of a second, even while data flows)
// and frees the session with every frame still waiting. NULL is ignored.
KESTROM_API void KQ_StopPreview(PreviewSession* session);
// Copies the oldest waiting frame (a JPEG picture) into buffer and returns
// its length; 0, with the outputs untouched, when none waits. stamp is the
// device's time stamp (0 for frames that came over TCP).
KESTROM_API int KQ_GetVideoFrame(PreviewSession* session, unsigned char* buffer, uint64_t* stamp);
// The same, with the frame's type.
KESTROM_API int KQ_GetVideoFrame2(PreviewSession* session, unsigned char* buffer, uint64_t* stamp, int* type);
// The same, with the device's tilt in radians (-1 when the device reports none).
KESTROM_API int KQ_GetVideoFrameWithDegree(PreviewSession* session, unsigned char* buffer, float* radians);
// Type, width and height of the latest video frame (1, 0, 0 before the
// first); 1, or 0 for a NULL session.
KESTROM_API int KQ_GetVideoParams(PreviewSession* session, int* type, int* width, int* height);
// True while video data arrives on either stream.
KESTROM_API bool KQ_IsDeviceConnected(PreviewSession* session);
// "3.2.0".
KESTROM_API const char* KQ_GetLibVersion(void);

// ---- Serial channel ----
// The device's serial line over UDP port 52100. Only the device's address
// may answer. Send returns the bytes sent or -1; receive waits up to 200 ms
// for one datagram into buffer (KQ_UART_BUFFER_BYTES) and returns its length
// or -1. A null handle fails.
#define KQ_UART_BUFFER_BYTES 1024
KESTROM_API UdpEndpoint* KQ_InitUartSocket(const char* ip);
KESTROM_API void KQ_DeinitUartSocket(UdpEndpoint* handle);
KESTROM_API int KQ_UartSendData(UdpEndpoint* handle, const char* data, int length);
KESTROM_API int KQ_UartRecvData(UdpEndpoint* handle, char* buffer);

// ---- Recording ----
// A recorder writes JPEG frames, and optionally PCM audio, into an AVI file
// (MJPG video) at a steady frame rate: one frame per frame interval, the
// newest frame winning, the last one repeated when frames come too slowly.
// Set the parameters, start, feed frames and audio from any threads, stop.
// Stopping forgets the audio parameters; the video parameters stay.

// A new idle recorder (640x480, 15 fps; audio 1 channel, 8000 Hz, 16 bits); NULL on failure.
KESTROM_API VideoRecorder* KQ_InitRecord(void);
// Frees the recorder, finishing a recording that is still running.
KESTROM_API void KQ_DeInitRecord(VideoRecorder* recorder);
// Picture size and frame rate of the next recording; an fps of 0 or less keeps the pacing interval.
KESTROM_API void KQ_SetVideoParams(VideoRecorder* recorder, int width, int height, int fps);
// Adds a PCM audio track to the next recording. Figures no player reads (channels
// outside 1 to 512, a rate of 0 or less, bits outside 1 to 32 and 57 to 64) make
// KQ_StartRecord fail.
KESTROM_API void KQ_SetAudioParams(VideoRecorder* recorder, int channels, int sampleRate, int bitsPerSample);
// Starts recording into path (created or emptied); true on success and when already recording,
// false when the file cannot be opened or the audio figures are refused.
KESTROM_API bool KQ_StartRecord(VideoRecorder* recorder, const char* path);
// One JPEG frame; ignored while not recording.
KESTROM_API void KQ_AddVideoData(VideoRecorder* recorder, const unsigned char* data, int size);
// One block of interleaved PCM samples, written in full; ignored while not recording.
KESTROM_API void KQ_AddAudioData(VideoRecorder* recorder, const unsigned char* data, int size);
// Finishes the file. True when the whole recording was written; false when a
// write failed (a full disk ended the recording early, leaving a playable file
// of what came before) or nothing was recording.
KESTROM_API bool KQ_StopRecord(VideoRecorder* recorder);

}  // extern "C"
