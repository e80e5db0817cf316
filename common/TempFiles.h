// The hidden temporary files the programs write beside a file before it takes
// that file's place: their names, and the removal of those that a program
// ended midway left behind.
#pragma once

#include <QByteArray>
#include <QString>

#include <string_view>

namespace QvrFs {

// A new name for a temporary file: ".qvr-" and eight letters or digits,
// drawn at random.
QByteArray NewTempFileName();

// Removes from the host folder Folder the temporary files of this user that
// nothing has written for an hour: a program that was writing one has ended
// without finishing it. A file written more recently may still be in the
// hands of a program that runs; files of any other name, folders and links are
// left alone. Whatever cannot be read or removed is left as it is.
void RemoveStaleTempFiles(const QString& Folder);

} // namespace QvrFs
