/*
 * Thin Qt-backed implementations of the IDialogs calls: each builds a modal Qt box, runs it with
 * exec and turns its result into the interface's answer. Message texts first go through
 * DisplayText so CR-separated paragraphs break. The folder picker's host path is handed back in
 * Windows form through the Wine prefix mapping.
 */
#include "common/ui/QtDialogs.h"

#include <QDialog>

#include "common/FileSystem.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

namespace {
// Texts join their paragraphs with a bare CR, which a Qt label does not break on.
QString DisplayText(QString Text) {
    // CRLF is folded first so that "a\r\nb" gives "a\nb"; replacing lone CRs first would give
    // "a\n\nb".
    Text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    Text.replace(u'\r', u'\n');
    return Text;
}
} // namespace

void CloseModalBoxes() {
    // The break stops the loop when a box refuses to close, since activeModalWidget would keep
    // returning that same box.
    while (QWidget* Box = QApplication::activeModalWidget())
        if (!Box->close())
            break;
}

void TQtDialogs::ShowMessage(QWidget* Owner, TMsgKind Kind, const QString& Title,
                             const QString& Text) {
    // Critical stays in force for any Kind value that matches none of the cases.
    QMessageBox::Icon Icon = QMessageBox::Critical;
    switch (Kind) {
    case TMsgKind::Error:
        Icon = QMessageBox::Critical;
        break;
    case TMsgKind::Warning:
        Icon = QMessageBox::Warning;
        break;
    case TMsgKind::Information:
        Icon = QMessageBox::Information;
        break;
    case TMsgKind::Confirmation:
        Icon = QMessageBox::Question;
        break;
    }
    QMessageBox Box(Icon, Title, DisplayText(Text), QMessageBox::Ok, Owner);
    Box.exec();
}

bool TQtDialogs::AskYesNo(QWidget* Owner, const QString& Title, const QString& Text) {
    QMessageBox Box(QMessageBox::Warning, Title, DisplayText(Text),
                    QMessageBox::Yes | QMessageBox::No, Owner);
    // Any result other than No counts as yes.
    return Box.exec() != QMessageBox::No;
}

bool TQtDialogs::InputQuery(QWidget* Owner, const QString& Title, const QString& Prompt,
                            QString& Value) {
    QInputDialog Box(Owner);
    Box.setWindowTitle(Title);
    Box.setLabelText(Prompt);
    Box.setTextValue(Value);
    // When no line edit is found, the 255-character limit is simply not set.
    if (QLineEdit* Edit = Box.findChild<QLineEdit*>())
        Edit->setMaxLength(255);
    if (Box.exec() != QDialog::Accepted)
        return false;
    Value = Box.textValue();
    return true;
}

bool TQtDialogs::BrowseForFolder(QWidget* Owner, const QString& Title, QString& Folder) {
    const QString Host = QFileDialog::getExistingDirectory(Owner, Title, QDir::rootPath());
    if (Host.isEmpty())
        return false;
    Folder = QvrFs::WinPathOfHost(Host);
    // Trailing backslashes go, but a drive root keeps its one: "D:\Games\" becomes "D:\Games",
    // while "D:\" stays as it is.
    while (Folder.endsWith(u'\\') && Folder.size() > 3)
        Folder.chop(1);
    return true;
}

void TQtDialogs::Beep() {
    QApplication::beep();
}

int TQtDialogs::RunModal(QDialog& Dialog) {
    return Dialog.exec();
}
