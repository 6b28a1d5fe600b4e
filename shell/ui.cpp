/*
 * Routes each UI service to a function pointer, taken from the override where it sets one and
 * otherwise from the installed toolkit backend. When neither sets one, dialogs answer "", message
 * boxes give their cancelled answer and the other services do nothing. installUiBackend replaces
 * the backend wholesale and hands its canvas entries on to the canvas presenter. The last status
 * text is kept here whatever the backends do.
 */
#include "shell/ui.h"

namespace {

UiBackend gBackend;
// Entries left null fall through to gBackend, so an override can replace a single service and keep
// the rest.
UiBackend gOverride;
std::string gStatusText;

// The override's entry where it has one, otherwise the toolkit's.
template <typename Function>
Function pick(Function UiBackend::*entry)
{
    return gOverride.*entry != nullptr ? gOverride.*entry : gBackend.*entry;
}

}  // namespace

MessageAnswer messageBox(const std::string& title, const std::string& text, MessageButtons buttons)
{
    const auto show = pick(&UiBackend::messageBox);
    return show != nullptr ? show(title, text, buttons) : cancelledAnswer(buttons);
}

std::string openFileDialog(const std::string& title, const std::string& defaultPath, const std::string& filter)
{
    const auto ask = pick(&UiBackend::openFileDialog);
    return ask != nullptr ? ask(title, defaultPath, filter) : std::string();
}

std::string saveFileDialog(const std::string& title, const std::string& defaultPath, const std::string& filter)
{
    const auto ask = pick(&UiBackend::saveFileDialog);
    return ask != nullptr ? ask(title, defaultPath, filter) : std::string();
}

void setStatusText(const std::string& text)
{
    // Recorded before the backend is asked, so lastStatusText holds the text even when no backend
    // is installed.
    gStatusText = text;
    if (const auto show = pick(&UiBackend::setStatusText)) {
        show(text);
    }
}

void alertBeep()
{
    if (const auto beep = pick(&UiBackend::alertBeep)) {
        beep();
    }
}

void playDing()
{
    if (const auto play = pick(&UiBackend::playDing)) {
        play();
    }
}

void beginWorkProgress()
{
    if (const auto begin = pick(&UiBackend::beginWorkProgress)) {
        begin();
    }
}

void showWorkProgress(std::int64_t done, std::int64_t total)
{
    if (const auto show = pick(&UiBackend::showWorkProgress)) {
        show(done, total);
    }
}

void endWorkProgress()
{
    if (const auto end = pick(&UiBackend::endWorkProgress)) {
        end();
    }
}

void installUiBackend(const UiBackend* backend)
{
    // A null pointer resets every entry to null, after which each service falls back to its empty
    // or cancelled answer.
    gBackend = backend != nullptr ? *backend : UiBackend{};
    installCanvasPresenter(gBackend.presentCanvas, gBackend.visibleCanvasArea);
}

void installUiOverride(const UiBackend* backend)
{
    gOverride = backend != nullptr ? *backend : UiBackend{};
}

const std::string& lastStatusText()
{
    return gStatusText;
}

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
    return MessageAnswer::Cancel;
}
