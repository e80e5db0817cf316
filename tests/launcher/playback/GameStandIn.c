/* A stand-in for BF2.exe, built for Windows and run by Wine: it opens the
   files its demo script names as an ANSI program does and notes its ANSI code
   page and whether each opened in "opened.txt"; it notes the folder it runs in
   and the command line it was given in "ran.txt" there; then it runs until a
   file "quit" appears beside it (a minute at most). */
#include <stdio.h>
#include <string.h>
#include <windows.h>

/* Written aside and then moved, so the test never reads half of a file. */
static FILE* OpenAside(void) {
    return fopen("note.tmp", "wb");
}

static int MoveInPlace(FILE* F, const char* Name) {
    fclose(F);
    return MoveFileExA("note.tmp", Name, MOVEFILE_REPLACE_EXISTING);
}

static int NoteScriptFiles(void) {
    FILE* Out = OpenAside();
    if (!Out)
        return 0;
    fprintf(Out, "%u\n", GetACP());
    FILE* Script = fopen("quorvane.con", "rb");
    char Line[1024];
    while (Script && fgets(Line, sizeof Line, Script)) {
        Line[strcspn(Line, "\r\n")] = 0;
        const char* Path = strchr(Line, ' ');
        if (!Path || (strncmp(Line, "demo.demoFile ", 14) && strncmp(Line, "demo.cameraFile ", 16)))
            continue;
        ++Path;
        HANDLE H = CreateFileA(Path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
        FILE* F = fopen(Path, "rb");
        fprintf(Out, "%s\n", H != INVALID_HANDLE_VALUE && F ? "opened" : "missing");
        if (H != INVALID_HANDLE_VALUE)
            CloseHandle(H);
        if (F)
            fclose(F);
    }
    if (Script)
        fclose(Script);
    return MoveInPlace(Out, "opened.txt");
}

int main(void) {
    char Dir[MAX_PATH];
    if (!GetCurrentDirectoryA(sizeof Dir, Dir) || !NoteScriptFiles())
        return 1;
    FILE* F = OpenAside();
    if (!F)
        return 1;
    fprintf(F, "%s\n%s\n", Dir, GetCommandLineA());
    if (!MoveInPlace(F, "ran.txt"))
        return 1;
    for (int I = 0; I < 1200 && GetFileAttributesA("quit") == INVALID_FILE_ATTRIBUTES; ++I)
        Sleep(50);
    return 0;
}
