// The settings keys with the default their readers pass, and typed reading.
// The store itself is AppContext::readSetting / writeSetting: one per-user
// INI file (organisation "pelmor", application "tavrenix3400"), parsed once
// per run and written through at every write, every value stored as text.
#pragma once

#include <QString>

#include <functional>

struct SettingKey {
    const char* key;
    const char* defaultValue;  // what most readers pass; some pass their own
};

namespace settingkeys {

// Interface language: 0 English, 1 Chinese. The language switch passes "0".
inline constexpr SettingKey language{"root/language", "1"};
// Indices into the camera controller's resolution list.
inline constexpr SettingKey resolutionTeaching{"root/resolution_teaching", "5"};
inline constexpr SettingKey resolutionScan{"root/resolution_scan", "1"};
// "1" when the resolution is not 4:3. The scan flag is written, never read.
inline constexpr SettingKey resolutionTeachingRatio{"root/resolution_teaching_ratio", "1"};
inline constexpr SettingKey resolutionScanRatio{"root/resolution_scan_ratio", "1"};
// Snapshot format: 0 JPEG, 1 PNG, 2 TIFF.
inline constexpr SettingKey scanType{"root/settings_scan_type", "0"};
// Recording: 0 camera video, 1 whole screen; quality 0 low .. 2 high; audio input, -1 none.
inline constexpr SettingKey videoCapType{"root/settings_videocap_type", "0"};
inline constexpr SettingKey videoCapQuality{"root/settings_videocap_quality", "1"};
inline constexpr SettingKey videoCapAudioIndex{"root/settings_videocap_audio_index", "0"};
// Output naming. The folder's default is the current saveDir, the date's
// the start-up date: both are passed by their readers.
inline constexpr SettingKey saveFileDir{"root/user_image_save_dir", ""};
inline constexpr SettingKey saveFileType{"root/user_image_save_type", "0"};
inline constexpr SettingKey saveFilePrefix{"root/user_image_save_prefix", "MyScan"};
inline constexpr SettingKey saveFileYmd{"root/user_image_save_ymd", ""};
inline constexpr SettingKey saveFileNum{"root/user_image_save_num", "0"};
// Skin colour 0 to 4; the program never writes it.
inline constexpr SettingKey skin{"root/skin", "0"};
// Whiteboard background: 0 light, 1 dark.
inline constexpr SettingKey baibanType{"root/baiban_type", "0"};
// Camera image values as the sliders show them. Some readers of the
// automatic-exposure flag pass "0" instead.
inline constexpr SettingKey baoguang{"sx/baoguang", "-5"};
inline constexpr SettingKey baoguangAuto{"sx/baoguang_auto", "1"};
inline constexpr SettingKey liangdu{"sx/liangdu", "0"};
inline constexpr SettingKey baohe{"sx/baohe", "64"};
inline constexpr SettingKey duibi{"sx/duibi", "32"};
// Pen colour, a palette index.
inline constexpr SettingKey huabiColor{"huabi/color", "1"};

}  // namespace settingkeys

// Stores a value under the key of the table.
void writeSetting(const SettingKey& key, const QString& value);

// A settings file that cannot be written (a full or read-only folder) loses
// every change: the user is told once, until a write works again. The
// handler gets the notice, on the writing thread; a failure before any
// handler is set goes to the first one set. An empty handler stops it.
void setSettingsFailureHandler(std::function<void(const QString& notice)> handler);

// A stored decimal value from min to max; anything else (no number, out of
// range, absent) gives defaultValue. A hand-edited file must never index
// past a table.
int readIntSetting(const QString& key, int defaultValue, int min, int max);
int readIntSetting(const SettingKey& key, int min, int max);

// The stored resolution list position, the one rule every reader uses: no
// number gives the key's default; in a list of listSize entries a position
// past it stands for the last entry and one below 0 for the first. Without a
// list (listSize 0, the camera not open yet) the number is returned as
// stored, and the camera layer clamps its mode the same way.
int readResolutionIndex(const SettingKey& key, int listSize);
