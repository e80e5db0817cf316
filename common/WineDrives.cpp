#include "common/WineDrives.h"

#include "common/FileSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <array>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <sys/stat.h>

namespace QvrFs {

namespace {

struct TDrive {
    QString Root; // the host folder the letter leads to
    dev_t Dev = 0;
    ino_t Ino = 0;
    bool There = false; // Root is a folder; Dev and Ino name it
};

// What was read of one prefix's drives. It is kept while the prefix and its
// dosdevices folder (or, without one, its drive_c) stay as they were: the
// mappings run on every file access, reading the links does not.
struct TDriveTable {
    bool Read = false;
    QByteArray Env, Home; // $WINEPREFIX and $HOME it was read under
    QString GamePrefix;
    QString Prefix;
    QByteArray Stamped; // the folder whose stat stands for the drives
    bool StampThere = false;
    struct stat Stamp = {};
    struct timespec ReadAt = {};
    std::array<TDrive, 26> Drives;
};

std::mutex GLock;
QString GGameFolder; // as last set
QString GGamePrefix; // the prefix holding it
TDriveTable GTable;

bool Before(const timespec& A, const timespec& B) {
    return A.tv_sec < B.tv_sec || (A.tv_sec == B.tv_sec && A.tv_nsec < B.tv_nsec);
}

bool SameStamp(const struct stat& A, const struct stat& B) {
    return A.st_dev == B.st_dev && A.st_ino == B.st_ino && A.st_mtim.tv_sec == B.st_mtim.tv_sec &&
           A.st_mtim.tv_nsec == B.st_mtim.tv_nsec && A.st_ctim.tv_sec == B.st_ctim.tv_sec &&
           A.st_ctim.tv_nsec == B.st_ctim.tv_nsec;
}

QByteArray EnvBytes(const char* Name) {
    const char* V = std::getenv(Name);
    return V ? QByteArray(V) : QByteArray();
}

QString PrefixOf(const QByteArray& Env, const QString& GamePrefix) {
    if (!Env.isEmpty())
        return QFile::decodeName(Env);
    if (!GamePrefix.isEmpty())
        return GamePrefix;
    return QDir::homePath() + QStringLiteral("/.wine");
}

TDrive DriveAt(const QString& Path) {
    TDrive D;
    struct stat St;
    if (::stat(QFile::encodeName(Path).constData(), &St) == 0 && S_ISDIR(St.st_mode)) {
        D.Root = QFileInfo(Path).canonicalFilePath();
        D.Dev = St.st_dev;
        D.Ino = St.st_ino;
        D.There = true;
    } else {
        // A letter with no link, or a link to nothing: a path through it
        // names nothing, as under Wine.
        D.Root = Path;
    }
    return D;
}

// The drives of the prefix in force; GLock is held.
const TDriveTable& DrivesLocked() {
    const QByteArray Env = EnvBytes("WINEPREFIX");
    const QByteArray Home = EnvBytes("HOME");
    TDriveTable& T = GTable;
    const bool SamePrefix =
        T.Read && T.Env == Env && T.GamePrefix == GGamePrefix && (!Env.isEmpty() || T.Home == Home);
    const QString Prefix = SamePrefix ? T.Prefix : PrefixOf(Env, GGamePrefix);
    const QByteArray Devices = QFile::encodeName(Prefix + QStringLiteral("/dosdevices"));
    struct stat St;
    bool HasDevices = ::stat(Devices.constData(), &St) == 0 && S_ISDIR(St.st_mode);
    // Wine makes C: and Z: with the dosdevices folder; without one, those two
    // are what it would make, and drive_c's state stands for them.
    const QByteArray Stamped =
        HasDevices ? Devices : QFile::encodeName(Prefix + QStringLiteral("/drive_c"));
    const bool StampThere = HasDevices || ::stat(Stamped.constData(), &St) == 0;
    // A change within the clock tick the table was read in would leave the
    // same times: such a table is read again.
    if (SamePrefix && T.Stamped == Stamped && T.StampThere == StampThere &&
        (!StampThere ||
         (SameStamp(St, T.Stamp) && Before(St.st_mtim, T.ReadAt) && Before(St.st_ctim, T.ReadAt))))
        return T;

    T.Read = true;
    T.Env = Env;
    T.Home = Home;
    T.GamePrefix = GGamePrefix;
    T.Prefix = Prefix;
    T.Stamped = Stamped;
    T.StampThere = StampThere;
    T.Stamp = St;
    ::clock_gettime(CLOCK_REALTIME_COARSE, &T.ReadAt);
    for (int L = 0; L < 26; ++L) {
        const QChar Letter(u'a' + L);
        const QString Link = Prefix + QStringLiteral("/dosdevices/") + Letter + u':';
        if (!HasDevices && Letter == u'c')
            T.Drives[L] = DriveAt(Prefix + QStringLiteral("/drive_c"));
        else if (!HasDevices && Letter == u'z')
            T.Drives[L] = DriveAt(QStringLiteral("/"));
        else if (!HasDevices)
            T.Drives[L] = TDrive{Link};
        else
            T.Drives[L] = DriveAt(Link);
    }
    return T;
}

bool IsSep(QChar C) {
    return C == u'\\' || C == u'/';
}

bool IsAsciiLetter(QChar C) {
    return C.unicode() < 128 && C.isLetter();
}

bool StartsWithWord(const QString& S, qsizetype At, QLatin1StringView Word) {
    return QStringView(S).mid(At).startsWith(Word, Qt::CaseInsensitive) &&
           (S.size() == At + Word.size() || IsSep(S[At + Word.size()]));
}

// The parts of a path as Windows makes it whole: '.' and '..' taken out
// ('..' never above the first Keep parts), a part of dots and blanks
// dropped, one trailing dot taken off each folder and the trailing dots and
// blanks off the last name.
QString Collapse(const QString& Path, int Keep) {
    const bool TrailingSep = !Path.isEmpty() && IsSep(Path.back());
    QStringList Parts;
    for (qsizetype I = 0, Start = 0; I <= Path.size(); ++I)
        if (I == Path.size() || IsSep(Path[I])) {
            if (I > Start)
                Parts.append(Path.mid(Start, I - Start));
            Start = I + 1;
        }
    QStringList Out;
    for (qsizetype I = 0; I < Parts.size(); ++I) {
        QString P = Parts[I];
        if (I < Keep) {
            Out.append(P);
            continue;
        }
        if (P == QLatin1String("."))
            continue;
        if (P == QLatin1String("..")) {
            if (Out.size() > Keep)
                Out.removeLast();
            continue;
        }
        if (P.count(u'.') + P.count(u' ') == P.size())
            continue;
        if (I == Parts.size() - 1 && !TrailingSep)
            while (P.endsWith(u'.') || P.endsWith(u' '))
                P.chop(1);
        else if (P.endsWith(u'.'))
            P.chop(1);
        Out.append(P);
    }
    QString Rest = u'/' + Out.join(u'/');
    if (TrailingSep && !Rest.endsWith(u'/'))
        Rest += u'/';
    return Rest;
}

// The prefix that holds the host folder Dir, or an empty string.
QString PrefixHolding(const QString& Dir) {
    QString D = QFileInfo(Dir).canonicalFilePath();
    if (D.isEmpty())
        D = QDir::cleanPath(QFileInfo(Dir).absoluteFilePath());
    for (;;) {
        if (QFileInfo(D + QStringLiteral("/drive_c")).isDir() &&
            QFileInfo(D + QStringLiteral("/system.reg")).isFile())
            return D;
        const qsizetype Cut = D.lastIndexOf(u'/');
        if (D == QLatin1String("/") || Cut < 0)
            return {};
        D = Cut == 0 ? QStringLiteral("/") : D.left(Cut);
    }
}

QString DriveRootLocked(QChar Letter) {
    return DrivesLocked().Drives[Letter.toLower().unicode() - 'a'].Root;
}

} // namespace

QString WinePrefix() {
    const std::lock_guard<std::mutex> Lock(GLock);
    return DrivesLocked().Prefix;
}

void SetGameFolder(const QString& WinDir) {
    {
        const std::lock_guard<std::mutex> Lock(GLock);
        if (WinDir == GGameFolder)
            return;
    }
    const QString Prefix = WinDir.isEmpty() ? QString() : PrefixHolding(HostPath(WinDir));
    const std::lock_guard<std::mutex> Lock(GLock);
    GGameFolder = WinDir;
    GGamePrefix = Prefix;
}

TWinRoot SplitWinRoot(const QString& WinPath) {
    TWinRoot R;
    const std::lock_guard<std::mutex> Lock(GLock);
    const auto Unc = [] { return DrivesLocked().Prefix + QStringLiteral("/dosdevices/unc"); };
    // \\?\ and \??\: the rest as it stands.
    if (WinPath.startsWith(QLatin1String("\\\\?\\")) ||
        WinPath.startsWith(QLatin1String("\\??\\"))) {
        const QString Tail = WinPath.mid(4);
        if (StartsWithWord(Tail, 0, QLatin1StringView("unix"))) {
            R.Base = QStringLiteral("/");
            R.Rest = Tail.mid(4);
        } else if (StartsWithWord(Tail, 0, QLatin1StringView("unc"))) {
            R.Base = Unc();
            R.Rest = Tail.mid(3);
        } else if (Tail.size() >= 2 && Tail[1] == u':' && IsAsciiLetter(Tail[0])) {
            R.Base = DriveRootLocked(Tail[0]);
            R.Rest = Tail.mid(2);
        } else {
            R.Base = QStringLiteral("/");
            R.Rest = WinPath;
        }
        R.Rest.replace(u'\\', u'/');
        return R;
    }
    if (WinPath.size() >= 2 && WinPath[1] == u':' && IsAsciiLetter(WinPath[0])) {
        R.Base = DriveRootLocked(WinPath[0]);
        R.Rest = Collapse(WinPath.mid(2), 0);
        R.Collapsed = true;
    } else if (WinPath.startsWith(QLatin1String("\\\\"))) {
        // \\server\share\...: through dosdevices/unc; '..' stops at the share.
        R.Base = Unc();
        R.Rest = Collapse(WinPath.mid(2), 2);
        R.Collapsed = true;
    } else {
        // A host path, a path from the root, or one relative to the current
        // folder: as written.
        R.Base = !WinPath.isEmpty() && IsSep(WinPath[0]) ? QStringLiteral("/") : QString();
        R.Rest = WinPath;
        R.Rest.replace(u'\\', u'/');
    }
    return R;
}

QString WinPathOfHost(const QString& HostPath) {
    QString S = QDir::cleanPath(QFileInfo(HostPath).absoluteFilePath());
    const bool TrailingSep = HostPath.endsWith(u'/');
    struct TId {
        dev_t Dev;
        ino_t Ino;
        bool There;
    };
    std::array<TId, 26> Ids;
    {
        const std::lock_guard<std::mutex> Lock(GLock);
        const TDriveTable& T = DrivesLocked();
        for (int L = 0; L < 26; ++L)
            Ids[L] = {T.Drives[L].Dev, T.Drives[L].Ino, T.Drives[L].There};
    }
    // From the path itself up to the root, the first folder that is a
    // drive's root names it; at one folder the first letter wins, as in Wine.
    QString Win;
    for (QString At = S;;) {
        struct stat St;
        if (::stat(QFile::encodeName(At).constData(), &St) == 0 && S_ISDIR(St.st_mode))
            for (int L = 0; L < 26 && Win.isEmpty(); ++L)
                if (Ids[L].There && Ids[L].Dev == St.st_dev && Ids[L].Ino == St.st_ino)
                    Win = QChar(u'A' + L) + QStringLiteral(":") +
                          (At == QLatin1String("/") ? S : S.mid(At.size()));
        if (!Win.isEmpty() || At == QLatin1String("/"))
            break;
        const qsizetype Cut = At.lastIndexOf(u'/');
        At = Cut <= 0 ? QStringLiteral("/") : At.left(Cut);
    }
    if (Win.isEmpty())
        Win = QStringLiteral("\\\\?\\unix") + S;
    else if (Win.size() == 2)
        Win += u'/';
    Win.replace(u'/', u'\\');
    if (TrailingSep && !Win.endsWith(u'\\'))
        Win += u'\\';
    return Win;
}

} // namespace QvrFs
