// Text as the program's files hold it: files the program reads may be UTF-8
// or in the game's ANSI code page (GameCodePage.h); the shipped language files
// are Windows-1252 whatever the locale. What the game reads is written in its
// code page, the program's own files in UTF-8. Remote-console bytes are
// Windows-1252.
#pragma once

#include <QByteArray>
#include <QString>

// True when the bytes are well-formed UTF-8 (no overlong forms, no
// surrogates, nothing above U+10FFFF).
bool IsValidUtf8(const QByteArray& Bytes);

// True when every character of Text is plain ASCII, the same in every code
// page and character set.
bool IsAscii(QStringView Text);

// How a text file's bytes stand for its characters.
enum class TTextEncoding { Utf8, Ansi };

// Text in a Windows code page (65001 is UTF-8), through the system's
// converters; a byte that stands for no character reads as U+FFFD. 1252 as
// DecodeWindows1252 reads it.
QString DecodeCodePage(const QByteArray& Bytes, int CodePage);
// The bytes of Text in a Windows code page; a character it lacks becomes '?'.
QByteArray EncodeCodePage(const QString& Text, int CodePage);

// The encoding DecodeAnsi reads Bytes in.
TTextEncoding AnsiTextEncoding(const QByteArray& Bytes);
// Valid UTF-8 is read as UTF-8 with a leading byte-order mark dropped;
// anything else in the game's code page.
QString DecodeAnsi(const QByteArray& Bytes);
// Text in the game's code page ('?' for a character it lacks), or in UTF-8.
QByteArray EncodeText(const QString& Text, TTextEncoding Encoding);
// True when the code page holds every character of Text, so that the game
// reads back the very text: its bytes read as Wine reads them, without
// joining a letter and a mark after it as the system's converter does.
bool IsAnsiText(const QString& Text, int CodePage);

// Every byte as its Windows-1252 character; the five bytes that code page
// leaves undefined map to the code points of the same number.
QString DecodeWindows1252(const QByteArray& Bytes);

// Windows-1252 bytes; a character the code page lacks becomes '?'.
QByteArray EncodeWindows1252(const QString& Text);

QByteArray EncodeUtf8(const QString& Text);
