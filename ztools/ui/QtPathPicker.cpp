/*
 * Implements the path picker with Qt's file dialogs. Folders come back with native separators.
 * Files start in the folder CZStartFolder gives, and the chosen file is remembered there. The
 * pipe-separated filter string is turned into Qt name filters.
 */
#include "ui/QtPathPicker.h"

#include "config/StartFolder.h"

#include <QDir>
#include <QFileDialog>
#include <QWidget>

namespace {
QWidget* Widget(QObject* owner)
{
    // Null when the owner is not a widget, so the dialog then has no parent.
    return qobject_cast<QWidget*>(owner);
}
}

bool CZQtPathPicker::PickFolder(QObject* owner, const QString& title, QString& path)
{
    const QString chosen = QFileDialog::getExistingDirectory(Widget(owner), title, path);
    // An empty result means the user cancelled, and path is left untouched.
    if (chosen.isEmpty())
        return false;
    path = QDir::toNativeSeparators(chosen);
    return true;
}

QStringList CZQtPathPicker::TranslateFilter(const QString& filter)
{
    QStringList result;
    const QStringList parts = filter.split(u'|');
    // Parts are read in pairs. An odd trailing part, and everything from the first empty
    // description on (such as after the closing "||"), is ignored.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString& description = parts.at(i);
        if (description.isEmpty())
            break;
        QString patterns = parts.at(i + 1);
        patterns.replace(u';', u' ');
        // Example: "Text (*.txt)|*.txt;*.log" becomes "Text (*.txt *.log)"; the bracketed part of
        // the description is replaced by the actual patterns.
        if (description.contains(u'(') && description.endsWith(u')'))
            result.append(description.left(description.indexOf(u'(')).trimmed() + QStringLiteral(" (") + patterns + u')');
        else
            result.append(description + QStringLiteral(" (") + patterns + u')');
    }
    return result;
}

bool CZQtPathPicker::PickFile(QObject* owner, bool open, const QString& title, const QString& defaultExtension,
                              const QString& folder, QString& fileName, int flags, const QString& filter)
{
    QFileDialog dialog(Widget(owner), title);
    dialog.setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setNameFilters(TranslateFilter(filter));
    dialog.setDefaultSuffix(defaultExtension);
    dialog.setDirectory(CZStartFolder::For(folder));
    // Flag 2 asks before overwriting, which the save dialog does anyway unless told not to.
    if (!(flags & 0x2) && !open)
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (!fileName.isEmpty())
        dialog.selectFile(fileName);
    // A cancel or an empty selection leaves fileName as it was.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    fileName = dialog.selectedFiles().first();
    CZStartFolder::Remember(fileName);
    return true;
}
