// Damaged payloads and stored items.
//
// Bad input must come back as an error (an EError with a clear message),
// never as a crash, a hang, a huge allocation from a bogus length, or a write
// anywhere but the destination. The fixtures in tests/data/storage/ are made
// by make_fixtures.py there; each is damaged in the one way its name says.

#include "StorageTestUtil.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace StorageTest;

namespace {

// The message every EReadError case below expects.
const QString ReadError = QStringLiteral("Stream read error");

// Which of three error classes a case expects; Duplicate is checked as EmxStorageError.
enum class TKind { ReadError, Decompression, Duplicate };

// Checks the dynamic type with dynamic_cast, so a subclass of the expected class also matches; a
// value outside the enum falls through to false.
bool IsKind(const EError& E, TKind Kind) {
    switch (Kind) {
    case TKind::ReadError:
        return dynamic_cast<const EReadError*>(&E) != nullptr;
    case TKind::Decompression:
        return dynamic_cast<const EZDecompressionError*>(&E) != nullptr;
    case TKind::Duplicate:
        return dynamic_cast<const EmxStorageError*>(&E) != nullptr;
    }
    return false;
}

struct TCase {
    const char* Fixture;
    TKind Kind;
    QString Message;
};

// The error that Action raises, or none.
std::optional<QString> ErrorOf(const std::function<void()>& Action, TKind Kind) {
    // Any EError is caught: a wrong class is recorded as a failure but its message is still
    // returned, so the message check runs as well; no throw gives nullopt, and other exceptions
    // pass through.
    try {
        Action();
    } catch (const EError& E) {
        EXPECT_TRUE(IsKind(E, Kind)) << E.what();
        return E.Message();
    }
    return std::nullopt;
}

} // namespace

// Every fixture must fail to load, and the failed load must leave no stored items and Loading()
// false.
TEST(StorageBadInput, DamagedPayloadsDoNotLoad) {
    const TCase Cases[] = {
        {"truncated-file.qvrp", TKind::ReadError, ReadError},
        {"truncated-description.qvrp", TKind::ReadError, ReadError},
        {"no-trailer.qvrp", TKind::ReadError, ReadError},
        {"trailer-length-too-large.qvrp", TKind::ReadError, ReadError},
        {"trailer-length-short.qvrp", TKind::ReadError, ReadError},
        {"bad-signature.qvrp", TKind::ReadError, ReadError},
        {"binary-length-mismatch.qvrp", TKind::ReadError, ReadError},
        {"binary-length-huge.qvrp", TKind::ReadError, ReadError},
        {"negative-stored-count.qvrp", TKind::ReadError, ReadError},
        {"string-length-huge.qvrp", TKind::ReadError, ReadError},
        {"unknown-property.qvrp", TKind::ReadError, ReadError},
        {"bad-value-tag.qvrp", TKind::ReadError, ReadError},
        {"bad-compression-ident.qvrp", TKind::ReadError, ReadError},
        {"bad-item-marker.qvrp", TKind::ReadError, ReadError},
        {"nested-list-in-size.qvrp", TKind::ReadError, ReadError},
        {"duplicate-names.qvrp", TKind::Duplicate, QStringLiteral("Duplicated stored item name")},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Fixture);
        // Checked first, so a missing fixture fails here instead of being taken for a damaged one.
        ASSERT_TRUE(QFile::exists(Fixture(Case.Fixture)));
        TmxStorage Storage;
        const auto Error = ErrorOf([&] { Storage.LoadFromFile(Fixture(Case.Fixture)); }, Case.Kind);
        ASSERT_TRUE(Error.has_value()) << "loaded";
        EXPECT_EQ(*Error, Case.Message);
        EXPECT_EQ(Storage.StoredItems()->Count(), 0) << "a half-read container was kept";
        EXPECT_FALSE(Storage.Loading());
    }
}

TEST(StorageBadInput, DamagedStoredBytesFailToExtract) {
    const TCase Cases[] = {
        {"zlib-bad-header.qvrp", TKind::Decompression, QStringLiteral("incorrect header check")},
        {"zlib-bad-block.qvrp", TKind::Decompression, QStringLiteral("invalid block type")},
        {"zlib-bad-checksum.qvrp", TKind::Decompression, QStringLiteral("incorrect data check")},
        {"zlib-preset-dictionary.qvrp", TKind::Decompression, QStringLiteral("need dictionary")},
        {"zlib-truncated.qvrp", TKind::ReadError, ReadError},
        {"zlib-no-checksum.qvrp", TKind::ReadError, ReadError},
        {"size-prefix-too-large.qvrp", TKind::ReadError, ReadError},
        {"size-prefix-huge.qvrp", TKind::ReadError, ReadError},
        {"size-prefix-negative.qvrp", TKind::ReadError, ReadError},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Fixture);
        TmxStorage Storage;
        // Not wrapped in ErrorOf: these fixtures load, their damage lies only in the stored bytes,
        // and a throw here fails the test.
        Storage.LoadFromFile(Fixture(Case.Fixture));
        TmxStoredItem* Item = Storage.FindItem(QStringLiteral("a.txt"));
        ASSERT_TRUE(Item);

        QTemporaryDir Dir;
        const QString Dest = Dir.filePath(QStringLiteral("a.txt"));
        const auto Error = ErrorOf([&] { Item->SaveToFile(Dest); }, Case.Kind);
        ASSERT_TRUE(Error.has_value()) << "extracted";
        EXPECT_EQ(*Error, Case.Message);
        // Nothing is written, not even part of the file.
        EXPECT_EQ(
            QDir(Dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList());

        // A compression change extracts first, so it fails the same way.
        EXPECT_TRUE(ErrorOf([&] { Item->SetCompression(clNone); }, Case.Kind).has_value());
    }
}

// These fixtures must extract without error: a zero size prefix gives no bytes, and a short one
// gives "012".
TEST(StorageBadInput, OddButSoundPrefixes) {
    const struct {
        const char* Fixture;
        QByteArray Expected;
    } Cases[] = {
        {"size-prefix-zero.qvrp", QByteArray()},
        {"size-prefix-short.qvrp", QByteArray("012")},
    };
    for (const auto& Case : Cases) {
        TmxStorage Storage;
        Storage.LoadFromFile(Fixture(Case.Fixture));
        EXPECT_EQ(Extract(Storage.GetItem(0)), Case.Expected) << Case.Fixture;
    }
}

TEST(StorageBadInput, NegativeStoredItemCountIsAnError) {
    TmxStorage Storage;
    TmxStoredItem* Item = Storage.StoredItems()->Add();
    // The literal is split so that "abc" is not read as more hex digits of the \xFF escape, and
    // the explicit 7 keeps every byte; the four 0xFF bytes read as a signed 32-bit value are -1 in
    // either byte order.
    QByteArray Value("\xFF\xFF\xFF\xFF"
                     "abc",
                     7);
    QBuffer Stream(&Value);
    Stream.open(QIODevice::ReadOnly);
    // Reading such a count straight into an item must throw EReadError and leave its size at 0.
    EXPECT_THROW(Item->ReadData(&Stream), EReadError);
    EXPECT_EQ(Item->Size(), 0);
}

// Every cut of a sound description, and every byte of it damaged, comes back
// loaded or as an error; what loads extracts or fails with an error.
TEST(StorageBadInput, EveryTruncationAndByteDamageIsHandled) {
    const QByteArray Good = ReadHostFile(Fixture("good.qvrp"));
    ASSERT_FALSE(Good.isEmpty());
    // Good without its final 16 bytes; every cut shorter than this must fail when read as a
    // description.
    const QByteArray Description = Good.left(Good.size() - 16);
    // Bytes is taken by value, so each buffer reads its own copy; any EError is accepted, and the
    // only demand is that Loading() is false afterwards.
    auto Try = [](QByteArray Bytes, bool AsPayload) {
        QBuffer Stream(&Bytes);
        Stream.open(QIODevice::ReadOnly);
        TmxStorage Storage;
        try {
            if (AsPayload)
                Storage.LoadFromPayload(&Stream);
            else
                Storage.ReadDescription(&Stream);
            // Whatever loaded is also extracted, so damage that gets past loading reaches the
            // extraction step.
            for (int I = 0; I < Storage.StoredItems()->Count(); ++I)
                Extract(Storage.GetItem(I));
        } catch (const EError&) {
        }
        EXPECT_FALSE(Storage.Loading());
    };
    // Cut runs from 0 to one less than the description's length, so every cut lacks at least its
    // last byte; the same cut of the whole file is also tried as a payload.
    for (qsizetype Cut = 0; Cut < Description.size(); ++Cut) {
        QByteArray Short = Description.left(Cut);
        QBuffer Stream(&Short);
        Stream.open(QIODevice::ReadOnly);
        TmxStorage Storage;
        EXPECT_THROW(Storage.ReadDescription(&Stream), EReadError) << Cut;
        Try(Good.left(Cut), true);
    }
    for (qsizetype At = 0; At < Good.size(); ++At) {
        // Flips the lowest bit, the top bit, or all bits: 0x41 becomes 0x40, 0xC1 or 0xBE.
        for (const char Mask : {char(0x01), char(0x80), char(0xFF)}) {
            QByteArray Damaged = Good;
            Damaged[At] = char(Damaged[At] ^ Mask);
            Try(Damaged, true);
            // The damaged file, cut to the description's length, is also read through
            // ReadDescription alone.
            Try(Damaged.left(Description.size()), false);
        }
    }
}
