// The audio input of recordings: one rule for what the settings dialog shows
// and what a recording records, so the two never differ.
#pragma once

// The input for a stored index among deviceCount inputs: the stored one
// while it is in the list, else the first (also for a stored -1 while
// inputs exist); -1, no sound, when there are no inputs.
int audioInputFor(int storedIndex, int deviceCount);

// The input a recording started now uses: the stored choice against the
// inputs listed now.
int chosenAudioInput();
