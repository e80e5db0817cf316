// Every file the programs write whole goes through here. The new content goes
// to a temporary file beside the target and takes the target's place only
// once every byte of it is on the disk, so a full disk or a failed write
// leaves the old file as it was, and no temporary file behind.
#pragma once

#include "common/FileSystem.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <sys/types.h>

namespace QvrFs {

// Where no temporary file can be made beside the target (a folder the user
// may not write, holding a file the user may write): InPlace writes the
// target itself, at the commit, after checking that the disk has room for it
// where the file system can tell; None fails, for a writer whose old file must
// stay as it was whatever happens.
enum class TWriteFallback { InPlace, None };

// A file written from its start to its end through QIODevice::write and put
// in place by Commit(). The target is the file at a host path; a link there is
// followed and the file it names is replaced, so the link stays. A file there
// keeps its permissions (and its owner and group where this user may keep
// them); one the user may not write is never replaced, and a device or a pipe
// is written as it stands. A new one is made as the
// umask has it, or for its owner alone when Access is Private; an existing
// private file is narrowed before anything else happens, and left as it was
// when it cannot be. Destroying an uncommitted file discards what was written.
class TWholeFile : public QIODevice {
public:
    explicit TWholeFile(const QString& HostPath, TFileAccess Access = TFileAccess::Usual,
                        TWriteFallback Fallback = TWriteFallback::InPlace);
    ~TWholeFile() override;
    TWholeFile(const TWholeFile&) = delete;
    TWholeFile& operator=(const TWholeFile&) = delete;

    // Opens for writing; false, with Error() set, when the file cannot be
    // written (nothing has changed on disk then).
    bool Open();
    // The descriptor the content goes to; -1 when not open. Written in place,
    // the content is held until the commit, and this is the target itself.
    int Handle() const { return FHandle; }
    // Puts what was written in the target's place: true only when every step
    // (each write, the sync to disk, the rename) worked. Otherwise the target
    // is as it was, the temporary file is gone and Error() says why. A failed
    // write fails the commit even when its caller did not look.
    bool Commit();
    // Drops what was written; the target is as it was.
    void Discard();

    // The errno of the first failure; 0 while there is none.
    int Error() const { return FError; }
    QString ErrorText() const;

protected:
    qint64 readData(char* Data, qint64 MaxSize) override;
    qint64 writeData(const char* Data, qint64 Size) override;

private:
    bool Fail(int Code);
    bool OpenInPlace();
    bool CommitInPlace();

    QString FHostPath;
    TFileAccess FAccess;
    TWriteFallback FFallback;
    QString FTarget;     // the file that is replaced: the host path, links followed
    QByteArray FTemp;    // the temporary file's path; empty when written in place
    QByteArray FContent; // written in place: the content, until the commit
    int FHandle = -1;
    int FError = 0;
};

// Writes Data as the whole of the file at HostPath, as TWholeFile does. False
// when it cannot, with the errno in *Error; nothing is changed then.
bool WriteWholeFile(const QString& HostPath, const QByteArray& Data,
                    TFileAccess Access = TFileAccess::Usual, int* Error = nullptr);

// A new file in the host folder Folder, under a hidden name of its own, made
// with Mode (the umask applies); its descriptor, with its path in Path, or -1
// with errno set.
int MakeTempFile(const QString& Folder, mode_t Mode, QByteArray& Path);

// Writes all of Data to the descriptor Fd, going on after a short write: at
// the offset At, or where the descriptor stands when At is -1. False, with
// errno set, when it cannot.
bool WriteAll(int Fd, const char* Data, qint64 Size, off_t At = -1);

// Makes what was renamed or linked in the host folder Folder last through a
// crash, as far as the file system offers it.
void SyncFolder(const QString& Folder);

} // namespace QvrFs
