#pragma once
// State shared by the Qt implementation files of gui.h. Only shell/qt_*.cpp
// include it.

#include <QFont>
#include <QIcon>
#include <QImage>
#include <QString>

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "platform/image.h"
#include "shell/event_queue.h"
#include "shell/gui.h"
#include "shell/ui.h"

class QAction;
class QApplication;
class QDialog;
class QLabel;
class QMainWindow;
class QMenu;
class QMenuBar;
class QProgressBar;
class QScrollArea;
class QStatusBar;
class QStyle;
class QToolBar;
class QWidget;

// The menu item and the toolbar button of one command, each with its own state.
struct CommandControls {
    QAction* menuAction = nullptr;
    QAction* toolAction = nullptr;
    QIcon menuIcon;        // shown while the item is not checked
    bool menuChecked = false;
};

struct ScrollerControls {
    QScrollArea* area = nullptr;
    QWidget* canvas = nullptr;  // owned by `area`
    CanvasId canvasId = 0;
};

struct GuiState {
    int argc = 0;
    QApplication* app = nullptr;
    QMainWindow* mainWindow = nullptr;
    WindowId mainWindowId = 0;  // as the application named it
    QWidget* clientArea = nullptr;  // central widget below the menu bar
    QMenuBar* menuBar = nullptr;
    QStyle* menuStyle = nullptr;  // shared by the menus, outlives them
    QToolBar* toolbar = nullptr;
    int toolbarHeight = 0;
    QStatusBar* statusBar = nullptr;
    QLabel* statusLabel = nullptr;
    std::map<int, CommandControls> commands;
    std::map<std::string, QMenu*> menus;  // by title (Windows-1252)
    std::map<ScrollerId, ScrollerControls> scrollers;
    QDialog* dialog = nullptr;
    WindowId dialogId = 0;
    std::map<WidgetId, QWidget*> dialogWidgets;
    std::optional<QFont> defaultFont;
    QProgressBar* workProgressBar = nullptr;  // in the status bar while long work shows progress
};

extern GuiState gGui;

// Windows-1252 bytes as a Qt string.
QString qtText(const std::string& cp1252);

// A QImage that reads `image`'s pixels in place; null when the image's sizes
// do not agree with its buffer. Only const access keeps it from copying.
QImage wrapImage(const Image& image);

// Lets the window system frame a window just shown, so that its outer size
// is known; gives up after a short while (no window manager, no frame).
void waitForFrame(QWidget* window);

// Gives `widget` the default widget font, when one has been set.
void applyDefaultFont(QWidget* widget);

// The window that a message box or a file dialog belongs to: the open modal
// window, otherwise the main window.
QWidget* dialogOwner();

void postWidgetEvent(WindowId window, WidgetId widget, WidgetEventType type);

// Implementations installed as the UI backend.
MessageAnswer showMessageBox(const std::string& title, const std::string& text, MessageButtons buttons);
std::string showOpenFileDialog(const std::string& title, const std::string& defaultPath,
                               const std::string& filter);
std::string showSaveFileDialog(const std::string& title, const std::string& defaultPath,
                               const std::string& filter);
void presentCanvasOnWidget(CanvasId canvas, const Image& image, Rect area, Rect changed);
Rect visibleAreaOfCanvasWidget(CanvasId canvas);
void showStatusText(const std::string& text);
void beginWorkOnWidgets();
void showWorkOnWidgets(std::int64_t done, std::int64_t total);
void endWorkOnWidgets();

// Gives SIGTERM, SIGINT and SIGHUP their default actions back; used by shutDownGui.
void stopWatchingEndingSignals();

// Release every widget of one kind; used by shutDownGui.
void destroyAllScrollers();
void destroyMainWindowWidgets();
