// The toolkit's start and end with the display errors, the default widget
// font, the event pump and the UI backend's table, on Qt Widgets.

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QMainWindow>
#include <QStyle>
#include <QStyleFactory>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <utility>
#include <vector>

#include "shell/gui.h"
#include "shell/qt_gui_state.h"
#include "shell/sound.h"
#include "platform/text.h"

GuiState gGui;

namespace {

// Folders where a font face missing from the system may be found as
// "<face in lower case>.ttf" (the free faces shipped for Windows programs).
const char* const kExtraFontFolders[] = {
    "/usr/share/wine/fonts",
    "/usr/share/fonts/truetype/wine",
};

// Used when the requested face cannot be had: a narrow face keeps short labels
// sized for it from being cut off.
const char* const kFallbackFaces[] = {"DejaVu Sans Condensed", "Nimbus Sans Narrow"};

// The toolkit's messages while it starts, shown once it has started.
std::vector<QString> gHeldMessages;

// The display the toolkit tries to open, as the user would name it.
std::string displayDescription()
{
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    const bool wayland = platform != nullptr && std::string(platform).rfind("wayland", 0) == 0;
    const char* variable = wayland ? "WAYLAND_DISPLAY" : "DISPLAY";
    const char* name = std::getenv(variable);
    if (name == nullptr || *name == '\0') {
        return std::string("(") + variable + " is not set)";
    }
    return std::string("\"") + name + "\"";
}

// While the toolkit starts, its messages are held back. It ends with a fatal
// message when it cannot open the display; that becomes one line that says
// so and exit code 1, instead of the toolkit's abort.
void holdStartMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "tessellor: cannot open display %s\n", displayDescription().c_str());
        std::fflush(stderr);
        std::_Exit(1);
    }
    gHeldMessages.push_back(qFormatLogMessage(type, context, message));
}

void beep()
{
    QApplication::beep();
}

const UiBackend kQtBackend = {
    showMessageBox, showOpenFileDialog, showSaveFileDialog,
    showStatusText, presentCanvasOnWidget, visibleAreaOfCanvasWidget, beep, playDingSound,
    beginWorkOnWidgets, showWorkOnWidgets, endWorkOnWidgets,
};

bool faceInstalled(const QString& face)
{
    return QFontDatabase::families().contains(face, Qt::CaseInsensitive);
}

// Makes `face` available, loading it from a known folder when the system
// does not list it.
bool loadFace(const QString& face)
{
    if (faceInstalled(face)) {
        return true;
    }
    for (const char* folder : kExtraFontFolders) {
        QString path = QDir(folder).filePath(face.toLower() + ".ttf");
        if (QFileInfo::exists(path) && QFontDatabase::addApplicationFont(path) >= 0 &&
            faceInstalled(face)) {
            return true;
        }
    }
    return false;
}

QFont makeFont(const QString& face, int points)
{
    QFont font(face, points, QFont::Normal, false);
    font.setStyleStrategy(QFont::PreferQuality);
    return font;
}

}  // namespace

QWidget* dialogOwner()
{
    if (QWidget* modal = QApplication::activeModalWidget()) {
        return modal;
    }
    return gGui.mainWindow;
}

QString qtText(const std::string& cp1252)
{
    return QString::fromStdString(cp1252ToUtf8(cp1252));
}

QImage wrapImage(const Image& image)
{
    if (isEmpty(image) || image.width <= 0 || image.height <= 0) {
        return QImage();
    }
    std::size_t rowBytes = static_cast<std::size_t>(image.width) * bytesPerPixel(image.format);
    if (image.stride < rowBytes ||
        image.pixels.size() < image.stride * static_cast<std::size_t>(image.height)) {
        return QImage();
    }
    QImage::Format format = hasAlpha(image) ? QImage::Format_RGBA8888 : QImage::Format_RGB888;
    const uchar* bits = image.pixels.data();
    return QImage(bits, image.width, image.height, static_cast<qsizetype>(image.stride), format);
}

void applyDefaultFont(QWidget* widget)
{
    if (gGui.defaultFont) {
        widget->setFont(*gGui.defaultFont);
    }
}

void postWidgetEvent(WindowId window, WidgetId widget, WidgetEventType type)
{
    Event event;
    event.kind = EventKind::Widget;
    event.window = window;
    event.widget = widget;
    event.widgetEvent = type;
    postEvent(event);
}

void initGui(int& argc, char** argv)
{
    if (gGui.app != nullptr) {
        return;
    }
    // QApplication keeps a reference to the count for its whole life.
    gGui.argc = argc;
    gHeldMessages.clear();
    QtMessageHandler previous = qInstallMessageHandler(holdStartMessage);
    gGui.app = new QApplication(gGui.argc, argv);
    qInstallMessageHandler(previous);
    for (const QString& message : std::exchange(gHeldMessages, {})) {
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    }
    argc = gGui.argc;
    if (QStyle* style = QStyleFactory::create("Fusion")) {
        QApplication::setStyle(style);
    }
    QApplication::setQuitOnLastWindowClosed(false);
    installUiBackend(&kQtBackend);
}

void shutDownGui()
{
    if (gGui.app == nullptr) {
        return;
    }
    installUiBackend(nullptr);
    stopWatchingEndingSignals();
    stopWatchingFiles();
    destroyDialog();
    destroyAllScrollers();
    destroyMainWindowWidgets();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete gGui.menuStyle;
    delete gGui.app;
    gGui = GuiState{};
}

bool setDefaultWidgetFont(const std::string& face, int points)
{
    if (gGui.app == nullptr || points <= 0) {
        return false;
    }
    QString family = qtText(face);
    if (loadFace(family)) {
        gGui.defaultFont = makeFont(family, points);
        return true;
    }
    for (const char* fallback : kFallbackFaces) {
        if (faceInstalled(fallback)) {
            gGui.defaultFont = makeFont(fallback, points);
            break;
        }
    }
    return false;
}

void pumpToolkitEvents()
{
    if (gGui.app == nullptr) {
        return;
    }
    QCoreApplication::processEvents();
    // Deferred deletes are carried out only by a running event loop, never by
    // polling alone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void waitForToolkitEvents()
{
    if (gGui.app == nullptr) {
        return;
    }
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void sleepMilliseconds(int milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
