#include "flows/screenshot_flow.h"

#include <optional>
#include <string>

#include "flows/file_outcome.h"
#include "flows/target_file.h"
#include "render/screenshot.h"
#include "shell/ui.h"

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
    const auto write = [&path] {
        beginWorkProgress();
        Result written = writeScreenshot(*path, showWorkProgress);
        endWorkProgress();
        return written;
    };
    writeFileAndTell(*path, write, "Can't save screenshot.");
}
