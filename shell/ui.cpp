#include "shell/ui.h"

namespace {

UiBackend gBackend;

}  // namespace

MessageAnswer messageBox(const std::string& title, const std::string& text, MessageButtons buttons)
{
    const auto show = gBackend.messageBox;
    return show != nullptr ? show(title, text, buttons) : cancelledAnswer(buttons);
}

std::string openFileDialog(const std::string& title, const std::string& defaultPath, const std::string& filter)
{
    const auto ask = gBackend.openFileDialog;
    return ask != nullptr ? ask(title, defaultPath, filter) : std::string();
}

std::string saveFileDialog(const std::string& title, const std::string& defaultPath, const std::string& filter)
{
    const auto ask = gBackend.saveFileDialog;
    return ask != nullptr ? ask(title, defaultPath, filter) : std::string();
}

void setStatusText(const std::string& text)
{
    if (const auto show = gBackend.setStatusText) {
        show(text);
    }
}

void alertBeep()
{
    if (const auto beep = gBackend.alertBeep) {
        beep();
    }
}

void playDing()
{
    if (const auto play = gBackend.playDing) {
        play();
    }
}

void beginWorkProgress()
{
    if (const auto begin = gBackend.beginWorkProgress) {
        begin();
    }
}

void showWorkProgress(std::int64_t done, std::int64_t total)
{
    if (const auto show = gBackend.showWorkProgress) {
        show(done, total);
    }
}

void endWorkProgress()
{
    if (const auto end = gBackend.endWorkProgress) {
        end();
    }
}

void installUiBackend(const UiBackend* backend)
{
    gBackend = backend != nullptr ? *backend : UiBackend{};
    installCanvasPresenter(gBackend.presentCanvas, gBackend.visibleCanvasArea);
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
