/*
 * Writes the saved screen as a flat sequence of fields and reads it back. Read must mirror Write
 * field for field, because neither puts a tag before a value. Bad values mark the shared reader as
 * failed rather than returning at once, so one check at the end of Read decides the outcome.
 */
#include "platform/scenario/saves/SaveStage.h"

#include <bit>
#include <cmath>

#include "platform/scenario/saves/SaveByteReader.h"
#include "platform/scenario/saves/SaveByteWriter.h"

namespace scenario {

namespace {

void WriteFloat(SaveByteWriter& w, float f) {
    // Storing the bit pattern brings the exact float back, with no rounding through text.
    w.WriteUInt32(std::bit_cast<uint32_t>(f));
}

float ReadFloat(SaveByteReader& r) {
    const float f = std::bit_cast<float>(r.ReadUInt32());
    // NaN and infinities fail the reader; the value is still returned, so callers must look at
    // r.Ok().
    if (!std::isfinite(f)) r.Fail();
    return f;
}

}  // namespace

void SaveStage::Write(SaveByteWriter& w) const {
    w.WriteUInt32(static_cast<uint32_t>(pictures.size()));
    for (const Picture& p : pictures) {
        w.WriteText(p.layer);
        w.WriteUInt8(static_cast<uint8_t>(p.group));
        w.WriteText(p.name);
        w.WriteText(p.fileName);
        w.WriteText(p.label);
        w.WriteText(p.pattern);
        w.WriteBool(p.particle);
        for (float f : {p.x, p.y, p.scaleX, p.scaleY}) WriteFloat(w, f);
    }
    w.WriteBool(eventMode);
    w.WriteText(bgm);
    w.WriteBool(page.has_value());
    if (page) {
        w.WriteText(page->window);
        w.WriteText(page->characterLabel);
        w.WriteText(page->nameText);
        w.WriteText(page->text);
    }
}

bool SaveStage::Read(SaveByteReader& r) {
    SaveStage out;
    // A picture takes at least 38 bytes: a damaged count fails here rather than looping.
    const uint32_t count = r.ReadUInt32();
    // The 38 is five empty texts at 4 length bytes each, two single bytes and four 4-byte floats:
    // 20 + 2 + 16. With 100 bytes left, a count of 3 fails, as 100 / 38 gives 2.
    if (count > r.Remaining() / 38) r.Fail();
    for (uint32_t i = 0; i < count && r.Ok(); ++i) {
        Picture p;
        p.layer = r.ReadText();
        const uint8_t group = r.ReadUInt8();
        // Checked before the cast, so a group above Sprite fails the read.
        if (group > static_cast<uint8_t>(LayerType::Sprite)) r.Fail();
        p.group = static_cast<LayerType>(group);
        p.name = r.ReadText();
        p.fileName = r.ReadText();
        p.label = r.ReadText();
        p.pattern = r.ReadText();
        p.particle = r.ReadBool();
        for (float* f : {&p.x, &p.y, &p.scaleX, &p.scaleY}) *f = ReadFloat(r);
        out.pictures.push_back(std::move(p));
    }
    out.eventMode = r.ReadBool();
    out.bgm = r.ReadText();
    if (r.ReadBool()) {
        Page page;
        page.window = r.ReadText();
        page.characterLabel = r.ReadText();
        page.nameText = r.ReadText();
        page.text = r.ReadText();
        out.page = std::move(page);
    }
    // The target is assigned only after everything has read well; on failure it keeps its previous
    // content.
    if (!r.Ok()) return false;
    *this = std::move(out);
    return true;
}

}  // namespace scenario
