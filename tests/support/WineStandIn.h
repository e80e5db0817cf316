// A Windows console program built here from a C source, to run under Wine.
#pragma once

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include <string>

// Builds Source into Exe with MinGW-w64, linked with Libs; what went wrong,
// or nothing.
inline std::string BuildWindowsProgram(const QString& Source, const QString& Exe,
                                       const QStringList& Libs = {}) {
    const QString Compiler = QStandardPaths::findExecutable("x86_64-w64-mingw32-gcc");
    if (Compiler.isEmpty())
        return "MinGW-w64 is not installed (scripts/install-deps.sh)";
    if (QStandardPaths::findExecutable("wine").isEmpty())
        return "Wine is not installed";
    QProcess Gcc;
    Gcc.start(Compiler, QStringList{"-O2", "-o", Exe, Source} + Libs);
    if (!Gcc.waitForFinished(60000) || Gcc.exitCode() != 0)
        return Gcc.readAllStandardError().toStdString();
    return {};
}
