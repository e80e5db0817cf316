/* A Windows program that prints the folder Wine gives it as "My Documents". */
#include <shlobj.h>
#include <stdio.h>

int main(void) {
    char Path[MAX_PATH];
    if (SHGetFolderPathA(NULL, CSIDL_PERSONAL, NULL, 0, Path) != S_OK)
        return 1;
    printf("%s\n", Path);
    return 0;
}
