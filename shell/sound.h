#pragma once
// The completion sound, played with SDL.

// Plays "ding.wav" from the working directory and returns when it has
// finished. When the file is missing or unreadable, or no audio device can be
// opened, the toolkit's alert beep sounds instead, and standard error gets
// one line with the reason ("tessellor: ding.wav: cannot read the file: No
// such file or directory (the alert beep sounds instead)"), once for as long
// as the reason stays the same. The desktop shell installs it as the playDing
// of ui.h.
void playDingSound();
