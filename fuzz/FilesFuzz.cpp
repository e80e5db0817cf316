// Fuzzes the readers of files that come from outside the program: the game's
// DemoBookmarks.con, Profile.con, Video.con (with ServerSettings.con) and
// mod.desc, the settings (INI) files, Wine's registry files, and the text
// decoders beneath them. Each reader reads a real file of a private
// temporary folder, through the file-system layer, as it reads the game's.
// Nothing may crash, and what a reader gives must keep its promises: fields
// of one line hold no line break, a bookmark's file name stays in its
// folder, values written back read back, and a write keeps the other keys.
//
// Input: byte 0 picks the reader (its high bit picks a non-ASCII value for
// the writes), the rest is the file.

#include "common/Errors.h"
#include "common/FileSystem.h"
#include "common/ProfileFile.h"
#include "common/Registry.h"
#include "common/TextCodec.h"
#include "launcher/library/Bookmarks.h"
#include "launcher/playback/VideoSettings.h"
#include "launcher/shell/GameDetection.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

namespace {

enum TReader { rdBookmarks, rdProfileCon, rdVideoCon, rdModDesc, rdIni, rdRegistry, rdText };
constexpr int CReaderCount = rdText + 1;

// Every ANSI code page Wine gives a Windows locale.
constexpr int CCodePages[] = {874,  932,  936,  949,  950,  1250, 1251, 1252,
                              1253, 1254, 1255, 1256, 1257, 1258, 65001};

void Check(bool Condition) {
    if (!Condition)
        std::abort();
}

bool HasBreak(const QString& Text) {
    return Text.contains(u'\r') || Text.contains(u'\n');
}

// The folder the readers' files live in: a game folder, the game's
// documents with one profile, a Wine prefix and a config folder.
class TFiles {
public:
    TFiles() : FDir(TempTemplate()) {
        Check(FDir.isValid());
        for (const char* Sub :
             {"game/mods/bf2", "docs/Profiles/0001", "docs/Profiles/Default", "prefix", "config"})
            Check(QDir().mkpath(Host(QLatin1String(Sub))));
        // The registry of the game's prefix is read from there.
        qputenv("WINEPREFIX", QFile::encodeName(Host(QStringLiteral("prefix"))));
    }
    QString Host(const QString& Rel) const { return FDir.path() + u'/' + Rel; }
    QString Win(const QString& Rel) const { return QvrFs::WinPathOfHost(Host(Rel)); }
    // The file as another program left it, a while ago.
    void Write(const QString& Rel, const QByteArray& Bytes) const {
        {
            QFile File(Host(Rel));
            Check(File.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                  File.write(Bytes) == Bytes.size());
        }
        Age(Rel);
    }
    // Dates the file an hour back, so that a reader keeps what it parsed
    // instead of reading a file that may still change within its time stamp.
    void Age(const QString& Rel) const {
        timespec Times[2];
        ::clock_gettime(CLOCK_REALTIME, &Times[0]);
        Times[0].tv_sec -= 3600;
        Times[1] = Times[0];
        Check(::utimensat(AT_FDCWD, QFile::encodeName(Host(Rel)).constData(), Times, 0) == 0);
    }

private:
    // In memory where there is such a folder: the readers' writes sync.
    static QString TempTemplate() {
        const QString Base = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm")
                                                                       : QDir::tempPath();
        return Base + QStringLiteral("/qvr-fuzz-XXXXXX");
    }
    QTemporaryDir FDir;
};

const TFiles& Files() {
    static const auto Instance = std::make_unique<TFiles>();
    return *Instance;
}

void FuzzBookmarks(const QByteArray& Bytes) {
    Files().Write(QStringLiteral("docs/Profiles/0001/DemoBookmarks.con"), Bytes);
    const QString Demos = QStringLiteral("C:\\Game\\mods\\bf2\\Demos\\");
    const QList<TBookmark> Rows =
        ReadBookmarks(BookmarksFile(Files().Win(QStringLiteral("docs/Profiles/0001/"))),
                      [](const QString& Key) { return Key; });
    for (const TBookmark& Row : Rows) {
        Check(!HasBreak(Row.Server) && !HasBreak(Row.Map) && !HasBreak(Row.Date) &&
              !HasBreak(Row.Url));
        if (const std::optional<QString> Target = BookmarkTarget(Demos, Row.Url))
            Check(Target->startsWith(Demos) && !QvrFs::IsUnsafeName(Target->mid(Demos.size())));
    }
}

void FuzzProfileCon(const QByteArray& Bytes) {
    Files().Write(QStringLiteral("docs/Profiles/0001/Profile.con"), Bytes);
    QList<TProfileRow> Rows;
    ListProfiles(Files().Win(QStringLiteral("docs/")),
                 [&Rows](const TProfileRow& Row) { Rows.append(Row); });
    Check(Rows.size() == 1 && Rows[0].Id == QLatin1String("0001") && !HasBreak(Rows[0].Name));
}

// Reads the profile; false when a value is no number.
bool ReadVideo(TVideoPage& Page) {
    try {
        ReadProfileVideo(Files().Win(QStringLiteral("docs/Profiles/0001/")), Page);
        return true;
    } catch (const EConvertError&) {
        return false;
    }
}

// Video.con and ServerSettings.con both hold the bytes. What reads without
// an error writes back, and reads back as the same page.
void FuzzVideoCon(const QByteArray& Bytes) {
    Files().Write(QStringLiteral("docs/Profiles/0001/ServerSettings.con"), Bytes);
    Files().Write(QStringLiteral("docs/Profiles/0001/Video.con"), Bytes);
    TVideoPage Page;
    const bool Read = ReadVideo(Page);
    for (int C = 0; C < CVideoControlCount; ++C)
        Check(Page.Position[C] >= (C == vcViewDistance ? 0 : -1) && Page.Position[C] <= 10);
    Check(Page.DemoQuality >= -1 && Page.DemoQuality < Page.DemoQualityEntries);
    if (!Read)
        return;
    SaveVideoCon(Files().Win(QStringLiteral("docs/Profiles/0001/Video.con")), Page,
                 [](const QString& Line) { Check(!HasBreak(Line)); });
    TVideoPage Again;
    Check(ReadVideo(Again) && Again == Page);
}

void FuzzModDesc(const QByteArray& Bytes) {
    Files().Write(QStringLiteral("game/mods/bf2/mod.desc"), Bytes);
    const QString Version = ReadBF2Version(Files().Win(QStringLiteral("game/")));
    Check(Version.size() <= 12);
}

// Every key of the file reads; a key written into it reads back, and every
// other key keeps the text it had.
void FuzzIni(const QByteArray& Bytes, const QString& NewValue) {
    Files().Write(QStringLiteral("Settings.ini"), Bytes);
    TProfileFile Ini(Files().Win(QStringLiteral("Settings.ini")));
    QHash<QPair<QString, QString>, QString> Before;
    const QStringList Sections = Ini.ReadSections();
    for (const QString& Section : Sections) {
        const QStringList Keys = Ini.ReadSection(Section);
        Check(Ini.SectionExists(Section) == !Keys.isEmpty());
        for (const QString& Key : Keys) {
            Check(Ini.ValueExists(Section, Key));
            const QString Value = Ini.ReadString(Section, Key, QString());
            Check(Value.size() <= 2047);
            (void)Ini.ReadInteger(Section, Key, 0);
            Before.insert({Section.toCaseFolded(), Key.toCaseFolded()}, Value);
        }
    }
    const QString Section = QStringLiteral("settings");
    const QString Key = QStringLiteral("qvrfuzz");
    Ini.WriteString(Section, Key, NewValue);
    Files().Age(QStringLiteral("Settings.ini"));
    const TProfileFile Again(Ini.FileName());
    Check(Again.ReadString(Section, Key, QString()) == NewValue);
    for (auto It = Before.cbegin(); It != Before.cend(); ++It)
        if (It.key() != qMakePair(Section.toCaseFolded(), Key))
            Check(Again.ReadString(It.key().first, It.key().second, QString()) == It.value());
}

// Wine's system.reg as the game's detection reads it, and the launcher's
// classes.reg as the file types read and write it.
void FuzzRegistry(const QByteArray& Bytes, const QString& NewValue) {
    Files().Write(QStringLiteral("prefix/system.reg"), Bytes);
    (void)ReadBF2InstallDir();
    Files().Write(QStringLiteral("config/classes.reg"), Bytes);
    const QString Path = Files().Host(QStringLiteral("config/classes.reg"));
    TRegistryFile Classes(Path, QStringLiteral("\\Machine\\Software\\Classes"));
    (void)Classes.IsWin64();
    QString Value;
    for (const char* Key : {".bf2demo", "BF2.Demo\\Shell\\Open\\Command"})
        if (Classes.ReadString(QLatin1String(Key), QString(), Value))
            Check(Classes.KeyExists(QLatin1String(Key)));
    const QString Key = QStringLiteral("BF2.Demo\\DefaultIcon");
    Classes.WriteString(Key, QString(), NewValue);
    Check(Classes.ReadString(Key, QString(), Value) && Value == NewValue);
    const TRegistryFile Again(Path, QStringLiteral("\\Machine\\Software\\Classes"));
    Check(Again.ReadString(Key, QString(), Value) && Value == NewValue);
}

// The decoders: UTF-8 as Qt reads it, and every code page the game can have.
void FuzzText(const QByteArray& Bytes) {
    // Drops a leading byte-order mark; a sequence cut off at the end is an error.
    QStringDecoder Qt(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString AsUtf8 = Qt(Bytes);
    const bool Utf8 = IsValidUtf8(Bytes);
    Check(Utf8 == !Qt.hasError());
    Check(AnsiTextEncoding(Bytes) == (Utf8 ? TTextEncoding::Utf8 : TTextEncoding::Ansi));
    const QString Ansi = DecodeAnsi(Bytes);
    if (Utf8)
        Check(Ansi == AsUtf8);
    for (const int CodePage : CCodePages)
        (void)DecodeCodePage(Bytes, CodePage);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    if (Size < 1)
        return 0;
    const QByteArray Bytes(reinterpret_cast<const char*>(Data + 1), qsizetype(Size - 1));
    const QString NewValue =
        Data[0] & 0x80 ? QString::fromUtf8("D\xC3\xA9mo \"x\"\\") : QStringLiteral("42");
    switch (Data[0] % 0x80 % CReaderCount) {
    case rdBookmarks:
        FuzzBookmarks(Bytes);
        break;
    case rdProfileCon:
        FuzzProfileCon(Bytes);
        break;
    case rdVideoCon:
        FuzzVideoCon(Bytes);
        break;
    case rdModDesc:
        FuzzModDesc(Bytes);
        break;
    case rdIni:
        FuzzIni(Bytes, NewValue);
        break;
    case rdRegistry:
        FuzzRegistry(Bytes, NewValue);
        break;
    case rdText:
        FuzzText(Bytes);
        break;
    }
    return 0;
}
