// The main window with its menu bar, toolbar and status bar, on Qt Widgets.

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QStyleOptionMenuItem>
#include <QThread>
#include <QToolBar>

#include <algorithm>

#include "shell/gui.h"
#include "shell/qt_gui_state.h"

namespace {

// Used in three places: the tick pixmap's edge, the toolbar's icon size, and the smallest icon
// column that separators are indented past.
constexpr int kMenuIconSize = 16;
// Lower bound for the status bar's fixed height when its size hint comes out smaller.
constexpr int kMinStatusBarHeight = 18;

// Every window-level event is posted for the main window, under the id the application gave it.
void postWindowEvent(EventKind kind)
{
    Event event;
    event.kind = kind;
    event.window = gGui.mainWindowId;
    postEvent(event);
}

// Our labels carry no mnemonics: a '&' is a character to show.
QString escapeMnemonics(const std::string& cp1252)
{
    // Qt would read a single '&' as a mnemonic marker, so it is doubled to show a literal one:
    // "Save & Close" becomes "Save && Close". LetterMenu undoes this before it matches typed
    // letters.
    return qtText(cp1252).replace('&', "&&");
}

QIcon iconFromImage(const Image& image)
{
    // An image whose sizes disagree with its buffer wraps to a null QImage, and then the item gets
    // an empty icon.
    QImage wrapped = wrapImage(image);
    return wrapped.isNull() ? QIcon() : QIcon(QPixmap::fromImage(wrapped));
}

// Fusion draws no check mark on a checked item that has an icon, so a checked
// item shows this tick in its icon column instead of its icon.
QIcon tickIcon()
{
    QPixmap pixmap(kMenuIconSize, kMenuIconSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing, false);
    // The tick takes the palette's text colour at a width of 2, so it matches the item texts.
    painter.setPen(QPen(QApplication::palette().color(QPalette::Text), 2));
    // The stroke goes down from (3,8) to (6,11), then up to (12,4), inside the 16-pixel square.
    const QPoint points[] = {{3, 8}, {6, 11}, {12, 4}};
    painter.drawPolyline(points, 3);
    painter.end();
    return QIcon(pixmap);
}

// Draws menu separators from where the item texts begin, past the icon
// column, as image menus do.
class MenuStyle : public QProxyStyle {
public:
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (element == CE_MenuItem && item != nullptr &&
            item->menuItemType == QStyleOptionMenuItem::Separator) {
            // The style option is copied so that only this drawing sees the narrowed rectangle.
            QStyleOptionMenuItem indented = *item;
            // The indent is the icon column plus a margin. With rect.left() 0 and maxIconWidth 0,
            // the separator starts at 0 + 16 + 6 = 22; with a 20-pixel icon column it starts at
            // 26.
            indented.rect.setLeft(item->rect.left() + std::max(item->maxIconWidth, kMenuIconSize) +
                                  kSeparatorIndentMargin);
            QProxyStyle::drawControl(element, &indented, painter, widget);
            return;
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }

private:
    static constexpr int kSeparatorIndentMargin = 6;
};

// Places the toolbar across the top of the client area and the status bar
// across its bottom.
void placeClientChildren()
{
    // This runs from ClientArea's resize and from the toolbar and status bar builders. It does
    // nothing until a client area exists.
    if (gGui.clientArea == nullptr) {
        return;
    }
    QSize size = gGui.clientArea->size();
    if (gGui.toolbar != nullptr) {
        // The toolbar takes the height given to createToolbar, not its own size hint.
        gGui.toolbar->setGeometry(0, 0, size.width(), gGui.toolbarHeight);
    }
    if (gGui.statusBar != nullptr) {
        int height = gGui.statusBar->height();
        // The status bar keeps the fixed height set in createStatusBar. With a 600-pixel client
        // area and a 22-pixel bar, it sits at y 578.
        gGui.statusBar->setGeometry(0, size.height() - height, size.width(), height);
    }
}

class MainWindow : public QMainWindow {
protected:
    bool event(QEvent* event) override
    {
        // Activation is posted on every activation, and the event still goes on to default
        // handling.
        if (event->type() == QEvent::WindowActivate) {
            postWindowEvent(EventKind::Activation);
        }
        return QMainWindow::event(event);
    }

    void resizeEvent(QResizeEvent* event) override
    {
        QMainWindow::resizeEvent(event);
        // No Resize is posted while the window is minimised; changeEvent posts one when the window
        // is restored.
        if (!isMinimized()) {
            postWindowEvent(EventKind::Resize);
        }
    }

    // Restoring a minimised window keeps its size, so no resize comes by itself.
    void changeEvent(QEvent* event) override
    {
        QMainWindow::changeEvent(event);
        if (event->type() == QEvent::WindowStateChange) {
            auto* change = static_cast<QWindowStateChangeEvent*>(event);
            // This fires only on leaving the minimised state.
            if ((change->oldState() & Qt::WindowMinimized) && !isMinimized()) {
                postWindowEvent(EventKind::Resize);
            }
        }
    }

    // The window stays open until the toolkit is shut down.
    void closeEvent(QCloseEvent* event) override
    {
        // The close is refused here. The application receives CloseRequest and decides what
        // happens.
        event->ignore();
        postWindowEvent(EventKind::CloseRequest);
    }
};

class ClientArea : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        // The base handler resizes first, then the toolbar and status bar are laid out to the new
        // size.
        placeClientChildren();
    }
};

// Typing a character while the menu is open chooses the first item whose
// text begins with it, ignoring case.
class LetterMenu : public QMenu {
public:
    using QMenu::QMenu;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        QString typed = event->text();
        // Only Shift and keypad modifiers count as plain, so Ctrl or Alt combinations go to
        // QMenu's own handling.
        bool plain = (event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) == 0;
        if (plain && typed.size() == 1 && typed[0].isPrint() && !typed[0].isSpace()) {
            if (QAction* action = firstItemStartingWith(typed)) {
                // A match that is disabled still consumes the key, so nothing is chosen and QMenu
                // never sees the key.
                if (action->isEnabled()) {
                    // Choosing through Return closes the whole menu chain.
                    setActiveAction(action);
                    // A synthetic Return goes to QMenu's handler, which triggers the action just
                    // made active.
                    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                    QMenu::keyPressEvent(&enter);
                }
                return;
            }
        }
        QMenu::keyPressEvent(event);
    }

private:
    QAction* firstItemStartingWith(const QString& typed) const
    {
        const QList<QAction*> items = actions();
        for (QAction* action : items) {
            // The '&' doubled by escapeMnemonics is undone, so typing '&' matches a label that
            // begins with it.
            QString text = action->text().replace("&&", "&");
            // Matches are taken in menu order; separators and hidden items are skipped.
            if (!action->isSeparator() && action->isVisible() &&
                text.startsWith(typed, Qt::CaseInsensitive)) {
                return action;
            }
        }
        return nullptr;
    }
};

CommandControls* findCommand(int commandId)
{
    auto found = gGui.commands.find(commandId);
    // The pointer stays valid until that map entry is erased, because std::map does not move its
    // nodes.
    return found == gGui.commands.end() ? nullptr : &found->second;
}

// Forgets the menu actions (deleted with their menus) and drops commands left
// with neither a menu item nor a toolbar button.
void forgetMenuActions()
{
    for (auto it = gGui.commands.begin(); it != gGui.commands.end();) {
        it->second.menuAction = nullptr;
        it->second.menuChecked = false;
        // erase returns the following iterator, which keeps the loop valid while entries are
        // removed.
        it = it->second.toolAction == nullptr ? gGui.commands.erase(it) : std::next(it);
    }
    // Titles are recorded again by createMenuBar.
    gGui.menus.clear();
}

void forgetToolActions()
{
    for (auto it = gGui.commands.begin(); it != gGui.commands.end();) {
        it->second.toolAction = nullptr;
        // This mirrors forgetMenuActions for the toolbar side. An entry survives only while its
        // menu item still exists.
        it = it->second.menuAction == nullptr ? gGui.commands.erase(it) : std::next(it);
    }
}

// Centres the window's outer frame on its screen, reducing it to the screen
// where it is larger.
void centreOnScreen(QMainWindow* window, QSize inside)
{
    QRect screen = window->screen()->geometry();
    // The frame is the difference between the outer and inner sizes. It is zero until the window
    // manager frames the window, which is why createMainWindow centres again after waitForFrame.
    QSize frame = window->frameGeometry().size() - window->geometry().size();
    // On a 1920x1080 screen, an 800x600 inside with a 2x30 frame gives an outer size of 802x630.
    // That is unreduced, so the window moves to (559, 225). A 2000x1200 inside is bounded to
    // 1920x1080 and reduced to 1918x1050.
    QSize outer = (inside + frame).boundedTo(screen.size());
    QSize reduced = outer - frame;
    if (reduced != inside) {
        // The minimum is lowered first: createMainWindow set it to the requested size, and that
        // would block the resize.
        window->setMinimumSize(reduced);
        window->resize(reduced);
    }
    window->move(screen.x() + (screen.width() - outer.width()) / 2,
                 screen.y() + (screen.height() - outer.height()) / 2);
}

}  // namespace

void waitForFrame(QWidget* window)
{
    constexpr int kFrameWaitMilliseconds = 300;
    QElapsedTimer waited;
    waited.start();
    QCoreApplication::processEvents();
    // This polls every 5 ms, processing events, until a frame appears or 300 ms pass.
    while (window->frameGeometry() == window->geometry() && waited.elapsed() < kFrameWaitMilliseconds) {
        QThread::msleep(5);
        QCoreApplication::processEvents();
    }
}

void destroyMainWindowWidgets()
{
    // Deleting the window deletes its child widgets with it: the client area, menus, toolbar,
    // status bar and their actions. So every pointer into them is cleared below.
    delete gGui.mainWindow;
    gGui.mainWindow = nullptr;
    gGui.clientArea = nullptr;
    gGui.menuBar = nullptr;
    gGui.toolbar = nullptr;
    gGui.statusBar = nullptr;
    gGui.statusLabel = nullptr;
    gGui.commands.clear();
    gGui.menus.clear();
}

bool createMainWindow(WindowId id, const std::string& title, int insideWidth, int insideHeight,
                      const std::vector<Image>& appIcons)
{
    // The call is refused without a running toolkit or with a non-positive inside size.
    if (gGui.app == nullptr || insideWidth <= 0 || insideHeight <= 0) {
        return false;
    }
    // Any earlier window goes first, together with the dialog and scrollers recorded against it.
    destroyDialog();
    destroyAllScrollers();
    destroyMainWindowWidgets();

    auto* window = new MainWindow;
    window->setWindowTitle(qtText(title));
    QIcon icon;
    for (const Image& image : appIcons) {
        QImage wrapped = wrapImage(image);
        // Images that cannot be wrapped are skipped; an empty list leaves an empty icon.
        if (!wrapped.isNull()) {
            icon.addPixmap(QPixmap::fromImage(wrapped));
        }
    }
    window->setWindowIcon(icon);
    gGui.clientArea = new ClientArea(window);
    window->setCentralWidget(gGui.clientArea);
    gGui.mainWindow = window;
    gGui.mainWindowId = id;

    QSize inside(insideWidth, insideHeight);
    // The window cannot be made smaller than the requested inside size, unless centreOnScreen
    // reduces it to fit the screen.
    window->setMinimumSize(inside);
    window->resize(inside);
    // The first centring works with a frame that is probably still zero. After the window is shown
    // and framed, it is centred again with its real frame, at its possibly reduced size.
    centreOnScreen(window, inside);
    window->showNormal();
    waitForFrame(window);
    centreOnScreen(window, window->size());
    return true;
}

bool createMenuBar(const std::vector<MenuLayout>& menus)
{
    if (gGui.mainWindow == nullptr) {
        return false;
    }
    // The old command pointers are dropped before setMenuBar deletes the menus that own them.
    forgetMenuActions();
    // One MenuStyle is made and kept in gGui, shared by every menu bar built here. shutDownGui
    // deletes it.
    if (gGui.menuStyle == nullptr) {
        gGui.menuStyle = new MenuStyle;
    }
    gGui.menuBar = new QMenuBar(gGui.mainWindow);
    gGui.mainWindow->setMenuBar(gGui.menuBar);  // deletes any earlier one
    for (const MenuLayout& menuTable : menus) {
        auto* menu = new LetterMenu(escapeMnemonics(menuTable.title), gGui.menuBar);
        menu->setStyle(gGui.menuStyle);
        gGui.menuBar->addMenu(menu);
        // Menus are recorded by title. With duplicate titles both menus are shown, but only the
        // last is recorded.
        gGui.menus[menuTable.title] = menu;
        for (const MenuItemLayout& item : menuTable.items) {
            // A command id of 0 stands for a separator, in menus and in the toolbar alike.
            if (item.commandId == 0) {
                menu->addSeparator();
                continue;
            }
            QIcon icon = iconFromImage(item.icon);
            QAction* action = menu->addAction(icon, escapeMnemonics(item.label));
            int commandId = item.commandId;
            QObject::connect(action, &QAction::triggered,
                             [commandId] { postCommand(gGui.mainWindowId, commandId); });
            // operator[] reuses an entry that a toolbar button may already hold, leaving
            // toolAction alone. When a command id repeats, the later item takes over the record.
            CommandControls& controls = gGui.commands[commandId];
            controls.menuAction = action;
            controls.menuIcon = icon;
            controls.menuChecked = false;
        }
    }
    // Running the layout now settles the menu bar's geometry, which menuBarHeight and clientSize
    // read, without waiting for an event pass.
    gGui.mainWindow->layout()->activate();
    return true;
}

bool createToolbar(const std::vector<ToolButtonLayout>& buttons, int height)
{
    if (gGui.clientArea == nullptr) {
        return false;
    }
    gGui.toolbarHeight = height;
    // Deleting the toolbar deletes the actions parented to it, so their pointers are forgotten
    // next.
    delete gGui.toolbar;
    forgetToolActions();
    auto* toolbar = new QToolBar(gGui.clientArea);
    toolbar->setMovable(false);
    toolbar->setFloatable(false);
    toolbar->setIconSize(QSize(kMenuIconSize, kMenuIconSize));
    toolbar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    for (const ToolButtonLayout& button : buttons) {
        if (button.commandId == 0) {
            toolbar->addSeparator();
            continue;
        }
        auto* action = new QAction(iconFromImage(button.icon), qtText(button.tooltip), toolbar);
        action->setToolTip(qtText(button.tooltip));
        // Toggle buttons are made checkable so that setToolButtonPressed can show them as held
        // down.
        action->setCheckable(button.toggle);
        int commandId = button.commandId;
        QObject::connect(action, &QAction::triggered,
                         [commandId] { postCommand(gGui.mainWindowId, commandId); });
        toolbar->addAction(action);
        // Only the toolbar side is set; the menu fields of a shared entry keep their values.
        gGui.commands[commandId].toolAction = action;
    }
    gGui.toolbar = toolbar;
    placeClientChildren();
    toolbar->show();
    return true;
}

bool createKeyShortcuts(const std::vector<KeyShortcut>& shortcuts)
{
    if (gGui.mainWindow == nullptr) {
        return false;
    }
    // Shortcuts from an earlier call are removed, so each call replaces the whole set.
    qDeleteAll(gGui.mainWindow->findChildren<QShortcut*>(Qt::FindDirectChildrenOnly));
    for (const KeyShortcut& shortcut : shortcuts) {
        // A window shortcut: it works while the main window is active and
        // enabled, and Qt gives it to no other window.
        auto* keys = new QShortcut(QKeySequence(QString::fromStdString(shortcut.keys)), gGui.mainWindow);
        keys->setContext(Qt::WindowShortcut);
        const int id = shortcut.id;
        // The shortcut's id travels in the event's commandId field.
        QObject::connect(keys, &QShortcut::activated, [id] {
            Event event;
            event.kind = EventKind::Shortcut;
            event.window = gGui.mainWindowId;
            event.commandId = id;
            postEvent(event);
        });
    }
    return true;
}

void setMenuItemEnabled(int commandId, bool enabled)
{
    CommandControls* controls = findCommand(commandId);
    if (controls != nullptr && controls->menuAction != nullptr) {
        controls->menuAction->setEnabled(enabled);
    }
}

void setMenuItemChecked(int commandId, bool checked)
{
    CommandControls* controls = findCommand(commandId);
    if (controls != nullptr && controls->menuAction != nullptr) {
        // The menu action is not made checkable here. Its checked state lives only in menuChecked
        // and in which icon is shown.
        controls->menuChecked = checked;
        // Unchecking restores the icon saved when the menu bar was built.
        controls->menuAction->setIcon(checked ? tickIcon() : controls->menuIcon);
    }
}

void setToolButtonEnabled(int commandId, bool enabled)
{
    CommandControls* controls = findCommand(commandId);
    if (controls != nullptr && controls->toolAction != nullptr) {
        controls->toolAction->setEnabled(enabled);
    }
}

void setToolButtonPressed(int commandId, bool pressed)
{
    CommandControls* controls = findCommand(commandId);
    if (controls != nullptr && controls->toolAction != nullptr) {
        controls->toolAction->setChecked(pressed);
    }
}

WindowSize clientSize()
{
    if (gGui.clientArea == nullptr) {
        // Without a client area the size is a default WindowSize.
        return WindowSize{};
    }
    return WindowSize{gGui.clientArea->width(), gGui.clientArea->height()};
}

int menuBarHeight()
{
    return gGui.menuBar != nullptr ? gGui.menuBar->height() : 0;
}

void setMainWindowEnabled(bool enabled)
{
    if (gGui.mainWindow == nullptr) {
        return;
    }
    // Disabling a widget disables its child windows too; the dialog owned by
    // the main window must stay usable, with its focus, while the main window
    // waits for it.
    QPointer<QWidget> dialogFocus = gGui.dialog != nullptr ? gGui.dialog->focusWidget() : nullptr;
    gGui.mainWindow->setEnabled(enabled);
    if (!enabled && gGui.dialog != nullptr) {
        // Disabling the main window also disabled the dialog, so the dialog is enabled again and
        // its focus put back.
        gGui.dialog->setEnabled(true);
        if (dialogFocus != nullptr) {
            dialogFocus->setFocus();
        }
    }
}

void activateMainWindow()
{
    if (gGui.mainWindow != nullptr) {
        gGui.mainWindow->raise();
        gGui.mainWindow->activateWindow();
    }
}

void createStatusBar()
{
    if (gGui.clientArea == nullptr) {
        return;
    }
    // Any earlier status bar is deleted first, together with its label and progress bar.
    destroyStatusBar();
    auto* statusBar = new QStatusBar(gGui.clientArea);
    statusBar->setStyleSheet("QStatusBar::item { border: none; }");
    // The font is applied before the height is measured, so the size hint reflects it.
    applyDefaultFont(statusBar);
    // A permanent widget: menus clear the temporary message when hovered.
    auto* label = new QLabel(statusBar);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setTextFormat(Qt::PlainText);
    // Stretch 1 lets the label take the bar's free width.
    statusBar->addPermanentWidget(label, 1);
    // The fixed height is the larger of 18 and the hint: a hint of 22 gives 22, and a hint of 14
    // gives 18.
    statusBar->setFixedHeight(std::max(kMinStatusBarHeight, statusBar->sizeHint().height()));
    gGui.statusBar = statusBar;
    gGui.statusLabel = label;
    placeClientChildren();
    statusBar->show();
}

void destroyStatusBar()
{
    delete gGui.statusBar;
    gGui.statusBar = nullptr;
    gGui.statusLabel = nullptr;
    // The progress bar lived in the status bar and was deleted with it.
    gGui.workProgressBar = nullptr;
}

void showStatusText(const std::string& text)
{
    // Text sent while no status bar exists is dropped.
    if (gGui.statusLabel != nullptr) {
        gGui.statusLabel->setText(qtText(text));
    }
}
