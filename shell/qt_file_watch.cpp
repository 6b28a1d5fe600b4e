// Watching a file for the changes other programs make to it, on the system's
// file notifications (no polling): the file itself for writes in place, its
// folder for a file renamed over it, deleted or made again, and the folder
// above for the folder made anew. A watch on a replaced or deleted file ends
// with it, so every notification watches again whatever exists now. A single
// timer, restarted by each notification, posts one FileChanged event once the
// file has been quiet for a while: a program that writes in several steps
// gives one event, after its last step.

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QStringList>
#include <QTimer>

#include <memory>
#include <vector>

#include "shell/gui.h"
#include "shell/qt_gui_state.h"

namespace {

struct FileWatch {
    WindowId window = 0;
    int id = 0;
    QString file;
    QString folder;
    QString parent;
    std::unique_ptr<QFileSystemWatcher> watcher;
    std::unique_ptr<QTimer> quiet;
};

std::vector<std::unique_ptr<FileWatch>> gWatches;

// Watches each of the file, its folder and the folder above that exists and
// is not watched yet (again, after a rename or a deletion ended a watch).
void watchWhatExists(FileWatch& watch)
{
    const QStringList files = watch.watcher->files();
    const QStringList folders = watch.watcher->directories();
    if (!files.contains(watch.file) && QFileInfo(watch.file).isFile()) {
        watch.watcher->addPath(watch.file);
    }
    for (const QString& folder : {watch.folder, watch.parent}) {
        if (!folders.contains(folder) && QFileInfo(folder).isDir()) {
            watch.watcher->addPath(folder);
        }
    }
}

void noteChange(FileWatch& watch)
{
    watchWhatExists(watch);
    watch.quiet->start();
}

// The folder above changed: it matters only when the file's folder went or came back.
void noteParentChange(FileWatch& watch)
{
    const bool folderWatched = watch.watcher->directories().contains(watch.folder);
    if (!folderWatched || !QFileInfo(watch.folder).isDir()) {
        noteChange(watch);
    }
}

// The file settled: it is watched again whatever it is now, so that a file
// replaced while the old one stays open somewhere is followed too.
void postFileChanged(FileWatch& watch)
{
    watch.watcher->removePath(watch.file);
    watchWhatExists(watch);
    Event event;
    event.kind = EventKind::FileChanged;
    event.window = watch.window;
    event.fileWatch = watch.id;
    postEvent(event);
}

}  // namespace

bool watchFile(WindowId window, int watchId, const std::string& path, int quietMilliseconds)
{
    if (gGui.app == nullptr) {
        return false;
    }
    auto watch = std::make_unique<FileWatch>();
    FileWatch* w = watch.get();
    w->window = window;
    w->id = watchId;
    const QFileInfo file(QString::fromStdString(path));
    w->file = file.absoluteFilePath();
    w->folder = QDir::cleanPath(file.absolutePath());
    w->parent = QFileInfo(w->folder).absolutePath();
    w->watcher = std::make_unique<QFileSystemWatcher>();
    w->quiet = std::make_unique<QTimer>();
    w->quiet->setSingleShot(true);
    w->quiet->setInterval(quietMilliseconds);
    QObject::connect(w->watcher.get(), &QFileSystemWatcher::fileChanged, [w] { noteChange(*w); });
    QObject::connect(w->watcher.get(), &QFileSystemWatcher::directoryChanged, [w](const QString& folder) {
        if (folder == w->parent && folder != w->folder) {
            noteParentChange(*w);
        } else {
            noteChange(*w);
        }
    });
    QObject::connect(w->quiet.get(), &QTimer::timeout, [w] { postFileChanged(*w); });
    watchWhatExists(*w);
    gWatches.push_back(std::move(watch));
    return true;
}

void stopWatchingFiles()
{
    gWatches.clear();
}
