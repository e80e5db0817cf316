/*
 * Implements the scripted dialogs: each box call records what was shown in FShown, then takes the
 * next queued answer of its own kind. A box with no queued answer fails the current test and
 * returns false, or leaves a form rejected. Message, question and input boxes go through Open,
 * which also runs WhileOpen; folder pickers, beeps and forms record themselves directly, so
 * WhileOpen never runs for them.
 */
#include "support/ScriptedDialogs.h"

#include <QDialog>
#include <gtest/gtest.h>

void TScriptedDialogs::Open(const TShownDialog& Box) {
    // Recorded before WhileOpen runs, so a callback reading Shown() already sees this box.
    FShown.append(Box);
    if (WhileOpen)
        WhileOpen();
}

void TScriptedDialogs::ShowMessage(QWidget*, TMsgKind Kind, const QString& Title,
                                   const QString& Text) {
    Open({TShownDialog::Message, Kind, Title, Text});
}

bool TScriptedDialogs::AskYesNo(QWidget*, const QString& Title, const QString& Text) {
    Open({TShownDialog::Question, TMsgKind::Warning, Title, Text});
    if (FYesNo.isEmpty()) {
        ADD_FAILURE() << "unexpected question: " << Text.toStdString();
        return false;
    }
    return FYesNo.dequeue();
}

bool TScriptedDialogs::InputQuery(QWidget*, const QString& Title, const QString& Prompt,
                                  QString& Value) {
    Open({TShownDialog::Input, TMsgKind::Confirmation, Title, Prompt});
    if (FInputs.isEmpty()) {
        ADD_FAILURE() << "unexpected input box: " << Prompt.toStdString();
        return false;
    }
    const QString Answer = FInputs.dequeue();
    // A null answer stands for Cancel: Value is left untouched and false returned, while an empty
    // but non-null string is accepted.
    if (Answer.isNull())
        return false;
    // Input is cut to 255 characters: a 300-character answer arrives as its first 255.
    Value = Answer.left(255);
    return true;
}

bool TScriptedDialogs::BrowseForFolder(QWidget*, const QString& Title, QString& Folder) {
    FShown.append({TShownDialog::Folder, TMsgKind::Confirmation, Title, QString()});
    if (FFolders.isEmpty()) {
        ADD_FAILURE() << "unexpected folder picker";
        return false;
    }
    const QString Answer = FFolders.dequeue();
    if (Answer.isNull())
        return false;
    Folder = Answer;
    return true;
}

void TScriptedDialogs::Beep() {
    FShown.append({TShownDialog::Beep, TMsgKind::Error, {}, {}});
}

int TScriptedDialogs::RunModal(QDialog& Dialog) {
    FShown.append({TShownDialog::Form, TMsgKind::Confirmation, Dialog.objectName(), {}});
    // Preset to Rejected, so a form whose answer clicks nothing, or that has no answer, returns
    // Rejected.
    Dialog.setResult(QDialog::Rejected);
    Dialog.show();
    if (FForms.isEmpty())
        ADD_FAILURE() << "unexpected form: " << Dialog.objectName().toStdString();
    else
        FForms.dequeue()(Dialog);
    if (Dialog.isVisible())
        Dialog.reject();
    return Dialog.result();
}

QStringList TScriptedDialogs::Messages() const {
    QStringList R;
    for (const TShownDialog& D : FShown)
        if (D.What == TShownDialog::Message)
            R << D.Text;
    return R;
}

int TScriptedDialogs::Beeps() const {
    int N = 0;
    for (const TShownDialog& D : FShown)
        N += D.What == TShownDialog::Beep;
    return N;
}

int TScriptedDialogs::Forms() const {
    int N = 0;
    for (const TShownDialog& D : FShown)
        N += D.What == TShownDialog::Form;
    return N;
}

void TScriptedDialogs::Clear() {
    // An answer queued for a box that never opened is a test that did not
    // go where it meant to; clearing must not hide it.
    EXPECT_TRUE(AllAnswersUsed()) << "an answer was queued for a box that never opened";
    FShown.clear();
    FYesNo.clear();
    FInputs.clear();
    FFolders.clear();
    FForms.clear();
}
