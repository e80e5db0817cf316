// Every writer of a whole file on a disk that takes fewer bytes than the new
// content: the old file keeps its bytes, no temporary file is left, and the
// writer reports the failure. The disk is made small for this process alone,
// through its file-size limit, with the signal that limit sends ignored, or
// is a real small disk that is full.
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
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <functional>
#include <optional>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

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

// Whether Write raised an error of the program's, saying Message when one
// is given.
bool Refused(const std::function<void()>& Write, const QString& Message = {}) {
    try {
        Write();
        return false;
    } catch (const EError& E) {
        return Message.isEmpty() || E.Message() == Message;
    }
}

// Runs a program; empty when it worked, else what it said.
QString Run(const QString& Program, const QStringList& Arguments) {
    QProcess Process;
    Process.setProcessChannelMode(QProcess::MergedChannels);
    Process.start(Program, Arguments);
    if (Process.waitForFinished(-1) && Process.exitStatus() == QProcess::NormalExit &&
        Process.exitCode() == 0)
        return {};
    return Program + QStringLiteral(": ") + Process.errorString() + u' ' +
           QString::fromLocal8Bit(Process.readAll());
}

// A 4 MB ext2 disk, whose files take no reserved room, mounted in Dir while
// this lives. Only root can mount it; Why() says why there is none.
class TSmallDisk {
public:
    explicit TSmallDisk(const QString& Dir) : FRoot(Dir + QStringLiteral("/disk")) {
        if (::geteuid() != 0) {
            FWhy = QStringLiteral("only root can mount a disk image");
            return;
        }
        const QString Image = Dir + QStringLiteral("/disk.img");
        QDir().mkpath(FRoot);
        FWhy = Run(QStringLiteral("mkfs.ext2"), {"-q", "-F", "-b", "1024", Image, "4096"});
        if (FWhy.isEmpty())
            FWhy = Run(QStringLiteral("mount"), {"-o", "loop", Image, FRoot});
        FMounted = FWhy.isEmpty();
    }
    ~TSmallDisk() {
        if (FMounted)
            Run(QStringLiteral("umount"), {FRoot});
    }
    const QString& Root() const { return FRoot; }
    const QString& Why() const { return FWhy; }
    // Fills what room is left; true once a write met a full disk.
    bool Fill() const {
        const int Fd = ::open(QFile::encodeName(FRoot + QStringLiteral("/filler")).constData(),
                              O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        const QByteArray Block(4096, 'f');
        while (Fd >= 0 && ::write(Fd, Block.constData(), size_t(Block.size())) > 0) {
        }
        const bool Full = errno == ENOSPC && ::fsync(Fd) == 0;
        if (Fd >= 0)
            ::close(Fd);
        return Full;
    }

private:
    QString FRoot;
    QString FWhy;
    bool FMounted = false;
};

// Where a row's file lies.
enum class TPlace {
    Folder,  // in a folder the writer may write
    InPlace, // in a folder a user who may write the file may not write
    // reached through a relative link with ".." in a folder that is itself
    // reached through a link; a write that fits lands in the file a read gives
    LinkedFolder,
    // as InPlace, on a full disk that cannot reserve room, with no size limit
    FullDisk,
};

struct TWriterCase {
    const char* Writer;
    const char* File;
    QByteArray Old;
    // Writes the new content over the file at a host path; true when the
    // failure was reported.
    std::function<bool(const QString& HostPath)> Write;
    TPlace Place = TPlace::Folder;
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
    const auto InstallerWrite = [&](const QString& Path) {
        TmxStorage Storage;
        TmxStoredItem* Item = Storage.StoredItems()->Add();
        QBuffer Source;
        Source.setData(Large);
        Source.open(QIODevice::ReadOnly);
        Item->LoadFromStream(&Source);
        // The box names the file and the system's reason.
        return Refused([&] { Item->SaveToFile(WinPath(Path)); },
                       QStringLiteral("Write error on \"%1\". %2")
                           .arg(WinPath(Path), QvrFs::SysErrorText(EFBIG)));
    };
    const TWriterCase Cases[] = {
        {"settings", "Settings.ini", Lines("[SETTINGS]", "\r\n"), SettingsWrite},
        {"settings, in place", "Settings.ini", Lines("[SETTINGS]", "\r\n"), SettingsWrite,
         TPlace::InPlace},
        {"settings, through links", "Settings.ini", Lines("[SETTINGS]", "\r\n"), SettingsWrite,
         TPlace::LinkedFolder},
        {"script, in place on a disk that cannot reserve room", "quorvane.con",
         Lines("rem old", "\r\n"),
         [&](const QString& Path) {
             return Refused(
                 [&] { QvrFs::WriteFile(WinPath(Path), Lines("rem new", "\r\n").repeated(3)); });
         },
         TPlace::FullDisk},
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
        {"installer item", "qvr", "an older launcher", InstallerWrite},
        {"installer item, in place", "qvr", "an older launcher", InstallerWrite, TPlace::InPlace},
        {"download", "take1.bf2demo", "an older demo",
         [&](const QString& Path) {
             TUrlDownloader Downloader;
             Downloader.SetFreeSpaceFloor(0);
             return Downloader.DownloadToFile(Server.Url(QStringLiteral("/take1.bf2demo")),
                                              WinPath(Path), [](qint64, qint64) { return true; }) ==
                    TDownloadResult::Failed;
         }},
    };
    QStringList Skipped;
    for (const TWriterCase& Case : Cases) {
        SCOPED_TRACE(Case.Writer);
        QTemporaryDir Dir;
        const QString Name = QLatin1String(Case.File);
        // The folder that holds the file, and the path the writer is given.
        QString Folder = Dir.path();
        QString Path = Folder + u'/' + Name;
        std::optional<TSmallDisk> Disk;
        if (Case.Place == TPlace::LinkedFolder) {
            // opt/Quorvane is data/Quorvane, whose file is ../QuorvaneConfig's.
            Folder = Dir.filePath(QStringLiteral("data/QuorvaneConfig"));
            Path = Dir.filePath(QStringLiteral("opt/Quorvane/")) + Name;
            QDir().mkpath(Folder);
            QDir().mkpath(Dir.filePath(QStringLiteral("data/Quorvane")));
            QDir().mkpath(Dir.filePath(QStringLiteral("opt")));
            const auto Link = [&](const QString& Text, const QString& At) {
                return ::symlink(QFile::encodeName(Text).constData(),
                                 QFile::encodeName(Dir.filePath(At)).constData()) == 0;
            };
            ASSERT_TRUE(Link(Dir.filePath(QStringLiteral("data/Quorvane")), "opt/Quorvane"));
            ASSERT_TRUE(Link("../QuorvaneConfig/" + Name, "data/Quorvane/" + Name));
        } else if (Case.Place == TPlace::FullDisk) {
            Disk.emplace(Dir.path());
            if (!Disk->Why().isEmpty()) {
                Skipped << QStringLiteral("%1: %2").arg(QLatin1String(Case.Writer), Disk->Why());
                continue;
            }
            QFile::setPermissions(Dir.path(), QFile::ReadOwner | QFile::WriteOwner |
                                                  QFile::ExeOwner | QFile::ReadOther |
                                                  QFile::ExeOther);
            Folder = Disk->Root() + QStringLiteral("/Quorvane");
            Path = Folder + u'/' + Name;
        }
        ASSERT_TRUE(WriteHostFile(Folder + u'/' + Name, Case.Old));
        if (Case.Place == TPlace::LinkedFolder) {
            // A write that fits replaces the file a read gives, and makes none
            // where the link's text, read as text, would lead.
            for (const bool Decoy : {false, true}) {
                if (Decoy)
                    QDir().mkpath(Dir.filePath(QStringLiteral("opt/QuorvaneConfig")));
                EXPECT_FALSE(Case.Write(Path));
                EXPECT_NE(ReadHostFile(Path), Case.Old);
                EXPECT_EQ(HostListing(Dir.filePath(QStringLiteral("opt/QuorvaneConfig"))),
                          QStringList());
                ASSERT_TRUE(WriteHostFile(Folder + u'/' + Name, Case.Old));
            }
        }
        if (Case.Place == TPlace::FullDisk) {
            ASSERT_TRUE(Disk->Fill());
        }
        bool Reported;
        {
            std::optional<TFileSizeLimit> Limit;
            if (Case.Place != TPlace::FullDisk)
                Limit.emplace(CRoom);
            if (Case.Place == TPlace::InPlace || Case.Place == TPlace::FullDisk) {
                QFile::setPermissions(Folder, QFile::ReadOwner | QFile::ExeOwner);
                Reported = RunUnprivileged([&] { return QString::number(Case.Write(Path)); },
                                           {Folder, Path}) == "1";
                QFile::setPermissions(Folder,
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            } else {
                Reported = Case.Write(Path);
            }
        }
        EXPECT_TRUE(Reported);
        EXPECT_EQ(ReadHostFile(Path), Case.Old);
        EXPECT_EQ(HostListing(Folder), QStringList(Name));
    }
    if (!Skipped.isEmpty()) {
        GTEST_SKIP() << Skipped.join(QStringLiteral("; ")).toStdString();
    }
}

} // namespace
