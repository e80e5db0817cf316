// The real wizard window under the offscreen platform, over payloads made on
// the spot: its page moves, the install, closing, and broken payloads.

#include "SetupTestUtil.h"

#include "common/FileSystem.h"
#include "common/Folders.h"
#include "common/Services.h"
#include "installer/WinDirs.h"
#include "installer/qvs_Main.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnv.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

using namespace SetupTest;

namespace {

// Logs the programs the wizard starts, beside its other events.
class TLoggingStarter : public IProgramStarter {
public:
    // Keeps a reference to the fixture's Log; Log is declared before Starter, so it is built first
    // and destroyed after it.
    explicit TLoggingStarter(QStringList& Log) : FLog(Log) {}
    bool ShellOpen(const QString& File, const QString& Params, const QString& WorkDir, QString*,
                   const QStringList&) override {
        // Entries read like "open qvr [] in <dir>", the form the close tests compare against.
        FLog << QStringLiteral("open %1 [%2] in %3").arg(File, Params, WorkDir);
        return true;
    }

private:
    QStringList& FLog;
};

// Shortcut files below TestRoot(): the menu entry and its desktop copy.
const QString CEntry = QStringLiteral("/data/applications/Quorvane v1.2.desktop");
const QString CDesktopEntry = QStringLiteral("/home/Desktop/Quorvane v1.2.desktop");

class WizardTest : public ::testing::Test {
protected:
    // Also run between the cases of a test, after TearDown, so each case starts with a fresh log,
    // fresh dialogs and a new program file.
    void SetUp() override {
        ASSERT_TRUE(Tmp.isValid());
        QCoreApplication::setApplicationName(QStringLiteral("Quorvane Installer"));
        QDir().mkpath(TestRoot() + QStringLiteral("/home/Desktop"));
        // The install folder's name holds a blank, and SetUp does not create it.
        Install = Tmp.path() + QStringLiteral("/Install Here");
        Dialogs.Clear();
        Log.clear();
        Services.Dialogs = &Dialogs;
        Services.Starter = &Starter;
        Services.Folders = &Folders;
        Services.ProgramFile = MakeProgram(Tmp.path());
        // Releasing the lock and pausing go into the same Log as started programs and bar moves,
        // so their order is checked too.
        Services.ReleaseInstance = [this] { Log << QStringLiteral("release"); };
        Services.Pause = [this](int Ms) { Log << QStringLiteral("pause %1").arg(Ms); };
    }
    void TearDown() override {
        // Destroyed before the checks and the folder cleanup; a later Open makes a new window.
        Window.reset();
        EXPECT_TRUE(Dialogs.AllAnswersUsed()) << "an answer was queued for a box that never opened";
        for (const char* Dir : {"/home/Desktop", "/data/applications"})
            QDir(TestRoot() + QLatin1String(Dir)).removeRecursively();
        QCoreApplication::setApplicationName(QStringLiteral("Quorvane"));
    }
    void Open() {
        Window = std::make_unique<TfrmMain>(Services);
        Window->show();
        // The status line as each move of the bar shows it.
        QProgressBar* Bar = Find<QProgressBar>("barProgress");
        // Bar is the context object, so the connection ends with the window; each value is logged
        // with the status text, as in "10 Install complete".
        QObject::connect(Bar, &QProgressBar::valueChanged, Bar, [this](int Value) {
            Log << QStringLiteral("%1 %2").arg(Value).arg(Find<QLabel>("laPath")->text());
        });
    }

    // A missing child is recorded as a failure, and null is returned.
    template <class T> T* Find(const char* Name) const {
        T* W = Window->findChild<T*>(QLatin1String(Name));
        EXPECT_NE(W, nullptr) << Name;
        return W;
    }
    // The window's child in front at a point, as the user sees it.
    QString InFront(QPoint At) const {
        QWidget* W = Window->childAt(At);
        while (W && W->parentWidget() != Window.get())
            W = W->parentWidget();
        return W ? W->objectName() : QString();
    }
    // A point inside the page area; the pages overlap, so whichever is on top there is the page
    // shown.
    QString FrontPage() const { return InFront({364, 188}); }
    QString FrontButton() const { return InFront({492, 324}); } // Continue's and Install's place
    // Visible and enabled; isVisible is also false while any parent is hidden.
    bool Usable(const char* Name) const {
        const QPushButton* B = Find<QPushButton>(Name);
        return B->isVisible() && B->isEnabled();
    }
    // click() does nothing on a disabled button, so clicking one leaves the state unchanged; only
    // a hidden button stops the test.
    void Click(const char* Name) {
        QPushButton* B = Find<QPushButton>(Name);
        ASSERT_TRUE(B->isVisible()) << Name;
        B->click();
    }
    // Welcome page to folder page, folder page to options, then both boxes are set and Install is
    // pressed: states 0, 1 and 2 of the steps test.
    void InstallInto(const QString& WinDir, bool Shortcuts = true, bool Desktop = true) {
        Find<QLineEdit>("edInstallDir")->setText(WinDir);
        Click("btnContinue");
        Click("btnContinue");
        Find<QCheckBox>("cbCreateShortcuts")->setChecked(Shortcuts);
        Find<QCheckBox>("cbAddDesktopShortcut")->setChecked(Desktop);
        Click("btnInstall");
    }
    bool Exists(const QString& BelowRoot) const {
        return QFileInfo::exists(TestRoot() + BelowRoot);
    }

    QTemporaryDir Tmp;
    QString Install;
    TScriptedDialogs Dialogs;
    QStringList Log;
    TLoggingStarter Starter{Log};
    TWindowsInfo Folders;
    TInstallerServices Services;
    // Declared last, so it is destroyed first, before the services, dialogs and log it uses.
    std::unique_ptr<TfrmMain> Window;
};

TEST_F(WizardTest, PageMovesFollowTheButtons) {
    Open();
    EXPECT_EQ(Window->windowTitle(), "Quorvane Installer");
    EXPECT_EQ(Find<QLineEdit>("edInstallDir")->text(),
              AddTrailingBackslash(GetProgramFilesDir()) + "Quorvane");
    EXPECT_FALSE(Find<QLabel>("Image1")->pixmap().isNull());
    EXPECT_FALSE(Find<QLabel>("Image2")->pixmap().isNull());
    const struct {
        const char* Action; // a button, "Enter", or none
        int State;
        const char* Page;
        const char* Front;
        bool ContinueUsable, InstallUsable;
    } Steps[] = {
        {"", 0, "paMain", "btnContinue", true, false},
        {"btnBack", 0, "paMain", "btnContinue", true, false}, // nothing on the welcome page
        {"btnContinue", 1, "paInstallDir", "btnContinue", true, false},
        {"btnBack", 0, "paMain", "btnContinue", true, false},
        {"Enter", 1, "paInstallDir", "btnContinue", true, false},
        {"btnContinue", 2, "paOptions", "btnInstall", false, true},
        {"btnBack", 1, "paInstallDir", "btnContinue", true, false},
        {"btnContinue", 2, "paOptions", "btnInstall", false, true},
    };
    for (const auto& Step : Steps) {
        const QLatin1String Action(Step.Action);
        // The key press goes straight to the window through sendEvent, whichever widget has focus.
        if (Action == QLatin1String("Enter")) {
            QKeyEvent Enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QCoreApplication::sendEvent(Window.get(), &Enter);
        } else if (!Action.isEmpty()) {
            Click(Step.Action);
        }
        // States 0, 1 and 2 are the welcome, folder and options pages; on the options page Install
        // takes Continue's place.
        EXPECT_EQ(Window->State(), Step.State) << Step.Action;
        EXPECT_EQ(FrontPage(), Step.Page) << Step.Action;
        EXPECT_EQ(FrontButton(), Step.Front) << Step.Action;
        EXPECT_EQ(Usable("btnContinue"), Step.ContinueUsable) << Step.Action;
        EXPECT_EQ(Usable("btnInstall"), Step.InstallUsable) << Step.Action;
    }
}

// Without shortcuts only the final bar move and the two-second pause are logged; with them, two
// "Creating Shortcuts..." steps come first.
TEST_F(WizardTest, InstallsReportsAndShowsTheCompletionPage) {
    const struct {
        bool Shortcuts, Desktop;
        QStringList Log;
    } Cases[] = {
        {false, false, {"10 Install complete", "pause 2000"}},
        {true,
         true,
         {"1 Creating Shortcuts...", "2 Creating Shortcuts...", "10 Install complete",
          "pause 2000"}},
    };
    for (const auto& Case : Cases) {
        // TearDown then SetUp gives each case a fresh fixture; gtest still calls them once more
        // around the whole test.
        TearDown();
        SetUp();
        Open();
        InstallInto(QvrFs::WinPathOfHost(Install), Case.Shortcuts, Case.Desktop);

        EXPECT_EQ(Dialogs.Shown().size(), 0);
        EXPECT_EQ(Log, Case.Log);
        EXPECT_EQ(Window->State(), TfrmMain::psComplete);
        EXPECT_EQ(FrontPage(), "paInstallComplete");
        EXPECT_EQ(FrontButton(), "btnContinue");
        EXPECT_TRUE(Usable("btnContinue"));
        EXPECT_EQ(Find<QPushButton>("btnContinue")->text(), "Finish");
        EXPECT_FALSE(Find<QPushButton>("btnCancel")->isVisible());
        EXPECT_FALSE(Find<QPushButton>("btnBack")->isVisible());
        // The chosen folder is kept with one trailing backslash added.
        EXPECT_EQ(Window->InstallDir(), QvrFs::WinPathOfHost(Install) + u'\\');
        // Each payload item lands in Install or in its Languages folder, with the stored bytes and
        // the executable bit the item lists.
        for (const TPayloadItem& Entry : PayloadItems()) {
            const QString Path = Install +
                                 (Entry.Folder == TItemFolder::Languages ? "/Languages/" : "/") +
                                 Entry.Name;
            EXPECT_EQ(ReadHostFile(Path), ItemBytes(Entry.Name)) << Path.toStdString();
            EXPECT_EQ(QFileInfo(Path).isExecutable(), Entry.Executable) << Path.toStdString();
        }
        // The menu entry follows the shortcuts box and the desktop entry follows the desktop box.
        EXPECT_EQ(Exists(CEntry), Case.Shortcuts);
        EXPECT_EQ(Exists(CDesktopEntry), Case.Desktop);
    }
}

TEST_F(WizardTest, ClosingTheCompletionPageStartsTheLauncherWhenAsked) {
    // Close box with launch, close box without, then Finish with launch: only the launch box
    // decides whether the launcher starts.
    const struct {
        bool Finish; // else the close box
        bool Launch;
        bool Started;
    } Cases[] = {{false, true, true}, {false, false, false}, {true, true, true}};
    for (const auto& Case : Cases) {
        TearDown();
        SetUp();
        Open();
        // Set before the install starts.
        Find<QCheckBox>("cbLaunchQVR")->setChecked(Case.Launch);
        InstallInto(QvrFs::WinPathOfHost(Install), false, false);
        // The install's own entries are cleared, so only what closing does is compared.
        Log.clear();
        if (Case.Finish)
            Click("btnContinue");
        else
            Window->close();
        EXPECT_FALSE(Window->isVisible());
        EXPECT_EQ(Dialogs.Shown().size(), 0); // no question, no beep
        // The lock goes first, so the launcher is not turned away.
        const QStringList Started = {"release", "open qvr [] in " + Window->InstallDir()};
        // The launcher is opened with no parameters in the install folder, which ends in a
        // backslash.
        EXPECT_EQ(Log, Case.Started ? Started : QStringList());
    }
}

// With no answer queued yet, Cancel gives a beep and then the question, and No keeps the window;
// close() then adds two more entries, and Yes closes it.
TEST_F(WizardTest, ClosingEarlierAsksAfterTheBeepAndNoKeepsTheWindow) {
    Open();
    Dialogs.QueueYesNo(false);
    Click("btnCancel");
    EXPECT_TRUE(Window->isVisible());
    Dialogs.QueueYesNo(true);
    Window->close();
    EXPECT_FALSE(Window->isVisible());
    ASSERT_EQ(Dialogs.Shown().size(), 4);
    EXPECT_EQ(Dialogs.Shown()[0].What, TShownDialog::Beep);
    EXPECT_EQ(Dialogs.Shown()[1].What, TShownDialog::Question);
    EXPECT_EQ(Dialogs.Shown()[1].Text, "This will abort the Quorvane installation, are you sure?");
    EXPECT_EQ(Log, QStringList()); // the launcher is not started
}

// The first case damages qvr and installs into a named folder; the second leaves libbass.so out
// and installs to an empty folder field.
TEST_F(WizardTest, AMissingOrDamagedItemStopsTheInstallBeforeAnythingIsWritten) {
    const struct {
        QString Skip, Damage, Folder, Message;
    } Cases[] = {
        {{},
         "qvr",
         "Install Here",
         "The installer is damaged: the stored file \"qvr\" cannot be read (incorrect data "
         "check)."},
        // An empty folder field is the root; nothing is written there either.
        {"libbass.so",
         {},
         {},
         "The installer is damaged: the stored file \"libbass.so\" is "
         "missing."},
    };
    for (const auto& Case : Cases) {
        TearDown();
        SetUp();
        // Replaces the program file SetUp made with a broken one before Open, so the wizard reads
        // the broken payload.
        Services.ProgramFile = MakeProgram(Tmp.path(), Case.Skip, Case.Damage);
        Open();
        // An empty folder name stays an empty field rather than becoming a path under Tmp.
        const QString Folder =
            Case.Folder.isEmpty() ? QString() : QvrFs::WinPathOfHost(Tmp.filePath(Case.Folder));
        InstallInto(Folder);

        ASSERT_EQ(Dialogs.Shown().size(), 1);
        EXPECT_EQ(Dialogs.Shown()[0].Kind, TMsgKind::Error);
        EXPECT_EQ(Dialogs.Shown()[0].Title, "Quorvane Installer");
        EXPECT_EQ(Dialogs.Shown()[0].Text, Case.Message);
        // Even the failed install keeps the folder as chosen, with a trailing backslash.
        EXPECT_EQ(Window->InstallDir(), AddTrailingBackslash(Folder));
        // Stuck on the installing page, nothing reported as done.
        EXPECT_EQ(Window->State(), TfrmMain::psInstalling);
        EXPECT_EQ(FrontPage(), "paExtractFiles");
        EXPECT_FALSE(Usable("btnBack") || Usable("btnInstall") || Usable("btnContinue"));
        EXPECT_TRUE(Usable("btnCancel"));
        EXPECT_EQ(Log, QStringList());
        // The check happens before anything is written: no install folder and no shortcuts.
        EXPECT_FALSE(QFileInfo::exists(Install) || Exists(CEntry) || Exists(CDesktopEntry));

        // Closing asks, and the launcher is not started.
        Dialogs.QueueYesNo(true);
        // The queued Yes answers the abort question, so the window closes.
        Click("btnCancel");
        EXPECT_FALSE(Window->isVisible());
        EXPECT_EQ(Log, QStringList());
    }
}

// An ELF header with no payload behind it: Open must leave the window marked Terminated, with one
// error message.
TEST_F(WizardTest, APayloadThatCannotBeReadEndsTheProgram) {
    WriteHostFile(Services.ProgramFile, "\x7F"
                                        "ELF no payload at all");
    Open();
    EXPECT_TRUE(Window->Terminated());
    EXPECT_EQ(Dialogs.Messages(), QStringList{"The installer is damaged: its stored files cannot "
                                              "be read (Stream read error)."});
}

TEST_F(WizardTest, AnAbortConfirmedDuringTheInstallSkipsWhatIsLeft) {
    for (const bool Abort : {true, false}) {
        TearDown();
        SetUp();
        Open();
        // A close request waits in the queue; the procedure handles it when
        // it first lets the window handle input, after writing the files.
        QMetaObject::invokeMethod(Window.get(), &QWidget::close, Qt::QueuedConnection);
        // The queued close arrives after the files are written; Yes stops before the shortcuts,
        // and No lets the install finish.
        Dialogs.QueueYesNo(Abort);
        InstallInto(QvrFs::WinPathOfHost(Install));

        EXPECT_EQ(Window->State(), Abort ? TfrmMain::psInstalling : TfrmMain::psComplete);
        EXPECT_EQ(Window->isVisible(), !Abort);
        // qvr exists in both cases, since the files are written before the close is handled.
        EXPECT_TRUE(QFileInfo::exists(Install + "/qvr"));
        EXPECT_EQ(Exists(CEntry), !Abort);
        EXPECT_EQ(Exists(CDesktopEntry), !Abort);
        EXPECT_FALSE(Log.contains("release")); // the launcher is not started
    }
}

} // namespace
