/*
 * Maps between the lines of Video.con and ServerSettings.con and the Profiles page's control
 * positions. CVideoSettings ties each control to its key and kind. ControlOfKey finds a line's
 * control, ApplyVideoSetting turns its value into a position, and WrittenVideoValue turns a
 * position back into a value, so reading and saving go through the same table. ReadProfileVideo
 * fills a TVideoPage from a profile folder, and SaveVideoCon rewrites only the matched lines of an
 * existing file.
 */
#include "launcher/playback/VideoSettings.h"

#include "common/Errors.h"
#include "common/FileSystem.h"
#include "common/TextRules.h"
#include "launcher/library/Library.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

// The order must match TVideoControl, because controls index this array directly. Only dynamic
// lighting and dynamic shadows have an Off entry.
const std::array<TVideoSetting, CVideoControlCount> CVideoSettings = {{
    {"VideoSettings.setTerrainQuality", "edTerrainQuality", TVideoKind::Level, false},
    {"VideoSettings.setGeometryQuality", "edGeometryQuality", TVideoKind::Level, false},
    {"VideoSettings.setLightingQuality", "edLightQuality", TVideoKind::Level, false},
    {"VideoSettings.setDynamicLightingQuality", "edDynLightQuality", TVideoKind::Level, true},
    {"VideoSettings.setDynamicShadowsQuality", "edDynShadow", TVideoKind::Level, true},
    {"VideoSettings.setEffectsQuality", "edEffectsQuality", TVideoKind::Level, false},
    {"VideoSettings.setTextureQuality", "edTextureQuality", TVideoKind::Level, false},
    {"VideoSettings.setTextureFilteringQuality", "edTxtFilterQuality", TVideoKind::Level, false},
    {"VideoSettings.setAntialiasing", "edAntialias", TVideoKind::Antialias, false},
    {"VideoSettings.setViewDistanceScale", "tbViewDistance", TVideoKind::ViewDistance, false},
}};

namespace {

// The antialiasing values in list order.
const char* const CAntialiasValues[] = {"Off", "2Samples", "4Samples", "6Samples"};
// The list's entries after its Off text, one for each of CAntialiasValues except the first.
const char* const CAntialiasEntries[] = {"2x", "4x", "6x"};
constexpr int CAntialiasCount = 4;
constexpr int CMaxViewDistance = 10;

// An exact, case-sensitive match against the table. A key outside it gives none, so such lines are
// ignored on read and left alone on save.
std::optional<TVideoControl> ControlOfKey(const QString& Key) {
    for (int C = 0; C < CVideoControlCount; ++C)
        if (Key == QLatin1String(CVideoSettings[C].Key))
            return TVideoControl(C);
    return std::nullopt;
}

// Levels with Off have five entries (Off to UltraHigh) and those without have four; antialiasing
// has four.
int EntryCount(TVideoControl Control) {
    const TVideoSetting& S = CVideoSettings[Control];
    if (S.Kind == TVideoKind::Antialias)
        return CAntialiasCount;
    return S.WithOff ? 5 : 4;
}

// A position in a list of Count entries; -1 (no selection) outside it.
int ListPosition(qint64 Position, int Count) {
    return Position >= 0 && Position < Count ? int(Position) : -1;
}

// Parses in the C locale, so "0.7" reads the same on any system. Group separators are refused
// ("1,000" raises), and so are results that are not finite.
double ReadDecimal(const QString& Value) {
    QLocale C = QLocale::c();
    C.setNumberOptions(QLocale::RejectGroupSeparator);
    bool Ok = false;
    const double X = C.toDouble(Value, &Ok);
    if (!Ok || !std::isfinite(X))
        throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(Value));
    return X;
}

} // namespace

QString ProfileFolder(const QString& BF2DocsDir, const QString& Id) {
    return BF2DocsDir + QStringLiteral("Profiles\\") + Id + u'\\';
}

bool ListProfiles(const QString& BF2DocsDir,
                  const std::function<void(const TProfileRow&)>& AddRow) {
    // A missing Profiles folder gives an empty listing through value_or, so the result is false
    // and no error is raised.
    const QStringList Ids =
        ListSubfolders(BF2DocsDir + QStringLiteral("Profiles\\")).value_or(QStringList());
    bool Any = false;
    for (const QString& Id : Ids) {
        if (Id == QLatin1String("Default"))
            continue;
        TProfileRow Row{QString(), Id};
        QStringList Lines;
        // The failing folder's row goes out without a name before the error is rethrown; folders
        // after it are never listed.
        try {
            Lines = QvrFs::LoadLines(ProfileFolder(BF2DocsDir, Id) + QStringLiteral("Profile.con"));
        } catch (const EError&) {
            AddRow(Row);
            throw;
        }
        if (!Lines.isEmpty()) {
            const QStringList Tokens = SplitCommaText(Lines.first());
            // Row.Name stays empty when the first line has fewer than two tokens.
            if (Tokens.size() >= 2)
                Row.Name = Tokens[1];
        }
        AddRow(Row);
        Any = true;
    }
    return Any;
}

QStringList QualityEntries(bool WithOff, const TTextLookup& Strings) {
    QStringList Entries;
    for (const char* Key : CQualityKeys)
        if (WithOff || QLatin1String(Key) != QLatin1String("Off"))
            Entries.append(Strings(QLatin1String(Key)));
    return Entries;
}

QStringList VideoListEntries(TVideoControl Control, const TTextLookup& Strings) {
    const TVideoSetting& S = CVideoSettings[Control];
    switch (S.Kind) {
    case TVideoKind::Level:
        return QualityEntries(S.WithOff, Strings);
    case TVideoKind::Antialias: {
        QStringList Entries{Strings(QStringLiteral("Off"))};
        for (const char* E : CAntialiasEntries)
            Entries.append(QLatin1String(E));
        return Entries;
    }
    case TVideoKind::ViewDistance:
        break;
    }
    return {};
}

void ApplyVideoSetting(TVideoPage& Page, TVideoControl Control, const QString& Value) {
    const TVideoSetting& S = CVideoSettings[Control];
    int& Position = Page.Position[Control];
    switch (S.Kind) {
    // A level list without Off starts at Low, so its value is one above the position. "3" selects
    // High in both kinds of list: position 2 without Off, position 3 with it. "5" in a list
    // without Off gives -1.
    case TVideoKind::Level: {
        const qint64 N = StrToInt(Value);
        Position = ListPosition(S.WithOff ? N : N - 1, EntryCount(Control));
        break;
    }
    case TVideoKind::Antialias:
        // There is no reset on a miss, so an unknown value leaves the previous position in place.
        for (int I = 0; I < CAntialiasCount; ++I)
            if (Value == QLatin1String(CAntialiasValues[I]))
                Position = I;
        break;
    case TVideoKind::ViewDistance: {
        // Rounded in the current (nearest, ties to even) mode: 0.75 gives 8
        // and 0.65 gives 6.
        const double Tenths = std::nearbyint(ReadDecimal(Value) * 10.0);
        // Values beyond the range are clamped, not refused: "2" gives 10 and "-0.3" gives 0.
        Position = int(std::clamp(Tenths, 0.0, double(CMaxViewDistance)));
        break;
    }
    }
}

void ReadProfileVideo(const QString& ProfileFolder, TVideoPage& Page) {
    const QString VideoCon = ProfileFolder + QStringLiteral("Video.con");
    if (!QvrFs::FileExists(VideoCon)) {
        Page.DemoQualityEntries = 0;
        Page.DemoQuality = -1;
        return;
    }
    const QStringList Server =
        QvrFs::LoadLines(ProfileFolder + QStringLiteral("ServerSettings.con"));
    // This selects entry 0 only while the display still has entries. After a profile without
    // Video.con has emptied it, ListPosition(0, 0) gives -1, and sv.demoQuality cannot select
    // anything either.
    Page.DemoQuality = ListPosition(0, Page.DemoQualityEntries);
    for (const QString& Line : Server) {
        const QStringList Tokens = SplitCommaText(Line);
        // A later sv.demoQuality line overrides an earlier one. "4" selects entry 3 (shown as
        // "4"), and a value outside 1 to 10 clears the selection.
        if (Tokens.size() >= 2 && Tokens[0] == QLatin1String("sv.demoQuality"))
            Page.DemoQuality =
                ListPosition(qint64(StrToInt(Tokens[1])) - 1, Page.DemoQualityEntries);
    }
    for (const QString& Line : QvrFs::LoadLines(VideoCon)) {
        const QStringList Tokens = SplitCommaText(Line);
        if (Tokens.size() < 2)
            continue;
        if (const std::optional<TVideoControl> Control = ControlOfKey(Tokens[0]))
            ApplyVideoSetting(Page, *Control, Tokens[1]);
    }
}

QString ViewDistanceLabel(int Position) {
    const int P = std::clamp(Position, 0, CMaxViewDistance);
    // The two decimals are built with integer arithmetic, so neither the locale nor float
    // formatting plays a part. An out-of-range position is clamped first, so -2 gives "0.00".
    return QString::number(P / 10) + u'.' + QString::number(P % 10) + u'0';
}

std::optional<QString> WrittenVideoValue(TVideoControl Control, int Position) {
    const TVideoSetting& S = CVideoSettings[Control];
    switch (S.Kind) {
    case TVideoKind::Level:
        // This reverses the level mapping of ApplyVideoSetting: position 2 of a list without Off
        // writes "3". A list with no selection (-1) writes "-1" with Off and "0" without.
        return QString::number(S.WithOff ? Position : Position + 1);
    case TVideoKind::Antialias:
        if (Position < 0 || Position >= CAntialiasCount)
            return std::nullopt;
        return QLatin1String(CAntialiasValues[Position]);
    case TVideoKind::ViewDistance:
        // The full distance is written as "1" rather than the label's "1.00"; lower positions use
        // the label, so 7 writes "0.70".
        if (Position >= CMaxViewDistance)
            return QStringLiteral("1");
        return ViewDistanceLabel(Position);
    }
    return std::nullopt;
}

void SaveVideoCon(const QString& VideoCon, const TVideoPage& Page,
                  const std::function<void(const QString&)>& Log) {
    // Written back in the encoding it was read in, so that the lines the
    // launcher does not own keep their bytes.
    TTextEncoding Encoding = TTextEncoding::Utf8;
    // LoadLines reports the encoding it read into Encoding, and SaveLines then reuses it.
    QStringList Lines = QvrFs::LoadLines(VideoCon, &Encoding);
    Log(FormatStr(QStringLiteral("Saving Video settings to file [%s]"), {VideoCon}));
    Log(QStringLiteral("Video.con:"));
    for (QString& Line : Lines) {
        const QStringList Tokens = SplitCommaText(Line);
        // A rewritten line keeps only its key and the new value, so anything after the second
        // token is dropped. Lines without tokens and lines with unmatched keys pass through
        // unchanged.
        if (!Tokens.isEmpty())
            if (const std::optional<TVideoControl> Control = ControlOfKey(Tokens[0]))
                if (const std::optional<QString> Value =
                        WrittenVideoValue(*Control, Page.Position[*Control]))
                    Line = Tokens[0] + u' ' + *Value;
        Log(QStringLiteral("    ") + Line);
    }
    Log(QStringLiteral("-- end of Video.con"));
    // The file is saved only after the whole listing has been logged.
    QvrFs::SaveLines(VideoCon, Lines, Encoding);
}
