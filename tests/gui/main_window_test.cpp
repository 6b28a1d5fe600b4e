// The main window, its menus, toolbar and status bar, driven through Qt.

#include <QAction>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "app/ui_ids.h"
#include "shell/qt_access.h"
#include "shell/ui.h"
#include "tests/gui/gui_fixture.h"

namespace {

constexpr int kNew = 1;
constexpr int kSave = 3;
constexpr int kQuit = 9;
constexpr int kGrid = 10;
constexpr int kScreenshot = 13;
constexpr int kPen = 16;
constexpr int kSquare = 17;
constexpr int kZoom1 = 19;

// Only the Grid menu icon uses this colour, so any pixel of it in a grabbed menu belongs to that
// icon.
const QColor kGridIconColour(255, 0, 255);

// Tools has two items starting with S, Square before Screenshot, so the letter test can tell the
// first match from a later one.
std::vector<MenuLayout> testMenus()
{
    Image plain = solidIcon({90, 90, 90});
    return {
        {"File", {{kNew, "New", plain}, {kSave, "Save", plain}, {0, "", {}}, {kQuit, "Quit", plain}}},
        {"Tools",
         {{kPen, "Pen", plain},
          {kSquare, "Square", plain},
          {kZoom1, "Zoom*1", plain},
          {0, "", {}},
          {kGrid, "Grid", solidIcon({255, 0, 255})},
          {kScreenshot, "Screenshot", plain}}},
    };
}

// The boolean marks a toggle button: Pen, Zoom*1 and Grid keep a pressed state and New does not,
// as the tests below check. Grid gets a plain icon here, so magenta appears only in the menu.
std::vector<ToolButtonLayout> testToolbar()
{
    Image plain = solidIcon({90, 90, 90});
    return {
        {kNew, false, "New", plain},   {kSave, false, "Save", plain}, {0, false, "", {}},
        {kPen, true, "Pen", plain},    {kZoom1, true, "Zoom*1", plain},
        {kGrid, true, "Grid", plain},
    };
}

class MainWindowTest : public GuiTest {
protected:
    // Every test starts with the window, the menus and a 28 px toolbar exposed, and with the queue
    // drained of their creation events.
    void SetUp() override
    {
        GuiTest::SetUp();
        createWindow();
        ASSERT_TRUE(createMenuBar(testMenus()));
        ASSERT_TRUE(createToolbar(testToolbar(), 28));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(mainWindowWidget(), kWindowWaitMilliseconds));
        takeAllEvents();
    }

    // Opens a menu of the menu bar with a click on its title.
    QMenu* openMenu(const std::string& title)
    {
        QMenu* menu = menuWidget(title);
        QMenuBar* bar = mainWindowWidget()->menuBar();
        // Clicks the centre of the title's rectangle in the bar, then waits for the popup to be
        // exposed before returning it.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
        EXPECT_TRUE(QTest::qWaitForWindowExposed(menu, kWindowWaitMilliseconds));
        return menu;
    }

    // The menu as shown.
    QImage grabMenu(QMenu* menu) { return menu->grab().toImage().convertToFormat(QImage::Format_RGB32); }
};

// Reads pixels without clipping, so the area must lie inside the image. An empty area gives true.
bool allOfColour(const QImage& image, QRect area, QColor colour)
{
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (image.pixelColor(x, y).rgb() != colour.rgb()) {
                return false;
            }
        }
    }
    return true;
}

// The smallest rectangle around the pixels of `colour` inside `area`.
QRect colourBounds(const QImage& image, QRect area, QColor colour)
{
    // Starts as a null rectangle. Uniting a null rectangle with a pixel gives that pixel, so the
    // bounds grow from the first match. If nothing matches, the result stays null.
    QRect bounds;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (image.pixelColor(x, y).rgb() == colour.rgb()) {
                bounds |= QRect(x, y, 1, 1);
            }
        }
    }
    return bounds;
}

TEST_F(MainWindowTest, InsideSizeIsTheMinimumAndTheWindowIsCentred)
{
    QMainWindow* window = mainWindowWidget();
    // The requested 640 x 400 covers the menu bar and the area under it, so the client height plus
    // the bar's height makes 400.
    EXPECT_EQ(window->size(), QSize(640, 400));
    EXPECT_EQ(window->minimumSize(), QSize(640, 400));
    EXPECT_EQ(window->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    EXPECT_GT(menuBarHeight(), 0);
    EXPECT_EQ(clientSize().width, 640);
    EXPECT_EQ(clientSize().height + menuBarHeight(), 400);
    EXPECT_EQ(window->windowState(), Qt::WindowNoState);
    EXPECT_TRUE(window->isVisible());

    QRect screen = window->screen()->geometry();
    QRect frame = window->frameGeometry();
    // The frame is centred on the screen. Integer division rounds an odd leftover down.
    EXPECT_EQ(frame.left(), screen.left() + (screen.width() - frame.width()) / 2);
    EXPECT_EQ(frame.top(), screen.top() + (screen.height() - frame.height()) / 2);

    // The requested size is also the minimum, so a smaller resize is refused.
    window->resize(300, 200);
    EXPECT_EQ(window->size(), QSize(640, 400));
}

TEST_F(MainWindowTest, WindowLargerThanTheScreenIsReducedToIt)
{
    QRect screen = mainWindowWidget()->screen()->geometry();
    // Asking for more than the screen gives a window that fills it exactly, with a minimum no
    // larger than the screen.
    createWindow(screen.width() + 300, screen.height() + 200);
    QMainWindow* window = mainWindowWidget();
    EXPECT_EQ(window->frameGeometry(), screen);
    EXPECT_LE(window->minimumWidth(), screen.width());
    EXPECT_LE(window->minimumHeight(), screen.height());
}

TEST_F(MainWindowTest, WindowIconHoldsEveryGivenSize)
{
    // Blank images are enough, since only the sizes the window icon offers are checked.
    std::vector<Image> icons(4);
    int sizes[] = {16, 24, 32, 48};
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(createImage(icons[i], sizes[i], sizes[i], PixelFormat::Rgba32));
    }
    ASSERT_TRUE(createMainWindow(kMainWindow, "Icons", 400, 300, icons));
    QList<QSize> available = mainWindowWidget()->windowIcon().availableSizes();
    for (int size : sizes) {
        EXPECT_TRUE(available.contains(QSize(size, size))) << size;
    }
    EXPECT_EQ(mainWindowWidget()->windowTitle(), "Icons");
}

TEST_F(MainWindowTest, WindowNotificationsBecomeOurEvents)
{
    QMainWindow* window = mainWindowWidget();
    auto kindsOf = [](const std::vector<Event>& events) {
        std::vector<EventKind> kinds;
        for (const Event& event : events) {
            EXPECT_EQ(event.window, kMainWindow);
            kinds.push_back(event.kind);
        }
        return kinds;
    };

    // A resize posts a single Resize and updates the client size.
    window->resize(700, 450);
    EXPECT_EQ(kindsOf(takeAllEvents()), std::vector<EventKind>{EventKind::Resize});
    EXPECT_EQ(clientSize().width, 700);
    EXPECT_EQ(clientSize().height + menuBarHeight(), 450);

    // The close box only asks: the window stays open.
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(kindsOf(takeAllEvents()), std::vector<EventKind>{EventKind::CloseRequest});

    window->showMinimized();
    takeAllEvents();
    window->showNormal();
    // Restoring from minimized posts a Resize. Whatever minimizing posted was drained and is not
    // checked.
    EXPECT_EQ(kindsOf(takeAllEvents()), std::vector<EventKind>{EventKind::Resize});

    // Activating another window first gives activateMainWindow a real change of activation to
    // report. The dialog's events are drained before the check.
    ASSERT_TRUE(createDialog(kNewMapDialog, "Other", 100, 50));
    showDialog();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialogWindow(), kWindowWaitMilliseconds));
    destroyDialog();
    takeAllEvents();
    activateMainWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window, kWindowWaitMilliseconds));
    EXPECT_EQ(kindsOf(takeAllEvents()), std::vector<EventKind>{EventKind::Activation});
}

TEST_F(MainWindowTest, MenuItemAndToolButtonKeepSeparateStates)
{
    // The menu item and the tool button of one command keep their own states: changing one never
    // changes the other.
    setMenuItemEnabled(kSave, false);
    setToolButtonPressed(kPen, true);
    setMenuItemChecked(kGrid, true);
    setToolButtonEnabled(kZoom1, false);

    EXPECT_FALSE(menuItemEnabled(kSave));
    EXPECT_FALSE(menuItemAction(kSave)->isEnabled());
    EXPECT_TRUE(toolButtonEnabled(kSave));
    EXPECT_TRUE(toolButtonWidget(kSave)->isEnabled());

    EXPECT_TRUE(toolButtonPressed(kPen));
    EXPECT_TRUE(toolButtonWidget(kPen)->isChecked());
    EXPECT_FALSE(menuItemChecked(kPen));

    EXPECT_TRUE(menuItemChecked(kGrid));
    EXPECT_FALSE(toolButtonPressed(kGrid));
    EXPECT_FALSE(toolButtonWidget(kGrid)->isChecked());

    EXPECT_FALSE(toolButtonEnabled(kZoom1));
    EXPECT_TRUE(menuItemEnabled(kZoom1));

    // A push button has no pressed state to set.
    setToolButtonPressed(kNew, true);
    EXPECT_FALSE(toolButtonPressed(kNew));
    // States set from code post nothing.
    EXPECT_TRUE(takeAllEvents().empty());
    // Unknown commands have neither item nor button.
    EXPECT_FALSE(menuItemEnabled(99));
    EXPECT_FALSE(toolButtonEnabled(99));
}

TEST_F(MainWindowTest, ToolButtonsPostCommandsAndTogglesFlip)
{
    // Each click posts the command, including the one that releases the toggle, so Pen appears
    // twice.
    QTest::mouseClick(toolButtonWidget(kPen), Qt::LeftButton);
    EXPECT_TRUE(toolButtonPressed(kPen));
    QTest::mouseClick(toolButtonWidget(kPen), Qt::LeftButton);
    EXPECT_FALSE(toolButtonPressed(kPen));
    QTest::mouseClick(toolButtonWidget(kNew), Qt::LeftButton);
    EXPECT_FALSE(toolButtonPressed(kNew));
    EXPECT_EQ(commandIds(takeAllEvents()), (std::vector<int>{kPen, kPen, kNew}));

    setToolButtonEnabled(kSave, false);
    QTest::mouseClick(toolButtonWidget(kSave), Qt::LeftButton);
    EXPECT_TRUE(takeAllEvents().empty());

    // The tooltip is the button's label.
    EXPECT_EQ(toolButtonWidget(kZoom1)->toolTip(), "Zoom*1");
    EXPECT_TRUE(toolButtonWidget(kZoom1)->autoRaise());
}

TEST_F(MainWindowTest, MenuItemsPostCommandsOnlyWhenEnabled)
{
    setMenuItemEnabled(kSave, false);
    QMenu* menu = openMenu("File");
    // A click on a disabled item posts nothing and leaves the menu open for the Quit click.
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menuItemAction(kSave)).center());
    EXPECT_TRUE(takeAllEvents().empty());
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menuItemAction(kQuit)).center());
    EXPECT_EQ(commandIds(takeAllEvents()), std::vector<int>{kQuit});
    // Choosing an enabled item closes the menu.
    EXPECT_FALSE(menu->isVisible());
}

TEST_F(MainWindowTest, TypedLetterChoosesTheFirstItemStartingWithIt)
{
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int disabled;  // 0: none
        std::vector<int> posted;
    };
    // S chooses Square with or without Shift. When Square is disabled, the letter chooses nothing
    // rather than falling through to Screenshot. A letter that starts no item posts nothing.
    const Case cases[] = {
        {Qt::Key_S, Qt::NoModifier, 0, {kSquare}},
        {Qt::Key_S, Qt::ShiftModifier, 0, {kSquare}},
        {Qt::Key_G, Qt::NoModifier, 0, {kGrid}},
        {Qt::Key_Z, Qt::NoModifier, 0, {kZoom1}},
        // The first match is disabled: nothing is chosen, not a later match.
        {Qt::Key_S, Qt::NoModifier, kSquare, {}},
        {Qt::Key_X, Qt::NoModifier, 0, {}},
    };
    for (const Case& c : cases) {
        // Re-enables Square in every case except the one that disables it, since the state carries
        // over between cases.
        setMenuItemEnabled(kSquare, c.disabled != kSquare);
        QMenu* menu = openMenu("Tools");
        QTest::keyClick(menu, c.key, c.modifiers);
        EXPECT_EQ(commandIds(takeAllEvents()), c.posted) << QKeySequence(c.key).toString().toStdString();
        // The menu stays open only when nothing was chosen.
        EXPECT_EQ(menu->isVisible(), c.posted.empty());
        // Closing the menu and clearing the bar's active item lets the next case's click open
        // Tools afresh.
        menu->close();
        mainWindowWidget()->menuBar()->setActiveAction(nullptr);
        takeAllEvents();
    }
}

TEST_F(MainWindowTest, CheckedItemShowsATickInsteadOfItsIcon)
{
    QMenu* menu = openMenu("Tools");
    QRect item = menu->actionGeometry(menuItemAction(kGrid));
    QImage shown = grabMenu(menu);
    ASSERT_TRUE(containsColour(shown, item, kGridIconColour));
    QRect icon = colourBounds(shown, item, kGridIconColour);
    // The icon is drawn at 16 x 16. Its rectangle is kept so the tick can be looked for in the
    // same place.
    EXPECT_EQ(icon.size(), QSize(16, 16));

    setMenuItemChecked(kGrid, true);
    shown = grabMenu(menu);
    EXPECT_FALSE(containsColour(shown, item, kGridIconColour));
    // The tick is drawn in the palette's text colour, in the icon's place.
    EXPECT_TRUE(containsColour(shown, icon, menu->palette().color(QPalette::Text)));

    setMenuItemChecked(kGrid, false);
    shown = grabMenu(menu);
    EXPECT_TRUE(containsColour(shown, icon, kGridIconColour));

    // A disabled item shows its icon greyed.
    setMenuItemEnabled(kGrid, false);
    shown = grabMenu(menu);
    // Disabling the item greys its icon, so the pure magenta no longer appears.
    EXPECT_FALSE(containsColour(shown, item, kGridIconColour));
}

TEST_F(MainWindowTest, SeparatorsStartPastTheIconColumn)
{
    QMenu* menu = openMenu("Tools");
    QImage shown = grabMenu(menu);
    QRect icon = colourBounds(shown, menu->actionGeometry(menuItemAction(kGrid)), kGridIconColour);
    ASSERT_FALSE(icon.isEmpty());
    for (QAction* action : menu->actions()) {
        if (!action->isSeparator()) {
            continue;
        }
        QRect separator = menu->actionGeometry(action);
        // The background is sampled on the separator's top row, at the icon column's left edge.
        QColor background = shown.pixelColor(icon.left(), separator.top());
        QRect iconColumn(icon.left(), separator.top(), icon.width(), separator.height());
        // A 20 px strip starting 8 px past the icon's right edge must hold at least one separator
        // pixel that differs from the background.
        QRect textColumn(icon.right() + 8, separator.top(), 20, separator.height());
        EXPECT_TRUE(allOfColour(shown, iconColumn, background));
        EXPECT_FALSE(allOfColour(shown, textColumn, background));
    }
}

TEST_F(MainWindowTest, ToolbarAndStatusBarSpanTheClientArea)
{
    createStatusBar();
    ASSERT_TRUE(statusBarExists());
    QWidget* toolbar = toolButtonWidget(kNew)->parentWidget();
    QWidget* statusBar = statusLabelWidget()->parentWidget();
    // Checked at the starting size and again after a resize, so both bars must follow the client
    // area.
    for (QSize inside : {QSize(640, 400), QSize(760, 560)}) {
        mainWindowWidget()->resize(inside);
        takeAllEvents();
        WindowSize client = clientSize();
        EXPECT_EQ(toolbar->geometry().topLeft(), QPoint(0, 0));
        EXPECT_EQ(toolbar->width(), client.width);
        EXPECT_EQ(toolbar->height(), 28);
        // bottom() is inclusive, so a bar that ends on the last client row has a bottom of height
        // - 1.
        EXPECT_EQ(statusBar->geometry().bottom(), client.height - 1);
        EXPECT_EQ(statusBar->geometry().left(), 0);
        EXPECT_EQ(statusBar->width(), client.width);
        EXPECT_GE(statusBar->height(), 18);
    }

    // The byte 0xE9 shows as é, so the text is read as single-byte Windows-1252.
    setStatusText("Village\xE9(3, 4)");
    EXPECT_EQ(statusLabelWidget()->text(), QString::fromUtf8("Village\u00E9(3, 4)"));
    EXPECT_EQ(statusLabelWidget()->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);

    // Creating the bar again gives an empty label.
    createStatusBar();
    EXPECT_EQ(statusLabelWidget()->text(), "");
    destroyStatusBar();
    EXPECT_FALSE(statusBarExists());
    // With no status bar present, setting text does not create one.
    setStatusText("nowhere");
    EXPECT_EQ(statusLabelWidget(), nullptr);
}

}  // namespace
