// Standard folders and the trailing-backslash rule.
#include "common/Folders.h"
#include "common/FileSystem.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

// AddTrailingBackslash appends a backslash unless the text already ends in one. A slash does not
// count, so a host-form folder gets "\" after its "/", and an empty string becomes a lone
// backslash.
TEST(Folders, TrailingBackslash) {
    EXPECT_EQ(AddTrailingBackslash(""), "\\");
    EXPECT_EQ(AddTrailingBackslash("C:\\Games"), "C:\\Games\\");
    EXPECT_EQ(AddTrailingBackslash("C:\\Games\\"), "C:\\Games\\");
    EXPECT_EQ(AddTrailingBackslash("/home/me/bf2/"), "/home/me/bf2/\\");
}

TEST(Folders, DocumentsAndSystemFoldersAreWindowsFormWithoutABackslash) {
    const QString Docs = GetMyDocumentsDir();
    // The documents folder is the XDG Documents under home, given in Windows form and with no
    // trailing backslash. The game's folder below it does end in one.
    EXPECT_EQ(Docs, QvrFs::WinPathOfHost(QDir::homePath() + "/Documents"));
    EXPECT_FALSE(Docs.endsWith('\\'));
    EXPECT_EQ(GetBF2DocsDir(), Docs + "\\Battlefield 2\\");
    const QString System = GetSystemDir();
    EXPECT_TRUE(QvrFs::DirectoryExists(System));
    // The system folder must exist and must map back to a host folder below XDG_DATA_HOME.
    EXPECT_TRUE(QvrFs::HostPath(System).startsWith(qEnvironmentVariable("XDG_DATA_HOME")));
}

// The game's documents folder in the prefixes a player meets: the prefix's
// Personal folder as Wine resolves it, the XDG folder only without a prefix.
TEST(Folders, DocumentsAreThePrefixsPersonalFolder) {
    // The profile folder inside a prefix is named after the login user, taken from the password
    // database.
    const QString User = QFile::decodeName(::getpwuid(::getuid())->pw_name);
    const QString Home = QDir::homePath();
    ASSERT_TRUE(QDir().mkpath(Home + "/Documents"));
    // Z: stands for the host root, so home in Windows form is "Z:" plus home with its slashes
    // turned round. For example, /home/me becomes Z:\home\me.
    const QString Z = "Z:" + QString(Home).replace('/', '\\');
    const QString Sandbox = "C:\\users\\" + User;
    enum TDocs { LinkToXdg, LinkToHome, Folder, NoPrefix };
    const struct {
        const char* Row;
        TDocs Docs;
        const char* Personal; // in user.reg
        // When set, the prefix is found only through the game folder inside its drive_c.
        bool ByGameFolder;    // the prefix is the game folder's, not $WINEPREFIX
        QString Expected;
    } Rows[] = {
        {"a link to the XDG folder", LinkToXdg, "%USERPROFILE%\\Documents", false,
         Z + "\\Documents"},
        {"a link to the home folder", LinkToHome, "%USERPROFILE%\\Documents", false, Z},
        {"a folder of its own", Folder, "%USERPROFILE%\\Documents", false, Sandbox + "\\Documents"},
        {"a folder of its own, no user.reg", Folder, nullptr, true, Sandbox + "\\Documents"},
        {"user.reg names another", Folder, "%userprofile%\\Files", false, Sandbox + "\\Files"},
        {"no prefix at all", NoPrefix, nullptr, true, Z + "\\Documents"},
    };
    // The original WINEPREFIX is kept so each row can restore it after setting or clearing it.
    const QByteArray Env = qgetenv("WINEPREFIX");
    for (const auto& R : Rows) {
        QTemporaryDir Tmp;
        const QString Prefix = Tmp.path() + "/Games/bf2";
        const QString Profile = Prefix + "/drive_c/users/" + User;
        if (R.Docs != NoPrefix) {
            // Gives the temporary folder a prefix's layout: c: linked to drive_c, z: linked to the
            // root, and a registry file holding only its header.
            ASSERT_TRUE(QDir().mkpath(Profile + "/Files") && QDir().mkpath(Prefix + "/dosdevices"));
            QFile::link("../drive_c", Prefix + "/dosdevices/c:");
            QFile::link("/", Prefix + "/dosdevices/z:");
            WriteHostFile(Prefix + "/system.reg", "WINE REGISTRY Version 2\n");
        }
        // The Personal value goes into user.reg in registry text form, where each backslash is
        // doubled. So "%USERPROFILE%\Documents" is written as "%USERPROFILE%\\Documents".
        if (R.Personal)
            WriteHostFile(
                Prefix + "/user.reg",
                "WINE REGISTRY Version 2\n\n[Software\\\\Microsoft\\\\Windows\\\\"
                "CurrentVersion\\\\Explorer\\\\User Shell Folders] 1\n\"Personal\"=str(2):\"" +
                    QByteArray(R.Personal).replace("\\", "\\\\") + "\"\n");
        if (R.Docs == LinkToXdg || R.Docs == LinkToHome)
            QFile::link(R.Docs == LinkToXdg ? Home + "/Documents" : Home, Profile + "/Documents");
        else if (R.Docs == Folder)
            QDir().mkpath(Profile + "/Documents");
        if (R.ByGameFolder) {
            qunsetenv("WINEPREFIX");
            QDir().mkpath(Prefix + "/drive_c/EA Games/Battlefield 2");
            QvrFs::SetGameFolder(QvrFs::WinPathOfHost(Prefix + "/drive_c/EA Games/Battlefield 2"));
        } else {
            qputenv("WINEPREFIX", QFile::encodeName(Prefix));
        }
        EXPECT_EQ(GetMyDocumentsDir(), R.Expected) << R.Row;
        // The game folder and WINEPREFIX are reset after each row so the next row starts from the
        // same state.
        QvrFs::SetGameFolder({});
        qputenv("WINEPREFIX", Env);
    }
}
