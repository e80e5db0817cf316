// Every writer of a whole file on a disk that takes fewer bytes than the new
// content: the old file keeps its bytes, no temporary file is left, and the
// writer reports the failure. The disk is made small for this process alone,
// through its file-size limit, with the signal that limit sends ignored.
#include "common/Errors.h"
#include "common/FileSystem.h"
#include "common/ProfileFile.h"
#include "installer/mxStorage.h"
#include "launcher/platform/Download.h"
#include "launcher/playback/VideoSettings.h"
#include "support/HttpServer.h"
#include "support/TestFiles.h"
#include "support/Unprivileged.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>

#include <sys/resource.h>

namespace {

// While it lives, no file of this process (or of a child it forks) grows
// past Bytes: a write beyond fails as on a full disk.
class TFileSizeLimit {
public:
    explicit TFileSizeLimit(rlim_t Bytes) {
        ::getrlimit(RLIMIT_FSIZE, &FOld);
        FOldSignal = std::signal(SIGXFSZ, SIG_IGN);
        const struct rlimit Small = {Bytes, FOld.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &Small);
    }
    ~TFileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &FOld);
        std::signal(SIGXFSZ, FOldSignal);
    }

private:
    struct rlimit FOld {};
    void (*FOldSignal)(int) = SIG_DFL;
};

constexpr rlim_t CRoom = 2048;

// About 5 KB of lines, each ended by Eol.
QByteArray Lines(const char* First, const char* Eol) {
    QByteArray Text = QByteArray(First) + Eol;
    for (int I = 0; I < 100; ++I)
        Text += QByteArray("rem note ") + QByteArray::number(I) + ", kept as it stands" + Eol;
    return Text;
}

// Whether Write raised an error of the program's.
bool Refused(const std::function<void()>& Write) {
    try {
        Write();
        return false;
    } catch (const EError&) {
        return true;
    }
}

struct TWriterCase {
    const char* Writer;
    const char* File;
    QByteArray Old;
    // Writes the new content over the file at a host path; true when the
    // failure was reported.
    std::function<bool(const QString& HostPath)> Write;
    // Written by a user who may write the file but not its folder.
    bool InPlace = false;
};

TEST(WholeFile, AWriteThatDoesNotFitLeavesTheOldFileWhole) {
    THttpServer Server;
    const QByteArray Large(20000, 'd');
    Server.Serve(QStringLiteral("/take1.bf2demo"), Large);
    const auto WinPath = QvrFs::WinPathOfHost;
    const auto SettingsWrite = [](const QString& Path) {
        return Refused([&] {
            TProfileFile(QvrFs::WinPathOfHost(Path)).WriteString("SETTINGS", "bf2dir", "C:\\BF2\\");
        });
    };
    const TWriterCase Cases[] = {
        {"settings", "Settings.ini", Lines("[SETTINGS]", "\r\n"), SettingsWrite},
        {"settings, in place", "Settings.ini", Lines("[SETTINGS]", "\r\n"), SettingsWrite, true},
        {"private file", "default.cfg", "restricted=1\r\n",
         [&](const QString& Path) {
             return Refused([&] {
                 QvrFs::WriteFile(WinPath(Path), Lines("pass=x", "\r\n"),
                                  QvrFs::TFileAccess::Private);
             });
         }},
        {"Video.con with LF line ends", "Video.con",
         Lines("VideoSettings.setTextureQuality 1", "\n"),
         [&](const QString& Path) {
             return Refused(
                 [&] { SaveVideoCon(WinPath(Path), TVideoPage(), [](const QString&) {}); });
         }},
        {"installer item", "qvr", "an older launcher",
         [&](const QString& Path) {
             TmxStorage Storage;
             TmxStoredItem* Item = Storage.StoredItems()->Add();
             QBuffer Source;
             Source.setData(Large);
             Source.open(QIODevice::ReadOnly);
             Item->LoadFromStream(&Source);
             return Refused([&] { Item->SaveToFile(WinPath(Path)); });
         }},
        {"download", "take1.bf2demo", "an older demo",
         [&](const QString& Path) {
             TUrlDownloader Downloader;
             Downloader.SetFreeSpaceFloor(0);
             return Downloader.DownloadToFile(Server.Url(QStringLiteral("/take1.bf2demo")),
                                              WinPath(Path), [](qint64, qint64) { return true; }) ==
                    TDownloadResult::Failed;
         }},
    };
    for (const TWriterCase& Case : Cases) {
        SCOPED_TRACE(Case.Writer);
        QTemporaryDir Dir;
        const QString Path = Dir.filePath(QLatin1String(Case.File));
        ASSERT_TRUE(WriteHostFile(Path, Case.Old));
        bool Reported;
        {
            const TFileSizeLimit Limit(CRoom);
            if (Case.InPlace) {
                QFile::setPermissions(Dir.path(), QFile::ReadOwner | QFile::ExeOwner);
                Reported = RunUnprivileged([&] { return QString::number(Case.Write(Path)); },
                                           {Dir.path(), Path}) == "1";
                QFile::setPermissions(Dir.path(),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            } else {
                Reported = Case.Write(Path);
            }
        }
        EXPECT_TRUE(Reported);
        EXPECT_EQ(ReadHostFile(Path), Case.Old);
        EXPECT_EQ(HostListing(Dir.path()), QStringList(QLatin1String(Case.File)));
    }
}

} // namespace
