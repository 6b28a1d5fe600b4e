#pragma once

// Plays "ding.wav" from the working directory and returns when it has
// finished. When the file is missing or unreadable, or no audio device can be
// opened, the toolkit's alert beep sounds instead.
void playDing();
