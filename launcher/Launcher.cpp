#include "launcher/Launcher.h"

#include "common/ProcessSignals.h"
#include "common/ShellOpen.h"
#include "common/SingleInstance.h"
#include "common/ui/FormFonts.h"
#include "common/ui/QtDialogs.h"
#include "launcher/platform/Download.h"
#include "launcher/platform/ProcessList.h"
#include "launcher/shell/qvr_Main.h"
#include "launcher/sound/qvr_BassLibrary.h"

#include <QApplication>

int RunLauncher(int& Argc, char** Argv, const std::function<void(TfrmMain&)>& Shown) {
    // A second launcher, or a running installer, ends silently.
    if (!AcquireSingleInstance(QStringLiteral("OneInstance")))
        return 0;
    // A size limit must not end the program in the middle of a capture.
    IgnoreFileSizeLimit();
    QApplication App(Argc, Argv);
    // From here on a request to end from outside waits for the window.
    TEndSignals EndSignals;
    QApplication::setApplicationName(QStringLiteral("Quorvane"));
    // The window is laid out for Tahoma 8 pt.
    UseFormFonts();
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/qvr/app/qvr.png")));

    TQtDialogs Dialogs;
    TSystemClock Clock;
    TShellStarter Starter;
    TProcFsProcessList Processes;
    TBassLibrary Bass;
    TUrlDownloader Downloader;
    // The window closes through its own close, as when the user closes it.
    // A request that comes while the window is being made closes the box
    // open then, and the window learns of it once it is made.
    TfrmMain* Window = nullptr;
    bool EndedEarly = false;
    EndSignals.Watch([&Window, &EndedEarly] {
        if (Window) {
            Window->EndFromOutside();
        } else {
            EndedEarly = true;
            CloseModalBoxes();
        }
    });
    TfrmMain frmMain({&Dialogs, &Clock, &Starter, &Processes, &Bass,
                      QCoreApplication::applicationFilePath(), &Downloader});
    if (frmMain.Terminated())
        return 0;
    Window = &frmMain;
    if (EndedEarly)
        frmMain.EndFromOutside();
    frmMain.show();
    if (Shown)
        Shown(frmMain);
    // A request to end made during start-up takes effect once the window
    // has been shown; the loop is not entered then.
    if (!frmMain.QuitRequested())
        App.exec();
    frmMain.FormDestroy();
    return 0;
}
