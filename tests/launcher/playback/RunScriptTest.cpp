// The rules under a run, called directly: the parameter checks and the names
// and folders the script is built from. The scripts, command lines and log
// lines themselves are checked byte for byte through the window.
#include "launcher/playback/RunScript.h"
#include "launcher/playback/GameStartWait.h"

#include <gtest/gtest.h>

TEST(RunChecks, WholeNumbersWithinTheRange) {
    const struct {
        const char* Text;
        int Min, Max;
        bool Valid;
    } Cases[] = {
        {"0", 0, 200, true},
        {"-1", 0, 200, false},
        // The whole-number rule: leading spaces, a sign and hexadecimal forms;
        // the limits themselves are tried through the window.
        {"  90", 0, 300, true},
        {"+90", 0, 300, true},
        {"$12C", 0, 300, true},
        {"0x12D", 0, 300, false},
        {"90 ", 0, 300, false},
        {"1.5", 0, 300, false},
        {"4294967296", 0, 300, false},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(IsIntInRange(QString::fromLatin1(C.Text), C.Min, C.Max), C.Valid) << C.Text;
}

TEST(RunChecks, BlankTextsCountAsEmpty) {
    EXPECT_FALSE(IsNotBlank(QString()));
    EXPECT_FALSE(IsNotBlank(QStringLiteral(" \t\r\n")));
    EXPECT_FALSE(IsNotBlank(QString(QChar(0)) + QChar(31)));
    EXPECT_TRUE(IsNotBlank(QStringLiteral(" 0 ")));
    EXPECT_TRUE(IsNotBlank(QString::fromUtf8("\u00a0")));
}

TEST(RunNames, TheCameraFileNameEndsInBf2cam) {
    const struct {
        const char* Typed;
        const char* Name;
    } Cases[] = {
        {"MyCam", "MyCam.bf2cam"},
        {"MyCam.bf2cam", "MyCam.bf2cam"},
        // Letter case counts: the ending is added once more.
        {"MyCam.BF2CAM", "MyCam.BF2CAM.bf2cam"},
        {"take.1", "take.1.bf2cam"},
        // The extension is that of the last path element.
        {"old.bf2cam\\new", "old.bf2cam\\new.bf2cam"},
        {"sub\\cam.bf2cam", "sub\\cam.bf2cam"},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(CameraFileName(QString::fromLatin1(C.Typed)), QString::fromLatin1(C.Name))
            << C.Typed;
}

TEST(RunNames, TheCameraFolderIsTheDemosFolderWithoutTheGameFolder) {
    const struct {
        const char* DemosDir;
        const char* BFDir;
        const char* Folder;
    } Cases[] = {
        {"C:\\Games\\BF2\\mods\\bf2\\Demos\\", "C:\\Games\\BF2\\", "mods\\bf2\\Demos\\"},
        // Exact match only, and every occurrence.
        {"C:\\Games\\BF2\\mods\\bf2\\Demos\\", "c:\\games\\bf2\\",
         "C:\\Games\\BF2\\mods\\bf2\\Demos\\"},
        {"X\\mods\\X\\Demos\\", "X\\", "mods\\Demos\\"},
        {"C:\\Games\\BF2\\mods\\bf2\\Demos\\", "", "C:\\Games\\BF2\\mods\\bf2\\Demos\\"},
        {"", "C:\\Games\\BF2\\", ""},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(CameraFolder(QString::fromLatin1(C.DemosDir), QString::fromLatin1(C.BFDir)),
                  QString::fromLatin1(C.Folder))
            << C.DemosDir << " - " << C.BFDir;
}

TEST(RunNames, ANameTheGameCannotFindIsNamed) {
    const struct {
        const char* Line; // of the script, then of the command line
        const char* Args;
        const char* Name; // the name refused; null: the run goes on
        TNameFault Fault = TNameFault::NotWindows;
    } Cases[] = {
        // Windows cannot hold these.
        {"demo.demoFile mods\\bf2\\Demos\\clan|war.bf2demo", "",
         "mods\\bf2\\Demos\\clan|war.bf2demo"},
        {"demo.demoFile Demos\\Final.\\take1.bf2demo", "", "Demos\\Final.\\take1.bf2demo"},
        {"demo.demoFile Demos\\nul.bf2demo", "", "Demos\\nul.bf2demo"},
        {"demo.demoFile Demos\\Aux.x.bf2demo", "", "Demos\\Aux.x.bf2demo"},
        {"demo.demoFile CON", "", "CON"},
        {"demo.demoFile prn .bf2demo", "", "prn .bf2demo"},
        {"demo.demoFile LPT9.bf2demo", "", "LPT9.bf2demo"},
        {"demo.cameraFile mods\\con\\Demos\\cam.bf2cam", "", "mods\\con\\Demos\\cam.bf2cam"},
        {"demo.demoMode playback", "+loadLevel nul +modPath mods/bf2", "nul"},
        {"demo.demoMode playback", "+modPath \"mods/a|b\"", "mods/a|b"},
        // The code page comes first.
        {"demo.demoFile \u03bb?", "", "\u03bb?", TNameFault::CodePage},
        // Windows holds these; the game finds them under Wine.
        {"demo.demoFile mods\\bf2\\Demos\\match 12:30.bf2demo", "", nullptr},
        {"demo.demoFile mods\\bf2\\Demos\\Final \\take1.bf2demo", "", nullptr},
        {"demo.demoFile Z:\\home\\take1.bf2demo", "", nullptr},
        {"demo.demoFile mods\\bf2\\..\\bf2\\.\\take1.bf2demo", "", nullptr},
        {"demo.demoFile console.bf2demo", "", nullptr},
        {"demo.demoFile com0.bf2demo", "", nullptr},
        {"demo.demoFile lpt10.bf2demo", "", nullptr},
        {"demo.demoFile nul_take.bf2demo", "", nullptr},
        {"demo.vtuneFrame -1 ", "+wx 0 +modPath mods/bf2", nullptr},
    };
    for (const QChar C : QStringView(u"<>\"|?*"))
        EXPECT_FALSE(IsWindowsName(QStringLiteral("take") + C + QStringLiteral("1.bf2demo")))
            << C.toLatin1();
    for (const auto& C : Cases) {
        const auto Bad =
            UnreadableName({QString::fromUtf8(C.Line)}, QString::fromUtf8(C.Args), 1252);
        ASSERT_EQ(Bad.has_value(), C.Name != nullptr) << C.Line << " " << C.Args;
        if (Bad) {
            EXPECT_EQ(Bad->Name, QString::fromUtf8(C.Name)) << C.Line;
            EXPECT_EQ(Bad->Fault, C.Fault) << C.Line;
        }
    }
}

// A started game is awaited until a listing shows a game after one that
// showed none (an earlier game may still be on its way out), or until the
// limit; the slow start itself is tried through the window and real Wine.
TEST(GameStartWait, EndsWhenTheNewGameIsListedOrAtTheLimit) {
    const struct {
        const char* Case;
        bool NoGameBefore; // the listing just before the start
        QList<bool> Listings;
        qint64 LaterMs;
        bool Awaited;
    } Cases[] = {
        {"starting", true, {false, false}, 1000, true},
        {"shown", true, {true}, 0, false},
        {"an earlier game still listed", false, {true, true}, 0, true},
        {"the earlier game gone, then the new one", false, {true, false, true}, 0, false},
        {"just before the limit", true, {false}, TGameStartWait::CLimitMs - 1, true},
        {"at the limit", true, {false}, TGameStartWait::CLimitMs, false},
        {"the clock set back", true, {}, -1, false},
    };
    const QDateTime Start(QDate(2026, 12, 8), QTime(19, 41, 33));
    for (const auto& C : Cases) {
        TGameStartWait Wait;
        Wait.Started(Start, C.NoGameBefore);
        for (const bool Listed : C.Listings)
            Wait.Listed(Listed);
        EXPECT_EQ(Wait.Awaited(Start.addMSecs(C.LaterMs)), C.Awaited) << C.Case;
        // Given up once, it stays given up.
        EXPECT_EQ(Wait.Awaited(Start), C.Awaited) << C.Case;
    }
}
