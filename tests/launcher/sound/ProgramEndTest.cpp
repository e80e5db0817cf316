// The launcher ended from outside while it records the game's sound: the
// program itself (with a run begun as a user begins it), a private PulseAudio
// server whose sink plays a tone, and the signal a desktop, a terminal or the
// user sends, or the X server going away.
#include "PrivatePulseServer.h"
#include "SoundFiles.h"
#include "common/FileSystem.h"
#include "support/Children.h"
#include "support/TestFiles.h"
#include "support/WaitUntil.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include <csignal>

namespace {

// One second of the captured sound in bytes: 44100 frames of 16-bit stereo, 44100 × 2 channels × 2
// bytes = 176400.
constexpr qsizetype CSecond = 176400;

// The program in a configured program folder of its own beside a game folder
// whose stand-in sleeps until it is killed.
class TLauncherRun {
public:
    explicit TLauncherRun(const TPrivatePulseServer& Pulse) : FPulse(Pulse) {}
    ~TLauncherRun() {
        Program.kill();
        Program.waitForFinished();
        if (const pid_t Game = ProcessOf(GameHost + "/BF2.exe"))
            ::kill(Game, SIGKILL);
    }

    // Starts the program on Platform and waits until it has recorded the tone.
    void StartRecording(const QString& Platform, const QString& Display = {}) {
        MakeFolders();
        QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
        // QT_QPA_PLATFORM picks the window system ("offscreen" or "xcb"), and PULSE_SERVER sends
        // the program's sound to the private PulseAudio server rather than the user's.
        Env.insert("QT_QPA_PLATFORM", Platform);
        Env.insert("PULSE_SERVER", QString::fromStdString(FPulse.Address()));
        if (!Display.isEmpty())
            Env.insert("DISPLAY", Display);
        Program.setProcessEnvironment(Env);
        // ForwardedChannels lets the program's output show in the test's own output.
        Program.setProcessChannelMode(QProcess::ForwardedChannels);
        Program.start(AppHost + "/qvr", {});
        ASSERT_TRUE(Program.waitForStarted());
        // A file larger than its 44-byte header means the capture has begun. The tone is played
        // only then, and the test waits until Peak finds it in the file, so the file holds sound
        // before the end is provoked.
        ASSERT_TRUE(WaitUntil([&] { return ReadHostFile(Wav()).size() > 44; }));
        ASSERT_TRUE(FPulse.PlayTone(500));
        ASSERT_TRUE(WaitUntil([&] { return Peak(ReadHostFile(Wav())) > 8000; }));
    }
    QString Wav() const { return GameHost + "/mods/bf2/Demos/Intro/take1.wav"; }

    QTemporaryDir Tmp;
    const QString AppHost = Tmp.path() + "/Quorvane";
    const QString GameHost = Tmp.path() + "/Battlefield 2";
    QProcess Program;

private:
    void MakeFolders() {
        // The copied program is the launcher driver, which starts a run with Capture Sound on
        // take1 of Intro once its window shows. Without that run, no WAV file would appear and
        // StartRecording would time out.
        const QString Stage = QStringLiteral(QVR_STAGE_DIR);
        QDir().mkpath(AppHost + "/Languages");
        QDir().mkpath(GameHost + "/mods/bf2/Demos/Intro");
        ASSERT_TRUE(QFile::copy(QStringLiteral(LAUNCHER_DRIVER), AppHost + "/qvr"));
        ASSERT_TRUE(QFile::copy(Stage + "/libbass.so", AppHost + "/libbass.so"));
        ASSERT_TRUE(QFile::copy(Stage + "/Presets.ini", AppHost + "/Presets.ini"));
        for (const QString& Lang : QDir(Stage + "/Languages").entryList(QDir::Files))
            QFile::copy(Stage + "/Languages/" + Lang, AppHost + "/Languages/" + Lang);
        ASSERT_TRUE(QFile::copy(QStringLiteral(SLEEPER_PATH), GameHost + "/BF2.exe"));
        ASSERT_TRUE(WriteHostFile(GameHost + "/mods/bf2/mod.desc", "<version> 1.5 </version>"));
        // bf2dir points at the game folder in Windows form with a trailing backslash, and src
        // selects the capture input by the name "Monitor of Game".
        ASSERT_TRUE(
            WriteHostFile(AppHost + "/Settings.ini",
                          "[SETTINGS]\r\nbf2dir=" + QvrFs::WinPathOfHost(GameHost).toUtf8() +
                              "\\\r\n[AUDIO]\r\nsrc=Monitor of Game\r\n"));
    }

    // Held by reference, so the fixture's server must outlive every TLauncherRun made from it.
    const TPrivatePulseServer& FPulse;
};

// An X server of the test's own on a free display.
class TPrivateXServer {
public:
    ~TPrivateXServer() { Stop(); }
    bool Start() {
        // Displays 90 to 139 are tried, skipping any that has a lock file. A server counts as
        // started only if it is still running once its socket exists. One that exits, for example
        // because the display is taken, is reaped, and the next number is tried. When every number
        // fails, Start returns false.
        for (int N = 90; N < 140; ++N) {
            if (QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(N)))
                continue;
            FServer.start("Xvfb", {QStringLiteral(":%1").arg(N), "-nolisten", "tcp"});
            const QString Socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(N);
            if (FServer.waitForStarted() && WaitUntil([&] {
                    return QFile::exists(Socket) || FServer.state() == QProcess::NotRunning;
                }) &&
                FServer.state() == QProcess::Running) {
                Display = QStringLiteral(":%1").arg(N);
                return true;
            }
            FServer.waitForFinished();
        }
        return false;
    }
    void Stop() {
        // In the X case Stop runs twice: once to take the display away from the program, then
        // again from the destructor.
        FServer.terminate();
        FServer.waitForFinished();
    }
    QString Display;

private:
    QProcess FServer;
};

class ProgramEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test is skipped, not failed, on machines without PulseAudio. The server is started
        // with the game sink that the program records from.
        if (!TPrivatePulseServer::IsAvailable())
            GTEST_SKIP() << "pulseaudio or pactl is not installed";
        ASSERT_TRUE(FPulse.Start({TPrivatePulseServer::GameSink})) << FPulse.Log();
    }
    void TearDown() override { FPulse.Stop(); }

    TPrivatePulseServer FPulse;
};

} // namespace

TEST_F(ProgramEndTest, ASignalOrTheLossOfTheDisplayCompletesTheCaptureAndTheExit) {
    struct TCase {
        const char* Name;
        int Signal; // 0: the X server goes away
    };
    const TCase Cases[] = {
        {"SIGTERM", SIGTERM},
        {"SIGHUP", SIGHUP},
        {"SIGINT", SIGINT},
        {"X server gone", 0},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        TLauncherRun Run(FPulse);
        TPrivateXServer X;
        // Losing the display needs the xcb platform on the private X server, which is stopped
        // under the running program. The signal cases run offscreen and signal the process
        // directly.
        if (C.Signal == 0) {
            ASSERT_FALSE(QStandardPaths::findExecutable("Xvfb").isEmpty());
            ASSERT_TRUE(X.Start());
            Run.StartRecording("xcb", X.Display);
            X.Stop();
        } else {
            Run.StartRecording("offscreen");
            ::kill(static_cast<pid_t>(Run.Program.processId()), C.Signal);
        }
        ASSERT_TRUE(Run.Program.waitForFinished(20000));
        // NormalExit shows the program left through its own exit path instead of dying from the
        // signal or the broken display.
        ASSERT_EQ(Run.Program.exitStatus(), QProcess::NormalExit);

        const QByteArray File = ReadHostFile(Run.Wav());
        // The header's sizes must match the data actually written. The data must be whole 4-byte
        // stereo frames, and the tone must be present.
        EXPECT_EQ(File.left(44).toHex(), ExpectedHeader(uint32_t(File.size() - 44)).toHex());
        EXPECT_EQ((File.size() - 44) % 4, 0);
        EXPECT_GT(Peak(File), 8000);
        // Only the signal cases reach the exit code and the window's own saved state below.
        if (C.Signal == 0)
            continue;
        // The window's own exit: the log, the window's place, the preset.
        EXPECT_EQ(Run.Program.exitCode(), 0);
        const QStringList Logs = QDir(Run.AppHost + "/Logs").entryList({"QVR Log *.txt"});
        ASSERT_EQ(Logs.size(), 1);
        const QByteArray Log = ReadHostFile(Run.AppHost + "/Logs/" + Logs.first());
        EXPECT_TRUE(Log.contains("Recording sound to: [")) << Log.data();
        EXPECT_TRUE(Log.contains("Stopped recording sound")) << Log.data();
        const QByteArray Settings = ReadHostFile(Run.AppHost + "/Settings.ini");
        EXPECT_TRUE(Settings.contains("[WINDOW]\r\ntop=0\r\nleft=0\r\n")) << Settings.data();
        EXPECT_TRUE(Settings.contains("[MISC]\r\npreset=")) << Settings.data();
    }
}

TEST_F(ProgramEndTest, AfterAKillTheHeaderCountsAllButTheLastSecond) {
    TLauncherRun Run(FPulse);
    Run.StartRecording("offscreen");
    // Waiting past 1.5 seconds of data means the header has been updated while recording. SIGKILL
    // leaves the program no chance to finish the file, so the header keeps its last update.
    ASSERT_TRUE(WaitUntil([&] { return ReadHostFile(Run.Wav()).size() > 44 + 3 * CSecond / 2; }));
    ::kill(static_cast<pid_t>(Run.Program.processId()), SIGKILL);
    ASSERT_TRUE(Run.Program.waitForFinished(20000));

    const QByteArray File = ReadHostFile(Run.Wav());
    // The data size sits at offset 40 and the RIFF size at offset 4, which is the data size plus
    // 36. If 300000 data bytes were written, the header must count more than 300000 − 176400 =
    // 123600 of them.
    const uint32_t Data = qFromLittleEndian<uint32_t>(File.constData() + 40);
    EXPECT_EQ(qFromLittleEndian<uint32_t>(File.constData() + 4), Data + 36);
    EXPECT_GT(Data, 0u);
    EXPECT_EQ(Data % 4, 0u);
    EXPECT_LE(Data, File.size() - 44);
    EXPECT_LT(File.size() - 44 - Data, CSecond);
}
