// Reading a large scenario sheet: the generated story of the peer benchmarks (100,000
// dialogue lines, scenes of 100 lines, a branching construct every 20 lines) written as
// one CSV sheet in our column format, with Japanese text.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/scenario/sheets/CsvReader.h"

namespace {

// Generates a story of a given number of dialogue lines as CSV text and times CsvReader on it,
// then times the reader on a header that repeats one name. StorySheet does all its work in the
// constructor: it opens scenes, and Say and Construct append rows through Row. They share said_,
// which ends the loops, numbers the sentences and makes labels unique, and sinceBranch_, which
// decides when a construct is due. The text is built before the timed loop, so only reading is
// measured.
class StorySheet {
public:
    // The fixed seed gives the same sheet on every run with the same standard library, so timings
    // can be compared.
    explicit StorySheet(int lines) : lines_(lines), rng_(1) {
        out_ = "Command,Arg1,Arg2,Arg3,Arg4,Arg5,Arg6,Text,Voice,PageCtrl\n";
        int scene = 0;
        while (said_ < lines_) {
            Row("*Scene" + std::to_string(scene));
            for (int inScene = 0; inScene < 100 && said_ < lines_;) {
                int before = said_;
                // Lines said inside a construct count towards the next 20, so constructs begin at
                // said_ 20, 40, 60 and so on. One due at 100 opens the next scene, so none
                // straddles a scene boundary.
                if (sinceBranch_ >= 20)
                    Construct(scene);
                else
                    Say();
                // Counts dialogue lines, not rows: a construct adds one to three, and jumps,
                // labels and conditions add none.
                inScene += said_ - before;
            }
            // After the last line no scene follows, so no jump is written and EndScenario comes
            // next.
            if (said_ < lines_) Row("Jump,*Scene" + std::to_string(scene + 1));
            ++scene;
        }
        Row("EndScenario");
    }

    const std::string& Text() const { return out_; }
    int Rows() const { return rows_; }

private:
    void Row(const std::string& cells) {
        out_ += cells;
        out_ += '\n';
        ++rows_;
    }

    std::string Sentence() {
        static const char* const kWords[] = {
            "朝",   "夕方",   "駅",     "学校",     "屋上",       "お祭り",   "手紙",
            "傘",   "雨",     "桜",     "紅茶",     "カフェ",     "図書室",   "約束",
            "秘密", "笑顔",   "窓",     "静かに",   "突然",       "たぶん",   "いつも",
            "今日", "明日",   "また",   "思う",     "知ってる",   "待ってた", "笑った",
            "見た", "歩いた", "聞いた", "やさしい", "あたたかい", "ふしぎな"};
        std::uniform_int_distribution<int> count(6, 14);
        std::uniform_int_distribution<size_t> pick(0, std::size(kWords) - 1);
        std::string s;
        for (int i = count(rng_); i > 0; --i) s += kWords[pick(rng_)];
        // The running number makes each sentence distinct even if the same words are drawn; Say
        // raises said_ first, so numbering starts at 1.
        return s + "。(" + std::to_string(said_) + ")";
    }

    void Say() {
        ++said_;
        ++sinceBranch_;
        static const char* const kCharacters[] = {"Aoi", "Haru", "Mei", "Ren", "Sora"};
        std::string text = Sentence();
        // Every tenth line has a comma, so it is written quoted as a spreadsheet would.
        if (said_ % 10 == 0) text = "\"「そうだね, " + text + "」\"";
        // About 15% of lines are narration with no speaker. Both forms put seven commas before the
        // text, which lands it in the Text column, and two after it for empty Voice and PageCtrl.
        if (std::uniform_real_distribution<double>(0, 1)(rng_) < 0.15) {
            Row(",,,,,,," + text + ",,");
        } else {
            const char* who = kCharacters[std::uniform_int_distribution<int>(0, 4)(rng_)];
            Row(std::string(",") + who + ",Normal,,,,," + text + ",,");
        }
    }

    void Construct(int scene) {
        // Reset before the Say calls below, so their lines already count towards the next
        // construct.
        sinceBranch_ = 0;
        // Taken before any line is said. Each case says at least one line, so the next construct
        // gets a different number and its labels cannot clash.
        std::string n = std::to_string(said_);
        // The four kinds take turns in a fixed order, so the mix does not depend on the random
        // draws.
        switch (kind_++ % 4) {
            case 0:
                Row("Selection,*ChoiceA" + n + ",,,,,,アオイと話す,,");
                Row("Selection,*ChoiceB" + n + ",,,,,,ハルと話す,,");
                Row("*ChoiceA" + n);
                Say();
                Row("Param,affection_a=affection_a+1");
                Row("Jump,*Join" + n);
                Row("*ChoiceB" + n);
                Say();
                Row("Param,affection_h=affection_h+1");
                Row("*Join" + n);
                break;
            case 1:
                Row("Param,Money=Money+100");
                // The threshold runs from 100 to 5000; with said_ at 40 it is 100 * (40 + 1) =
                // 4100.
                Row("If,Money >= " + std::to_string(100 * (said_ % 50 + 1)));
                Say();
                Row("Else");
                Say();
                Row("EndIf");
                break;
            case 2:
                Row("Selection,*Scene" + std::to_string(scene + 1) + ",,,,,,先へ進む,,");
                Row("Selection,*Stay" + n + ",,,,,,このまま続ける,,");
                Row("*Stay" + n);
                Say();
                Row("Param,flag_" + n + "=true");
                break;
            default:
                Row("If,flag_1 && affection_a > 2");
                Say();
                Row("ElseIf,Money > 1000");
                Say();
                Row("Else");
                Say();
                Row("EndIf");
                break;
        }
    }

    int lines_;
    std::mt19937 rng_;
    std::string out_;
    int said_ = 0;
    int sinceBranch_ = 0;
    int kind_ = 0;
    int rows_ = 0;
};

void BM_CsvReadStory(benchmark::State& state) {
    StorySheet story(static_cast<int>(state.range(0)));
    size_t rows = 0;
    size_t held = 0;
    for (auto _ : state) {
        std::vector<std::string> errors;
        // Held by pointer so the sheet can be freed at a chosen point, while the timer is paused.
        auto sheet = std::make_unique<scenario::Sheet>(
            scenario::CsvReader::Read(story.Text(), "sheets/story.csv", errors));
        rows = sheet->Rows().size();
        // What the sheet keeps: its rows and the block of cells they view.
        held = rows * sizeof(scenario::SheetRow) +
               (sheet->Block() ? sheet->Block()->capacity() * sizeof(uint32_t) : 0);
        // A sheet with errors would give a meaningless time, so the run is marked as failed; the
        // break is needed because SkipWithError does not leave the loop.
        if (!errors.empty()) {
            state.SkipWithError(errors.front().c_str());
            break;
        }
        // The game reads a sheet once and keeps it; freeing it is not part of the load.
        state.PauseTiming();
        sheet.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * story.Text().size()));
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["MB"] = static_cast<double>(story.Text().size()) / 1e6;
    state.counters["held_MB"] = static_cast<double>(held) / 1e6;
}
BENCHMARK(BM_CsvReadStory)->Arg(100000)->Unit(benchmark::kMillisecond);

// A header of one name repeated, as a hostile chapter could send: every name is checked, and
// past the column cap the sheet is refused after the header row.
void BM_CsvReadRepeatedHeader(benchmark::State& state) {
    std::string text = "Name";
    // Starts at 1 because the text already holds one name, so an argument of 1024 gives exactly
    // 1024 columns.
    for (int64_t i = 1; i < state.range(0); ++i) text += ",Name";
    text += "\n1\n";
    size_t errorCount = 0;
    for (auto _ : state) {
        std::vector<std::string> errors;
        scenario::Sheet sheet = scenario::CsvReader::Read(text, "sheets/wide.csv", errors);
        benchmark::DoNotOptimize(sheet);
        // Errors are an expected result here, so they are reported as a counter instead of failing
        // the run.
        errorCount = errors.size();
    }
    state.counters["errors"] = static_cast<double>(errorCount);
}
BENCHMARK(BM_CsvReadRepeatedHeader)
    ->Arg(1024)
    ->Arg(80000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
