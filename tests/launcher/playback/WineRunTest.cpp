// Run through the real window and real Wine: a Windows program built here
// stands in for BF2.exe in the game folder. The game runs in the game folder,
// gets exactly the run mode's command line, and the run panel sees it running
// while it runs and not after. It opens the files its script names as an ANSI
// program does, in the code page Wine gives it.
#include "RunFixture.h"

#include "common/GameCodePage.h"
#include "support/TestFiles.h"
#include "support/WineStandIn.h"

#include <QStandardPaths>

#include <memory>

namespace {

// Builds the stand-in as Exe; what went wrong, or nothing.
std::string BuildStandIn(const QString& Exe) {
    return BuildWindowsProgram(QVR_SOURCE_DIR "/tests/launcher/playback/GameStandIn.c", Exe);
}

// The real process list, limited to one game: another test may run a
// stand-in of that name meanwhile.
class TOneGame : public IProcessList {
public:
    TOneGame(IProcessList& All, const QString& Game) : FAll(All), FGame(Game) {}
    void ListProcessModules(QStringList& List) override {
        QStringList All;
        FAll.ListProcessModules(All);
        if (All.contains(FGame))
            List << FGame;
    }

private:
    IProcessList& FAll;
    QString FGame;
};

class WineRunTest : public RunTest {
protected:
    void SetUp() override {
        // The prefix the test run made (the drive letters the paths use
        // come from it, so it is named before the window's folders are).
        qputenv("WINEPREFIX", QVR_WINE_PREFIX);
        qputenv("WINEDEBUG", "-all");
        qunsetenv("DISPLAY");
        RunTest::SetUp();
        Services.Starter = &FStarter;
    }
    void TearDown() override {
        // A game left waiting by a failed check ends now.
        if (QFile::exists(GameHost + "/BF2.exe")) {
            WriteHost(GameHost + "/quit", "");
            WaitUntil([&] { return !GameListed(); });
        }
        RunTest::TearDown();
    }

    // Builds the stand-in into the game folder as BF2.exe.
    void BuildGame() { ASSERT_EQ(BuildStandIn(GameHost + "/BF2.exe"), ""); }

    // Our game among the running programs, as the process list names it.
    bool GameListed() {
        QStringList Modules;
        Processes.ListProcessModules(Modules);
        return Modules.contains(GameHost + "/BF2.exe");
    }

    TShellStarter FStarter;
};

TEST_F(WineRunTest, TheGameRunsInItsFolderWithTheModesCommandLine) {
    StartReady();
    BuildGame();
    ChooseMode("btnPlayWithCam");
    ChooseFiles();
    Find<QCheckBox>("cbWinMode")->setChecked(true);
    Run();
    EXPECT_TRUE(Dialogs.Shown().isEmpty());

    ASSERT_TRUE(WaitUntil([&] { return QFile::exists(GameHost + "/ran.txt"); })) << "no start";
    const QStringList Ran = QString::fromLocal8Bit(ReadHost(GameHost + "/ran.txt")).split('\n');
    ASSERT_EQ(Ran.size(), 3);
    // The game folder without its trailing backslash, as Windows gives it.
    EXPECT_EQ(Ran[0] + "\\", GameDir);
    const QString Params =
        "+wx 0 +wy 0 +fullscreen 0 +szx 800 +szy 600 +modPath mods/bf2 +demo quorvane.con";
    EXPECT_EQ(Ran[1], "\"" + GameDir + "BF2.exe\" " + Params);

    EXPECT_TRUE(GameListed());
    EXPECT_TRUE(Window->RunPanel().IsBF2Running());
    WriteHost(GameHost + "/quit", "");
    EXPECT_TRUE(WaitUntil([&] { return !GameListed(); })) << "the game did not end";
    // Another test may run a program of that name for a moment.
    EXPECT_TRUE(WaitUntil([&] { return !Window->RunPanel().IsBF2Running(); }));
}

// A run started soon after the previous game ended, unseen by the watch: Wine
// takes its time to start the new game (here until a file "go" appears in
// the game folder). A watch tick in that gap neither logs the previous game's
// end nor deletes the new run's script; a game that never shows loses its
// script once the wait has been given up.
TEST_F(WineRunTest, TheWatchKeepsTheScriptOfAGameThatIsSlowToStart) {
    const QString Wine = QStandardPaths::findExecutable("wine");
    ASSERT_FALSE(Wine.isEmpty());
    TOneGame OurGame(Processes, GameHost + "/BF2.exe");
    Services.Processes = &OurGame;
    StartReady();
    BuildGame();
    // Gives up with the test's folder, and after a minute.
    WriteHost(Tmp.path() + "/slow/wine",
              "#!/bin/sh\nG='" + QFile::encodeName(GameHost) +
                  "'\ni=0\nuntil [ -e \"$G/go\" ]; do\n"
                  "  i=$((i+1)); if [ $i -gt 1200 ] || [ -e \"$G/quit\" ] || [ ! -d \"$G\" ]; "
                  "then exit 0; fi\n  sleep 0.05\ndone\nexec '" +
                  QFile::encodeName(Wine) + "' \"$@\"\n");
    QFile::setPermissions(Tmp.path() + "/slow/wine", QFile::ReadOwner | QFile::ExeOwner);
    const QByteArray Path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(Tmp.path() + "/slow:") + Path);
    const std::shared_ptr<void> PathBack(nullptr, [&](void*) { qputenv("PATH", Path); });
    TRconArea& Watch = Window->Rcon();
    Watch.BF2Catch()->stop();
    ChooseFiles(CDemo, QString());
    // Lets the game start, and waits until it runs.
    auto GameShows = [&] {
        WriteHost(GameHost + "/go", "");
        ASSERT_TRUE(WaitUntil([&] { return QFile::exists(GameHost + "/ran.txt"); }));
        ASSERT_TRUE(WaitUntil([&] { return GameListed(); }));
    };
    auto EndGame = [&] {
        WriteHost(GameHost + "/quit", "");
        EXPECT_TRUE(WaitUntil([&] { return !GameListed(); }));
        QFile::remove(GameHost + "/quit");
        QFile::remove(GameHost + "/ran.txt");
    };
    for (const bool Shows : {true, false}) {
        SCOPED_TRACE(Shows ? "the game shows" : "the game never shows");
        // The previous game, seen by the watch, ends between two ticks.
        Run();
        GameShows();
        Watch.BF2CatchTimer();
        EndGame();
        QFile::remove(GameHost + "/go");
        FLogMark = LogMark();
        Run();
        const QStringList RunLog = NewLog();
        ASSERT_TRUE(RunLog.contains("Executing BF2..."));
        Watch.BF2CatchTimer();
        EXPECT_TRUE(QFile::exists(GameHost + "/quorvane.con"));
        EXPECT_EQ(NewLog(), RunLog);
        if (Shows) {
            GameShows();
            Watch.BF2CatchTimer();
            EXPECT_EQ(NewLog(), RunLog);
            EndGame();
        } else {
            Clock.FNow = Clock.FNow.addMSecs(TGameStartWait::CLimitMs - 1);
            Watch.BF2CatchTimer();
            EXPECT_TRUE(QFile::exists(GameHost + "/quorvane.con"));
            Clock.FNow = Clock.FNow.addMSecs(1);
        }
        Watch.BF2CatchTimer();
        EXPECT_EQ(NewLog(), RunLog + QStringList{"BF2 has been shut down"});
        EXPECT_FALSE(QFile::exists(GameHost + "/quorvane.con"));
    }
}

// A run whose demo and camera have a name of some script, in a locale.
struct TNamedRun {
    const char* Case;
    const char* Locale;     // LC_ALL
    const char* GameFolder; // below the temporary folder
    const char* Mod;
    const char* Project;
    const char* Name; // of the demo and of its camera
    int CodePage;     // the game's
    // What the box says after the camera's name; null: the game opens both.
    const char* Refusal;
};

void PrintTo(const TNamedRun& R, std::ostream* Out) {
    *Out << R.Case;
}

class WineNamesTest : public WineRunTest, public ::testing::WithParamInterface<TNamedRun> {
protected:
    void SetUp() override {
        WineRunTest::SetUp();
        FLocale = TLocaleEnv::OfProcess();
        qputenv("LC_ALL", GetParam().Locale);
        GameHost = Tmp.path() + "/" + GetParam().GameFolder;
        QDir().mkpath(GameHost);
        GameDir = QvrFs::WinPathOfHost(GameHost) + "\\";
    }
    void TearDown() override {
        WineRunTest::TearDown();
        qputenv("LC_ALL", FLocale.LcAll);
    }
    TLocaleEnv FLocale;
};

TEST_P(WineNamesTest, TheGameOpensANameItsCodePageHoldsAndNoOtherIsRun) {
    const TNamedRun& R = GetParam();
    StartReady(R.Mod);
    BuildGame();
    const QString Name = QString("mods/") + R.Mod + "/Demos/" + R.Project + "/" + R.Name;
    WriteHost(GameHost + "/" + Name + ".bf2demo", "demo");
    WriteHost(GameHost + "/" + Name + ".bf2cam", "camera");
    ChooseMode("btnPlayWithCam");
    const QString WinName = QString(Name).replace('/', '\\');
    ChooseFiles(WinName + ".bf2demo", WinName + ".bf2cam");
    Run();
    if (R.Refusal) {
        // The first line that names it names the camera.
        EXPECT_EQ(Dialogs.Beeps(), 1);
        EXPECT_EQ(Dialogs.Messages(), QStringList{"[" + WinName + ".bf2cam] " + R.Refusal});
        EXPECT_FALSE(QFile::exists(GameHost + "/quorvane.con"));
        EXPECT_FALSE(NewLog().contains("Executing BF2..."));
        return;
    }
    EXPECT_TRUE(Dialogs.Shown().isEmpty());
    ASSERT_TRUE(WaitUntil([&] { return QFile::exists(GameHost + "/ran.txt"); })) << "no start";
    EXPECT_EQ(ReadHost(GameHost + "/opened.txt"),
              QByteArray::number(R.CodePage) + "\nopened\nopened\n");
}

INSTANTIATE_TEST_SUITE_P(
    Wine, WineNamesTest,
    ::testing::Values(
        TNamedRun{"Western", "de_DE.UTF-8", "Battlefield 2", "bf2", "Über den Wolken", "café_take1",
                  1252, nullptr},
        TNamedRun{"Cyrillic", "ru_RU.UTF-8", "Battlefield 2", "bf2", "Над облаками", "кадр_1", 1251,
                  nullptr},
        TNamedRun{"GreekInWestern", "de_DE.UTF-8", "Battlefield 2", "bf2", "Πάνω από τα σύννεφα",
                  "λήψη_1", 1252,
                  "holds letters that BF2 cannot read in this system's code page (1252) - rename "
                  "it and try again."},
        // Under a locale that is not UTF-8, Wine finds a game folder that is
        // not plain ASCII, and the names in the script, also in a folder that
        // is.
        TNamedRun{"WesternUnderC", "C", "Jürgen/Battlefield 2", "bf2", "Über den Wolken",
                  "café_take1", 1252, nullptr},
        TNamedRun{"WesternNamesUnderC", "C", "Battlefield 2", "bf2", "Über den Wolken",
                  "café_take1", 1252, nullptr},
        // Every line ends in a letter the converter holds back until the end
        // of the text; and a tone mark Wine reads as a mark of its own, not
        // as the letter of the name on the disk.
        TNamedRun{"VietnameseAscii", "vi_VN.UTF-8", "Battlefield 2", "bf2", "Intro", "take1", 1258,
                  nullptr},
        TNamedRun{"VietnameseTones", "vi_VN.UTF-8", "Battlefield 2", "bf2", "Trận đấu", "lần_một",
                  1258,
                  "holds letters that BF2 cannot read in this system's code page (1258) - rename "
                  "it and try again."},
        // The mod path, an argument, ends in a Hebrew letter.
        TNamedRun{"HebrewMod", "he_IL.UTF-8", "Battlefield 2", "עברית", "פרויקט", "צילום_1", 1255,
                  nullptr},
        // Wine would open the device.
        TNamedRun{"DeviceName", "de_DE.UTF-8", "Battlefield 2", "bf2", "Intro", "aux", 1252,
                  "is not a name that Windows allows (no <>\"|?*, no dot at the end of a name, "
                  "no device name such as CON or NUL) - rename it and try again."}),
    [](const ::testing::TestParamInfo<TNamedRun>& Info) { return Info.param.Case; });

// The code page the launcher writes in is the one Wine gives the game,
// installed locales and others alike.
TEST(WineCodePage, IsTheOneWineGivesTheGame) {
    // The variables each start sets; the others are unset. ru_MD is not
    // installed: Wine takes C then, but the name LC_ALL holds as it stands.
    const char* Cases[] = {
        "LC_ALL=C",         "LANG=POSIX",       "LC_ALL=C.UTF-8",
        "LANG=en_US.UTF-8", "LANG=de_DE.UTF-8", "LC_CTYPE=ru_RU.UTF-8 LANG=de_DE.UTF-8",
        "LANG=el_GR.UTF-8", "LANG=ja_JP.UTF-8", "LC_ALL=ru_RU.UTF-8 LANG=el_GR.UTF-8",
        "LANG=hi_IN.UTF-8", "LANG=ru_MD.UTF-8", "LC_ALL=ru_MD.UTF-8"};
    QTemporaryDir Dir;
    ASSERT_EQ(BuildStandIn(Dir.path() + "/BF2.exe"), "");
    ASSERT_TRUE(WriteHostFile(Dir.path() + "/quit", ""));
    for (const char* Case : Cases) {
        SCOPED_TRACE(Case);
        QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
        Env.insert("WINEPREFIX", QVR_WINE_PREFIX);
        Env.insert("WINEDEBUG", "-all");
        for (const char* Var : {"DISPLAY", "LC_ALL", "LC_CTYPE", "LANG"})
            Env.remove(Var);
        TLocaleEnv Locale;
        for (const QString& Set : QString(Case).split(' ')) {
            const QString Var = Set.section('=', 0, 0), Value = Set.section('=', 1);
            Env.insert(Var, Value);
            (Var == "LC_ALL"     ? Locale.LcAll
             : Var == "LC_CTYPE" ? Locale.LcCtype
                                 : Locale.Lang) = Value.toUtf8();
        }
        QFile::remove(Dir.path() + "/opened.txt");
        QProcess Wine;
        Wine.setProcessEnvironment(Env);
        Wine.setWorkingDirectory(Dir.path());
        Wine.start("wine", {Dir.path() + "/BF2.exe"});
        ASSERT_TRUE(Wine.waitForFinished(60000));
        ASSERT_EQ(Wine.exitCode(), 0) << Wine.readAllStandardError().toStdString();
        const QByteArray Reported = ReadHostFile(Dir.path() + "/opened.txt").split('\n').first();
        EXPECT_EQ(WineAnsiCodePage(Locale), Reported.toInt());
    }
}

// A wine on the PATH that is a wrapper script still leads to Wine's table.
TEST(WineCodePage, IsFoundBehindAWrapperScript) {
    const QString Wine = QStandardPaths::findExecutable("wine");
    ASSERT_FALSE(Wine.isEmpty()) << "Wine is not installed";
    QTemporaryDir Dir;
    ASSERT_TRUE(
        WriteHostFile(Dir.path() + "/wine", "#!/bin/sh\nexec " + Wine.toUtf8() + " \"$@\"\n"));
    QFile(Dir.path() + "/wine").setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const QByteArray Path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(Dir.path()) + ":" + Path);
    const int CodePage = WineAnsiCodePage({"ru_RU.UTF-8", {}, {}});
    qputenv("PATH", Path);
    EXPECT_EQ(CodePage, 1251);
}

} // namespace
