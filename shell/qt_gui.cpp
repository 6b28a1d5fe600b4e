// The toolkit's start and end, the event pump, the default widget font and the
// UI backend's message boxes and file dialogs, on Qt Widgets.

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QStyle>
#include <QStyleFactory>

#include <algorithm>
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

QWidget* dialogOwner()
{
    if (QWidget* modal = QApplication::activeModalWidget()) {
        return modal;
    }
    return gGui.mainWindow;
}

// A message box that only its buttons answer when it has no Cancel: a
// Yes/No question ignores Escape and its close box and stays, so changes are
// never thrown away without a No. With Cancel (or OK alone) Escape and the
// close box press that button, as the toolkit does.
class MessageBoxWindow : public QMessageBox {
public:
    MessageBoxWindow(const QString& title, const QString& text, MessageButtons buttons,
                     QWidget* owner)
        : QMessageBox(QMessageBox::NoIcon, title, text, QMessageBox::NoButton, owner),
          onlyButtonsAnswer_(buttons == MessageButtons::YesNo)
    {
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (onlyButtonsAnswer_ && event->matches(QKeySequence::Cancel)) {
            event->accept();
            return;
        }
        QMessageBox::keyPressEvent(event);
    }

    void closeEvent(QCloseEvent* event) override
    {
        if (onlyButtonsAnswer_) {
            event->ignore();
            return;
        }
        QMessageBox::closeEvent(event);
    }

private:
    bool onlyButtonsAnswer_;
};

// Room that a window manager's title bar takes besides the title itself (the
// window icon and up to three boxes), in heights of a line of the font.
constexpr int kTitleBarExtraLines = 6;

// Keeps a message box wide enough for its title and its one-line text to show
// whole: the toolkit sizes it for the text alone and wraps a long text.
void fitMessageBoxWidth(QMessageBox& box)
{
    auto* layout = qobject_cast<QGridLayout*>(box.layout());
    if (layout == nullptr) {
        return;
    }
    QFont titleFont = box.font();
    titleFont.setBold(true);
    const QFontMetrics titleMetrics(titleFont);
    const int titleWidth = titleMetrics.horizontalAdvance(box.windowTitle()) +
                           kTitleBarExtraLines * titleMetrics.height();
    layout->addItem(new QSpacerItem(titleWidth, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                    layout->rowCount(), 0, 1, layout->columnCount());
    // The toolkit's own name for the label that shows the text.
    if (auto* label = box.findChild<QLabel*>("qt_msgbox_label")) {
        label->setMinimumWidth(QFontMetrics(label->font()).horizontalAdvance(box.text()) + 2);
    }
}

MessageAnswer showMessageBox(const std::string& title, const std::string& text,
                             MessageButtons buttons)
{
    MessageBoxWindow box(qtText(title), qtText(text), buttons, dialogOwner());
    box.setTextFormat(Qt::PlainText);
    switch (buttons) {
    case MessageButtons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        box.setDefaultButton(QMessageBox::Ok);
        break;
    case MessageButtons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        break;
    case MessageButtons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Yes);
        break;
    }
    box.setWindowModality(Qt::ApplicationModal);
    fitMessageBoxWidth(box);
    switch (box.exec()) {
    case QMessageBox::Ok:
        return MessageAnswer::Ok;
    case QMessageBox::Yes:
        return MessageAnswer::Yes;
    case QMessageBox::No:
        return MessageAnswer::No;
    case QMessageBox::Cancel:
        return MessageAnswer::Cancel;
    default:
        return cancelledAnswer(buttons);
    }
}

// "Label (*.ext)|*.ext" as Qt's "Label (*.ext)": the pattern after the bar
// is the one that counts, so it replaces any parenthesised list in the label.
QString qtNameFilter(const std::string& filter)
{
    std::size_t bar = filter.find('|');
    if (bar == std::string::npos) {
        return qtText(filter);
    }
    QString label = qtText(filter.substr(0, bar)).trimmed();
    QString patterns = qtText(filter.substr(bar + 1)).replace(';', ' ').trimmed();
    if (label.endsWith(')') && label.contains('(')) {
        label = label.left(label.lastIndexOf('(')).trimmed();
    }
    return label + " (" + patterns + ")";
}

// The toolkit's file dialog, except that Open returns a typed name as it is:
// a missing file comes back (the open dialog runs in any-file mode), and so
// does a folder whose name was typed and confirmed, for the editor to judge
// with its own message. A folder chosen in the list is still entered.
class FileDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    QString typedFolder() const { return typedFolder_; }

    void accept() override
    {
        const auto* nameField = findChild<QLineEdit*>("fileNameEdit");
        const QString typed = nameField != nullptr ? nameField->text() : QString();
        if (acceptMode() == AcceptOpen && !typed.isEmpty()) {
            QFileInfo named(directory().filePath(typed));
            if (named.isDir()) {
                typedFolder_ = named.absoluteFilePath();
                QDialog::accept();
                return;
            }
        }
        QFileDialog::accept();
    }

private:
    QString typedFolder_;
};

// Runs a non-native file dialog opened on `defaultPath` ("folder\\name",
// folder relative to the working directory); "" when cancelled.
std::string runFileDialog(const std::string& title, const std::string& defaultPath,
                          const std::string& filter, bool save)
{
    std::size_t slash = defaultPath.rfind('\\');
    std::string folder = slash == std::string::npos ? std::string() : defaultPath.substr(0, slash);
    std::string name = slash == std::string::npos ? defaultPath : defaultPath.substr(slash + 1);

    FileDialog dialog(dialogOwner(), qtText(title));
    dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QString());
    dialog.setNameFilter(qtNameFilter(filter));
    QString folderPath = QString::fromStdString(toFileSystemName(folder)).replace('\\', '/');
    dialog.setDirectory(QDir::current().absoluteFilePath(folderPath));
    if (!name.empty()) {
        dialog.selectFile(QString::fromStdString(toFileSystemName(name)));
    }
    dialog.setWindowModality(Qt::ApplicationModal);
    if (dialog.exec() != QDialog::Accepted) {
        return std::string();
    }
    if (!dialog.typedFolder().isEmpty()) {
        return QFile::encodeName(dialog.typedFolder()).toStdString();
    }
    if (dialog.selectedFiles().isEmpty()) {
        return std::string();
    }
    return QFile::encodeName(dialog.selectedFiles().first()).toStdString();
}

std::string showOpenFileDialog(const std::string& title, const std::string& defaultPath,
                               const std::string& filter)
{
    return runFileDialog(title, defaultPath, filter, false);
}

std::string showSaveFileDialog(const std::string& title, const std::string& defaultPath,
                               const std::string& filter)
{
    return runFileDialog(title, defaultPath, filter, true);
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

bool initGui(int& argc, char** argv)
{
    if (gGui.app != nullptr) {
        return true;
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
    return true;
}

void shutDownGui()
{
    if (gGui.app == nullptr) {
        return;
    }
    installUiBackend(nullptr);
    stopWatchingEndingSignals();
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
