// The game's ANSI code page. The game is an ANSI Windows program run by
// Wine, and Wine gives it the code page of the Windows locale it makes of the
// host's character locale. Wine takes host file names in that locale's
// character set, where the launcher's are UTF-8.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The variables a character locale is read from, in the order glibc reads
// them: the first that is set and not empty names it.
struct TLocaleEnv {
    QByteArray LcAll, LcCtype, Lang;
    // This process's own.
    static TLocaleEnv OfProcess();
};

// The ANSI code page (GetACP; 65001 is UTF-8) that Wine gives a program
// started with Env, as Wine chooses it: the locale those variables name, or
// "C" when it is not installed, in which case Wine takes the name LC_ALL holds
// as it stands; that name made a Windows one (de_DE.UTF-8 is de-DE, C and
// POSIX are en-US) and found in Wine's own locale table, else en-US; the code
// page of that locale's default language. 1252 when Wine's table is not found:
// it lies beside the wine on the PATH, or where the usual packages put it.
int WineAnsiCodePage(const TLocaleEnv& Env);
// Whether Wine's locale table is found; without it the code page is 1252.
bool HasWineLocaleTable();
// The game's: Wine's for the launcher's own environment.
int GameCodePage();

// The text a Windows program under Wine reads from Bytes in a code page,
// through Wine's own table of it: each byte, or a lead byte with the one after
// it, is one character; a letter and a mark after it stay two. None when Wine
// has no table of that code page.
std::optional<QString> WineDecode(const QByteArray& Bytes, int CodePage);

// Whether Wine started with Env takes host file names as UTF-8: the locale
// glibc loads for those variables has UTF-8 as its character set.
bool IsUtf8Locale(const TLocaleEnv& Env);
// The variables to start Wine with so that it takes host names as UTF-8 and
// still gives the game the code page Env gives it: Env itself when it is UTF-8
// already; else Env with its character locale (LC_ALL when that is set, else
// LC_CTYPE) naming the same language and territory in UTF-8, or C.UTF-8. None
// when no installed locale does both.
std::optional<TLocaleEnv> Utf8LocaleEnv(const TLocaleEnv& Env);
