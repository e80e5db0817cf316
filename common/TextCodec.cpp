#include "common/TextCodec.h"

#include "common/GameCodePage.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>
#include <optional>

namespace {

// Windows-1252 bytes 0x80 to 0x9F. The undefined ones (0x81, 0x8D, 0x8F,
// 0x90, 0x9D) keep their own number, as Windows itself converts them.
constexpr char16_t Cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98-9F
};

bool IsContinuation(unsigned char B) {
    return (B & 0xC0) == 0x80;
}

constexpr int CUtf8CodePage = 65001;

// The bytes of the UTF-8 character that starts with B.
size_t Utf8Length(unsigned char B) {
    return B < 0xC0 ? 1 : B < 0xE0 ? 2 : B < 0xF0 ? 3 : 4;
}

// In converted by iconv from one character set to the other; each piece that
// does not convert (a byte, or a character of UTF-8 input) becomes
// Replacement. None when iconv does not know the character sets.
std::optional<QByteArray> Convert(const QByteArray& To, const QByteArray& From,
                                  const QByteArray& In, const QByteArray& Replacement) {
    const iconv_t Cd = ::iconv_open(To.constData(), From.constData());
    if (Cd == iconv_t(-1))
        return std::nullopt;
    const bool FromUtf8 = From == "UTF-8";
    QByteArray Out;
    char Buffer[4096];
    char* InP = const_cast<char*>(In.constData());
    size_t InLeft = size_t(In.size());
    while (InLeft > 0) {
        char* OutP = Buffer;
        size_t OutLeft = sizeof Buffer;
        const size_t Done = ::iconv(Cd, &InP, &InLeft, &OutP, &OutLeft);
        Out.append(Buffer, OutP - Buffer);
        if (Done != size_t(-1) || errno == E2BIG)
            continue;
        const size_t Skip = std::min(FromUtf8 ? Utf8Length(uchar(*InP)) : 1, InLeft);
        InP += Skip;
        InLeft -= Skip;
        Out += Replacement;
    }
    // A decoder may hold back a last letter in case a mark follows it.
    char* OutP = Buffer;
    size_t OutLeft = sizeof Buffer;
    ::iconv(Cd, nullptr, nullptr, &OutP, &OutLeft);
    Out.append(Buffer, OutP - Buffer);
    ::iconv_close(Cd);
    return Out;
}

QByteArray IconvName(int CodePage) {
    return "CP" + QByteArray::number(CodePage);
}

} // namespace

bool IsValidUtf8(const QByteArray& Bytes) {
    const auto* P = reinterpret_cast<const unsigned char*>(Bytes.constData());
    const qsizetype End = Bytes.size();
    qsizetype I = 0;
    while (I < End) {
        const unsigned char B = P[I];
        if (B < 0x80) {
            ++I;
            continue;
        }
        int Count;
        char32_t Cp;
        char32_t Min;
        if ((B & 0xE0) == 0xC0) {
            Count = 1, Cp = B & 0x1F, Min = 0x80;
        } else if ((B & 0xF0) == 0xE0) {
            Count = 2, Cp = B & 0x0F, Min = 0x800;
        } else if ((B & 0xF8) == 0xF0) {
            Count = 3, Cp = B & 0x07, Min = 0x10000;
        } else {
            return false;
        }
        if (End - I - 1 < Count)
            return false;
        for (int K = 1; K <= Count; ++K) {
            if (!IsContinuation(P[I + K]))
                return false;
            Cp = (Cp << 6) | (P[I + K] & 0x3F);
        }
        if (Cp < Min || Cp > 0x10FFFF || (Cp >= 0xD800 && Cp <= 0xDFFF))
            return false;
        I += Count + 1;
    }
    return true;
}

QString DecodeWindows1252(const QByteArray& Bytes) {
    QString Text(Bytes.size(), Qt::Uninitialized);
    QChar* Out = Text.data();
    for (qsizetype I = 0; I < Bytes.size(); ++I) {
        const auto B = static_cast<unsigned char>(Bytes[I]);
        Out[I] = (B >= 0x80 && B <= 0x9F) ? QChar(Cp1252High[B - 0x80]) : QChar(B);
    }
    return Text;
}

QString DecodeCodePage(const QByteArray& Bytes, int CodePage) {
    if (CodePage == CUtf8CodePage)
        return QString::fromUtf8(Bytes);
    // Windows-1252 reads as the launcher reads its own files, every byte a
    // character (the system's converter refuses five); so does a code page
    // the converter does not know.
    if (CodePage != 1252)
        if (const auto Utf8 = Convert("UTF-8", IconvName(CodePage), Bytes, "\xEF\xBF\xBD"))
            return QString::fromUtf8(*Utf8);
    return DecodeWindows1252(Bytes);
}

QByteArray EncodeCodePage(const QString& Text, int CodePage) {
    if (CodePage == CUtf8CodePage)
        return Text.toUtf8();
    if (CodePage != 1252)
        if (const auto Bytes = Convert(IconvName(CodePage), "UTF-8", Text.toUtf8(), "?"))
            return *Bytes;
    return EncodeWindows1252(Text);
}

bool IsAscii(QStringView Text) {
    return std::all_of(Text.begin(), Text.end(), [](QChar C) { return C.unicode() < 0x80; });
}

TTextEncoding AnsiTextEncoding(const QByteArray& Bytes) {
    return IsValidUtf8(Bytes) ? TTextEncoding::Utf8 : TTextEncoding::Ansi;
}

QString DecodeAnsi(const QByteArray& Bytes) {
    if (AnsiTextEncoding(Bytes) == TTextEncoding::Ansi)
        return DecodeCodePage(Bytes, GameCodePage());
    if (Bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(Bytes.constData() + 3, Bytes.size() - 3);
    return QString::fromUtf8(Bytes);
}

QByteArray EncodeWindows1252(const QString& Text) {
    QByteArray Bytes;
    Bytes.reserve(Text.size());
    for (qsizetype I = 0; I < Text.size(); ++I) {
        const char16_t U = Text[I].unicode();
        if (U < 0x80 || (U >= 0xA0 && U <= 0xFF)) {
            Bytes.append(static_cast<char>(U));
            continue;
        }
        char Mapped = '?';
        for (int K = 0; K < 32; ++K) {
            if (Cp1252High[K] == U) {
                Mapped = static_cast<char>(0x80 + K);
                break;
            }
        }
        // A character outside the basic plane is one character, so one '?'.
        if (QChar::isHighSurrogate(U) && I + 1 < Text.size() && Text[I + 1].isLowSurrogate())
            ++I;
        Bytes.append(Mapped);
    }
    return Bytes;
}

QByteArray EncodeText(const QString& Text, TTextEncoding Encoding) {
    return Encoding == TTextEncoding::Utf8 ? Text.toUtf8() : EncodeCodePage(Text, GameCodePage());
}

namespace {

// Bytes as a Windows program reads them under Wine: through Wine's own table,
// each byte or lead byte and the one after it a character of its own. Without
// that table the system's converter reads each such piece alone, so that it
// too never joins a letter and a mark after it.
QString ReadAsWine(const QByteArray& Bytes, int CodePage) {
    if (CodePage == CUtf8CodePage)
        return QString::fromUtf8(Bytes);
    if (const std::optional<QString> Text = WineDecode(Bytes, CodePage))
        return *Text;
    QString Text;
    for (qsizetype At = 0; At < Bytes.size();) {
        // A byte that reads as nothing alone leads a pair.
        qsizetype Size = 1;
        QString Piece = DecodeCodePage(Bytes.mid(At, 1), CodePage);
        if (Piece == QChar(QChar::ReplacementCharacter) && At + 1 < Bytes.size())
            Piece = DecodeCodePage(Bytes.mid(At, Size = 2), CodePage);
        Text += Piece;
        At += Size;
    }
    return Text;
}

} // namespace

bool IsAnsiText(const QString& Text, int CodePage) {
    return ReadAsWine(EncodeCodePage(Text, CodePage), CodePage) == Text;
}

QByteArray EncodeUtf8(const QString& Text) {
    return Text.toUtf8();
}
