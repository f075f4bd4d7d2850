/*
 * Checks how a save record becomes bytes and back, and which row a loaded game resumes at. Damage
 * is made in two ways: finished encodings are cut or altered, which the frame and checksum should
 * catch, and faulty bodies are sealed with a correct checksum, so that the field checks have to
 * refuse them. The helpers write body fields by hand in the order Decode reads them, so a change
 * of layout must be made in them as well. The last test compares sheets by hash to choose between
 * the saved row and its label.
 */
#include "platform/scenario/saves/SaveRecord.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/scenario/saves/SaveByteWriter.h"
#include "platform/scenario/saves/SaveEnvelope.h"
#include "scenario/StoredSaveRecords.h"

using namespace scenario;

namespace {

// Fills the fields with values that a careless encoding would lose: a hash wider than 32 bits,
// multi-byte text, a negative fraction, and a participant whose data is empty but whose key must
// remain.
SaveRecord FullRecord() {
    SaveRecord r;
    r.sheet = "story";
    r.label = "Day3_夜";
    r.rowOffset = 42;
    r.sheetHash = 0x0123456789ABCDEFull;
    // 7 is odd, so the low byte runs through all 256 values before repeating, 16 times in 4096
    // bytes.
    for (int i = 0; i < 4096; ++i) r.params.push_back(static_cast<uint8_t>(i * 7));
    r.participants["SampleSendMessageByName"] = {0, 0, 0, 0, 1};
    r.participants["Empty"] = {};
    r.title = "三日目　夜の公園";
    r.savedAt = engine::DateTime::FromParts(2026, 12, 23, 9, 5, 7);
    r.stage.pictures = {
        {"Bg", LayerType::Bg, "BG", "Texture/Bg/Park.png", "BgPark", "Night", false, 0, 0, 1, 1},
        {"Character", LayerType::Character, "べるな", "Texture/Character/Velna/Smile.png", "べるな",
         "Smile", false, -120.5f, 8, 1.25f, 1.25f},
        {"Sprite", LayerType::Sprite, "Sakura", "Particles/Sakura", "Sakura", "", true, 0, 300, 1,
         1},
    };
    r.stage.eventMode = true;
    r.stage.bgm = "evening";
    r.stage.page = SaveStage::Page{"MessageWindow", "べるな", "べるな", "「また明日」"};
    return r;
}

// A record's body as Encode writes it, with `stage` for its stage.
std::vector<uint8_t> WithStage(const std::function<void(SaveByteWriter&)>& stage) {
    // The bytes carry no field names, so the order of these writes is the format. The checksum is
    // made after the stage is written, so a faulty stage gets past the frame and is judged by its
    // own fields.
    SaveRecord r;
    SaveByteWriter w;
    w.WriteText(r.sheet);
    w.WriteText(r.label);
    w.WriteUInt32(0);
    w.WriteUInt64(0);
    w.WriteBlob({});
    w.WriteBlobMap({});
    w.WriteText(r.title);
    w.WriteInt64(0);
    stage(w);
    return SaveEnvelope::Seal("NSAV", SaveRecord::kLatestVersion, w.Bytes());
}

// Low byte first: version 258 becomes 2, 1, 0, 0 in bytes 4 to 7. The input needs at least 8
// bytes, and its checksum is not redone.
void SetVersion(std::vector<uint8_t>& bytes, uint32_t version) {
    for (int i = 0; i < 4; ++i) bytes[4 + i] = static_cast<uint8_t>(version >> (8 * i));
}

TEST(SaveRecordTest, RoundTripsFullAndEmptyRecords) {
    for (const SaveRecord& record : {FullRecord(), SaveRecord{}}) {
        auto back = SaveRecord::Decode(record.Encode());
        ASSERT_TRUE(back.Ok()) << back.error;
        EXPECT_EQ(*back.value, record);
    }
}

// Saves made before the stage was kept still load: the place, parameters and participants as
// they were, the stage empty.
TEST(SaveRecordTest, AVersionOneRecordDecodesWithAnEmptyStage) {
    SaveRecord old = FullRecord();
    old.stage = {};
    auto back = SaveRecord::Decode(test::VersionOneBytes(old));
    ASSERT_TRUE(back.Ok()) << back.error;
    EXPECT_EQ(back.value->version, 1u);
    EXPECT_TRUE(back.value->stage.Empty());
    // Decode keeps the version it read, so the expected record must say 1 before the two are
    // compared whole.
    old.version = 1;
    EXPECT_EQ(*back.value, old);

    // Written again it becomes the latest version and reads back the same.
    auto again = SaveRecord::Decode(back.value->Encode());
    ASSERT_TRUE(again.Ok()) << again.error;
    EXPECT_EQ(again.value->version, SaveRecord::kLatestVersion);
    EXPECT_EQ(again.value->params, old.params);
}

TEST(SaveRecordTest, AStageThatDoesNotReadIsDamage) {
    // Writes one picture in stored order. The layer type is a raw byte, so a value outside the
    // enum can be written, and floats go in as bit patterns, which lets NaN and infinity through
    // unchanged.
    auto picture = [](SaveByteWriter& w, uint8_t group, float x) {
        w.WriteText("Bg");
        w.WriteUInt8(group);
        for (const char* text : {"BG", "a.png", "", ""}) w.WriteText(text);
        w.WriteBool(false);
        for (float f : {x, 0.0f, 1.0f, 1.0f}) w.WriteUInt32(std::bit_cast<uint32_t>(f));
    };
    // What follows the pictures: event mode off, no music name, and a page flag of false, after
    // which no page fields come.
    auto rest = [](SaveByteWriter& w) {
        w.WriteBool(false);
        w.WriteText("");
        w.WriteBool(false);
    };
    struct Case {
        const char* name;
        std::function<void(SaveByteWriter&)> stage;
    };
    const std::vector<Case> cases = {
        {"no stage", [](SaveByteWriter&) {}},
        {"picture count past the end",
         [&](SaveByteWriter& w) {
             // Claims 268,435,456 pictures with only a few bytes behind the count, so reading has
             // to be bounded by the bytes left.
             w.WriteUInt32(0x10000000u);
             rest(w);
         }},
        {"unknown layer type",
         [&](SaveByteWriter& w) {
             w.WriteUInt32(1);
             picture(w, 3, 0);
             rest(w);
         }},
        {"position not a number",
         [&](SaveByteWriter& w) {
             w.WriteUInt32(1);
             // NaN never equals itself, so a record holding one could not compare equal to its own
             // copy.
             picture(w, 0, std::numeric_limits<float>::quiet_NaN());
             rest(w);
         }},
        {"position infinite",
         [&](SaveByteWriter& w) {
             w.WriteUInt32(1);
             picture(w, 0, std::numeric_limits<float>::infinity());
             rest(w);
         }},
        {"page flag not a bool",
         [&](SaveByteWriter& w) {
             w.WriteUInt32(0);
             w.WriteBool(false);
             w.WriteText("");
             // WriteBool(true) would store 1 here; the plain byte write puts in a 2, which is
             // neither true nor false.
             w.WriteUInt8(2);
         }},
    };
    for (const Case& c : cases) {
        auto r = SaveRecord::Decode(WithStage(c.stage));
        EXPECT_EQ(r.status, SaveStatus::Damaged) << c.name;
        EXPECT_FALSE(r.error.empty()) << c.name;
    }
    // The same layout with sound values reads: the cases above fail for their fault alone.
    auto good = SaveRecord::Decode(WithStage([&](SaveByteWriter& w) {
        w.WriteUInt32(1);
        picture(w, 0, 12.5f);
        rest(w);
    }));
    ASSERT_TRUE(good.Ok()) << good.error;
    ASSERT_EQ(good.value->stage.pictures.size(), 1u);
    EXPECT_EQ(good.value->stage.pictures[0].x, 12.5f);
}

TEST(SaveRecordTest, ParticipantRecordLayoutIsLittleEndian) {
    // The send-message target's record: int32 version 0, then isAdOpen as one byte.
    SaveByteWriter w;
    w.WriteInt32(0);
    w.WriteBool(true);
    EXPECT_EQ(w.Take(), (std::vector<uint8_t>{0, 0, 0, 0, 1}));
    SaveByteWriter v;
    // -2 is 0xFFFFFFFE in two's complement, so the low byte FE comes first.
    v.WriteInt32(-2);
    EXPECT_EQ(v.Take(), (std::vector<uint8_t>{0xFE, 0xFF, 0xFF, 0xFF}));
}

TEST(SaveRecordTest, UnknownVersionIsRefusedWithTheVersionRead) {
    // 0 and kLatestVersion + 1 lie just outside the accepted range. 0xFFFFFFFF would look like -1,
    // older than anything, if the version were compared as signed.
    for (uint32_t version : {0u, SaveRecord::kLatestVersion + 1, 0xFFFFFFFFu}) {
        auto bytes = FullRecord().Encode();
        SetVersion(bytes, version);
        auto r = SaveRecord::Decode(bytes);
        EXPECT_EQ(r.status, SaveStatus::UnsupportedVersion) << version;
        EXPECT_EQ(r.version, version);
        EXPECT_FALSE(r.value.has_value());
        EXPECT_NE(r.error.find("version " + std::to_string(version)), std::string::npos) << r.error;
    }
}

TEST(SaveRecordTest, EveryTruncationAndBitFlipIsRefused) {
    const auto good = FullRecord().Encode();
    // Starts from empty input and stops one byte short of the whole record. ASSERT ends the test
    // at the first failure instead of reporting thousands.
    for (size_t n = 0; n < good.size(); ++n) {
        auto r = SaveRecord::Decode(std::span(good).first(n));
        ASSERT_FALSE(r.Ok()) << "prefix of " << n << " bytes";
        ASSERT_FALSE(r.error.empty());
    }
    // Flip one bit in each byte (a different bit each time); the checksum must catch it.
    for (size_t i = 0; i < good.size(); ++i) {
        auto bad = good;
        // Byte 10 gets bit 2 flipped, for example. A flip in the first eight bytes hits the kind
        // or the version, so the check is for any refusal and not for one status.
        bad[i] ^= static_cast<uint8_t>(1u << (i % 8));
        ASSERT_FALSE(SaveRecord::Decode(bad).Ok()) << "flip at " << i;
    }
    auto longer = good;
    longer.push_back(0);
    EXPECT_EQ(SaveRecord::Decode(longer).status, SaveStatus::Damaged);
}

// Bodies that carry a valid frame and checksum but whose fields are wrong: what a decoder
// meets when a fuzzer or a bug, not the disk, made the bytes.
TEST(SaveRecordTest, WellFramedButMalformedBodiesAreRefused) {
    // Sealed as version 1, whose body ends with the time. In a version with a stage, the extra
    // byte of the trailing case would be read as part of that.
    auto body = [](auto fill) {
        SaveByteWriter w;
        fill(w);
        return SaveEnvelope::Seal("NSAV", 1, w.Bytes());
    };
    auto prefix = [](SaveByteWriter& w) {
        w.WriteText("story");
        w.WriteText("L");
        w.WriteUInt32(0);
        w.WriteUInt64(0);
        w.WriteBlob({});
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        // Each case gives Damaged, so the message shows which check refused the bytes.
        const char* errorPart;
    };
    const std::vector<Case> cases = {
        {"empty body", body([](SaveByteWriter&) {}), "do not fit"},
        {"text longer than the body", body([](SaveByteWriter& w) { w.WriteUInt32(0xFFFFFFF0u); }),
         "do not fit"},
        {"huge participant count", body([&](SaveByteWriter& w) {
             prefix(w);
             w.WriteUInt32(0xFFFFFFFFu);
         }),
         "do not fit"},
        {"duplicate participant key", body([&](SaveByteWriter& w) {
             prefix(w);
             // Two entries with the same key, then a valid title and time, so the repeated key is
             // the one fault. A plain map insert would drop an entry silently.
             w.WriteUInt32(2);
             for (int i = 0; i < 2; ++i) {
                 w.WriteText("k");
                 w.WriteBlob({});
             }
             w.WriteText("t");
             w.WriteInt64(0);
         }),
         "twice"},
        {"time out of range", body([&](SaveByteWriter& w) {
             prefix(w);
             w.WriteUInt32(0);
             w.WriteText("t");
             // The time is stored signed, and 0 is accepted elsewhere in these tests, so -1 is
             // just below a valid value.
             w.WriteInt64(-1);
         }),
         "out of range"},
        {"trailing bytes in the body", body([&](SaveByteWriter& w) {
             prefix(w);
             w.WriteUInt32(0);
             w.WriteText("t");
             w.WriteInt64(0);
             // One byte beyond the time, covered by the checksum: the decoder must notice that the
             // body was not used up.
             w.WriteUInt8(0);
         }),
         "do not fit"},
        {"another record kind", SaveEnvelope::Seal("NSYS", 1, FullRecord().Encode()),
         "not a save record"},
    };
    for (const Case& c : cases) {
        auto r = SaveRecord::Decode(c.bytes);
        EXPECT_EQ(r.status, SaveStatus::Damaged) << c.name;
        EXPECT_NE(r.error.find(c.errorPart), std::string::npos) << c.name << ": " << r.error;
    }
}

Sheet StorySheet(std::vector<SheetRow> rows) {
    return Sheet("story", "sheets/story.csv", {"Command", "Arg1", "Text"}, std::move(rows));
}

TEST(SaveRecordTest, ResumesAtTheLabelWhenTheSheetChanged) {
    // The offset counts rows from the label: 0 is "*Day3" itself, and 1 is the text row after it.
    const Sheet saved = StorySheet({{2, {"*Day3", "", ""}}, {3, {"", "", "おはよう"}}});
    SaveRecord record;
    record.sheet = "story";
    record.label = "*Day3";
    record.rowOffset = 1;
    record.sheetHash = SaveRecord::SheetHash(saved);

    engine::LogCapture log;
    // Only the lines moved (a blank line added above), or a spreadsheet dropped trailing empty
    // cells: the rows read the same.
    EXPECT_EQ(record.ResumeOffset(StorySheet({{3, {"*Day3", "", ""}}, {4, {"", "", "おはよう"}}})),
              1u);
    EXPECT_EQ(record.ResumeOffset(StorySheet({{2, {"*Day3"}}, {3, {"", "", "おはよう"}}})), 1u);
    EXPECT_EQ(log.Lines().size(), 0u);

    // Each edit must change the hash. In the second sheet, the old offset of 1 would land on the
    // new empty row instead of the saved text; in the last, the cells are the same but a column
    // has another name.
    const std::vector<Sheet> edited = {
        StorySheet({{2, {"*Day3", "", ""}}, {3, {"", "", "こんにちは"}}}),
        StorySheet({{2, {"*Day3", "", ""}}, {3, {"", "", ""}}, {4, {"", "", "おはよう"}}}),
        // Text moved between cells.
        StorySheet({{2, {"*Day3", "", ""}}, {3, {"", "おはよう", ""}}}),
        Sheet("story", "sheets/story.csv", {"Command", "Arg2", "Text"},
              {{2, {"*Day3", "", ""}}, {3, {"", "", "おはよう"}}}),
    };
    for (const Sheet& sheet : edited) {
        // Cleared for each sheet, so a message from an earlier one cannot satisfy the check.
        log.Clear();
        EXPECT_EQ(record.ResumeOffset(sheet), 0u);
        EXPECT_TRUE(log.Contains("*Day3")) << "the resume at the label is logged";
    }
}

}  // namespace
