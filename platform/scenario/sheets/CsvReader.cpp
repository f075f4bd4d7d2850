#include "platform/scenario/sheets/CsvReader.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <unordered_set>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace scenario {

namespace {

bool Continuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

bool ValidUtf8(std::string_view s) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const auto* end = p + s.size();
    while (p < end) {
        unsigned char c = *p;
        if (c < 0x80) {
            // ASCII runs (commands, labels, expressions) are skipped eight bytes at a time.
            uint64_t word;
            if (end - p >= 8 && (std::memcpy(&word, p, 8), (word & 0x8080808080808080ull) == 0))
                p += 8;
            else
                ++p;
            continue;
        }
        ptrdiff_t left = end - p;
        // Runs of three-byte characters (kana and kanji, the bulk of a Japanese sheet): lead
        // and both continuation bytes tested with one mask; E0 and ED need the slow path.
        if constexpr (std::endian::native == std::endian::little) {
            uint32_t w;
            while (end - p >= 4 && (std::memcpy(&w, p, 4), (w & 0xC0C0F0u) == 0x8080E0u) &&
                   *p != 0xE0 && *p != 0xED)
                p += 3;
            if (p >= end) break;
            c = *p;
            left = end - p;
            if (c < 0x80) continue;
        }
        if ((c & 0xF0) == 0xE0) {
            // Three bytes the run above left: after E0 or ED, or at the end of the text.
            if (left < 3 || !Continuation(p[1]) || !Continuation(p[2])) return false;
            if (c == 0xE0 && p[1] < 0xA0) return false;   // overlong
            if (c == 0xED && p[1] >= 0xA0) return false;  // UTF-16 surrogate
            p += 3;
        } else if (c >= 0xC2 && c <= 0xDF) {
            if (left < 2 || !Continuation(p[1])) return false;
            p += 2;
        } else if (c >= 0xF0 && c <= 0xF4) {
            if (left < 4 || !Continuation(p[1]) || !Continuation(p[2]) || !Continuation(p[3]))
                return false;
            if ((c == 0xF0 && p[1] < 0x90) || (c == 0xF4 && p[1] >= 0x90)) return false;
            p += 4;
        } else {
            return false;  // continuation byte out of place, overlong lead, or beyond U+10FFFF
        }
    }
    return true;
}

constexpr uint64_t kOnes = 0x0101010101010101ull;
constexpr uint64_t kHighs = 0x8080808080808080ull;

// Nonzero with the high bit set in the lowest byte of `v` that is zero (higher bytes may
// be marked falsely, so only the lowest mark counts).
constexpr uint64_t ZeroBytes(uint64_t v) {
    return (v - kOnes) & ~v & kHighs;
}

// The end of an unquoted field starting at `pos`: the next ',', LF or CR, or the text's end.
size_t UnquotedEnd(std::string_view text, size_t pos) {
    const char* data = text.data();
    size_t n = text.size();
#if defined(__SSE2__)
    const __m128i comma = _mm_set1_epi8(','), lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r');
    while (pos + 16 <= n) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + pos));
        __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, comma), _mm_cmpeq_epi8(v, lf)),
                                   _mm_cmpeq_epi8(v, cr));
        if (int mask = _mm_movemask_epi8(hit))
            return pos + static_cast<size_t>(std::countr_zero(static_cast<unsigned>(mask)));
        pos += 16;
    }
#endif
    if constexpr (std::endian::native == std::endian::little) {
        while (pos + 8 <= n) {
            uint64_t w;
            std::memcpy(&w, data + pos, 8);
            uint64_t hits = ZeroBytes(w ^ (kOnes * ',')) | ZeroBytes(w ^ (kOnes * '\n')) |
                            ZeroBytes(w ^ (kOnes * '\r'));
            if (hits) return pos + static_cast<size_t>(std::countr_zero(hits)) / 8;
            pos += 8;
        }
    }
    while (pos < n) {
        char c = data[pos];
        if (c == ',' || c == '\n' || c == '\r') break;
        ++pos;
    }
    return pos;
}

bool IsLineEnd(char c) {
    return c == '\n' || c == '\r';
}

// Reads one text; `pos` and `line` always describe the same place of it.
class Scanner {
public:
    Scanner(std::string_view text, const std::string& file, std::vector<std::string>& errors)
        : text_(text), file_(file), errors_(errors) {}

    // Packs the data rows into `words` as SheetCells records, one PackedRow for each.
    void Run(std::vector<std::string>& header, std::vector<uint32_t>& words,
             std::vector<Sheet::PackedRow>& rows, size_t lines) {
        if (text_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
        bool haveHeader = false;
        size_t columns = 0;
        spans_.reserve(16);
        while (pos_ < text_.size()) {
            if (IsLineEnd(text_[pos_])) {
                SkipLineEnd();
                continue;
            }
            int rowLine = line_;
            bool dropped = !ReadRow();
            if (!haveHeader) {
                haveHeader = true;
                if (dropped) {
                    Error(rowLine, "the header row cannot be read; the sheet is skipped");
                    return;
                }
                // Chapters come over the network: a header of a million names must not
                // cost a million checks per row (nor a million words of block per line).
                if (spans_.size() > CsvReader::kMaxColumns) {
                    Error(rowLine, "the header has " + std::to_string(spans_.size()) +
                                       " columns, more than " +
                                       std::to_string(CsvReader::kMaxColumns) +
                                       "; the sheet is skipped");
                    return;
                }
                header.reserve(spans_.size());
                for (const Span& span : spans_) header.push_back(Cell(span));
                columns = header.size();
                columns_ = columns;
                CheckHeader(header, rowLine);
                // A record is at most its row's text plus a count, an end per cell and a
                // word of padding: with a row per line at most, the block never regrows.
                // A cell takes a byte of text (its comma) or a line of its own, which bounds
                // the ends when the header is wide and the rows are not.
                words.reserve(text_.size() / 4 +
                              std::min(lines * (columns + 2), text_.size() + 2 * lines));
                continue;
            }
            if (dropped) continue;
            size_t used = spans_.size();
            while (used > 0 && spans_[used - 1].begin == spans_[used - 1].end) --used;
            if (used == 0) continue;  // a row of empty cells says nothing
            // Empty cells past the header's last column are a spreadsheet's padding, not data:
            // only a row with text out there is refused.
            if (used > columns) {
                Error(rowLine, "row has " + std::to_string(used) + " cells but the header has " +
                                   std::to_string(columns));
                continue;
            }
            // Cells are packed straight from the file's text; only those with "" escapes or
            // CR inside are rewritten first (trailing empty cells are not stored).
            views_.resize(used);
            rewritten_.clear();
            for (size_t i = 0; i < used; ++i)
                if (spans_[i].special) rewritten_.push_back(Cell(spans_[i]));
            for (size_t i = 0, special = 0; i < used; ++i) {
                const Span& span = spans_[i];
                views_[i] = span.special ? std::string_view(rewritten_[special++])
                                         : text_.substr(span.begin, span.end - span.begin);
            }
            rows.push_back(Sheet::PackedRow{rowLine, SheetCells::Append(words, views_)});
        }
    }

private:
    // Where one cell's text lies in the file, quotes taken off.
    struct Span {
        size_t begin = 0, end = 0;
        int line = 0;
        bool special = false;  // "" escapes or CR inside: the text must be rewritten
    };

    std::string Cell(const Span& span) const {
        std::string_view raw = text_.substr(span.begin, span.end - span.begin);
        if (!span.special) return std::string(raw);
        std::string cell;
        cell.reserve(raw.size());
        for (size_t i = 0; i < raw.size(); ++i) {
            char c = raw[i];
            if (c == '"') {
                ++i;  // the second quote of an escape
            } else if (c == '\r') {
                if (i + 1 < raw.size() && raw[i + 1] == '\n') continue;
                c = '\n';
            }
            cell.push_back(c);
        }
        return cell;
    }

    // Reads the fields of one row into spans_, up to and including its line end. False
    // when the row is dropped (its error already reported); the scanner is then at the
    // start of a line.
    bool ReadRow() {
        spans_.clear();
        size_t rowBegin = pos_;
        for (;;) {
            Span span;
            span.line = line_;
            // A file may end right after a comma: its last cell is empty, not past the end.
            if (pos_ < text_.size() && text_[pos_] == '"') {
                if (!ReadQuoted(span, spans_.size() + 1)) return false;
                if (pos_ < text_.size() && text_[pos_] != ',' && !IsLineEnd(text_[pos_])) {
                    Error(line_, "text after the closing quote in column " +
                                     std::to_string(spans_.size() + 1));
                    SkipRestOfLine();
                    return false;
                }
            } else {
                span.begin = pos_;
                // Most cells of a scenario row are empty: no search for those.
                if (pos_ < text_.size() && text_[pos_] != ',') pos_ = UnquotedEnd(text_, pos_);
                span.end = pos_;
            }
            spans_.push_back(span);
            if (pos_ < text_.size() && text_[pos_] == ',') {
                ++pos_;
                continue;
            }
            size_t rowEnd = pos_;
            if (pos_ < text_.size()) SkipLineEnd();
            return CheckCells(rowBegin, rowEnd);
        }
    }

    // Quotes, commas and line ends are ASCII, so the row's bytes are valid UTF-8 exactly
    // when every cell is: one check for the whole row, cell by cell only to name the column.
    bool CheckCells(size_t rowBegin, size_t rowEnd) {
        bool valid = ValidUtf8(text_.substr(rowBegin, rowEnd - rowBegin));
        for (size_t i = 0; i < spans_.size(); ++i) {
            const Span& span = spans_[i];
            size_t size = span.end - span.begin;
            if (size > CsvReader::kMaxFieldBytes &&
                (!span.special || Cell(span).size() > CsvReader::kMaxFieldBytes)) {
                Error(span.line,
                      "field in column " + std::to_string(i + 1) + " is longer than 128 KiB");
                return false;
            }
            if (!valid && !ValidUtf8(text_.substr(span.begin, size))) {
                Error(span.line, "invalid UTF-8 in column " + std::to_string(i + 1));
                return false;
            }
        }
        return true;
    }

    // At an opening quote: finds the cell's text and stops after the closing quote. False
    // when the quote is never closed (reported; the scanner is then at the line after the
    // one the quote opened on).
    bool ReadQuoted(Span& span, size_t column) {
        int openLine = line_;
        size_t openPos = pos_;
        span.begin = ++pos_;
        for (;;) {
            const void* hit = std::memchr(text_.data() + pos_, '"', text_.size() - pos_);
            if (!hit) {
                Error(openLine, "quoted field opened at column " + std::to_string(column) +
                                    " is not closed before end of file");
                pos_ = openPos;
                line_ = openLine;
                SkipRestOfLine();
                return false;
            }
            size_t quote = static_cast<const char*>(hit) - text_.data();
            CountLines(pos_, quote, span.special);
            if (quote + 1 < text_.size() && text_[quote + 1] == '"') {
                span.special = true;
                pos_ = quote + 2;
                continue;
            }
            span.end = quote;
            pos_ = quote + 1;
            if (line_ > openLine) {
                // A cell may hold line breaks, but a quote that was never closed takes the
                // rows after it up to the next quote: report it where it opened and read
                // those rows as rows.
                const bool textFollows =
                    pos_ < text_.size() && text_[pos_] != ',' && !IsLineEnd(text_[pos_]);
                if (textFollows || SwallowsRows(span)) {
                    Error(openLine, "quoted field opened at column " + std::to_string(column) +
                                        " is not closed: lines " + std::to_string(openLine) + "-" +
                                        std::to_string(line_) +
                                        " would read as one cell; the row is skipped");
                    pos_ = openPos;
                    line_ = openLine;
                    SkipRestOfLine();
                    return false;
                }
            }
            return true;
        }
    }

    // A line inside the cell with a row's worth of commas is a row the cell swallowed (no
    // text of a story holds that many); only for sheets of three columns or more.
    bool SwallowsRows(const Span& span) const {
        if (columns_ < 3) return false;
        std::string_view cell = text_.substr(span.begin, span.end - span.begin);
        size_t lineStart = cell.find_first_of("\r\n");
        while (lineStart != std::string_view::npos) {
            size_t lineEnd = cell.find_first_of("\r\n", lineStart + 1);
            std::string_view line = cell.substr(lineStart + 1, lineEnd == std::string_view::npos
                                                                   ? std::string_view::npos
                                                                   : lineEnd - lineStart - 1);
            if (static_cast<size_t>(std::count(line.begin(), line.end(), ',')) + 1 >= columns_)
                return true;
            lineStart = lineEnd;
        }
        return false;
    }

    void CountLines(size_t from, size_t to, bool& sawCr) {
        for (size_t i = from; i < to; ++i) {
            char c = text_[i];
            if (c == '\n') {
                ++line_;
            } else if (c == '\r') {
                sawCr = true;
                if (i + 1 >= text_.size() || text_[i + 1] != '\n') ++line_;
            }
        }
    }

    // One line end: CRLF, LF, or a lone CR.
    void SkipLineEnd() {
        if (text_[pos_] == '\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n') ++pos_;
        ++pos_;
        ++line_;
    }

    void SkipRestOfLine() {
        while (pos_ < text_.size() && !IsLineEnd(text_[pos_])) ++pos_;
        if (pos_ < text_.size()) SkipLineEnd();
    }

    void CheckHeader(const std::vector<std::string>& header, int line) {
        std::unordered_set<std::string_view> seen;
        std::unordered_set<std::string_view> reported;
        seen.reserve(header.size());
        for (const std::string& name : header) {
            if (name.empty() || seen.insert(name).second) continue;
            if (reported.insert(name).second)
                Error(line, "column name '" + name + "' appears twice in the header");
        }
    }

    void Error(int line, const std::string& message) {
        errors_.push_back(file_ + ":" + std::to_string(line) + ": " + message);
    }

    std::string_view text_;
    const std::string& file_;
    std::vector<std::string>& errors_;
    size_t pos_ = 0;
    int line_ = 1;
    size_t columns_ = 0;  // the header's, once it is read
    std::vector<Span> spans_;
    std::vector<std::string_view> views_;
    std::vector<std::string> rewritten_;
};

}  // namespace

Sheet CsvReader::Read(std::string_view text, std::string file, std::vector<std::string>& errors) {
    std::vector<std::string> header;
    std::vector<uint32_t> words;
    std::vector<Sheet::PackedRow> rows;
    // One row per line is the usual case; reserving for it avoids regrowing a large sheet.
    size_t lines = 1;
    if (!text.empty())
        for (const char* p = text.data();
             const void* hit = std::memchr(p, '\n', text.data() + text.size() - p);
             p = static_cast<const char*>(hit) + 1)
            ++lines;
    rows.reserve(lines);
    Scanner(text, file, errors).Run(header, words, rows, lines);
    words.shrink_to_fit();
    std::string name = std::filesystem::path(file).stem().string();
    return Sheet(std::move(name), std::move(file), std::move(header), std::move(words), rows);
}

std::optional<Sheet> CsvReader::ReadFile(const std::filesystem::path& path, std::string file,
                                         std::vector<std::string>& errors) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        errors.push_back(file + ": cannot be read");
        return std::nullopt;
    }
    // One read of the whole file: a character at a time was a tenth of a large story's boot.
    std::string text;
    const std::streamoff size = in.tellg();
    if (size >= 0) {
        text.resize(static_cast<size_t>(size));
        in.seekg(0);
        in.read(text.data(), size);
        text.resize(static_cast<size_t>(in.gcount()));
    } else {
        in.clear();  // not seekable (a pipe): read it as a stream
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    if (in.bad()) {
        errors.push_back(file + ": cannot be read");
        return std::nullopt;
    }
    return Read(text, std::move(file), errors);
}

}  // namespace scenario
