// The path mappings and the documents folder against Wine itself, in a prefix
// made for the test run: `wine winepath` names each row's path as the
// launcher does, and a Windows program gets the launcher's "My Documents".
#include "common/FileSystem.h"
#include "common/Folders.h"
#include "support/TestFiles.h"
#include "support/WineStandIn.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

namespace {

// The prefix every wine run here uses; the tests change drive_c and dosdevices below it, so the
// prefix is state they share.
const QString CPrefix = QStringLiteral(QVR_WINE_PREFIX);

class WinePathsTest : public ::testing::Test {
protected:
    // Every child process inherits these: WINEPREFIX sends wine to the test prefix, WINEDEBUG=-all
    // turns Wine's debug channels off, and DISPLAY is taken out of the environment.
    void SetUp() override {
        qputenv("WINEPREFIX", QVR_WINE_PREFIX);
        qputenv("WINEDEBUG", "-all");
        qunsetenv("DISPLAY");
    }

    // What a Windows program started in the prefix prints, line by line.
    static QStringList Wine(const QStringList& Args) {
        // Runs from drive_c and waits up to 60 seconds; a timeout is recorded as a failure, but
        // whatever was printed is still returned.
        QProcess P;
        P.setWorkingDirectory(CPrefix + "/drive_c");
        P.start("wine", Args);
        EXPECT_TRUE(P.waitForFinished(60000)) << Args.join(' ').toStdString();
        QStringList Lines = QString::fromUtf8(P.readAllStandardOutput()).split('\n');
        // Drops the piece after the final newline, so empty output gives an empty list; trimming
        // also takes off a carriage return a Windows program may put before each newline.
        Lines.removeLast();
        for (QString& L : Lines)
            L = L.trimmed();
        return Lines;
    }
    // Resolves links, "." and ".." on the host; a path that does not exist gives an empty string.
    static QString Canonical(const QString& Host) { return QFileInfo(Host).canonicalFilePath(); }

    QTemporaryDir Tmp;
};

TEST_F(WinePathsTest, PathsMapBothWaysAsWineMapsThem) {
    const QString T = Tmp.path(), C = CPrefix + "/drive_c", Devices = CPrefix + "/dosdevices";
    for (const char* Dir : {"d/sub", "other", "elsewhere/x"})
        ASSERT_TRUE(QDir(T).mkpath(Dir));
    ASSERT_TRUE(QDir(C).mkpath("x/y/z") && QDir(C).mkpath("sp /f"));
    // dosdevices/unc/srv links to T, so the UNC server srv names T and \\srv\d\sub is T/d/sub.
    QDir(Devices).mkpath("unc");
    QFile::remove(Devices + "/unc/srv");
    ASSERT_TRUE(QFile::link(T, Devices + "/unc/srv"));
    const QString TWin = QString(T).replace('/', '\\');
    const struct {
        const char* Row;
        QString Z, D; // the drives' targets; empty for none
        QStringList Hosts, WinPaths;
    } Rows[] = {
        {"Z: at the root, D: a folder",
         "/",
         T + "/d",
         {C + "/x/y", T + "/d/sub", T + "/other", "/"},
         {"C:\\x\\y\\..\\y\\.\\z", "c:\\X.\\Y\\Z. .", "C:\\sp \\f", "\\\\?\\C:\\x\\y",
          "\\??\\C:\\x\\y", "D:\\sub\\..\\..\\sub", "\\\\srv\\d\\sub\\..\\sub",
          "\\\\?\\UNC\\srv\\d\\sub", "\\\\?\\unix" + TWin + "\\d\\sub"}},
        {"Z: elsewhere",
         T + "/elsewhere",
         {},
         {T + "/elsewhere/x", T + "/other", C + "/x"},
         {"Z:\\x", "\\\\?\\unix" + TWin + "\\other"}},
        {"no Z:", {}, {}, {T + "/other", "/"}, {"\\\\?\\unix\\"}},
    };
    for (const auto& R : Rows) {
        for (const char* Letter : {"/z:", "/d:"}) {
            QFile::remove(Devices + Letter);
            // Letter is "/z:" or "/d:", so its second character picks the row's target; an empty
            // target leaves that drive without a link.
            const QString Target = Letter[1] == 'z' ? R.Z : R.D;
            if (!Target.isEmpty()) {
                ASSERT_TRUE(QFile::link(Target, Devices + Letter));
            }
        }
        // winepath prints the host and the Windows path of each argument.
        const QStringList Out = Wine(QStringList{"winepath", "-u", "-w"} + R.Hosts + R.WinPaths);
        ASSERT_EQ(Out.size(), 2 * (R.Hosts.size() + R.WinPaths.size())) << R.Row;
        for (qsizetype I = 0; I < R.Hosts.size(); ++I) {
            const QString Win = QvrFs::WinPathOfHost(R.Hosts[I]);
            // Out[2*I+1] is Wine's Windows name for host I; HostPath must then lead back to the
            // same file.
            EXPECT_EQ(Win, Out[2 * I + 1]) << R.Row;
            EXPECT_EQ(Canonical(QvrFs::HostPath(Win)), Canonical(R.Hosts[I])) << R.Row;
        }
        for (qsizetype I = 0; I < R.WinPaths.size(); ++I) {
            const QString Wine = Out[2 * (R.Hosts.size() + I)];
            // An empty canonical path means Wine named nothing that exists, and the comparison
            // below would then be between two empty strings.
            EXPECT_FALSE(Canonical(Wine).isEmpty()) << R.Row << ": " << R.WinPaths[I].toStdString();
            EXPECT_EQ(Canonical(QvrFs::HostPath(R.WinPaths[I])), Canonical(Wine))
                << R.Row << ": " << R.WinPaths[I].toStdString();
        }
    }
    // The last row leaves no z:, so the root mapping is put back for later tests in the same
    // prefix.
    QFile::remove(Devices + "/z:");
    QFile::link("/", Devices + "/z:");
}

TEST_F(WinePathsTest, AProgramGetsTheLaunchersDocumentsFolder) {
    // A prefix whose Documents is a folder of its own, as Lutris makes them.
    const QString Docs = CPrefix + "/drive_c/users/" +
                         QFile::decodeName(::getpwuid(::getuid())->pw_name) + "/Documents";
    // Removes Documents only if it is a link or a file; a real folder stays in place.
    QFile::remove(Docs);
    ASSERT_TRUE(WriteHostFile(Docs + "/Battlefield 2/Profiles/0001/Profile.con", "x"));
    const QString Exe = Tmp.path() + "/personal.exe";
    // An empty string from the build is the success required; any other string is shown by the
    // assertion.
    ASSERT_EQ(
        BuildWindowsProgram(QVR_SOURCE_DIR "/tests/common/PersonalFolder.c", Exe, {"-lshell32"}),
        "");
    const QStringList Out = Wine({Exe});
    // Exactly one line is expected, and it must equal the folder GetMyDocumentsDir returns.
    ASSERT_EQ(Out.size(), 1);
    EXPECT_EQ(GetMyDocumentsDir(), Out[0]);
}

} // namespace
