#pragma once
// The toolkit services that the editing code and the file flows need: message
// boxes, file dialogs, the status text, showing an image on a canvas, progress
// of long work, the alert beep and the completion sound. They carry no toolkit
// types; the desktop shell installs the real implementation at start-up.
// Without one (tests, benchmarks) they do nothing and answer "cancelled".
//
// Texts are Windows-1252 bytes; paths are file-system names.

#include <cstdint>
#include <string>

#include "platform/display.h"
#include "platform/image.h"

enum class MessageButtons { Ok, YesNo, YesNoCancel };
enum class MessageAnswer { Ok, Yes, No, Cancel };

MessageAnswer messageBox(const std::string& title, const std::string& text, MessageButtons buttons);

// `defaultPath` is an optional folder, a backslash and an optional file name
// ("map\\"); `filter` is "Label (*.ext)|*.ext". They return the chosen path,
// or "" when cancelled. Neither asks before replacing a file nor adds an
// extension.
std::string openFileDialog(const std::string& title, const std::string& defaultPath,
                           const std::string& filter);
std::string saveFileDialog(const std::string& title, const std::string& defaultPath,
                           const std::string& filter);

void setStatusText(const std::string& text);

void alertBeep();

// Plays "ding.wav" from the working directory and returns when it has
// finished; the shell falls back to the alert beep.
void playDing();

// Long work done inside one event's handler (a screenshot): beginWorkProgress
// before it, showWorkProgress as it advances (done of total units, about
// every 30 ms), endWorkProgress after it. Once the work has lasted about a
// third of a second the GUI shows a progress bar and the busy cursor; each
// call repaints what needs it, while user input waits until the work is over.
void beginWorkProgress();
void showWorkProgress(std::int64_t done, std::int64_t total);
void endWorkProgress();

struct UiBackend {
    MessageAnswer (*messageBox)(const std::string&, const std::string&, MessageButtons) = nullptr;
    std::string (*openFileDialog)(const std::string&, const std::string&, const std::string&) = nullptr;
    std::string (*saveFileDialog)(const std::string&, const std::string&, const std::string&) = nullptr;
    void (*setStatusText)(const std::string&) = nullptr;
    void (*presentCanvas)(CanvasId, const Image&, Rect, Rect) = nullptr;
    Rect (*visibleCanvasArea)(CanvasId) = nullptr;
    void (*alertBeep)() = nullptr;
    void (*playDing)() = nullptr;
    void (*beginWorkProgress)() = nullptr;
    void (*showWorkProgress)(std::int64_t, std::int64_t) = nullptr;
    void (*endWorkProgress)() = nullptr;
};

// Installs the toolkit's implementation (nullptr removes it); its
// presentCanvas and visibleCanvasArea become the canvas presenter of display.h.
void installUiBackend(const UiBackend* backend);

// The answer of a message box that nobody answers: Ok for the OK button
// alone, No for Yes/No, Cancel for Yes/No/Cancel.
MessageAnswer cancelledAnswer(MessageButtons buttons);
