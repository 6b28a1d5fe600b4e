// The UI backend's open and save file dialogs on Qt Widgets.

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>

#include "platform/text.h"
#include "shell/qt_gui_state.h"

namespace {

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

}  // namespace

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
