// The game's Wine prefix and its drives: which prefix the game lives in,
// where each drive letter of that prefix leads, and the two mappings between
// Windows-form and host paths, read as Wine reads them.
#pragma once

#include <QString>

namespace QvrFs {

// The game's Wine prefix: $WINEPREFIX when set; else the prefix that holds
// the game folder (the folder itself or one above it holds drive_c and
// system.reg); else ~/.wine.
QString WinePrefix();

// The game folder (Windows form) the prefix is taken from; empty for none.
// Its host folder is found through the prefix in force before the call, so a
// folder named in that prefix's own terms (its registry, its drives) is found
// where that prefix keeps it.
void SetGameFolder(const QString& WinDir);

// A Windows-form path cut at its root: the host folder it starts from and the
// rest, '/'-separated. Base is empty for a relative path. Collapsed says that
// '.' and '..' are already taken out of Rest and that each part's trailing
// dots and spaces are to be dropped where the name as written is not there,
// as Wine does for a drive-letter or UNC path (not for the \\?\ forms, which
// Wine takes as they stand).
struct TWinRoot {
    QString Base;
    QString Rest;
    bool Collapsed = false;
};
TWinRoot SplitWinRoot(const QString& WinPath);

// The Windows-form path of a host path: through the drive whose target holds
// it (the deepest such folder, so C: for a path inside drive_c), else Wine's
// own form for such a path, \\?\unix\...; HostPath reads either back.
QString WinPathOfHost(const QString& HostPath);

} // namespace QvrFs
