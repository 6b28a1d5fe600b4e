/*
 * Routes the program's message boxes, file dialogs, status text, canvas updates, beeps and
 * progress reports to whichever UiBackend is installed. While a UI script runs, it answers the
 * message boxes and file dialogs before the backend is asked. A missing backend function makes the
 * call do nothing, give the buttons' cancelled answer, or give an empty path; the status text is
 * stored either way.
 */
#include "platform/ui.h"

#include "platform/ui_script.h"

namespace {

// A copy of the installed function table; every entry is null until a backend is installed.
UiBackend gBackend;
// Stored even without a backend, so lastStatusText still reports the latest text.
std::string gStatusText;

}  // namespace

MessageAnswer messageBox(const std::string& title, const std::string& text, MessageButtons buttons)
{
    // A running script answers first, so no real box appears.
    if (uiScriptRunning()) {
        return scriptedMessageBox(title, text, buttons);
    }
    if (gBackend.messageBox != nullptr) {
        return gBackend.messageBox(title, text, buttons);
    }
    return cancelledAnswer(buttons);
}

std::string openFileDialog(const std::string& title, const std::string& defaultPath, const std::string& filter)
{
    if (uiScriptRunning()) {
        return scriptedOpenDialog(title, defaultPath, filter);
    }
    if (gBackend.openFileDialog != nullptr) {
        return gBackend.openFileDialog(title, defaultPath, filter);
    }
    // An empty path means no file was chosen, the same as a cancelled dialog.
    return std::string();
}

std::string saveFileDialog(const std::string& title, const std::string& defaultPath, const std::string& filter)
{
    if (uiScriptRunning()) {
        return scriptedSaveDialog(title, defaultPath, filter);
    }
    if (gBackend.saveFileDialog != nullptr) {
        return gBackend.saveFileDialog(title, defaultPath, filter);
    }
    return std::string();
}

void setStatusText(const std::string& text)
{
    gStatusText = text;
    if (gBackend.setStatusText != nullptr) {
        gBackend.setStatusText(text);
    }
}

void presentCanvas(CanvasId canvas, const Image& image, PixelRect changed)
{
    if (gBackend.presentCanvas != nullptr) {
        gBackend.presentCanvas(canvas, image, changed);
    }
}

void alertBeep()
{
    if (gBackend.alertBeep != nullptr) {
        gBackend.alertBeep();
    }
}

void beginWorkProgress()
{
    if (gBackend.beginWorkProgress != nullptr) {
        gBackend.beginWorkProgress();
    }
}

void showWorkProgress(std::int64_t done, std::int64_t total)
{
    if (gBackend.showWorkProgress != nullptr) {
        gBackend.showWorkProgress(done, total);
    }
}

void endWorkProgress()
{
    if (gBackend.endWorkProgress != nullptr) {
        gBackend.endWorkProgress();
    }
}

void installUiBackend(const UiBackend* backend)
{
    // Copies the table, so the caller's struct need not stay alive; nullptr resets every function
    // to null.
    gBackend = backend != nullptr ? *backend : UiBackend{};
}

const std::string& lastStatusText()
{
    return gStatusText;
}

// The answer for a box left without a choice: Ok when that is the only button, No for Yes/No,
// Cancel when there is one.
MessageAnswer cancelledAnswer(MessageButtons buttons)
{
    switch (buttons) {
    case MessageButtons::Ok:
        return MessageAnswer::Ok;
    case MessageButtons::YesNo:
        return MessageAnswer::No;
    case MessageButtons::YesNoCancel:
        return MessageAnswer::Cancel;
    }
    // Reached only for a value outside the listed enumerators.
    return MessageAnswer::Cancel;
}
