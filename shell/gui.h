#pragma once
// The toolkit services of the application shell: the main window with its
// menu bar and toolbar, the document view's status bar, scroll areas and
// canvases, the widgets of a child dialog, and the event pump that turns the
// toolkit's events into our queue (event_queue.h). No toolkit type appears
// here; the implementation is the only code that includes Qt.
//
// Texts are Windows-1252 bytes. Widget positions are in pixels of the main
// window's client area: the area below the menu bar. Windows, widgets,
// scrollers and canvases are named by the caller when it creates them; events
// carry those names back (event_queue.h).

#include <string>
#include <vector>

#include "platform/image.h"
#include "shell/event_queue.h"
#include "shell/ui.h"

struct MenuItemLayout {
    int commandId = 0;  // 0: a separator
    std::string label;
    Image icon;         // 16 x 16
};

struct MenuLayout {
    std::string title;
    std::vector<MenuItemLayout> items;
};

struct ToolButtonLayout {
    int commandId = 0;  // 0: a separator
    bool toggle = false;
    std::string tooltip;
    Image icon;
};

struct WindowSize {
    int width = 0;
    int height = 0;
};

using ScrollerId = int;

// Starts the toolkit and installs the UI backend of ui.h; nothing when it
// runs already. When the toolkit cannot open the display, prints one line
// naming it on standard error and ends the process with exit code 1 (the
// toolkit gives no way back), so a return means the toolkit runs.
void initGui(int& argc, char** argv);
// Releases every window and widget and stops the toolkit.
void shutDownGui();

// Creates and shows the main window, whose events carry `id`: its inside
// (menu bar included) is insideWidth x insideHeight, which is also its minimum
// size; centred on the screen (reduced to the screen when larger); icons in
// several sizes.
bool createMainWindow(WindowId id, const std::string& title, int insideWidth, int insideHeight,
                      const std::vector<Image>& appIcons);
// Default font for widgets created from now on; false when it cannot be had.
bool setDefaultWidgetFont(const std::string& face, int points);
bool createMenuBar(const std::vector<MenuLayout>& menus);
// The toolbar across the top of the client area, `height` pixels high.
bool createToolbar(const std::vector<ToolButtonLayout>& buttons, int height);

// A key combination of the main window in the usual notation: modifiers and
// a key joined by '+' ("Ctrl+Shift+Z").
struct KeyShortcut {
    std::string keys;
    int id = 0;
};

// From now on each combination, pressed while the main window is the active
// window (whichever of its widgets has the focus; not while one of its
// dialogs or message boxes is open, nor while it is disabled), is reported as
// a Shortcut event of the main window carrying the combination's id.
// Replaces the combinations given before.
bool createKeyShortcuts(const std::vector<KeyShortcut>& shortcuts);

// Per command, the menu item and the toolbar button have separate states.
void setMenuItemEnabled(int commandId, bool enabled);
void setMenuItemChecked(int commandId, bool checked);
void setToolButtonEnabled(int commandId, bool enabled);
void setToolButtonPressed(int commandId, bool pressed);

WindowSize clientSize();
int menuBarHeight();
void setMainWindowEnabled(bool enabled);
void activateMainWindow();

// The document view's widgets. The status bar sits at the bottom of the client
// area, full width; its text is set through setStatusText (ui.h).
void createStatusBar();
void destroyStatusBar();

// A scroll area with a thin sunken border, a 1-pixel scroll step, holding one
// canvas of canvasWidth x canvasHeight (white when created), whose pointer
// events come as Widget events of the main window with `canvas` as the
// widget. The wheel scrolls it, but not with Control held: such a turn is
// only reported. With `centre`, the canvas is centred on each axis where it is
// smaller than the visible area; otherwise it sits at the top-left. Created
// at (x, y) with size 0 x 0.
void createScroller(ScrollerId scroller, CanvasId canvas, int x, int y, int canvasWidth,
                    int canvasHeight, bool centre);
void placeScroller(ScrollerId scroller, Rect geometry);
// Pixels that one notch of the mouse wheel scrolls (sideways with Shift); 0
// leaves the toolkit's own step. The arrows keep the 1-pixel step.
void setScrollerWheelStep(ScrollerId scroller, int pixelsPerNotch);
// Scrolls the least that shows `area` of the scroller's canvas whole; nothing
// when it is in view already.
void revealCanvasArea(ScrollerId scroller, Rect area);
// Where the canvas's top-left corner lies in the scroller's visible area:
// negative once scrolled, positive where a smaller canvas is centred.
struct PixelPoint {
    int x = 0;
    int y = 0;
};
PixelPoint canvasOrigin(ScrollerId scroller);
// Scrolls so that the canvas's top-left corner lies at `origin` in the
// visible area, as near as the scroll range allows.
void scrollCanvasOrigin(ScrollerId scroller, PixelPoint origin);
// Resizes the scroll area's inner area and its canvas.
void resizeCanvas(CanvasId canvas, int width, int height);
void destroyScroller(ScrollerId scroller);

// A child dialog owned by the main window, centred on it, with a fixed client
// size and a title bar without buttons; Enter, Escape and the close box do
// nothing. Its widgets report Widget events of window `id`, each under the id
// it was added with.
bool createDialog(WindowId id, const std::string& title, int clientWidth, int clientHeight);
void destroyDialog();
void addDialogFrame(Rect geometry, const std::string& caption);
void addDialogLabel(Rect geometry, const std::string& text);
void addDialogTextField(WidgetId id, Rect geometry);
// A spin box whose value is always inside [minimum, maximum]: typed text
// counts only when it is a whole decimal number inside the range.
void addDialogSpinBox(WidgetId id, Rect geometry, int minimum, int maximum, int value);
void addDialogButton(WidgetId id, Rect geometry, const std::string& label);
void showDialog();
void setDialogWidgetEnabled(WidgetId id, bool enabled);
std::string dialogText(WidgetId id);
int dialogSpinValue(WidgetId id);

// The run ended from outside: SIGTERM, SIGINT and SIGHUP (those not ignored
// when the editor started) call `handler` with the signal's number from the
// toolkit's event processing, also while a modal dialog runs its own loop.
// shutDownGui puts the signals' default actions back.
bool watchEndingSignals(void (*handler)(int signal));
// Ends the process by `signal`'s default action, so its exit status shows it.
[[noreturn]] void endBySignal(int signal);

// Watches the file at `path` as other programs write it: in place, through a
// temporary file renamed over it, deleted and made again, or slowly in
// several pieces. Once it has not changed for `quietMilliseconds` after a
// change, one FileChanged event of `window` carrying `watchId` is posted.
// Nothing runs while the file does not change.
bool watchFile(WindowId window, int watchId, const std::string& path, int quietMilliseconds);
void stopWatchingFiles();

// Handles the toolkit's pending events without waiting, posting ours.
void pumpToolkitEvents();
// Waits until the toolkit has something, then handles it.
void waitForToolkitEvents();
void sleepMilliseconds(int milliseconds);
