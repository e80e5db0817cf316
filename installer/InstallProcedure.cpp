/*
 * Installs the launcher from the installer's embedded storage, for a TInstallProcedure that holds
 * the storage, the shell folders and the install folder. Install first checks that every payload
 * item can be extracted, so a damaged installer fails before anything reaches the disk. It then
 * creates the install and Languages folders and clears temporary files left by an installer that
 * ended midway. Next it writes each item into its folder and marks executables. Last it creates
 * the chosen shortcuts, moving the progress position by one for each. A false ProcessPendingInput
 * abandons the run between steps, and files already written stay in place.
 */
#include "installer/InstallProcedure.h"

#include "common/Errors.h"
#include "common/FileSystem.h"
#include "common/Folders.h"
#include "common/TempFiles.h"
#include "installer/Shortcuts.h"
#include "installer/WinDirs.h"
#include "installer/mxStorage.h"

#include <QDir>
#include <QFile>

namespace {

// Takes an extraction and keeps nothing: the check of a stored item.
class TDiscard : public QIODevice {
public:
    // Opened write-only here so that SaveToStream accepts it as a destination.
    TDiscard() { open(QIODevice::WriteOnly); }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    // Claims every byte as written, so the whole item is extracted and only a read or
    // decompression error stops the check.
    qint64 writeData(const char*, qint64 Len) override { return Len; }
};

// Folder codes of the user's Programs menu folder and desktop.
constexpr quint8 CProgramsFolder = 6;
constexpr quint8 CDesktopFolder = 1;

// Creates a folder with every missing parent; the outcome shows later, when
// a file cannot be written there.
void ForceDirectories(const QString& WinDir) {
    QDir().mkpath(QvrFs::HostPath(WinDir));
}

void MakeExecutable(const QString& WinPath) {
    const QString Host = QvrFs::HostPath(WinPath);
    // Execute bits go only where read is granted: 0644 becomes 0755, and 0640 becomes 0750.
    QFile::Permissions Perms = QFile::permissions(Host) | QFile::ExeOwner | QFile::ExeUser;
    if (Perms & QFile::ReadGroup)
        Perms |= QFile::ExeGroup;
    if (Perms & QFile::ReadOther)
        Perms |= QFile::ExeOther;
    if (!QFile::setPermissions(Host, Perms))
        throw EInOutError(QStringLiteral("Cannot make file \"%1\" executable.").arg(WinPath));
}

} // namespace

const QList<TPayloadItem>& PayloadItems() {
    // The list's order is the order in which WriteItems writes and CheckItems checks the items.
    static const QList<TPayloadItem> Items = {
        {CLauncherFile, TItemFolder::Install, true},
        {QStringLiteral("libbass.so"), TItemFolder::Install, true},
        {QStringLiteral("English.lang"), TItemFolder::Languages, false},
        {QStringLiteral("Italian.lang"), TItemFolder::Languages, false},
        {QStringLiteral("Spanish.lang"), TItemFolder::Languages, false},
        {QStringLiteral("Swedish.lang"), TItemFolder::Languages, false},
        {QStringLiteral("Presets.ini"), TItemFolder::Install, false},
    };
    return Items;
}

TInstallResult TInstallProcedure::Install(const TInstallOptions& Options,
                                          IInstallProgress& Progress) {
    // The trailing backslash lets later code append file and folder names directly.
    FInstallDir = AddTrailingBackslash(Options.InstallDirText);
    const QString LanguageDir = AddTrailingBackslash(FInstallDir + QStringLiteral("Languages"));

    // Runs before any folder is created, so a missing or unreadable item leaves the disk
    // untouched.
    CheckItems();
    if (!QvrFs::DirectoryExists(FInstallDir))
        ForceDirectories(FInstallDir);
    if (!QvrFs::DirectoryExists(LanguageDir))
        ForceDirectories(LanguageDir);
    // What an installer ended midway left in the folders goes first.
    for (const QString& Folder : {FInstallDir, LanguageDir})
        QvrFs::RemoveStaleTempFiles(QvrFs::HostPath(Folder));
    WriteItems(LanguageDir);

    const QString Target = FInstallDir + CLauncherFile;
    const std::pair<bool, quint8> Shortcuts[] = {{Options.CreateShortcuts, CProgramsFolder},
                                                 {Options.AddDesktopShortcut, CDesktopFolder}};
    for (const auto& [Wanted, FolderCode] : Shortcuts) {
        if (!Wanted)
            continue;
        // Abandoning here returns without a rollback: the payload files are already written.
        if (!Progress.ProcessPendingInput())
            return TInstallResult::Abandoned;
        Progress.SetStatus(QStringLiteral("Creating Shortcuts..."));
        // The shortcut starts the launcher with the install folder as its working folder.
        CreateShortcut(FFolders, Target, QString(), FolderCode, CShortcutName, FInstallDir);
        Progress.SetPosition(Progress.Position() + 1);
    }

    if (!Progress.ProcessPendingInput())
        return TInstallResult::Abandoned;
    Progress.SetStatus(QStringLiteral("Install complete"));
    Progress.SetPosition(Progress.Maximum());
    // Keeps the "Install complete" status on screen for two seconds before the caller goes on.
    Progress.Pause(2000);
    return TInstallResult::Completed;
}

void TInstallProcedure::CheckItems() const {
    for (const TPayloadItem& Entry : PayloadItems()) {
        // Item lookup ignores letter case, through the storage's case-folded name keys.
        TmxStoredItem* Item = FStorage.FindItem(Entry.Name);
        if (!Item)
            throw EError(QStringLiteral("The installer is damaged: the stored file \"%1\" is "
                                        "missing.")
                             .arg(Entry.Name));
        try {
            TDiscard Sink;
            Item->SaveToStream(&Sink);
        } catch (const EError& E) {
            throw EError(QStringLiteral("The installer is damaged: the stored file \"%1\" "
                                        "cannot be read (%2).")
                             .arg(Entry.Name, E.Message()));
        }
    }
}

void TInstallProcedure::WriteItems(const QString& LanguageDir) const {
    for (const TPayloadItem& Entry : PayloadItems()) {
        const QString Path =
            (Entry.Folder == TItemFolder::Languages ? LanguageDir : FInstallDir) + Entry.Name;
        // The pointer is used without a check, which depends on CheckItems having already found
        // every name in this same list.
        FStorage.FindItem(Entry.Name)->SaveToFile(Path);
        if (Entry.Executable)
            MakeExecutable(Path);
    }
}
