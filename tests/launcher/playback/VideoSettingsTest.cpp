// Profiles and their graphics settings, read from and written to real files
// in a temporary documents folder.
#include "launcher/playback/VideoSettings.h"

#include "common/Errors.h"
#include "common/FileSystem.h"
#include "support/CommaLocale.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Each test gets its own QTemporaryDir, so profiles written by one test never reach another; the
// helpers build paths under Tmp/Profiles/<Id>/.
class VideoSettingsTest : public ::testing::Test {
protected:
    // The game's documents folder, Windows form, ending with "\".
    QString Docs() const { return QvrFs::WinPathOfHost(Tmp.path()) + u'\\'; }
    // Folder goes through ProfileFolder from the code under test, while HostFile builds the host
    // path by hand, so every test also checks that the two agree.
    QString Folder(const QString& Id) const { return ProfileFolder(Docs(), Id); }
    QString HostFile(const QString& Id, const QString& Name) const {
        return Tmp.path() + "/Profiles/" + Id + "/" + Name;
    }
    // ASSERT_TRUE inside a void helper ends only this helper on failure, not the calling test.
    void Write(const QString& Id, const QString& Name, const QByteArray& Text) {
        ASSERT_TRUE(WriteHostFile(HostFile(Id, Name), Text));
    }
    QByteArray Read(const QString& Id, const QString& Name) const {
        return ReadHostFile(HostFile(Id, Name));
    }
    // A profile as the game leaves it: both files the reader needs.
    void MakeProfile(const QString& Id, const QByteArray& Video,
                     const QByteArray& Server = "sv.demoQuality 1\r\n") {
        // Video.con and ServerSettings.con are both written here; ErrorsKeepWhatWasReadBefore
        // shows that a read without ServerSettings.con fails before Video.con is touched.
        Write(Id, "Video.con", Video);
        Write(Id, "ServerSettings.con", Server);
    }
    QTemporaryDir Tmp;
};

TEST_F(VideoSettingsTest, ValuesReadAsPositionsAndWrittenBack) {
    // Under a locale whose decimal separator is a comma, the file still reads and writes 0.8 with
    // a dot; the assertion below makes sure that locale really is in effect.
    const TCommaLocale Comma;
    ASSERT_TRUE(Comma.NumericActive());
    MakeProfile("1", "VideoSettings.setTerrainQuality 4\r\n"
                     "VideoSettings.setLightingQuality 0\r\n"
                     "VideoSettings.setDynamicShadowsQuality 0\r\n"
                     "VideoSettings.setTextureQuality 2 trailing words\r\n"
                     "VideoSettings.setAntialiasing 4Samples\r\n"
                     "VideoSettings.setViewDistanceScale 0.8\r\n"
                     "\r\n"
                     "VideoSettings.setResolution 1024x768@60Hz\r\n");
    TVideoPage Page;
    ReadProfileVideo(Folder("1"), Page);
    // Terrain 4 reads as position 3, anything after the first word ("trailing words") is ignored,
    // and view distance 0.8 reads as position 8, whose label is "0.80".
    const std::array<int, CVideoControlCount> Expected{3, -1, -1, -1, 0, -1, 1, -1, 2, 8};
    EXPECT_EQ(Page.Position, Expected);
    EXPECT_EQ(ViewDistanceLabel(Page.Position[vcViewDistance]), "0.80");

    QStringList Log;
    // The rewrite keeps the file's lines and order, including the blank line, and changes only the
    // values the page owns.
    SaveVideoCon(Folder("1") + "Video.con", Page, [&](const QString& L) { Log << L; });
    // A list without a selection goes back as the value that reads as none.
    const QByteArray Written = "VideoSettings.setTerrainQuality 4\r\n"
                               "VideoSettings.setLightingQuality 0\r\n"
                               "VideoSettings.setDynamicShadowsQuality 0\r\n"
                               "VideoSettings.setTextureQuality 2\r\n"
                               "VideoSettings.setAntialiasing 4Samples\r\n"
                               "VideoSettings.setViewDistanceScale 0.80\r\n"
                               "\r\n"
                               "VideoSettings.setResolution 1024x768@60Hz\r\n";
    // The trailing words are gone and 0.8 comes back as 0.80; the lighting and shadow values of 0
    // have no list position (-1) and are written back as 0.
    EXPECT_EQ(Read("1", "Video.con"), Written);
    QStringList ExpectedLog{"Saving Video settings to file [" + Folder("1") + "Video.con]",
                            "Video.con:"};
    // Splitting on '\n' gives 9 pieces, the last one empty after the final "\r\n", so mid(0, 8)
    // keeps the 8 real lines and chopped(1) drops each '\r'.
    for (const QByteArray& L : Written.split('\n').mid(0, 8))
        ExpectedLog << "    " + QString::fromLatin1(L.chopped(1));
    ExpectedLog << "-- end of Video.con";
    EXPECT_EQ(Log, ExpectedLog);

    // Position 10 is written as "1", not "1.00". The search string starts with "\r\n" so that it
    // matches the whole line.
    Page.Position[vcViewDistance] = 10;
    SaveVideoCon(Folder("1") + "Video.con", Page, [](const QString&) {});
    EXPECT_TRUE(Read("1", "Video.con").contains("\r\nVideoSettings.setViewDistanceScale 1\r\n"));
}

TEST_F(VideoSettingsTest, OneValueToOnePosition) {
    const TCommaLocale Comma;
    struct TCase {
        TVideoControl Control;
        const char* Value;
        // Every case starts at position 5, so -2 can check that a value the list does not know
        // leaves the control untouched.
        int Position; // -2: unchanged from 5
    };
    // The view distance is measured in tenths, clamped to 0..10, with halves going to the even
    // tenth: 0.65→6, 0.75→8, 0.05→0, 0.15→2. Antialiasing names are case-sensitive, so "off" and
    // "8Samples" leave the 5 in place.
    const TCase Cases[] = {
        {vcTerrainQuality, "1", 0},    {vcTerrainQuality, "4", 3},   {vcTerrainQuality, "0", -1},
        {vcTerrainQuality, "5", -1},   {vcTerrainQuality, "$2", 1},  {vcDynLightQuality, "0", 0},
        {vcDynLightQuality, "-1", -1}, {vcDynShadow, "5", -1},       {vcAntialias, "Off", 0},
        {vcAntialias, "2Samples", 1},  {vcAntialias, "6Samples", 3}, {vcAntialias, "off", -2},
        {vcAntialias, "8Samples", -2}, {vcViewDistance, "0.75", 8},  {vcViewDistance, "0.65", 6},
        {vcViewDistance, "0.05", 0},   {vcViewDistance, "0.15", 2},  {vcViewDistance, "1", 10},
        {vcViewDistance, "2.5", 10},   {vcViewDistance, "-0.3", 0},  {vcViewDistance, "1e-1", 1},
    };
    for (const TCase& C : Cases) {
        TVideoPage Page;
        Page.Position[C.Control] = 5;
        ApplyVideoSetting(Page, C.Control, C.Value);
        EXPECT_EQ(Page.Position[C.Control], C.Position == -2 ? 5 : C.Position) << C.Value;
    }
    // A value that is not a number of the control's kind throws EConvertError. This includes "1.0"
    // for an integer list and "1,000" even under the comma locale.
    for (const auto& [Control, Value] : {std::pair{vcTerrainQuality, "high"},
                                         {vcDynShadow, "1.0"},
                                         {vcViewDistance, "0.8x"},
                                         {vcViewDistance, "nan"},
                                         {vcViewDistance, "1,000"}}) {
        TVideoPage Page;
        EXPECT_THROW(ApplyVideoSetting(Page, Control, Value), EConvertError) << Value;
    }
}

TEST_F(VideoSettingsTest, OnePositionToOneValue) {
    const TCommaLocale Comma;
    struct TCase {
        TVideoControl Control;
        int Position;
        const char* Written; // nullptr: the line keeps its value
    };
    const TCase Cases[] = {
        {vcTerrainQuality, -1, "0"}, {vcTerrainQuality, 0, "1"},  {vcTxtFilterQuality, 3, "4"},
        {vcDynShadow, -1, "-1"},     {vcDynShadow, 0, "0"},       {vcDynLightQuality, 4, "4"},
        {vcAntialias, -1, nullptr},  {vcAntialias, 0, "Off"},     {vcAntialias, 3, "6Samples"},
        {vcViewDistance, 0, "0.00"}, {vcViewDistance, 7, "0.70"}, {vcViewDistance, 10, "1"},
    };
    for (const TCase& C : Cases) {
        // nullopt means the file's line keeps its value: the antialiasing list has no value for
        // -1, while terrain -1 writes "0" and shadow -1 writes "-1".
        const std::optional<QString> W = WrittenVideoValue(C.Control, C.Position);
        if (C.Written)
            EXPECT_EQ(W, QString(C.Written)) << C.Control << " " << C.Position;
        else
            EXPECT_EQ(W, std::nullopt) << C.Control;
    }
    // The label always has two decimals, so 10 reads "1.00" even though the file gets "1".
    EXPECT_EQ(ViewDistanceLabel(7), "0.70");
    EXPECT_EQ(ViewDistanceLabel(10), "1.00");
}

TEST_F(VideoSettingsTest, AntialiasingOfAnEarlierProfileIsKeptAndWritten) {
    MakeProfile("A", "VideoSettings.setAntialiasing 4Samples\r\n");
    MakeProfile("B", "VideoSettings.setAntialiasing 8Samples\r\n");
    TVideoPage Page;
    ReadProfileVideo(Folder("A"), Page);
    // B's 8Samples matches no entry, so the position 2 left by profile A remains and is written
    // over B's value.
    ReadProfileVideo(Folder("B"), Page);
    EXPECT_EQ(Page.Position[vcAntialias], 2);
    SaveVideoCon(Folder("B") + "Video.con", Page, [](const QString&) {});
    EXPECT_EQ(Read("B", "Video.con"), "VideoSettings.setAntialiasing 4Samples\r\n");
}

TEST_F(VideoSettingsTest, DemoQuality) {
    MakeProfile("Mid", "", "sv.demoQuality 7\r\nsv.serverName \"My server\"\r\n");
    MakeProfile("None", "", "sv.serverName x\r\nsv.demoQuality\r\n");
    Write("NoVideo", "ServerSettings.con", "sv.demoQuality 3\r\n");
    TVideoPage Page;
    ReadProfileVideo(Folder("Mid"), Page);
    // The file's 7 becomes entry 6: the value minus one.
    EXPECT_EQ(Page.DemoQuality, 6);
    // Without a value for it the display shows its first entry, "1".
    ReadProfileVideo(Folder("None"), Page);
    EXPECT_EQ(Page.DemoQuality, 0);
    // A profile without Video.con empties the display for good.
    Page.Position[vcTerrainQuality] = 2;
    // Only ServerSettings.con exists here. DemoQualityEntries drops to 0 and the Video.con
    // positions are left alone.
    ReadProfileVideo(Folder("NoVideo"), Page);
    EXPECT_EQ(Page.DemoQualityEntries, 0);
    EXPECT_EQ(Page.DemoQuality, -1);
    EXPECT_EQ(Page.Position[vcTerrainQuality], 2);
    // With no entries left, a later profile that has a demo quality still gives -1.
    ReadProfileVideo(Folder("Mid"), Page);
    EXPECT_EQ(Page.DemoQuality, -1);
}

TEST_F(VideoSettingsTest, FilesOfAnyLengthAndLinesWithoutValues) {
    // Well past the 256 lines an 8-bit line counter can reach.
    QByteArray Video = "\r\n\r\nVideoSettings.setTerrainQuality\r\n  \r\n";
    for (int I = 0; I < 300; ++I)
        Video += "VideoSettings.setResolution 800x600@60Hz\r\n";
    Video += "VideoSettings.setTerrainQuality 2\r\nVideoSettings.setViewDistanceScale\r\n";
    MakeProfile("1", Video, "\r\nsv.demoQuality\r\n");
    TVideoPage Page;
    Page.Position[vcViewDistance] = 4;
    ReadProfileVideo(Folder("1"), Page);
    // The terrain line without a value is skipped, and the later "2" gives position 1; the view
    // distance line without a value keeps the 4 set before.
    EXPECT_EQ(Page.Position[vcTerrainQuality], 1);
    EXPECT_EQ(Page.Position[vcViewDistance], 4);
    EXPECT_EQ(Page.DemoQuality, 0);

    // And past the 65536 lines of a 16-bit one when writing.
    QByteArray Long;
    for (int I = 0; I < 70000; ++I)
        Long += "x\r\n";
    Long += "VideoSettings.setGeometryQuality 1\r\n";
    Write("1", "Video.con", Long);
    // Position 3 is written as value 4 on the line after 70000 others.
    Page.Position[vcGeometryQuality] = 3;
    SaveVideoCon(Folder("1") + "Video.con", Page, [](const QString&) {});
    EXPECT_TRUE(Read("1", "Video.con").endsWith("x\r\nVideoSettings.setGeometryQuality 4\r\n"));
}

TEST_F(VideoSettingsTest, WrittenBackInTheEncodingItWasReadIn) {
    // A line the launcher does not own keeps its bytes: in the game's code
    // page (Windows-1252 here), and in UTF-8.
    for (const QByteArray Foreign : {"rem r\xe9glages\r\n", "rem r\xc3\xa9glages\r\n"}) {
        SCOPED_TRACE(Foreign.toHex().toStdString());
        MakeProfile("1", Foreign + "VideoSettings.setTerrainQuality 1\r\n");
        TVideoPage Page;
        Page.Position[vcTerrainQuality] = 2;
        SaveVideoCon(Folder("1") + "Video.con", Page, [](const QString&) {});
        // The exact bytes are compared, so any re-encoding of the foreign line in either form
        // would fail here.
        EXPECT_EQ(Read("1", "Video.con"), Foreign + "VideoSettings.setTerrainQuality 3\r\n");
    }
}

TEST_F(VideoSettingsTest, ErrorsKeepWhatWasReadBefore) {
    MakeProfile("1", "VideoSettings.setTerrainQuality 2\r\n"
                     "VideoSettings.setGeometryQuality high\r\n"
                     "VideoSettings.setLightingQuality 3\r\n");
    TVideoPage Page;
    // The read throws at "high" on the second line. The first line's terrain is already applied
    // (position 1), and the third line's lighting is never reached (-1).
    EXPECT_THROW(ReadProfileVideo(Folder("1"), Page), EConvertError);
    EXPECT_EQ(Page.Position[vcTerrainQuality], 1);
    EXPECT_EQ(Page.Position[vcLightQuality], -1);

    // Without ServerSettings.con the read ends before Video.con.
    Write("2", "Video.con", "VideoSettings.setTerrainQuality 4\r\n");
    TVideoPage Other;
    EXPECT_THROW(ReadProfileVideo(Folder("2"), Other), EFOpenError);
    // The page equals a fresh one, so nothing was applied before the open failed.
    EXPECT_EQ(Other, TVideoPage());

    // A missing Video.con is neither logged nor made.
    QStringList Log;
    // The open fails before the header line is logged, and the missing file is not created.
    EXPECT_THROW(SaveVideoCon(Folder("3") + "Video.con", Page, [&](const QString& L) { Log << L; }),
                 EFOpenError);
    EXPECT_TRUE(Log.isEmpty());
    EXPECT_FALSE(QFile::exists(HostFile("3", "Video.con")));
}

TEST_F(VideoSettingsTest, ProfileList) {
    // The name comes from LocalProfile.setName with its quotes removed. An empty file or a line
    // without a value gives an empty name, and the plain file file.con gives no row.
    Write("11111111", "Profile.con", "LocalProfile.setName \"Player One\"\r\nx\r\n");
    Write("default", "Profile.con", "LocalProfile.setName Lower\r\n");
    Write("Default", "Profile.con", "LocalProfile.setName Skipped\r\n");
    Write("Empty", "Profile.con", "");
    Write("Short", "Profile.con", "LocalProfile.setName\r\n");
    QFile(Tmp.path() + "/Profiles/file.con").open(QIODevice::WriteOnly);
    QList<TProfileRow> Rows;
    EXPECT_TRUE(ListProfiles(Docs(), [&](const TProfileRow& R) { Rows << R; }));
    // The enumeration order is not fixed, so the rows are sorted. QString compares UTF-16 code
    // units, which puts "Empty" and "Short" before "default".
    std::sort(Rows.begin(), Rows.end(),
              [](const TProfileRow& A, const TProfileRow& B) { return A.Id < B.Id; });
    EXPECT_EQ(
        Rows,
        QList<TProfileRow>(
            {{"Player One", "11111111"}, {"", "Empty"}, {"", "Short"}, {"Lower", "default"}}));

    // A folder without Profile.con: its row comes, then the error.
    ASSERT_TRUE(QDir(Tmp.path()).mkpath("Profiles/Broken"));
    QList<TProfileRow> Partial;
    // The rows come through the callback one at a time, so the rows before Broken, and Broken's
    // own row, arrive before the throw.
    EXPECT_THROW(ListProfiles(Docs(), [&](const TProfileRow& R) { Partial << R; }), EFOpenError);
    ASSERT_FALSE(Partial.isEmpty());
    EXPECT_EQ(Partial.last(), TProfileRow({"", "Broken"}));

    QTemporaryDir Nothing;
    // A documents folder without a Profiles folder returns false and never calls the callback.
    EXPECT_FALSE(ListProfiles(QvrFs::WinPathOfHost(Nothing.path()) + u'\\',
                              [](const TProfileRow&) { ADD_FAILURE(); }));
}

TEST_F(VideoSettingsTest, ListEntries) {
    // The lookup maps the key "UltraHigh" to "Ultra-High" and returns every other key as it is, so
    // the entries below show which keys each list asks for.
    const TTextLookup English = [](const QString& Key) {
        return Key == "UltraHigh" ? QString("Ultra-High") : Key;
    };
    EXPECT_EQ(VideoListEntries(vcDynShadow, English),
              QStringList({"Off", "Low", "Medium", "High", "Ultra-High"}));
    EXPECT_EQ(VideoListEntries(vcTextureQuality, English),
              QStringList({"Low", "Medium", "High", "Ultra-High"}));
    // The antialiasing list ends at 6x, which is why 8Samples matches no position in the tests
    // above.
    EXPECT_EQ(VideoListEntries(vcAntialias, English), QStringList({"Off", "2x", "4x", "6x"}));
    EXPECT_TRUE(VideoListEntries(vcViewDistance, English).isEmpty());
}

} // namespace
