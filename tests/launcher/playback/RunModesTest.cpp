// The run panel through the real window: the mode buttons and each mode's
// script, command line, log and start of the game.
#include "RunFixture.h"

#include "common/ProfileFile.h"

// ---------------------------------------------------------------- modes

TEST_F(RunTest, EachModeButtonSetsThePanel) {
    // Starts the window with a game folder ready and no mode chosen, so the asserts below see the
    // panel's start-up state.
    StartReady();
    // Start-up: mode 0 with its button down.
    EXPECT_EQ(Window->RunPanel().RunMode(), rmPlayUserCam);
    EXPECT_TRUE(Find<QToolButton>("btnPlayNoCam")->isChecked());
    EXPECT_TRUE(Find<QLabel>("laPlayDemoUserCam")->font().bold());
    EXPECT_FALSE(Find<QLineEdit>("edSelCam")->isEnabled());

    // Order matters: Label in each case is an index into this array, and the loop at the end
    // expects only the label at that index to be bold.
    const char* Labels[] = {"laPlayDemoUserCam",   "laPlayDemoRecordedCam",
                            "laPlayDemoRecordCam", "laRenderVideo",
                            "laTimeDemo",          "laSingleplayer"};
    // Each row is one button press on the same window, followed by the state expected after it;
    // since the rows run in sequence, each one also checks that leaving the previous mode undoes
    // what that mode enabled.
    const struct {
        const char* Button;
        int Mode;
        int Label; // index into Labels
        // The expected enabled state of each control in that mode; only the singleplayer row
        // enables Maps, and it disables both file edits.
        bool SelDemo, SelCam, CamName, VideoName, RenderStats, CaptureSound, Maps;
    } Cases[] = {
        {"btnPlayWithCam", 1, 1, true, true, false, false, false, true, false},
        {"btnPlayRecCam", 2, 2, true, false, true, false, false, false, false},
        {"btnRender", 3, 3, true, true, false, true, false, false, false},
        {"btnTimeDemo", 5, 4, true, true, false, false, true, false, false},
        {"btnSP", 6, 5, false, false, false, false, false, false, true},
        {"btnPlayNoCam", 0, 0, true, false, false, false, false, false, false},
        // Back from the singleplayer mode to one with a camera.
        {"btnSP", 6, 5, false, false, false, false, false, false, true},
        {"btnTimeDemo", 5, 4, true, true, false, false, true, false, false},
    };
    // Mode 4 never appears in the table, so the loop never asks for it.
    for (const auto& C : Cases) {
        ChooseMode(C.Button);
        SCOPED_TRACE(C.Button);
        EXPECT_EQ(Window->RunPanel().RunMode(), C.Mode);
        EXPECT_TRUE(Find<QToolButton>(C.Button)->isChecked());
        EXPECT_EQ(Find<QLineEdit>("edSelDemo")->isEnabled(), C.SelDemo);
        EXPECT_EQ(Find<QLineEdit>("edSelCam")->isEnabled(), C.SelCam);
        EXPECT_EQ(Find<QLineEdit>("edCamName")->isEnabled(), C.CamName);
        EXPECT_EQ(Find<QLineEdit>("edVideoName")->isEnabled(), C.VideoName);
        EXPECT_EQ(Find<QCheckBox>("cbRenderStats")->isEnabled(), C.RenderStats);
        EXPECT_EQ(Find<QCheckBox>("cbCaptureSound")->isEnabled(), C.CaptureSound);
        EXPECT_EQ(Find<QToolButton>("btnMaps")->isEnabled(), C.Maps);
        // Exactly one of the six labels is bold: for btnRender (Label 3) only laRenderVideo is.
        for (int I = 0; I < 6; ++I)
            EXPECT_EQ(Find<QLabel>(Labels[I])->font().bold(), I == C.Label) << Labels[I];
    }
    // Switching modes must not open a dialog, beep or message.
    EXPECT_TRUE(Dialogs.Shown().isEmpty());
}

// Moving to a mode that disables a control must not clear what was ticked or typed in it.
TEST_F(RunTest, TicksAndTextsStayAcrossModes) {
    StartReady();
    ChooseMode("btnPlayWithCam");
    Find<QCheckBox>("cbCaptureSound")->setChecked(true);
    ChooseMode("btnPlayRecCam");
    SetText("edCamName", "MyCam");
    ChooseMode("btnPlayNoCam");
    EXPECT_TRUE(Find<QCheckBox>("cbCaptureSound")->isChecked());
    // The tick stays although the box is disabled in the user-camera mode.
    EXPECT_FALSE(Find<QCheckBox>("cbCaptureSound")->isEnabled());
    // Render stats is never touched in this test, so it is still ticked from start-up.
    EXPECT_TRUE(Find<QCheckBox>("cbRenderStats")->isChecked());
    EXPECT_EQ(Find<QLineEdit>("edCamName")->text(), "MyCam");
}

// ---------------------------------------------------------------- scripts and command lines

TEST_F(RunTest, PlayWithUserCameraWritesLogsAndStarts) {
    // Mode 0, the start-up mode, so no button is pressed; a null camera path shows that this mode
    // needs no camera file.
    StartReady();
    ChooseFiles(CDemo, QString());
    Run();
    const QStringList Lines =
        QStringList{"demo.demoMode playback", "demo.cameraMode user", "demo.demoFile " + CDemo} +
        CSize + CTail;
    // The 3 mode lines plus CSize and CTail make 13, so the fixture's lists together hold 10
    // lines; a change to them fails here before the byte comparison.
    ASSERT_EQ(Lines.size(), 13);
    EXPECT_EQ(Script(), Crlf(Lines));
    const QString Params =
        "+wx 0 +wy 0 +fullscreen 1 +szx 800 +szy 600 +demo quorvane.con +modPath mods/bf2";
    // Starts() compares whole command lines, so argument order counts: in this mode +demo comes
    // before +modPath, and the recorded-camera mode reverses it.
    EXPECT_EQ(Starts(), QStringList{StartOf(Params)});
    // The log repeats each script line indented by four spaces, between the two header lines and
    // the end marker.
    QStringList Log{"Mode is: [Play with user camera]", "Demo config file:"};
    for (const QString& L : Lines)
        Log << "    " + L;
    Log << "-- end of demo config file"
        << "Executing BF2..."
        << "Parameters: " + Params;
    EXPECT_EQ(NewLog(), Log);
    EXPECT_TRUE(Dialogs.Shown().isEmpty());
}

// Same as the test above, but playback of a saved camera adds a cameraFile line ahead of the
// demoFile line.
TEST_F(RunTest, PlayWithRecordedCamera) {
    StartReady();
    ChooseMode("btnPlayWithCam");
    ChooseFiles();
    Run();
    const QStringList Lines = QStringList{"demo.demoMode playback", "demo.cameraMode playback",
                                          "demo.cameraFile " + CCam, "demo.demoFile " + CDemo} +
                              CSize + CTail;
    EXPECT_EQ(Script(), Crlf(Lines));
    EXPECT_EQ(Starts(), QStringList{StartOf("+wx 0 +wy 0 +fullscreen 1 +szx 800 +szy 600 +modPath "
                                            "mods/bf2 +demo quorvane.con")});
    EXPECT_EQ(NewLog().value(0), "Mode is: [Play with recorded camera]");
    // The sound watch timer starts only when sound capture is ticked; here it is not.
    EXPECT_FALSE(Window->Sound().Timer1()->isActive());
}

// Each row builds a new window, so each row's stored input is read fresh and no selection carries
// over from the row before.
TEST_F(RunTest, CaptureSoundSelectsTheStoredInputAndStartsTheWatch) {
    const struct {
        const char* Stored;
        // 1 picks "Monitor of Game" from the inputs below; 0 leaves the microphone.
        int Selected; // the entry selected after the run; 0 before it
    } Cases[] = {{"MONITOR of game", 1}, {"", 0}, {"Line In", 0}};
    for (const auto& C : Cases) {
        // The device's first input is on, so start-up selects it.
        Bass.Inputs = {{"Microphone", true, 40}, {"Monitor of Game", false, 70}};
        MakeGame();
        WriteConfigured();
        Start();
        Dialogs.Clear();
        auto* Source = Find<QComboBox>("edSource");
        ASSERT_EQ(Source->currentIndex(), 0);
        // Stored after start-up, as the settings OK stores it.
        Window->SettingsIni().WriteString("AUDIO", "src", C.Stored);
        ChooseMode("btnPlayWithCam");
        Find<QCheckBox>("cbCaptureSound")->setChecked(true);
        ChooseFiles();
        FLogMark = LogMark();
        // Cleared so the check below sees only calls made by the run.
        Bass.Calls.clear();
        Run();
        SCOPED_TRACE(C.Stored);
        EXPECT_EQ(Source->currentIndex(), C.Selected);
        // Selection only: no input is switched and nothing is recorded until
        // the watch sees the game.
        EXPECT_EQ(Bass.Calls, QStringList());
        // Only input 0 is still on, as at start-up.
        EXPECT_EQ(Bass.OnInputs(), QList<int>{0});
        EXPECT_FALSE(Window->Sound().CapturingSound());
        EXPECT_TRUE(Window->Sound().Timer1()->isActive());
        EXPECT_EQ(NewLog().value(0), "Mode is: [Play and capture sound]");
        EXPECT_EQ(Starter.Started.size(), 1);
        Starter.Started.clear();
        // Drops the window so the next row's Start() builds a new one.
        Window.reset();
    }
}

// The typed name gets .bf2cam added if needed, and the completed name is written back into the
// edit, where the user sees it.
TEST_F(RunTest, RecordCameraCompletesTheNameWhereTheUserSeesIt) {
    const struct {
        const char* Mod;
        const char* Typed;
        const char* Name;
    } Cases[] = {{"bf2", "MyCam", "MyCam.bf2cam"},
                 // A camera kept in a project's folder.
                 {"bf2", "Intro\\cam1", "Intro\\cam1.bf2cam"},
                 // The current mod's Demos folder, not the demo's project. (The
                 // name's own rule is tried on its own.)
                 {"xpack", "MyCam", "MyCam.bf2cam"}};
    for (const auto& C : Cases) {
        // The mod chosen here picks both the camera's folder and +modPath.
        StartReady(C.Mod);
        ChooseMode("btnPlayRecCam");
        ChooseFiles(CDemo, QString());
        SetText("edCamName", C.Typed);
        Run();
        SCOPED_TRACE(C.Typed);
        EXPECT_EQ(Find<QLineEdit>("edCamName")->text(), C.Name);
        const QStringList Lines =
            QStringList{"demo.demoMode playback", "demo.cameraMode record",
                        QString("demo.cameraFile mods\\%1\\Demos\\%2").arg(C.Mod, C.Name),
                        "demo.demoFile " + CDemo} +
            CSize + QStringList{"demo.synccameraanddemo 1"};
        EXPECT_EQ(Script(), Crlf(Lines));
        // Recording adds +noSound 1 and +skipMips 10 ahead of +modPath.
        EXPECT_EQ(Starts(),
                  QStringList{StartOf(QString("+wx 0 +wy 0 +fullscreen 1 +szx 800 +szy 600 "
                                              "+noSound 1 +skipMips 10 +modPath mods/%1 "
                                              "+demo quorvane.con")
                                          .arg(C.Mod))});
        EXPECT_EQ(NewLog().value(0), "Mode is: [Play and record camera]");
        Starter.Started.clear();
        Window.reset();
    }
}

// Under the xpack mod the video still goes to mods\bf2\Demos, while +modPath names xpack.
TEST_F(RunTest, RenderVideoAsksThenWritesIntoTheBf2DemosFolder) {
    const struct {
        const char* Typed;
        const char* RenderLine;
    } Cases[] = {{"clip", "demo.renderfile mods\\bf2\\Demos\\clip.avi"},
                 {"clip.avi", "demo.renderfile mods\\bf2\\Demos\\clip.avi.avi"}};
    for (const auto& C : Cases) {
        StartReady("xpack");
        ChooseMode("btnRender");
        ChooseFiles();
        SetText("edVideoName", C.Typed);
        // A Yes is queued for the render question, which must be the only dialog.
        Dialogs.QueueYesNo(true);
        Run();
        SCOPED_TRACE(C.Typed);
        ASSERT_EQ(Dialogs.Shown().size(), 1);
        EXPECT_EQ(Dialogs.Shown()[0].What, TShownDialog::Question);
        EXPECT_TRUE(Dialogs.Shown()[0].Text.startsWith(
            "Render Video: Battlefield 2 will generate a complete AVI file"));
        EXPECT_TRUE(
            Dialogs.Shown()[0].Text.contains("length of your demo.\r\rOnce the map has loaded"));
        EXPECT_TRUE(Dialogs.Shown()[0].Text.contains(
            "commence the rendering process.\r\rRemember, if you need to stop"));
        const QStringList Lines = QStringList{"demo.demoMode render",
                                              "demo.cameraMode playback",
                                              "demo.cameraFile " + CCam,
                                              "demo.demoFile " + CDemo,
                                              C.RenderLine,
                                              "demo.rendercompressed 1",
                                              "demo.renderpanorama 0",
                                              "demo.numpanoramaslices 0"} +
                                  CSize + QStringList{"demo.synccameraanddemo 1"};
        EXPECT_EQ(Script(), Crlf(Lines));
        EXPECT_EQ(Starts(),
                  QStringList{StartOf("+wx 0 +wy 0 +fullscreen 1 +szx 800 +szy 600 "
                                      "+noSound 1 +modPath mods/xpack +demo quorvane.con")});
        EXPECT_EQ(NewLog().value(0), "Mode is: [Render to video]");
        Starter.Started.clear();
        Window.reset();
    }
}

// A No to the render question stops the run before the script is written: the earlier file is left
// as it was and no game starts.
TEST_F(RunTest, RenderVideoAnsweredNoWritesNothing) {
    StartReady();
    WriteHost(GameHost + "/quorvane.con", "earlier run\r\n");
    ChooseMode("btnRender");
    ChooseFiles();
    SetText("edVideoName", "clip");
    Dialogs.QueueYesNo(false);
    Run();
    EXPECT_EQ(Script(), "earlier run\r\n");
    EXPECT_TRUE(Starter.Started.isEmpty());
    EXPECT_TRUE(NewLog().isEmpty());
    // Answering No is not an error, so there is no beep.
    EXPECT_EQ(Dialogs.Beeps(), 0);
}

// With render stats ticked the script is written first and only then is the question asked;
// answering No leaves the new script in place.
TEST_F(RunTest, TimeDemoAsksOnlyWithStatsAndAfterTheWrite) {
    StartReady();
    ChooseMode("btnTimeDemo");
    ChooseFiles();
    ASSERT_TRUE(Find<QCheckBox>("cbRenderStats")->isChecked());
    Dialogs.QueueYesNo(false);
    Run();
    // Answered No: the new script stays, the game is not started.
    QStringList Lines = QStringList{"demo.demoMode playback", "demo.cameraMode playback",
                                    "demo.cameraFile " + CCam, "demo.demoFile " + CDemo} +
                        CSize + QStringList{"demo.synccameraanddemo 1", "demo.timedemo 1",
                                            "demo.renderstats 4",       "demo.vtuneFrame -1",
                                            "demo.vtuneRendering 1",    "demo.vtuneRepeatCount 3"};
    // 4 fixed lines + CSize + 6 time-demo lines = 14, which puts CSize at 4 lines and renderstats
    // at index 10, the line changed below.
    ASSERT_EQ(Lines.size(), 14);
    EXPECT_EQ(Script(), Crlf(Lines));
    EXPECT_TRUE(Starter.Started.isEmpty());
    EXPECT_TRUE(NewLog().isEmpty());
    ASSERT_EQ(Dialogs.Shown().size(), 1);
    EXPECT_TRUE(
        Dialogs.Shown()[0].Text.startsWith("Time Demo: Once the demo has finished playing"));
    EXPECT_TRUE(Dialogs.Shown()[0].Text.contains("wait for your input.\r\rUnless you're running"));
    EXPECT_TRUE(Dialogs.Shown()[0].Text.contains("about your demo.\r\rIt's safe to click"));

    // Without stats: no question (an unexpected one fails the test).
    Dialogs.Clear();
    // With stats unticked the run starts at once, and the script has renderstats 0 instead of 4.
    Find<QCheckBox>("cbRenderStats")->setChecked(false);
    Run();
    Lines[10] = "demo.renderstats 0";
    EXPECT_EQ(Script(), Crlf(Lines));
    // No +noSound here, unlike the record and render modes.
    EXPECT_EQ(Starts(), QStringList{StartOf("+wx 0 +wy 0 +fullscreen 1 +szx 800 +szy 600 +modPath "
                                            "mods/bf2 +demo quorvane.con")});
    EXPECT_EQ(NewLog().value(0), "Mode is: [Time Demo]");
    EXPECT_TRUE(Dialogs.Shown().isEmpty());
}

// The watch tick that sees the previous game end while the Time Demo
// question is open leaves the script just written: the game starts on it,
// and the script goes when that game has ended.
TEST_F(RunTest, TheTimeDemoQuestionKeepsTheScriptFromTheWatchTick) {
    // A game whose running state the test sets, read by the watch through the process service.
    TScriptedGame Game;
    Services.Processes = &Game;
    Game.Runs = true;
    StartReady();
    TRconArea& Watch = Window->Rcon();
    // The timer is stopped so the watch ticks only when the test calls BF2CatchTimer, which keeps
    // the order of events fixed.
    Watch.BF2Catch()->stop();
    // A first tick while Runs is true has the watch see a game running.
    Watch.BF2CatchTimer();
    ChooseMode("btnTimeDemo");
    ChooseFiles();
    // While the Time Demo question is open, the game ends and a tick sees it; that tick must not
    // delete the script just written for the new run.
    Dialogs.WhileOpen = [&] {
        Game.Runs = false;
        Watch.BF2CatchTimer();
    };
    Dialogs.QueueYesNo(true);
    Run();
    Dialogs.WhileOpen = nullptr;
    // The shutdown was noticed during the question, yet the script is still there and the new game
    // starts on it.
    EXPECT_TRUE(NewLog().contains("BF2 has been shut down"));
    EXPECT_TRUE(Script().startsWith("demo.demoMode playback\r\n"));
    EXPECT_EQ(Starts().size(), 1);
    // The new game is seen running and then ended; only then is the script removed.
    for (const bool Runs : {true, false}) {
        Game.Runs = Runs;
        Watch.BF2CatchTimer();
    }
    EXPECT_FALSE(QFile::exists(GameHost + "/quorvane.con"));
}

// Singleplayer checks that the map's level folder exists, and it never touches the script.
TEST_F(RunTest, SingleplayerNeedsAnExistingLevelAndWritesNoScript) {
    StartReady();
    WriteHost(GameHost + "/quorvane.con", "earlier run\r\n");
    ChooseMode("btnSP");
    Run();
    // With no map chosen the brackets are empty, and the mod is named in the message.
    EXPECT_EQ(Dialogs.Beeps(), 1);
    EXPECT_EQ(Dialogs.Messages(), QStringList{"[] is not a valid [bf2] map, please choose again."});

    Dialogs.Clear();
    // A map chosen whose level folder is gone by the time of the run.
    QDir().mkpath(GameHost + "/mods/bf2/Levels/kubra_dam");
    ChooseMap("kubra_dam");
    // The folder is removed after choosing, so the check happens at run time, not only when the
    // map is picked.
    QDir(GameHost + "/mods/bf2/Levels").removeRecursively();
    Run();
    EXPECT_EQ(Dialogs.Messages(),
              QStringList{"[kubra_dam] is not a valid [bf2] map, please choose again."});
    EXPECT_TRUE(Starter.Started.isEmpty());
    EXPECT_TRUE(NewLog().isEmpty());

    Dialogs.Clear();
    QDir().mkpath(GameHost + "/mods/bf2/Levels/kubra_dam");
    Run();
    EXPECT_TRUE(Dialogs.Shown().isEmpty());
    // No +demo argument: the mode runs from singleplayer.con with the chosen level.
    const QString Params = "+wx 0 +wy 0 +fullscreen 1 +szx 800 +szy 600 +loadLevel kubra_dam +ai 1 "
                           "+gameMode sp1 +modPath mods/bf2 +config singleplayer.con";
    EXPECT_EQ(Starts(), QStringList{StartOf(Params)});
    EXPECT_EQ(NewLog(), QStringList({"Mode is: [Singleplayer]", "Executing BF2...",
                                     "Parameters: " + Params}));
    // The earlier script survives a successful singleplayer run.
    EXPECT_EQ(Script(), "earlier run\r\n");
}

// All cases run on one window; each one must end in a beep followed by an error message, without
// writing a script or starting the game.
TEST_F(RunTest, MissingFilesAndNamesAreRefused) {
    const struct {
        const char* Button;
        QString Demo, Cam;
        const char* CamName;
        const char* VideoName;
        const char* Message;
        // Null means the case does not check where the focus goes.
        const char* Focus; // the edit that gets the focus, if any
    } Cases[] = {
        {"btnPlayNoCam", "", CCam, "", "",
         "Please select a Demo file before running BF2 - Try again", nullptr},
        {"btnPlayRecCam", "", CCam, "MyCam", "",
         "Please select a Demo file before running BF2 - Try again", nullptr},
        {"btnPlayRecCam", CDemo, "", "", "", "Please enter a name for your new camera",
         "edCamName"},
        {"btnPlayWithCam", CDemo, "", "", "",
         "Please select a Demo file and a Camera file before running BF2 - Try again", nullptr},
        {"btnPlayWithCam", "", CCam, "", "",
         "Please select a Demo file and a Camera file before running BF2 - Try again", nullptr},
        {"btnRender", CDemo, "", "", "clip",
         "Please select a Demo file and a Camera file before running BF2 - Try again", nullptr},
        {"btnRender", CDemo, CCam, "", "", "Please enter a name for your new video.",
         "edVideoName"},
        {"btnTimeDemo", "", CCam, "", "",
         "Please select a Demo file and a Camera file before running BF2 - Try again", nullptr},
        // Typed names that would break the script's line or climb out of the
        // Demos folder are refused like missing ones.
        {"btnPlayRecCam", CDemo, "", "cam\ndemo.cameraMode user", "",
         "Please enter a name for your new camera", "edCamName"},
        {"btnPlayRecCam", CDemo, "", "Intro\\..\\..\\cam", "",
         "Please enter a name for your new camera", "edCamName"},
        {"btnRender", CDemo, CCam, "", "clip\r", "Please enter a name for your new video.",
         "edVideoName"},
        {"btnRender", CDemo, CCam, "", "\\clip", "Please enter a name for your new video.",
         "edVideoName"},
    };
    StartReady();
    for (const auto& C : Cases) {
        SCOPED_TRACE(std::string(C.Button) + " " + C.Message);
        Dialogs.Clear();
        // The focus is first put on the Run button, so a later focus on an edit shows that the
        // refusal moved it there.
        Find<QPushButton>("btnRun")->setFocus();
        ChooseMode(C.Button);
        ChooseFiles(C.Demo, C.Cam);
        SetText("edCamName", C.CamName);
        SetText("edVideoName", C.VideoName);
        Run();
        // Exactly two dialogs: the beep and then the error.
        ASSERT_EQ(Dialogs.Shown().size(), 2);
        EXPECT_EQ(Dialogs.Shown()[0].What, TShownDialog::Beep);
        EXPECT_EQ(Dialogs.Shown()[1].Kind, TMsgKind::Error);
        EXPECT_EQ(Dialogs.Shown()[1].Text, C.Message);
        if (C.Focus) {
            EXPECT_EQ(Window->focusWidget(), Find<QLineEdit>(C.Focus));
        }
    }
    // Null, not just empty: no script file was ever written, because each refusal comes before the
    // write.
    EXPECT_TRUE(Script().isNull());
    EXPECT_TRUE(Starter.Started.isEmpty());
    EXPECT_TRUE(NewLog().isEmpty());
}
