#include "common/Folders.h"

#include "common/FileSystem.h"
#include "common/Registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <pwd.h>
#include <unistd.h>

namespace {
QString WinFolder(const QString& Host) {
    if (Host.isEmpty())
        return {};
    QString W = QvrFs::WinPathOfHost(Host);
    while (W.endsWith(u'\\') && W.size() > 3)
        W.chop(1);
    return W;
}
} // namespace

namespace {
// The account name Wine gives the user's profile folder: the passwd entry's
// ($USER may be unset, or name someone else).
QString WineUserName() {
    if (const passwd* Entry = ::getpwuid(::getuid()); Entry && Entry->pw_name)
        return QFile::decodeName(Entry->pw_name);
    return qEnvironmentVariable("USER");
}

// The real folder at Host, every link in it resolved as the kernel resolves
// it; empty when there is no folder there.
QString RealFolder(const QString& Host) {
    const QFileInfo Info(Host);
    return Info.isDir() ? Info.canonicalFilePath() : QString();
}

// The host folder of the prefix's Personal folder, as Wine finds it: the
// value in user.reg, else the profile's Documents; empty when the prefix has
// no such folder.
QString PrefixDocuments(const QString& Prefix) {
    const QString User = WineUserName();
    const QString UserReg = Prefix + QStringLiteral("/user.reg");
    QString Personal;
    if (QFileInfo::exists(UserReg) &&
        TRegistryFile(UserReg).ReadString(
            QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell "
                           "Folders"),
            QStringLiteral("Personal"), Personal) &&
        !Personal.isEmpty()) {
        Personal.replace(QStringLiteral("%USERPROFILE%"), QStringLiteral("C:\\users\\") + User,
                         Qt::CaseInsensitive);
        if (const QString Host = RealFolder(QvrFs::HostPath(Personal)); !Host.isEmpty())
            return Host;
    }
    if (User.isEmpty())
        return {};
    return RealFolder(Prefix + QStringLiteral("/drive_c/users/") + User +
                      QStringLiteral("/Documents"));
}
} // namespace

QString GetMyDocumentsDir() {
    // The XDG folder, which a new prefix links its Documents to, keeps the
    // name it has always had; QStandardPaths reads the XDG user folders.
    const bool HasHome = !QDir::homePath().isEmpty() && QDir::homePath() != QLatin1String("/");
    const QString Xdg =
        HasHome ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) : QString();
    const QString InPrefix = PrefixDocuments(QvrFs::WinePrefix());
    if (!InPrefix.isEmpty() && (Xdg.isEmpty() || InPrefix != RealFolder(Xdg)))
        return WinFolder(InPrefix);
    return WinFolder(Xdg);
}

QString GetBF2DocsDir() {
    return GetMyDocumentsDir() + QStringLiteral("\\Battlefield 2\\");
}

QString GetSystemDir() {
    const QString Data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (Data.isEmpty())
        return {};
    const QString Dir = Data + QStringLiteral("/quorvane/system");
    QDir().mkpath(Dir);
    return WinFolder(Dir);
}

QString GetProgramFilesDir() {
    if (QDir::homePath().isEmpty())
        return {};
    return WinFolder(QDir::homePath() + QStringLiteral("/.local/opt"));
}

QString GetConfigDir() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/quorvane");
}

QString AddTrailingBackslash(const QString& S) {
    if (S.endsWith(u'\\'))
        return S;
    return S + u'\\';
}
