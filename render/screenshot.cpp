#include "render/screenshot.h"

#include <cstdint>
#include <vector>

#include "document/target_file.h"
#include "platform/files.h"
#include "platform/image_file.h"
#include "platform/sound.h"
#include "platform/ui.h"
#include "render/map_image.h"

bool writeScreenshot(const std::string& path, const ProgressCallback& progress)
{
    std::vector<std::uint8_t> png;
    if (isEmpty(gMapImage) || !encodePng(gMapImage, png, progress)) {
        return false;
    }
    // Writing and flushing the file give no reports: one more lets the window
    // repaint just before.
    if (progress) {
        progress(1, 1);
    }
    return replaceFile(path, png);
}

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
