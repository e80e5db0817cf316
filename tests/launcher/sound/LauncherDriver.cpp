// The launcher program with one step of a user's: once the window shows, a
// run of the recorded camera with Capture Sound ticked, on the demo take1 of
// the project Intro. Everything else is the program's own start, loop and end.
#include "launcher/Launcher.h"
#include "launcher/shell/qvr_Main.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

int main(int argc, char** argv) {
    return RunLauncher(argc, argv, [](TfrmMain& Window) {
        auto* Dirs = Window.findChild<QComboBox*>(QStringLiteral("edDirs"));
        Dirs->setCurrentIndex(Dirs->findText(QStringLiteral("Intro")));
        Window.findChild<QToolButton*>(QStringLiteral("btnPlayWithCam"))->click();
        Window.findChild<QCheckBox*>(QStringLiteral("cbCaptureSound"))->setChecked(true);
        Window.findChild<QLineEdit*>(QStringLiteral("edSelDemo"))
            ->setText(QStringLiteral("mods\\bf2\\Demos\\Intro\\take1.bf2demo"));
        Window.findChild<QLineEdit*>(QStringLiteral("edSelCam"))
            ->setText(QStringLiteral("mods\\bf2\\Demos\\Intro\\cam1.bf2cam"));
        Window.findChild<QPushButton*>(QStringLiteral("btnRun"))->click();
    });
}
