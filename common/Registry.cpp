/*
 * Reads and writes a Wine registry text file (a .reg file) kept in memory as raw lines. Load
 * splits the file into header lines and one block per key, each block starting with its "[name]"
 * line, so unchanged lines are written back byte for byte. Lookups match key and value names
 * without regard to case. CreateKey and WriteString change a block, then Save writes the whole
 * file; when saving fails they put the block back as it was and throw, so memory still matches the
 * disk. ReadMachineString reads system.reg of the game's prefix.
 */
#include "common/Registry.h"

#include "common/Errors.h"
#include "common/FileSystem.h"
#include "common/Folders.h"
#include "common/WholeFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Only written when a file is saved with no header of its own, such as a new one.
const QString CHeaderLine = QStringLiteral("WINE REGISTRY Version 2");

// The position of the first Stop after the opening character that no
// backslash escapes, or -1.
qsizetype FindUnescaped(const QString& Line, QChar Stop) {
    // The search starts at 1 because position 0 holds the opening [ or quote, and a backslash
    // skips the next character: for "a\"b"=x the escaped quote at 3 is passed over and 5 is
    // returned.
    for (qsizetype I = 1; I < Line.size(); ++I) {
        if (Line[I] == u'\\')
            ++I;
        else if (Line[I] == Stop)
            return I;
    }
    return -1;
}

// The key name of a header line, unescaped: [Software\\Foo] 123 gives Software\Foo.
bool ParseKeyHeader(const QString& Line, QString& Name) {
    if (!Line.startsWith(u'['))
        return false;
    const qsizetype End = FindUnescaped(Line, u']');
    if (End < 0)
        return false;
    // Only the text between the brackets is the name; whatever follows "]", such as a timestamp,
    // is ignored.
    Name = TRegistryFile::UnescapeString(Line.mid(1, End - 1));
    return true;
}

// The value name of a value line: "@" for the default, or the quoted name.
bool ParseValueName(const QString& Line, QString& Name, qsizetype& DataStart) {
    if (Line.startsWith(QLatin1String("@="))) {
        Name.clear();
        DataStart = 2;
        return true;
    }
    if (!Line.startsWith(u'"'))
        return false;
    const qsizetype End = FindUnescaped(Line, u'"');
    // The closing quote must be followed at once by "=", else the line is not a value line.
    if (End < 0 || End + 1 >= Line.size() || Line[End + 1] != u'=')
        return false;
    Name = TRegistryFile::UnescapeString(Line.mid(1, End - 1));
    DataStart = End + 2;
    return true;
}

// Leading and trailing backslashes are dropped, so "\Software\Foo\" finds the block named
// "Software\Foo".
QString NormaliseKey(QString Key) {
    while (Key.startsWith(u'\\'))
        Key.remove(0, 1);
    while (Key.endsWith(u'\\'))
        Key.chop(1);
    return Key;
}

QString ValueLine(const QString& Name, const QString& Value) {
    // An empty name stands for the key's default value, written as "@".
    const QString Head =
        Name.isEmpty() ? QStringLiteral("@") : u'"' + TRegistryFile::EscapeString(Name) + u'"';
    return Head + QStringLiteral("=\"") + TRegistryFile::EscapeString(Value) + u'"';
}

} // namespace

TRegistryFile::TRegistryFile(QString HostPath, QString RelativeTo)
    : FHostPath(std::move(HostPath)), FRelativeTo(std::move(RelativeTo)) {
    Load();
}

void TRegistryFile::Load() {
    FHeader.clear();
    FKeys.clear();
    QFile F(FHostPath);
    // A missing file counts as empty and writable; only one that exists but cannot be opened is
    // unreadable.
    FUnreadable = F.exists() && !F.open(QIODevice::ReadOnly);
    if (!F.isOpen())
        return;
    const QByteArray Bytes = F.readAll();
    if (F.error() != QFileDevice::NoError) {
        FUnreadable = true;
        return;
    }
    const QString Text = QString::fromUtf8(Bytes);
    // The piece after the final line end is empty and dropped: "a\nb\n" gives the lines a and b.
    const QStringList Lines = Text.split(u'\n');
    for (qsizetype I = 0; I < Lines.size(); ++I) {
        QString Line = Lines[I];
        if (Line.endsWith(u'\r'))
            Line.chop(1);
        if (I == Lines.size() - 1 && Line.isEmpty())
            break; // the final line end
        QString Name;
        // Lines before the first key header are the file header; every later line, blank or not,
        // stays in the block of the header above it.
        if (ParseKeyHeader(Line, Name)) {
            FKeys.append({Name, {Line}});
        } else if (FKeys.isEmpty()) {
            FHeader.append(Line);
        } else {
            // A value continued over several lines ends its line in a backslash.
            FKeys.last().Lines.append(Line);
        }
    }
}

int TRegistryFile::FindKey(const QString& Key) const {
    const QString K = NormaliseKey(Key);
    for (int I = 0; I < FKeys.size(); ++I)
        if (FKeys[I].Name.compare(K, Qt::CaseInsensitive) == 0)
            return I;
    return -1;
}

int TRegistryFile::FindValueLine(const TKeyBlock& Block, const QString& Name) const {
    for (int I = 1; I < Block.Lines.size(); ++I) {
        QString N;
        qsizetype Start = 0;
        if (ParseValueName(Block.Lines[I], N, Start) && N.compare(Name, Qt::CaseInsensitive) == 0)
            return I;
    }
    return -1;
}

bool TRegistryFile::KeyExists(const QString& Key) const {
    return FindKey(Key) >= 0;
}

bool TRegistryFile::ReadString(const QString& Key, const QString& Name, QString& Value) const {
    const int K = FindKey(Key);
    if (K < 0)
        return false;
    const int L = FindValueLine(FKeys[K], Name);
    if (L < 0)
        return false;
    QString N;
    qsizetype Start = 0;
    ParseValueName(FKeys[K].Lines[L], N, Start);
    QString Data = FKeys[K].Lines[L].mid(Start);
    // Only string data is read: dword:, hex: or any other form fails the quote check below and
    // gives false.
    if (Data.startsWith(QLatin1String("str(2):")))
        Data = Data.mid(7);
    if (Data.size() < 2 || !Data.startsWith(u'"') || !Data.endsWith(u'"'))
        return false;
    Value = UnescapeString(Data.mid(1, Data.size() - 2));
    return true;
}

bool TRegistryFile::IsWin64() const {
    for (const QString& L : FHeader)
        if (L.trimmed() == QLatin1String("#arch=win64"))
            return true;
    return false;
}

bool TRegistryFile::Save() const {
    // What is in memory is not the whole file then: writing it would lose
    // every key that could not be read.
    if (FUnreadable)
        return false;
    QFileInfo Info(FHostPath);
    QDir().mkpath(Info.absolutePath());
    QStringList Out;
    if (FHeader.isEmpty())
        Out << CHeaderLine
            << QStringLiteral(";; All keys relative to ") + TRegistryFile::EscapeString(FRelativeTo)
            << QString();
    else
        Out << FHeader;
    for (const TKeyBlock& B : FKeys) {
        Out << B.Lines;
        // A block that already ends in a blank line gets no second one, so loading and saving
        // again does not add blank lines.
        if (B.Lines.isEmpty() || !B.Lines.last().isEmpty())
            Out << QString();
    }
    return QvrFs::WriteWholeFile(FHostPath, Out.join(u'\n').toUtf8() + '\n');
}

void TRegistryFile::CreateKey(const QString& Key) {
    if (FUnreadable)
        Load(); // it may be readable by now
    if (KeyExists(Key))
        return;
    const QString K = NormaliseKey(Key);
    // The new key goes at the end of the file, its header stamped with the current time in
    // seconds.
    FKeys.append({K,
                  {u'[' + TRegistryFile::EscapeString(K) + QStringLiteral("] ") +
                   QString::number(QDateTime::currentSecsSinceEpoch())}});
    if (!Save()) {
        // The block is taken out again, so the next Save does not write a key that never reached
        // the disk.
        FKeys.removeLast();
        throw ERegistryException(QStringLiteral("Failed to create key %1").arg(Key));
    }
}

void TRegistryFile::WriteString(const QString& Key, const QString& Name, const QString& Value) {
    CreateKey(Key);
    // CreateKey either found the key or added and saved it, else it threw, so FindKey cannot give
    // -1 here.
    TKeyBlock& B = FKeys[FindKey(Key)];
    const QStringList Before = B.Lines;
    const int L = FindValueLine(B, Name);
    if (L >= 0) {
        B.Lines[L] = ValueLine(Name, Value);
    } else {
        // Keep values before the blank line that closes the block.
        int At = B.Lines.size();
        // For a block holding a header, one value and a closing blank line, At goes from 3 back to
        // 2, and the new value lands before the blank line; At never drops below 1, so nothing is
        // put above the header.
        while (At > 1 && B.Lines[At - 1].isEmpty())
            --At;
        B.Lines.insert(At, ValueLine(Name, Value));
    }
    if (!Save()) {
        B.Lines = Before;
        throw ERegistryException(QStringLiteral("Failed to set data for '%1'").arg(Name));
    }
}

QString TRegistryFile::EscapeString(const QString& S) {
    QString R;
    R.reserve(S.size() + 8);
    for (QChar C : S) {
        switch (C.unicode()) {
        case '\\':
            R += QLatin1String("\\\\");
            break;
        case '"':
            R += QLatin1String("\\\"");
            break;
        case '\n':
            R += QLatin1String("\\n");
            break;
        case '\r':
            R += QLatin1String("\\r");
            break;
        case '\t':
            R += QLatin1String("\\t");
            break;
        case 0:
            R += QLatin1String("\\0");
            break;
        default:
            // Other control and non-ASCII characters become \x with four hex digits: é (0xE9) is
            // written as \x00e9.
            if (C.unicode() < 32 || C.unicode() > 126)
                R += QStringLiteral("\\x%1").arg(C.unicode(), 4, 16, QLatin1Char('0'));
            else
                R += C;
        }
    }
    return R;
}

QString TRegistryFile::UnescapeString(const QString& S) {
    QString R;
    R.reserve(S.size());
    for (qsizetype I = 0; I < S.size(); ++I) {
        // A backslash that ends the text is kept as it is.
        if (S[I] != u'\\' || I + 1 >= S.size()) {
            R += S[I];
            continue;
        }
        const QChar E = S[++I];
        switch (E.unicode()) {
        case 'n':
            R += u'\n';
            break;
        case 'r':
            R += u'\r';
            break;
        case 't':
            R += u'\t';
            break;
        case '0':
            R += QChar(0);
            break;
        case 'x': {
            qsizetype J = I + 1;
            QString Hex;
            while (J < S.size() && Hex.size() < 4 &&
                   QStringLiteral("0123456789abcdefABCDEF").contains(S[J]))
                Hex += S[J++];
            if (Hex.isEmpty()) {
                R += E;
            } else {
                R += QChar(char16_t(Hex.toUInt(nullptr, 16)));
                I = J - 1;
            }
            break;
        }
        default:
            R += E;
        }
    }
    return R;
}

// Returns an empty string both when the value is missing and when it is empty, so the caller
// cannot tell the two apart.
QString ReadMachineString(const QString& Key, const QString& Name) {
    const QString Path = QvrFs::WinePrefix() + QStringLiteral("/system.reg");
    if (!QFileInfo::exists(Path))
        return {};
    const TRegistryFile Reg(Path);
    QString Value;
    QString K = NormaliseKey(Key);
    // A 32-bit program on a 64-bit prefix sees Software\Wow6432Node as Software.
    if (Reg.IsWin64() && K.startsWith(QLatin1String("Software\\"), Qt::CaseInsensitive)) {
        // mid(9) drops "Software\", so Software\Foo is looked up as Software\Wow6432Node\Foo
        // first.
        const QString Wow = QStringLiteral("Software\\Wow6432Node\\") + K.mid(9);
        if (Reg.ReadString(Wow, Name, Value))
            return Value;
    }
    // When the Wow6432Node key is absent, or the prefix is not 64-bit, the key is read as it was
    // given.
    if (Reg.ReadString(K, Name, Value))
        return Value;
    return {};
}

QString ClassesRegistryPath() {
    return GetConfigDir() + QStringLiteral("/classes.reg");
}
