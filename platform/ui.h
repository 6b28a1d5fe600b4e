#pragma once
// The few toolkit services that the model, rendering and editing code needs:
// message boxes, file dialogs, the status text, showing an image on a canvas,
// progress of long work, and the alert beep. They carry no toolkit types; the GUI layer installs the
// real implementation at start-up. Without one (tests, benchmarks, the
// command-line tool) they do nothing and answer "cancelled". While a test
// script is running (ui_script.h) the script answers instead.
//
// Texts are Windows-1252 bytes; paths are file-system names.

#include <cstdint>
#include <string>

#include "platform/image.h"

enum class MessageButtons { Ok, YesNo, YesNoCancel };
enum class MessageAnswer { Ok, Yes, No, Cancel };

enum class CanvasId { Map, Palette };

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

// Shows `image` on the canvas, top-left at (0, 0). Only `changed` differs from
// what the canvas showed before; the image must stay alive and unchanged until
// the next call for that canvas (the canvas paints from it without a copy).
void presentCanvas(CanvasId canvas, const Image& image, PixelRect changed);

void alertBeep();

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
    void (*presentCanvas)(CanvasId, const Image&, PixelRect) = nullptr;
    void (*alertBeep)() = nullptr;
    void (*beginWorkProgress)() = nullptr;
    void (*showWorkProgress)(std::int64_t, std::int64_t) = nullptr;
    void (*endWorkProgress)() = nullptr;
};

// Installs the toolkit's implementation (nullptr removes it).
void installUiBackend(const UiBackend* backend);

// The last text given to setStatusText, for tests and the headless build.
const std::string& lastStatusText();

// The answer of a message box that nobody answers: Ok for the OK button
// alone, No for Yes/No, Cancel for Yes/No/Cancel.
MessageAnswer cancelledAnswer(MessageButtons buttons);
