/*
 * Builds the texts of a run from the panel's values. Each entry in CModes pairs a command-line
 * template with a script function, and those functions assemble quorvane.con lines from shared
 * blocks (SizeBlock, PlaybackTail, RecordedCamFiles). RunCommandLine fills the template's %s slots
 * in order. UnreadableName checks every script value and command-line argument against the code
 * page and Windows naming, and RunLogLines lays out what the run logs. Nothing here touches files
 * or the game: the caller writes the script and starts the process.
 */
#include "launcher/playback/RunScript.h"

#include "common/FileSystem.h"
#include "common/ShellOpen.h"
#include "common/TextCodec.h"
#include "common/TextRules.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

// Render width, height, field of view and frame rate, in the game's order.
QStringList SizeBlock(const TRunValues& V) {
    return {FormatStr(QStringLiteral("demo.renderwidth %s"), {V.Width}),
            FormatStr(QStringLiteral("demo.renderheight %s"), {V.Height}),
            FormatStr(QStringLiteral("demo.renderfieldofview %s"), {V.FOV}),
            FormatStr(QStringLiteral("demo.renderfps %s"), {V.FPS})};
}

// The end of both playback scripts. The game reads "-1 " with its blank as
// well as without.
QStringList PlaybackTail() {
    return {QStringLiteral("demo.synccameraanddemo 1"), QStringLiteral("demo.timedemo 0"),
            QStringLiteral("demo.renderstats 0"),       QStringLiteral("demo.vtuneFrame -1 "),
            QStringLiteral("demo.vtuneRendering 0"),    QStringLiteral("demo.vtuneRepeatCount 1")};
}

// The camera and demo lines of a script that plays a recorded camera.
QStringList RecordedCamFiles(const TRunValues& V) {
    return {FormatStr(QStringLiteral("demo.cameraFile %s"), {V.SelCam}),
            FormatStr(QStringLiteral("demo.demoFile %s"), {V.SelDemo})};
}

// Only this playback mode leaves the camera free, so it names the demo alone and no camera file.
QStringList PlayUserCamScript(const TRunValues& V) {
    return QStringList{QStringLiteral("demo.demoMode playback"),
                       QStringLiteral("demo.cameraMode user"),
                       FormatStr(QStringLiteral("demo.demoFile %s"), {V.SelDemo})} +
           SizeBlock(V) + PlaybackTail();
}

QStringList PlayRecordedCamScript(const TRunValues& V) {
    return QStringList{QStringLiteral("demo.demoMode playback"),
                       QStringLiteral("demo.cameraMode playback")} +
           RecordedCamFiles(V) + SizeBlock(V) + PlaybackTail();
}

// The camera file is CameraFolder followed directly by CamName, with no separator added, so any
// separator between them comes only from CameraFolder's text. The script ends with the sync line
// and has none of PlaybackTail's statistics lines.
QStringList RecordCamScript(const TRunValues& V) {
    return QStringList{
               QStringLiteral("demo.demoMode playback"), QStringLiteral("demo.cameraMode record"),
               FormatStr(QStringLiteral("demo.cameraFile %s%s"), {V.CameraFolder, V.CamName}),
               FormatStr(QStringLiteral("demo.demoFile %s"), {V.SelDemo})} +
           SizeBlock(V) + QStringList{QStringLiteral("demo.synccameraanddemo 1")};
}

QStringList RenderVideoScript(const TRunValues& V) {
    // The video always goes to the bf2 mod's Demos folder, whatever the mod.
    return QStringList{QStringLiteral("demo.demoMode render"),
                       QStringLiteral("demo.cameraMode playback")} +
           RecordedCamFiles(V) +
           QStringList{
               FormatStr(QStringLiteral("demo.renderfile mods\\bf2\\Demos\\%s.avi"), {V.VideoName}),
               QStringLiteral("demo.rendercompressed 1"), QStringLiteral("demo.renderpanorama 0"),
               QStringLiteral("demo.numpanoramaslices 0")} +
           SizeBlock(V) + QStringList{QStringLiteral("demo.synccameraanddemo 1")};
}

// This differs from recorded playback only in its tail: timing is on, there are three repeats, and
// render statistics are at level 4 or 0 as RenderStats says.
QStringList TimeDemoScript(const TRunValues& V) {
    return QStringList{QStringLiteral("demo.demoMode playback"),
                       QStringLiteral("demo.cameraMode playback")} +
           RecordedCamFiles(V) + SizeBlock(V) +
           QStringList{QStringLiteral("demo.synccameraanddemo 1"),
                       QStringLiteral("demo.timedemo 1"),
                       V.RenderStats ? QStringLiteral("demo.renderstats 4")
                                     : QStringLiteral("demo.renderstats 0"),
                       QStringLiteral("demo.vtuneFrame -1"),
                       QStringLiteral("demo.vtuneRendering 1"),
                       QStringLiteral("demo.vtuneRepeatCount 3")};
}

// RunCommandLine fills each template's %s slots in one fixed order: X, Y, screen option, width,
// height, then the map (singleplayer only), then the mod path. The singleplayer template has seven
// slots and the others six. Mode number 4 has no entry.
const TRunModeInfo CModes[] = {
    {rmPlayUserCam, "Play with user camera", false,
     "+wx %s +wy %s %s +szx %s +szy %s +demo quorvane.con +modPath %s", PlayUserCamScript},
    {rmPlayRecordedCam, "Play with recorded camera", true,
     "+wx %s +wy %s %s +szx %s +szy %s +modPath %s +demo quorvane.con", PlayRecordedCamScript},
    {rmRecordCam, "Play and record camera", false,
     "+wx %s +wy %s %s +szx %s +szy %s +noSound 1 +skipMips 10 +modPath %s +demo quorvane.con",
     RecordCamScript},
    {rmRenderVideo, "Render to video", true,
     "+wx %s +wy %s %s +szx %s +szy %s +noSound 1 +modPath %s +demo quorvane.con",
     RenderVideoScript},
    {rmTimeDemo, "Time Demo", true,
     "+wx %s +wy %s %s +szx %s +szy %s +modPath %s +demo quorvane.con", TimeDemoScript},
    {rmSingleplayer, "Singleplayer", false,
     "+wx %s +wy %s %s +szx %s +szy %s +loadLevel %s +ai 1 +gameMode sp1 +modPath %s "
     "+config singleplayer.con",
     nullptr},
};

} // namespace

// A linear search of CModes; 4, or any number outside the enum, gives null.
const TRunModeInfo* RunModeInfo(int Mode) {
    for (const TRunModeInfo& Info : CModes)
        if (Info.Mode == Mode)
            return &Info;
    return nullptr;
}

// With Min 1 and Max 10, "10" passes while "11" or "abc" fails. A failed TryStrToInt makes the
// test false whatever Value holds.
bool IsIntInRange(const QString& Text, int Min, int Max) {
    int Value = 0;
    return TryStrToInt(Text, Value) && Min <= Value && Value <= Max;
}

// Any character above code 32 makes the text count as filled, so " \t" is blank but " a" is not;
// an empty text is blank.
bool IsNotBlank(const QString& Text) {
    for (const QChar C : Text)
        if (C.unicode() > 32)
            return true;
    return false;
}

QString ScreenOption(bool Windowed) {
    return Windowed ? QStringLiteral("+fullscreen 0") : QStringLiteral("+fullscreen 1");
}

QString ModPath(const QString& CurrentMod) {
    return QStringLiteral("mods/") + CurrentMod;
}

// The comparison is exact, so "intro.BF2CAM" becomes "intro.BF2CAM.bf2cam" while "intro.bf2cam"
// stays as it is.
QString CameraFileName(const QString& CamName) {
    if (QvrFs::ExtractFileExt(CamName) == QLatin1String(".bf2cam"))
        return CamName;
    return CamName + QStringLiteral(".bf2cam");
}

// The game folder's text is removed wherever it occurs, not only as a prefix: with BFDir "C:\BF2\"
// and DemosDir "C:\BF2\mods\bf2\Demos\" the result is "mods\bf2\Demos\".
QString CameraFolder(const QString& DemosDir, const QString& BFDir) {
    QString Folder = DemosDir;
    // An empty game folder takes nothing out.
    if (!BFDir.isEmpty())
        Folder.remove(BFDir, Qt::CaseSensitive);
    return Folder;
}

// Args must follow the template's slot order, since FormatStr takes them by position; a map pushed
// after the mod path would swap the two values.
QString RunCommandLine(const TRunModeInfo& Mode, const TRunValues& V) {
    QStringList Args{V.PosX, V.PosY, ScreenOption(V.WinMode), V.Width, V.Height};
    if (Mode.Mode == rmSingleplayer)
        Args << V.SelectedSPMap;
    Args << ModPath(V.CurrentMod);
    return FormatStr(QLatin1String(Mode.CommandLine), Args);
}

bool IsWindowsName(const QString& Path) {
    static const QRegularExpression CDevice(
        QStringLiteral("^(CON|PRN|AUX|NUL|COM[1-9]|LPT[1-9]) *$"),
        QRegularExpression::CaseInsensitiveOption);
    // Slashes are turned into backslashes first, so either separator splits the path into parts.
    for (const QString& Part : QString(Path).replace(u'/', u'\\').split(u'\\')) {
        // Windows drops a final dot; "." and ".." stay what they are.
        if (Part.endsWith(u'.') && Part != QLatin1String(".") && Part != QLatin1String(".."))
            return false;
        // Wine opens the device when the name before the first dot or
        // colon, blanks after it aside, is a device's.
        const qsizetype Dot = Part.indexOf(u'.'), Colon = Part.indexOf(u':');
        // The device name is the part's text before whichever of dot or colon comes first. With
        // neither, End is -1 and left() keeps the whole part. "COM1.txt" gives "COM1" and is
        // refused, "NUL " is refused through the blanks the pattern allows, and "CONSOLE" passes.
        const qsizetype End = Dot < 0 ? Colon : Colon < 0 ? Dot : std::min(Dot, Colon);
        if (CDevice.match(Part.left(End)).hasMatch())
            return false;
    }
    // The forbidden characters are checked over the whole path, after every part has passed.
    return std::none_of(Path.begin(), Path.end(),
                        [](QChar C) { return QStringView(u"<>\"|?*").contains(C); });
}

// The order decides which name is reported: all script values come first, then the command-line
// arguments, and for each name the code-page check runs before the Windows-name check.
std::optional<TUnreadableName> UnreadableName(const QStringList& Script, const QString& CommandLine,
                                              int CodePage) {
    QStringList Names;
    for (const QString& Line : Script)
        Names << Line.mid(Line.indexOf(u' ') + 1);
    Names << SplitWindowsCommandLine(CommandLine);
    for (const QString& Name : Names) {
        if (!IsAnsiText(Name, CodePage))
            return TUnreadableName{Name, TNameFault::CodePage};
        if (!IsWindowsName(Name))
            return TUnreadableName{Name, TNameFault::NotWindows};
    }
    return std::nullopt;
}

// A script run logs the mode line, "Demo config file:", each script line indented by four blanks
// and the end marker, then "Executing BF2..." and the parameters.
QStringList RunLogLines(const QString& ModeName, bool WithScript, const QStringList& Script,
                        const QString& CommandLine) {
    QStringList Lines{FormatStr(QStringLiteral("Mode is: [%s]"), {ModeName})};
    if (WithScript) {
        Lines << QStringLiteral("Demo config file:");
        for (const QString& Line : Script)
            Lines << FormatStr(QStringLiteral("    %s"), {Line});
        Lines << QStringLiteral("-- end of demo config file");
    }
    Lines << QStringLiteral("Executing BF2...")
          << FormatStr(QStringLiteral("Parameters: %s"), {CommandLine});
    return Lines;
}
