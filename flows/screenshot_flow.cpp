#include "flows/screenshot_flow.h"

#include <optional>
#include <string>

#include "flows/target_file.h"
#include "shell/ui.h"
#include "render/screenshot.h"

void saveScreenshot()
{
    const std::string chosen = saveFileDialog("Save as...", "", "Image (*.png)|*.png");
    if (chosen.empty()) {
        return;
    }
    const std::optional<std::string> path = prepareTargetFile(chosen, ".png");
    if (!path) {
        return;
    }
    beginWorkProgress();
    const bool written = writeScreenshot(*path, showWorkProgress);
    endWorkProgress();
    if (!written) {
        messageBox("OpenFile() error", "Can't save screenshot.", MessageButtons::Ok);
        return;
    }
    playDing();
}
