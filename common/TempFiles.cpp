#include "common/TempFiles.h"

#include <QFile>
#include <QRandomGenerator>

#include <ctime>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace QvrFs {

namespace {

constexpr std::string_view CPrefix = ".qvr-";
constexpr std::string_view CLetters =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr int CRandomLetters = 8;
// How long a temporary file must have lain unwritten before it counts as
// left behind.
constexpr time_t CStaleSeconds = 60 * 60;

// Whether Name (a file name without its folder) is one NewTempFileName can
// give.
bool IsTempFileName(std::string_view Name) {
    if (Name.size() != CPrefix.size() + CRandomLetters || !Name.starts_with(CPrefix))
        return false;
    for (const char C : Name.substr(CPrefix.size()))
        if (CLetters.find(C) == std::string_view::npos)
            return false;
    return true;
}

} // namespace

QByteArray NewTempFileName() {
    QByteArray Name(CPrefix.data(), qsizetype(CPrefix.size()));
    for (int I = 0; I < CRandomLetters; ++I)
        Name += CLetters[QRandomGenerator::global()->bounded(int(CLetters.size()))];
    return Name;
}

void RemoveStaleTempFiles(const QString& Folder) {
    DIR* Dir = ::opendir(QFile::encodeName(Folder).constData());
    if (!Dir)
        return;
    const int Fd = ::dirfd(Dir);
    struct timespec Now;
    ::clock_gettime(CLOCK_REALTIME, &Now);
    while (const struct dirent* Entry = ::readdir(Dir)) {
        if (!IsTempFileName(Entry->d_name))
            continue;
        struct stat Info;
        if (::fstatat(Fd, Entry->d_name, &Info, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(Info.st_mode) || Info.st_uid != ::geteuid())
            continue;
        // A time stamp ahead of the clock is as recent as can be.
        if (Now.tv_sec - Info.st_mtim.tv_sec > CStaleSeconds)
            ::unlinkat(Fd, Entry->d_name, 0);
    }
    ::closedir(Dir);
}

} // namespace QvrFs
