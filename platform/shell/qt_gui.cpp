// The toolkit's start and end, the event pump, the default widget font and the
// UI backend's message boxes and file dialogs, on Qt Widgets.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QMainWindow>
#include <QMessageBox>
#include <QStyle>
#include <QStyleFactory>

#include <chrono>
#include <thread>

#include "platform/shell/gui.h"
#include "platform/shell/qt_gui_state.h"
#include "platform/shell/sound.h"
#include "platform/text.h"

// The toolkit's shared state; shutDownGui resets it to defaults so that initGui can start again.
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

// Parents a new dialog to the topmost modal widget, so a box opened over an open dialog stacks
// above it; otherwise the main window owns it.
QWidget* dialogOwner()
{
    if (QWidget* modal = QApplication::activeModalWidget()) {
        return modal;
    }
    return gGui.mainWindow;
}

MessageAnswer showMessageBox(const std::string& title, const std::string& text,
                             MessageButtons buttons)
{
    QMessageBox box(QMessageBox::NoIcon, qtText(title), qtText(text), QMessageBox::NoButton,
                    dialogOwner());
    // Plain text, so a message containing angle brackets is never taken as rich text.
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
    // exec gives the standard button that was pressed; any other value becomes the cancelled
    // answer for these buttons.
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
        // Without a bar the text is passed on as it stands.
        return qtText(filter);
    }
    // For "Pictures (*.bmp)|*.bmp;*.png" the label becomes "Pictures" and the patterns "*.bmp
    // *.png", giving "Pictures (*.bmp *.png)".
    QString label = qtText(filter.substr(0, bar)).trimmed();
    QString patterns = qtText(filter.substr(bar + 1)).replace(';', ' ').trimmed();
    if (label.endsWith(')') && label.contains('(')) {
        label = label.left(label.lastIndexOf('(')).trimmed();
    }
    return label + " (" + patterns + ")";
}

// Runs a non-native file dialog opened on `defaultPath` ("folder\\name",
// folder relative to the working directory); "" when cancelled.
std::string runFileDialog(const std::string& title, const std::string& defaultPath,
                          const std::string& filter, bool save)
{
    // Splits at the last backslash: "pics\\a.png" opens folder "pics" with "a.png" selected; with
    // no backslash the folder is empty and resolves to the working directory.
    std::size_t slash = defaultPath.rfind('\\');
    std::string folder = slash == std::string::npos ? std::string() : defaultPath.substr(0, slash);
    std::string name = slash == std::string::npos ? defaultPath : defaultPath.substr(slash + 1);

    QFileDialog dialog(dialogOwner(), qtText(title));
    // The dialog asks nothing about overwriting, and the empty default suffix keeps Qt from adding
    // an extension, so the caller gets exactly the name chosen.
    dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QString());
    dialog.setNameFilter(qtNameFilter(filter));
    // Backslashes become slashes before the folder is made absolute against the working directory.
    QString folderPath = QString::fromStdString(toFileSystemName(folder)).replace('\\', '/');
    dialog.setDirectory(QDir::current().absoluteFilePath(folderPath));
    if (!name.empty()) {
        dialog.selectFile(QString::fromStdString(toFileSystemName(name)));
    }
    dialog.setWindowModality(Qt::ApplicationModal);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::string();
    }
    // The path comes back in the local file-system encoding, not as Windows-1252.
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

// Positional, so the entries must follow the order of UiBackend's fields; initGui installs it.
const UiBackend kQtBackend = {
    showMessageBox, showOpenFileDialog, showSaveFileDialog,
    showStatusText, presentCanvasOnWidget, beep, playDingSound,
    beginWorkOnWidgets, showWorkOnWidgets, endWorkOnWidgets,
};

bool faceInstalled(const QString& face)
{
    // The family name is matched without regard to case.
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
        // Looks for the face's name in lower case plus ".ttf"; the family is checked again after
        // adding the file, since the file may register under another name.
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
    // An empty or sizeless image gives a null QImage.
    if (isEmpty(image) || image.width <= 0 || image.height <= 0) {
        return QImage();
    }
    std::size_t rowBytes = static_cast<std::size_t>(image.width) * bytesPerPixel(image.format);
    // A stride shorter than a row, or a buffer shorter than stride times height, also gives a null
    // QImage, so Qt is never pointed past the pixels.
    if (image.stride < rowBytes ||
        image.pixels.size() < image.stride * static_cast<std::size_t>(image.height)) {
        return QImage();
    }
    QImage::Format format = hasAlpha(image) ? QImage::Format_RGBA8888 : QImage::Format_RGB888;
    const uchar* bits = image.pixels.data();
    // The QImage uses the Image's buffer without copying it, so the Image must outlive the QImage
    // and keep its pixels in place.
    return QImage(bits, image.width, image.height, static_cast<qsizetype>(image.stride), format);
}

void applyDefaultFont(QWidget* widget)
{
    // Does nothing until setDefaultWidgetFont has chosen a font.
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
    // A second call keeps the running application and succeeds.
    if (gGui.app != nullptr) {
        return true;
    }
    // QApplication keeps a reference to the count for its whole life.
    gGui.argc = argc;
    gGui.app = new QApplication(gGui.argc, argv);
    // QApplication may remove the arguments it consumes, so the caller's count is updated to
    // match.
    argc = gGui.argc;
    // Fusion when the style factory offers it, otherwise the platform's default style.
    if (QStyle* style = QStyleFactory::create("Fusion")) {
        QApplication::setStyle(style);
    }
    // Closing the last window does not end the application; shutDownGui does that.
    QApplication::setQuitOnLastWindowClosed(false);
    installUiBackend(&kQtBackend);
    return true;
}

void shutDownGui()
{
    if (gGui.app == nullptr) {
        return;
    }
    // The backend goes first, so no call reaches widgets while they are being destroyed.
    installUiBackend(nullptr);
    destroyDialog();
    destroyAllScrollers();
    destroyMainWindowWidgets();
    // Widgets released with deleteLater during the teardown are deleted here, while the
    // application still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete gGui.menuStyle;
    delete gGui.app;
    // Resets every field, so a later initGui starts fresh.
    gGui = GuiState{};
}

bool setDefaultWidgetFont(const std::string& face, int points)
{
    // Fails before initGui or for a size of zero or less.
    if (gGui.app == nullptr || points <= 0) {
        return false;
    }
    QString family = qtText(face);
    if (loadFace(family)) {
        gGui.defaultFont = makeFont(family, points);
        return true;
    }
    // When the face cannot be had, the first installed fallback becomes the default font, yet the
    // result is still false; with no fallback installed, the previous font stays.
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
    // Handles the pending events without waiting for more.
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
    // Blocks until at least one event arrives, then handles what is pending.
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void sleepMilliseconds(int milliseconds)
{
    // Only waits; no toolkit events are handled meanwhile.
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
