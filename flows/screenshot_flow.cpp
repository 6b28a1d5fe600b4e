#include "flows/screenshot_flow.h"

#include <optional>
#include <string>

#include "flows/file_outcome.h"
#include "flows/target_file.h"
#include "render/screenshot.h"
#include "shell/ui.h"

namespace {

// The long work's progress, shown from this object's making to its end
// however the work ends: memory that runs out on the way must not leave the
// bar and the busy cursor on.
class WorkProgressScope {
public:
    WorkProgressScope() { beginWorkProgress(); }
    ~WorkProgressScope() { endWorkProgress(); }
    WorkProgressScope(const WorkProgressScope&) = delete;
    WorkProgressScope& operator=(const WorkProgressScope&) = delete;
};

}  // namespace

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
        const WorkProgressScope progress;
        return writeScreenshot(*path, showWorkProgress);
    };
    writeFileAndTell(*path, write, "Can't save screenshot.");
}
