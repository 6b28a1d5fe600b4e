#pragma once
// The recovery copy written when the editor is ended from outside: by SIGTERM,
// SIGINT or SIGHUP (logout, kill, Ctrl+C), or by the toolkit, which ends the
// process with exit() when the display's connection breaks. A Modified map is
// written to the run's recovery copy, whose path goes to standard error.

// From now on the ending signals write the copy first, then end the process
// by that signal; and an exit() between beginEditing and endEditing writes it
// on the way out.
void watchAbnormalEnds();
// The event loop runs between these two: an end in that time is not a normal one.
void beginEditing();
void endEditing();
