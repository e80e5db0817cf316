// The temporary files a program ended midway leaves beside its target: a
// download and an install remove those of their folders that nothing has
// written for an hour, and no other file.
#include "common/TempFiles.h"
#include "../installer/SetupTestUtil.h"
#include "common/FileSystem.h"
#include "installer/InstallProcedure.h"
#include "installer/WinDirs.h"
#include "launcher/platform/Download.h"
#include "support/HttpServer.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <ctime>
#include <functional>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

// Goes on at once and shows nothing.
class TQuietProgress : public IInstallProgress {
public:
    // Every input check returns true and every position is zero, while status, position and pause
    // calls do nothing, so an install runs straight through.
    bool ProcessPendingInput() override { return true; }
    void SetStatus(const QString&) override {}
    int Position() const override { return 0; }
    int Maximum() const override { return 0; }
    void SetPosition(int) override {}
    void Pause(int) override {}
};

// The kind of entry a row makes. The expectations mark only plain files as removable, never a
// folder or link of a matching name.
enum class TKind { File, Folder, Link };

struct TLeftFile {
    const char* Name;
    // A negative value puts the time in the future. For example, -10 sets it ten minutes ahead of
    // Now.
    int MinutesAgo; // since it was last written
    bool Removed;
    TKind Kind = TKind::File;
};

struct TCleaner {
    const char* Caller;
    // Each entry is appended to the temporary folder's path: "" is that folder itself. The install
    // row also expects its Languages subfolder to be cleaned.
    QStringList Folders; // below the one it is handed, each cleaned
    std::function<bool(const QString& Folder)> Run;
};

TEST(TempFiles, AreRemovedOnlyWhenTheirsAndUnwrittenForAnHour) {
    // Only two rows are removed: those with exactly eight letters or digits after ".qvr-" that
    // were last written over an hour ago. Names at 59 minutes or in the future are kept.
    const TLeftFile Files[] = {
        {".qvr-Ab3dE5gH", 61, true},
        {".qvr-0123zZ9a", 3 * 24 * 60, true},
        // Another program could be writing it.
        {".qvr-Ab3dE5gI", 59, false},
        {".qvr-Ab3dE5gJ", -10, false},
        // Names of others, however close.
        {".qvr-Ab3dE5g", 120, false},
        {".qvr-Ab3dE5gHi", 120, false},
        {".qvr-Ab3dE5g-", 120, false},
        {".qvr-Ab3d.5gH", 120, false},
        {"xqvr-Ab3dE5gH", 120, false},
        {".QVR-Ab3dE5gH", 120, false},
        {".qvr_Ab3dE5gH", 120, false},
        {".qvr-", 120, false},
        {".hidden", 120, false},
        {"take1.bf2demo", 120, false},
        {".qvr-Folder12", 120, false, TKind::Folder},
        // A link of that name, to an old file.
        {".qvr-LinkLink", 120, false, TKind::Link},
    };
    // The download row fetches this demo into the cleaned folder, which sets off its cleanup.
    THttpServer Server;
    Server.Serve(QStringLiteral("/take2.bf2demo"), "a new demo");
    const TCleaner Cleaners[] = {
        {"the rule",
         {""},
         [](const QString& Folder) {
             QvrFs::RemoveStaleTempFiles(Folder);
             return true;
         }},
        {"a download",
         {""},
         [&](const QString& Folder) {
             TUrlDownloader Downloader;
             Downloader.SetFreeSpaceFloor(0);
             return Downloader.DownloadToFile(
                        Server.Url(QStringLiteral("/take2.bf2demo")),
                        QvrFs::WinPathOfHost(Folder) + QStringLiteral("\\take2.bf2demo"),
                        [](qint64, qint64) { return true; }) == TDownloadResult::Completed;
         }},
        {"an install",
         {"", "/Languages"},
         [](const QString& Folder) {
             // The storage is filled by the shared setup helper, and the install targets the
             // temporary folder in Windows form. It must report Completed for the checks to mean
             // anything.
             TmxStorage Storage;
             SetupTest::FillStorage(Storage);
             TWindowsInfo Shell;
             TInstallProcedure Procedure(Storage, Shell);
             TQuietProgress Progress;
             return Procedure.Install({QvrFs::WinPathOfHost(Folder), false, false}, Progress) ==
                    TInstallResult::Completed;
         }},
    };
    // A single reference time is used for every row, so each age is an exact number of minutes
    // before the same moment.
    const time_t Now = ::time(nullptr);
    for (const TCleaner& C : Cleaners) {
        SCOPED_TRACE(C.Caller);
        QTemporaryDir Tmp;
        for (const QString& Below : C.Folders) {
            const QString Folder = Tmp.path() + Below;
            ASSERT_TRUE(QDir().mkpath(Folder));
            // old.txt is an ordinary file that every cleaner must leave, and it is the target of
            // the link row.
            ASSERT_TRUE(QFile(Folder + "/old.txt").open(QIODevice::WriteOnly));
            for (const TLeftFile& F : Files) {
                const QByteArray Path = QFile::encodeName(Folder + "/" + F.Name);
                const bool Made = F.Kind == TKind::Folder ? QDir().mkdir(Path)
                                  : F.Kind == TKind::Link
                                      ? ::symlink("old.txt", Path.constData()) == 0
                                      : QFile(Path).open(QIODevice::WriteOnly);
                ASSERT_TRUE(Made) << F.Name;
                // The first time is the access time, set to now; the second is the modification
                // time, set MinutesAgo earlier. For example, 61 gives Now - 3660. With
                // AT_SYMLINK_NOFOLLOW the link itself is dated, not old.txt.
                const struct timespec Times[2] = {{Now, 0}, {Now - F.MinutesAgo * 60, 0}};
                ASSERT_EQ(::utimensat(AT_FDCWD, Path.constData(), Times, AT_SYMLINK_NOFOLLOW), 0);
            }
        }
        // The cleaner gets the temporary root and must succeed before any entry is checked.
        ASSERT_TRUE(C.Run(Tmp.path()));
        for (const QString& Below : C.Folders) {
            const QString Folder = Tmp.path() + Below;
            EXPECT_TRUE(QFileInfo::exists(Folder + "/old.txt"));
            for (const TLeftFile& F : Files)
                EXPECT_EQ(QFileInfo(Folder + "/" + F.Name).exists() ||
                              QFileInfo(Folder + "/" + F.Name).isSymLink(),
                          !F.Removed)
                    << Below.toStdString() << "/" << F.Name;
        }
    }
}

} // namespace
