/*
 * Answers the editor's message boxes, file dialogs and completion sound from a script. The linker
 * sends every installUiBackend here through its mangled name; the wrapper keeps the given backend
 * as gUnderneath and installs a copy whose status text is also recorded here. Between
 * startUiScript and finishUiScript the copy's prompts are taken in order from a queue filled by
 * the expect functions, and dings are only counted. An unexpected prompt, a mismatch or an
 * expectation never asked becomes an error that finishUiScript returns. The wrapper and each start
 * or finish all reinstall, so the installed backend follows whichever change came last.
 */
#include "shell/ui_script.h"

#include <deque>

// The real installUiBackend, under the name the linker gives it when it sends
// the calls to __wrap__Z16installUiBackendPK9UiBackend below.
extern "C" void __real__Z16installUiBackendPK9UiBackend(const UiBackend* backend);

namespace {

enum class PromptKind { MessageBox, OpenDialog, SaveDialog };

// One expected prompt with its scripted answer. For dialogs `text` holds the
// default path and `filter` the filter.
struct Prompt {
    PromptKind kind = PromptKind::MessageBox;
    std::string title;
    std::string text;
    std::string filter;
    // Dialogs keep the default Ok here on both the expected and the actual side, so the buttons
    // never make two dialog prompts differ.
    MessageButtons buttons = MessageButtons::Ok;
    MessageAnswer answer = MessageAnswer::Ok;
    std::string result;
};

bool gRunning = false;
int gDings = 0;
std::deque<Prompt> gExpected;
std::vector<std::string> gErrors;
UiBackend gUnderneath;  // the backend the code installed
std::string gStatusText;

const char* buttonsName(MessageButtons buttons)
{
    switch (buttons) {
    case MessageButtons::Ok:
        return "Ok";
    case MessageButtons::YesNo:
        return "YesNo";
    case MessageButtons::YesNoCancel:
        return "YesNoCancel";
    }
    return "?";
}

std::string describe(const Prompt& prompt)
{
    if (prompt.kind == PromptKind::MessageBox) {
        return "messageBox(title \"" + prompt.title + "\", text \"" + prompt.text + "\", buttons " +
               buttonsName(prompt.buttons) + ")";
    }
    return std::string(prompt.kind == PromptKind::OpenDialog ? "openFileDialog" : "saveFileDialog") +
           "(title \"" + prompt.title + "\", default \"" + prompt.text + "\", filter \"" + prompt.filter + "\")";
}

bool matches(const Prompt& expected, const Prompt& actual)
{
    // Only the call's arguments count; answer and result are what the script returns and take no
    // part in the match.
    return expected.kind == actual.kind && expected.title == actual.title && expected.text == actual.text &&
           expected.filter == actual.filter && expected.buttons == actual.buttons;
}

// Takes the next expected prompt and returns true when it matches `actual`.
// A mismatch is recorded and still uses up the expectation, so the prompts
// after it line up with the rest of the script.
bool takeMatching(const Prompt& actual, Prompt& expected)
{
    if (gExpected.empty()) {
        gErrors.push_back("unexpected " + describe(actual));
        return false;
    }
    expected = gExpected.front();
    gExpected.pop_front();
    if (!matches(expected, actual)) {
        gErrors.push_back("expected " + describe(expected) + " but got " + describe(actual));
        return false;
    }
    return true;
}

void expectPrompt(const Prompt& prompt)
{
    gExpected.push_back(prompt);
}

std::string scriptedDialog(PromptKind kind, const std::string& title, const std::string& defaultPath,
                           const std::string& filter)
{
    Prompt actual;
    actual.kind = kind;
    actual.title = title;
    actual.text = defaultPath;
    actual.filter = filter;
    Prompt expected;
    // A missing or mismatched expectation answers "", as a cancelled dialog would.
    return takeMatching(actual, expected) ? expected.result : std::string();
}

MessageAnswer scriptedMessageBox(const std::string& title, const std::string& text, MessageButtons buttons)
{
    Prompt actual;
    actual.title = title;
    actual.text = text;
    actual.buttons = buttons;
    Prompt expected;
    // With no match, the box's cancelled answer comes back: a Yes/No box the script did not expect
    // answers No.
    return takeMatching(actual, expected) ? expected.answer : cancelledAnswer(buttons);
}

std::string scriptedOpenDialog(const std::string& title, const std::string& defaultPath,
                               const std::string& filter)
{
    return scriptedDialog(PromptKind::OpenDialog, title, defaultPath, filter);
}

std::string scriptedSaveDialog(const std::string& title, const std::string& defaultPath,
                               const std::string& filter)
{
    return scriptedDialog(PromptKind::SaveDialog, title, defaultPath, filter);
}

void countScriptedDing()
{
    ++gDings;
}

void recordStatusText(const std::string& text)
{
    gStatusText = text;
    // The underlying status bar still shows the text, so only the scripted services differ from
    // the code's own backend.
    if (gUnderneath.setStatusText != nullptr) {
        gUnderneath.setStatusText(text);
    }
}

// Installs the code's backend with the status text recorded and, while a
// script runs, the script's answers in place of its own.
void installWithScript()
{
    UiBackend backend = gUnderneath;
    backend.setStatusText = recordStatusText;
    if (gRunning) {
        backend.messageBox = scriptedMessageBox;
        backend.openFileDialog = scriptedOpenDialog;
        backend.saveFileDialog = scriptedSaveDialog;
        backend.playDing = countScriptedDing;
    }
    __real__Z16installUiBackendPK9UiBackend(&backend);
}

}  // namespace

// Every installUiBackend of the code linked with this library.
extern "C" void __wrap__Z16installUiBackendPK9UiBackend(const UiBackend* backend)
{
    // Kept before installing, so a later start or finish of a script can reinstall the code's own
    // entries.
    gUnderneath = backend != nullptr ? *backend : UiBackend{};
    installWithScript();
}

void startUiScript()
{
    gRunning = true;
    // Installing first puts the scripted answers in place for prompts raised from now on; the
    // queue and errors are then cleared, so expectations queued before the start are dropped.
    installWithScript();
    gDings = 0;
    gExpected.clear();
    gErrors.clear();
}

std::vector<std::string> finishUiScript()
{
    // Each expectation still queued at the end was never asked, and becomes one error.
    for (const Prompt& prompt : gExpected) {
        gErrors.push_back("expected " + describe(prompt) + " never came");
    }
    gExpected.clear();
    gRunning = false;
    installWithScript();
    std::vector<std::string> errors;
    // Swapping hands the errors over and leaves none for the next script.
    errors.swap(gErrors);
    return errors;
}

bool uiScriptRunning()
{
    return gRunning;
}

void expectMessageBox(const std::string& title, const std::string& text, MessageButtons buttons,
                      MessageAnswer answer)
{
    Prompt prompt;
    prompt.title = title;
    prompt.text = text;
    prompt.buttons = buttons;
    prompt.answer = answer;
    expectPrompt(prompt);
}

void expectOpenDialog(const std::string& title, const std::string& defaultPath, const std::string& filter,
                      const std::string& result)
{
    expectPrompt(Prompt{PromptKind::OpenDialog, title, defaultPath, filter, MessageButtons::Ok,
                        MessageAnswer::Ok, result});
}

void expectSaveDialog(const std::string& title, const std::string& defaultPath, const std::string& filter,
                      const std::string& result)
{
    expectPrompt(Prompt{PromptKind::SaveDialog, title, defaultPath, filter, MessageButtons::Ok,
                        MessageAnswer::Ok, result});
}

int dingsPlayed()
{
    // Counts every playDing since the last startUiScript, which set it to zero.
    return gDings;
}

const std::string& lastStatusText()
{
    return gStatusText;
}

