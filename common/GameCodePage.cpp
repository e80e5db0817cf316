#include "common/GameCodePage.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QtEndian>

#include <clocale>
#include <cstring>
#include <langinfo.h>
#include <mutex>

namespace {

constexpr int CDefaultCodePage = 1252;
constexpr quint32 CEnglishUS = 0x0409;
// The default language of a locale that has none of its own.
constexpr quint32 CCustomUnspecified = 0x1000;
// Wine gives up on a longer name.
constexpr qsizetype CMaxLocaleName = 85;

// The name of the character locale the variables ask for; empty for none.
QByteArray RequestedLocale(const TLocaleEnv& Env) {
    return !Env.LcAll.isEmpty() ? Env.LcAll : !Env.LcCtype.isEmpty() ? Env.LcCtype : Env.Lang;
}

// The character locale of that name as glibc loads it; null when it is not
// installed.
locale_t OpenLocale(const QByteArray& Name) {
    return ::newlocale(LC_CTYPE_MASK, Name.constData(), locale_t(nullptr));
}

bool IsInstalled(const QByteArray& Name) {
    const locale_t L = OpenLocale(Name);
    if (L)
        ::freelocale(L);
    return L;
}

bool HasUtf8Charset(const QByteArray& Name) {
    const locale_t L = OpenLocale(Name);
    if (!L)
        return false;
    const bool Utf8 = qstrcmp(::nl_langinfo_l(CODESET, L), "UTF-8") == 0;
    ::freelocale(L);
    return Utf8;
}

// The locale setlocale(LC_CTYPE, "") loads: the one asked for, or "C" when
// none is asked for or it is not installed.
QByteArray LoadedLocale(const TLocaleEnv& Env) {
    const QByteArray Name = RequestedLocale(Env);
    return !Name.isEmpty() && IsInstalled(Name) ? Name : QByteArray("C");
}

qsizetype FirstOf(const QByteArray& Text, const char* Chars, qsizetype From) {
    for (qsizetype I = From; I < Text.size(); ++I)
        if (std::strchr(Chars, Text[I]))
            return I;
    return Text.size();
}

// The Windows name Wine makes of the loaded locale:
// lang[_country][.charset][@modifier] becomes lang[-script][-country], and C
// and POSIX become en-US. Under "C" Wine takes LC_ALL as it stands, installed
// or not. Empty when there is no name.
QString WindowsLocaleName(const TLocaleEnv& Env) {
    QByteArray Name = LoadedLocale(Env);
    if (Name == "C")
        Name = Env.LcAll;
    if (Name.isEmpty() || Name.size() >= CMaxLocaleName)
        return {};
    qsizetype At = FirstOf(Name, "_.@", 0);
    if (At == Name.size())
        return QString::fromLatin1(Name == "C" || Name == "POSIX" ? "en-US" : Name);
    QByteArray Win = Name.left(At);
    std::optional<QByteArray> Country;
    QByteArray Modifier;
    if (Name[At] == '_') {
        const qsizetype End = FirstOf(Name, ".@", At + 1);
        Country = Name.mid(At + 1, End - At - 1);
        At = End;
    }
    if (At < Name.size() && Name[At] == '.')
        At = FirstOf(Name, "@", At); // the character set does not count
    if (At < Name.size())
        Modifier = Name.mid(At + 1);
    // The modifiers Wine reads as a script; the others it leaves out.
    static const struct {
        const char* Modifier;
        const char* Script;
    } CScripts[] = {{"arabic", "-Arab"},   {"chakma", "-Cakm"},     {"cherokee", "-Cher"},
                    {"cyrillic", "-Cyrl"}, {"devanagari", "-Deva"}, {"gurmukhi", "-Guru"},
                    {"javanese", "-Java"}, {"latin", "-Latn"},      {"mongolian", "-Mong"},
                    {"syriac", "-Syrc"},   {"tifinagh", "-Tfng"},   {"tibetan", "-Tibt"},
                    {"vai", "-Vaii"},      {"yi", "-Yiii"}};
    for (const auto& S : CScripts)
        if (Modifier == S.Modifier)
            Win += S.Script;
    if (Modifier == "saaho")
        Win = "ssy";
    if (Country)
        Win += '-' + *Country;
    if (Modifier == "valencia")
        Win += "-valencia";
    return QString::fromLatin1(Win);
}

// The folder of Wine's own tables (locale.nls and the code pages'
// c_NNNN.nls): beside the wine on the PATH, as a package lays it out, else
// where the usual packages install it, for a wine on the PATH that is a
// wrapper script. Empty when none holds the locale table.
QString WineTablesFolder() {
    QStringList Folders;
    const QString Wine = QStandardPaths::findExecutable(QStringLiteral("wine"));
    if (!Wine.isEmpty())
        Folders << QFileInfo(Wine).canonicalPath() + QStringLiteral("/../share/wine/nls");
    for (const char* Folder :
         {"/usr/share/wine/nls", "/usr/lib/wine/nls", "/usr/lib/x86_64-linux-gnu/wine/nls",
          "/usr/lib64/wine/nls", "/usr/local/share/wine/nls", "/opt/wine-stable/share/wine/nls",
          "/opt/wine-devel/share/wine/nls", "/opt/wine-staging/share/wine/nls"})
        Folders << QString::fromLatin1(Folder);
    for (const QString& Folder : Folders)
        if (QFileInfo(Folder + QStringLiteral("/locale.nls")).isFile())
            return Folder;
    return {};
}

// One of Wine's tables, read once per path. Empty when there is none.
QByteArray WineTable(const QString& FileName) {
    const QString Folder = WineTablesFolder();
    if (Folder.isEmpty())
        return {};
    static std::mutex Lock;
    static QHash<QString, QByteArray> Read;
    const QString Path = Folder + u'/' + FileName;
    const std::lock_guard<std::mutex> Guard(Lock);
    auto It = Read.find(Path);
    if (It == Read.end()) {
        QFile File(Path);
        It = Read.insert(Path, File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray());
    }
    return *It;
}

// Little-endian numbers of the table; 0 past its end.
class TTableReader {
public:
    explicit TTableReader(const QByteArray& Data) : FData(Data) {}
    quint32 U16(qint64 At) const {
        return At >= 0 && At + 2 <= FData.size()
                   ? qFromLittleEndian<quint16>(FData.constData() + At)
                   : 0;
    }
    quint32 U32(qint64 At) const {
        return At >= 0 && At + 4 <= FData.size()
                   ? qFromLittleEndian<quint32>(FData.constData() + At)
                   : 0;
    }

private:
    const QByteArray& FData;
};

// The ANSI code page of the Windows locale Name in Wine's table (the layout
// of Windows' own locale.nls): the code page of the locale's default
// language, en-US's when the name is not in the table. 0 when the table does
// not say.
int TableCodePage(const QByteArray& Table, const QString& Name) {
    const TTableReader R(Table);
    const qint64 Locales = R.U32(0x10);
    const qint64 Strings = Locales + R.U32(Locales + 0x40);
    const qint64 Data = Locales + R.U32(Locales + 0x24);
    const qint64 DataSize = R.U16(Locales + 0x22);
    // Each string is its length, then its UTF-16 characters. Names compare
    // as Wine compares them: ASCII letters without regard to case, "_" the
    // same as "-".
    const auto Fold = [](char16_t C) -> char16_t {
        return C == u'_' ? u'-' : C >= u'a' && C <= u'z' ? char16_t(C - u'a' + u'A') : C;
    };
    const auto NameIs = [&](qint64 At) {
        if (qsizetype(R.U16(At)) != Name.size())
            return false;
        for (qsizetype I = 0; I < Name.size(); ++I)
            if (Fold(char16_t(R.U16(At + 2 + 2 * I))) != Fold(Name[I].unicode()))
                return false;
        return true;
    };
    quint32 Language = CEnglishUS;
    const qint64 Names = Locales + R.U32(Locales + 0x30);
    for (qint64 I = 0, N = R.U16(Locales + 0x28); !Name.isEmpty() && I < N; ++I) {
        const qint64 Entry = Names + 8 * I;
        if (NameIs(Strings + 2 * qint64(R.U16(Entry)))) {
            const quint32 Default = R.U16(Data + DataSize * R.U16(Entry + 2) + 0x6c);
            if (Default != CCustomUnspecified)
                Language = Default;
            break;
        }
    }
    const qint64 Ids = Locales + R.U32(Locales + 0x2c);
    for (qint64 I = 0, N = R.U16(Locales + 0x1e); I < N; ++I) {
        const qint64 Entry = Ids + 8 * I;
        if (R.U32(Entry) == Language)
            return int(R.U16(Data + DataSize * R.U16(Entry + 4) + 0x6e));
    }
    return 0;
}

} // namespace

std::optional<QString> WineDecode(const QByteArray& Bytes, int CodePage) {
    // The table's layout: its code page in the second word; from 0x1C the
    // character of each byte; then a word that, when set, says 256 glyph
    // characters follow, and one that, when set, says the pair tables
    // follow: 256 words, for each lead byte the place of its 256 characters
    // in words from the start of those 256, 0 for a byte that leads none.
    const QByteArray Table = WineTable(QStringLiteral("c_%1.nls").arg(CodePage));
    const TTableReader R(Table);
    constexpr qint64 CBytes = 0x1C;
    if (Table.size() < CBytes + 2 * 258 || R.U16(2) != quint32(CodePage))
        return std::nullopt;
    const qint64 Glyphs = CBytes + 2 * 256;
    const qint64 Pairs = Glyphs + 2 + (R.U16(Glyphs) ? 2 * 256 : 0);
    const qint64 Leads = R.U16(Pairs) ? Pairs + 2 : -1;
    QString Text;
    for (qsizetype I = 0; I < Bytes.size(); ++I) {
        const uchar B = uchar(Bytes[I]);
        const quint32 Lead = Leads < 0 ? 0 : R.U16(Leads + 2 * B);
        const qint64 At =
            Lead && I + 1 < Bytes.size() ? Leads + 2 * (Lead + uchar(Bytes[++I])) : CBytes + 2 * B;
        Text += QChar(char16_t(R.U16(At)));
    }
    return Text;
}

bool HasWineLocaleTable() {
    return !WineTable(QStringLiteral("locale.nls")).isEmpty();
}

TLocaleEnv TLocaleEnv::OfProcess() {
    return {qgetenv("LC_ALL"), qgetenv("LC_CTYPE"), qgetenv("LANG")};
}

int WineAnsiCodePage(const TLocaleEnv& Env) {
    const int CodePage =
        TableCodePage(WineTable(QStringLiteral("locale.nls")), WindowsLocaleName(Env));
    return CodePage > 0 ? CodePage : CDefaultCodePage;
}

int GameCodePage() {
    return WineAnsiCodePage(TLocaleEnv::OfProcess());
}

bool IsUtf8Locale(const TLocaleEnv& Env) {
    return HasUtf8Charset(LoadedLocale(Env));
}

std::optional<TLocaleEnv> Utf8LocaleEnv(const TLocaleEnv& Env) {
    if (IsUtf8Locale(Env))
        return Env;
    // The same language and territory, with the modifier and without, then
    // the C locale; each in UTF-8.
    const QByteArray Name = RequestedLocale(Env);
    const qsizetype Base = FirstOf(Name, ".@", 0);
    const qsizetype At = Name.indexOf('@');
    QList<QByteArray> Candidates;
    if (Base > 0 && Name.left(Base) != "C" && Name.left(Base) != "POSIX") {
        if (At >= 0)
            Candidates << Name.left(Base) + ".UTF-8" + Name.mid(At);
        Candidates << Name.left(Base) + ".UTF-8";
    }
    Candidates << "C.UTF-8";
    const int CodePage = WineAnsiCodePage(Env);
    for (const QByteArray& Candidate : Candidates) {
        TLocaleEnv Utf8 = Env;
        (Env.LcAll.isEmpty() ? Utf8.LcCtype : Utf8.LcAll) = Candidate;
        if (HasUtf8Charset(Candidate) && WineAnsiCodePage(Utf8) == CodePage)
            return Utf8;
    }
    return std::nullopt;
}
