/*
 * Finds the game's demo and camera files in the default profile's Demos folder and copies the
 * ticked ones into the launcher's demos folder, using Windows-form paths built from the documents
 * folder. ScanDemos gives each file a caption without its extension and a type text, and
 * ImportScanned rebuilds the file name from those two, so both must be given the same DemoText.
 */
#include "launcher/library/ScanImport.h"

#include "common/FileSystem.h"
#include "common/TextRules.h"

QString DefaultProfileDir(const QString& MyDocumentsDir) {
    return MyDocumentsDir + QStringLiteral("\\Battlefield 2\\Profiles\\Default\\");
}

QString ScanFolderOf(const QString& MyDocumentsDir) {
    return DefaultProfileDir(MyDocumentsDir) + QStringLiteral("Demos\\");
}

// True when the Demos folder exists, or when the default profile exists and Demos is created in
// it; a missing profile gives false.
bool PrepareScanFolder(const QString& MyDocumentsDir) {
    // Without a documents folder the path would start at the host's root.
    if (MyDocumentsDir.isEmpty())
        return false;
    const QString Folder = ScanFolderOf(MyDocumentsDir);
    if (QvrFs::DirectoryExists(Folder))
        return true;
    if (!QvrFs::DirectoryExists(DefaultProfileDir(MyDocumentsDir)))
        return false;
    QvrFs::CreateDir(Folder);
    return true;
}

QList<TScanEntry> ScanDemos(const QString& Folder, const QString& DemoText,
                            const QString& CameraText) {
    QList<TScanEntry> Entries;
    if (Folder.isEmpty())
        return Entries;
    // Demo files are listed first, then camera files, each tagged with its pattern's type text.
    for (const auto& Kind : {std::pair{QStringLiteral("*.bf2demo"), &DemoText},
                             std::pair{QStringLiteral("*.bf2cam"), &CameraText}})
        QvrFs::ForEachFile(Folder + Kind.first, [&](const QvrFs::TSearchRec& Entry) {
            if (!QvrFs::IsUnsafeName(Entry.Name))
                Entries.append({QvrFs::ChangeFileExt(Entry.Name, QString()), *Kind.second});
        });
    return Entries;
}

QString ScanningCaption(const QString& ScanningText, const QString& NoFilesFoundText) {
    return FormatStr(QStringLiteral("%s -- %s"), {ScanningText, NoFilesFoundText});
}

QString FilesFoundCaption(const QString& ScanText, qsizetype Count, const QString& FilesFoundText) {
    return FormatStr(QStringLiteral("%s -- %s %s"),
                     {ScanText, QString::number(Count), FilesFoundText});
}

int ImportScanned(const QString& ScanFolder, const QString& DemosDir,
                  const QList<TScanEntry>& Ticked, const QString& DemoText,
                  const TImportOptions& Options) {
    int Copied = 0;
    for (const TScanEntry& Entry : Ticked) {
        if (QvrFs::IsUnsafeName(Entry.Caption))
            continue;
        // Any type text other than DemoText gives ".bf2cam".
        const QString Name =
            Entry.Caption +
            (Entry.TypeText == DemoText ? QStringLiteral(".bf2demo") : QStringLiteral(".bf2cam"));
        // A copy that CopyFile reports as failed is not counted, and its original is kept.
        if (!QvrFs::CopyFile(ScanFolder + Name, DemosDir + Name, Options.DontOverwrite))
            continue;
        ++Copied;
        if (Options.DeleteOriginal)
            QvrFs::DeleteFile(ScanFolder + Name);
    }
    return Copied;
}
