#pragma once
// The start shared by the editor probes: the editor's own start-up, then the
// map named as the first argument opened as the command line opens it.

// False, after a message on standard error, when no map is named (usage of
// `probeName`), the editor does not start or the map does not open; the
// editor is then shut down again.
bool startEditorWithMap(int& argc, char** argv, const char* probeName);
