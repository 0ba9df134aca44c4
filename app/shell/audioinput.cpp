/*
 * Matches a stored audio input index to the inputs present, starting the audio layer only for as
 * long as it takes to count them.
 */
#include "audioinput.h"

#include "movrel.h"
#include "settings.h"

#include <climits>

int audioInputFor(int storedIndex, int deviceCount)
{
    if (deviceCount <= 0)
        return -1;
    // With two inputs, 1 stays 1, while 2 and -1 both become 0.
    return storedIndex >= 0 && storedIndex < deviceCount ? storedIndex : 0;
}

int chosenAudioInput()
{
    Movrel_Audio_init();
    const int count = Movrel_Audio_Count();
    Movrel_Audio_uninit();
    return audioInputFor(readIntSetting(settingkeys::videoCapAudioIndex, -1, INT_MAX), count);
}
