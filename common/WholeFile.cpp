#include "common/WholeFile.h"

#include "common/TempFiles.h"

#include <QFile>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace QvrFs {

namespace {

// How many links a path may pass through before it counts as a loop, as the
// kernel counts them.
constexpr int CMaxLinks = 40;

QString FolderOf(const QString& HostPath) {
    const qsizetype Slash = HostPath.lastIndexOf(u'/');
    if (Slash < 0)
        return QStringLiteral(".");
    return Slash == 0 ? QStringLiteral("/") : HostPath.left(Slash);
}

// The real path of HostPath, as the kernel resolves every link in it; empty,
// with errno set, when it names nothing.
QString RealPath(const QString& HostPath) {
    char* Real = ::realpath(QFile::encodeName(HostPath).constData(), nullptr);
    if (!Real)
        return {};
    const QString Path = QFile::decodeName(Real);
    ::free(Real);
    return Path;
}

// The file that HostPath names, links followed as the kernel follows them: a
// link's text is taken from the real folder the link is in, so ".." in it
// leads where a read goes, also below a linked folder. A link that names
// nothing yet gives the path of the file it would make. Empty, with errno
// set, for a loop or a link that cannot be read.
QString FollowLinks(const QString& HostPath) {
    QString Path = HostPath;
    for (int Hops = 0; Hops < CMaxLinks; ++Hops) {
        const QByteArray Name = QFile::encodeName(Path);
        struct stat St;
        if (::lstat(Name.constData(), &St) != 0 || !S_ISLNK(St.st_mode))
            return Path;
        const QString Real = RealPath(Path);
        if (!Real.isEmpty())
            return Real;
        QByteArray Text(PATH_MAX, '\0');
        const ssize_t N = ::readlink(Name.constData(), Text.data(), size_t(Text.size()));
        if (N < 0 || N >= Text.size()) {
            if (N >= 0)
                errno = ENAMETOOLONG;
            return {};
        }
        Text.truncate(N);
        if (Text.startsWith('/')) {
            Path = QFile::decodeName(Text);
            continue;
        }
        const QString Folder = RealPath(FolderOf(Path));
        if (Folder.isEmpty())
            return {};
        Path = (Folder == QLatin1String("/") ? Folder : Folder + u'/') + QFile::decodeName(Text);
    }
    errno = ELOOP;
    return {};
}

// Whether Size bytes fit the largest file this process may write; writing
// past it would fail halfway.
bool WithinFileSizeLimit(qint64 Size) {
    struct rlimit Limit;
    return ::getrlimit(RLIMIT_FSIZE, &Limit) != 0 || Limit.rlim_cur == RLIM_INFINITY ||
           quint64(Size) <= quint64(Limit.rlim_cur);
}

// Whether the file system of Fd writes changed blocks to new places, so that
// rewriting a file needs room for all of it, whatever it held before.
bool CopiesOnWrite(int Fd) {
    struct statfs Fs;
    if (::fstatfs(Fd, &Fs) != 0)
        return false;
    constexpr decltype(Fs.f_type) CZfs = 0x2fc12fc1, CBcachefs = 0xca451a4e;
    return Fs.f_type == BTRFS_SUPER_MAGIC || Fs.f_type == CZfs || Fs.f_type == CBcachefs;
}

// Whether the file system of Fd has Size bytes free for this user; true where
// it does not tell.
bool HasRoomFor(int Fd, qint64 Size) {
    struct statvfs Fs;
    if (::fstatvfs(Fd, &Fs) != 0 || Fs.f_blocks == 0)
        return true;
    const quint64 Block = Fs.f_frsize ? Fs.f_frsize : Fs.f_bsize;
    if (Block == 0)
        return true;
    // The blocks kept back for root are root's to use.
    const quint64 Free = ::geteuid() == 0 ? Fs.f_bfree : Fs.f_bavail;
    return Free >= (quint64(Size) + Block - 1) / Block;
}

} // namespace

bool WriteAll(int Fd, const char* Data, qint64 Size, off_t At) {
    while (Size > 0) {
        const ssize_t N =
            At < 0 ? ::write(Fd, Data, size_t(Size)) : ::pwrite(Fd, Data, size_t(Size), At);
        if (N < 0 && errno == EINTR)
            continue;
        if (N <= 0) {
            if (N == 0)
                errno = EIO;
            return false;
        }
        Data += N;
        Size -= N;
        if (At >= 0)
            At += N;
    }
    return true;
}

int MakeTempFile(const QString& Folder, mode_t Mode, QByteArray& Path) {
    const QByteArray Prefix = QFile::encodeName(Folder) + '/';
    for (int Try = 0; Try < 100; ++Try) {
        Path = Prefix + NewTempFileName();
        const int Fd = ::open(Path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, Mode);
        if (Fd >= 0 || errno != EEXIST)
            return Fd;
    }
    errno = EEXIST;
    return -1;
}

void SyncFolder(const QString& Folder) {
    const int Fd =
        ::open(QFile::encodeName(Folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (Fd < 0)
        return;
    ::fsync(Fd);
    ::close(Fd);
}

TWholeFile::TWholeFile(const QString& HostPath, TFileAccess Access, TWriteFallback Fallback)
    : FHostPath(HostPath), FAccess(Access), FFallback(Fallback) {}

TWholeFile::~TWholeFile() {
    Discard();
}

QString TWholeFile::ErrorText() const {
    return SysErrorText(FError);
}

bool TWholeFile::Fail(int Code) {
    if (FError == 0)
        FError = Code ? Code : EIO;
    return false;
}

bool TWholeFile::Open() {
    if (isOpen())
        return Fail(EBUSY);
    FError = 0;
    FTarget = FollowLinks(FHostPath);
    if (FTarget.isEmpty())
        return Fail(FHostPath.isEmpty() ? ENOENT : errno);
    const QByteArray Target = QFile::encodeName(FTarget);
    struct stat St;
    const bool There = ::stat(Target.constData(), &St) == 0;
    if (!There && errno != ENOENT)
        return Fail(errno);
    if (There) {
        if (S_ISDIR(St.st_mode))
            return Fail(EISDIR);
        // A file the user may not write is theirs to keep as it is; one that
        // cannot be made private takes no secret.
        if (::faccessat(AT_FDCWD, Target.constData(), W_OK, AT_EACCESS) != 0)
            return Fail(errno);
        if (!NarrowExistingFile(FTarget, FAccess))
            return Fail(EPERM);
        if (::stat(Target.constData(), &St) != 0)
            return Fail(errno);
        // A device or a pipe is written as it is, never replaced.
        if (!S_ISREG(St.st_mode))
            return OpenInPlace();
    }
    const mode_t Mode = FAccess == TFileAccess::Private ? S_IRUSR | S_IWUSR : 0666;
    FHandle = MakeTempFile(FolderOf(FTarget), Mode, FTemp);
    if (FHandle < 0) {
        const int Code = errno;
        FTemp.clear();
        if (There && (Code == EACCES || Code == EPERM) && FFallback == TWriteFallback::InPlace)
            return OpenInPlace();
        return Fail(Code);
    }
    if (There) {
        // The new file takes the old one's owner and group where this user
        // may give them, then its permissions.
        if (St.st_uid != ::geteuid() || St.st_gid != ::getegid())
            if (::fchown(FHandle, St.st_uid, St.st_gid) != 0)
                static_cast<void>(::fchown(FHandle, uid_t(-1), St.st_gid));
        if (::fchmod(FHandle, St.st_mode & 0777) != 0) {
            Fail(errno);
            Discard();
            return false;
        }
    }
    QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    return true;
}

bool TWholeFile::OpenInPlace() {
    // Not emptied here: the old content stays until the new one is whole.
    FHandle = ::open(QFile::encodeName(FTarget).constData(), O_WRONLY | O_CLOEXEC);
    if (FHandle < 0)
        return Fail(errno);
    QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    return true;
}

qint64 TWholeFile::readData(char*, qint64) {
    return -1;
}

qint64 TWholeFile::writeData(const char* Data, qint64 Size) {
    if (FError != 0 || FHandle < 0)
        return -1;
    if (FTemp.isEmpty()) {
        FContent.append(Data, Size);
        return Size;
    }
    if (!WriteAll(FHandle, Data, Size)) {
        Fail(errno);
        return -1;
    }
    return Size;
}

bool TWholeFile::Commit() {
    if (!isOpen() || FHandle < 0)
        return Fail(EBADF);
    if (FError != 0) {
        Discard();
        return false;
    }
    if (FTemp.isEmpty())
        return CommitInPlace();
    // A file system that keeps no data to sync answers EINVAL.
    const bool Synced = ::fsync(FHandle) == 0 || errno == EINVAL;
    if (!Synced)
        Fail(errno);
    const bool Closed = ::close(FHandle) == 0;
    FHandle = -1;
    if (Synced && !Closed)
        Fail(errno);
    if (!Synced || !Closed ||
        ::rename(FTemp.constData(), QFile::encodeName(FTarget).constData()) != 0) {
        Fail(errno);
        Discard();
        return false;
    }
    FTemp.clear();
    QIODevice::close();
    SyncFolder(FolderOf(FTarget));
    return true;
}

bool TWholeFile::CommitInPlace() {
    const qint64 Size = FContent.size();
    struct stat St;
    if (::fstat(FHandle, &St) == 0 && !S_ISREG(St.st_mode)) {
        const bool Written = WriteAll(FHandle, FContent.constData(), Size) || Fail(errno);
        Discard();
        return Written;
    }
    // The room is taken before a byte of the old content is overwritten.
    // Where the file system cannot take it, or would write the new content
    // to fresh blocks anyway, it must have the room for all of it free.
    bool Ok = WithinFileSizeLimit(Size) || Fail(EFBIG);
    if (Ok && Size > 0) {
        const bool Reserved = ::fallocate(FHandle, FALLOC_FL_KEEP_SIZE, 0, off_t(Size)) == 0;
        if (!Reserved && errno != EOPNOTSUPP && errno != ENOSYS)
            Ok = Fail(errno);
        else if ((!Reserved || CopiesOnWrite(FHandle)) && !HasRoomFor(FHandle, Size))
            Ok = Fail(ENOSPC);
    }
    Ok = Ok && (WriteAll(FHandle, FContent.constData(), Size, 0) || Fail(errno));
    Ok = Ok && (::ftruncate(FHandle, off_t(Size)) == 0 || Fail(errno));
    Ok = Ok && (::fsync(FHandle) == 0 || errno == EINVAL || Fail(errno));
    Ok = (::close(FHandle) == 0 || Fail(errno)) && Ok;
    FHandle = -1;
    FContent.clear();
    QIODevice::close();
    return Ok;
}

void TWholeFile::Discard() {
    if (FHandle >= 0)
        ::close(FHandle);
    FHandle = -1;
    if (!FTemp.isEmpty())
        ::unlink(FTemp.constData());
    FTemp.clear();
    FContent.clear();
    if (isOpen())
        QIODevice::close();
}

bool WriteWholeFile(const QString& HostPath, const QByteArray& Data, TFileAccess Access,
                    int* Error) {
    TWholeFile File(HostPath, Access);
    const bool Ok = File.Open() && File.write(Data) == Data.size() && File.Commit();
    if (Error)
        *Error = File.Error();
    return Ok;
}

} // namespace QvrFs
