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

// Host is itself when it is no link, else where its links lead.
QString FollowLinks(QString Host) {
    for (int Hops = 0; Hops < 40 && QFileInfo(Host).isSymLink(); ++Hops)
        Host = QFileInfo(Host).symLinkTarget();
    return Host;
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
        const QString Host = FollowLinks(QvrFs::HostPath(Personal));
        if (QFileInfo(Host).isDir())
            return Host;
    }
    if (User.isEmpty())
        return {};
    const QString Host = FollowLinks(Prefix + QStringLiteral("/drive_c/users/") + User +
                                     QStringLiteral("/Documents"));
    return QFileInfo(Host).isDir() ? Host : QString();
}
} // namespace

QString GetMyDocumentsDir() {
    const QString InPrefix = PrefixDocuments(QvrFs::WinePrefix());
    if (!InPrefix.isEmpty())
        return WinFolder(InPrefix);
    // No prefix made yet: the XDG folder, which a new prefix links its
    // Documents to. QStandardPaths reads the XDG user folders for us.
    if (QDir::homePath().isEmpty() || QDir::homePath() == QLatin1String("/"))
        return {};
    return WinFolder(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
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
