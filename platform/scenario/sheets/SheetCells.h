#pragma once
// The cells of one sheet row. A sheet read from a file keeps all its rows' cells in one
// packed block, and each row's cells are a view into it: no allocation per row or cell.
// Cells written by hand (tests, tools) are copied into a block of their own that the value
// owns.
//
//   scenario::SheetCells cells = {"Jump", "*End"};
//   for (std::string_view cell : cells) ...
//   cells.At(5);  // "": past the last cell
//
// A view is valid while the block it points into lives: Sheet shares its block with every
// copy of itself, and CommandRow keeps the block of its sheet. Copying a view copies the
// pointer; copying owned cells copies them. Not supported: changing cells once made.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace scenario {

class SheetCells {
public:
    // One cell's text: a view, which converts to std::string for code that keeps a copy.
    class Text : public std::string_view {
    public:
        Text() = default;
        Text(std::string_view text) : std::string_view(text) {}
        operator std::string() const { return std::string(data(), size()); }
    };

    class Iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = Text;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = Text;

        Iterator() = default;
        Iterator(const SheetCells* cells, size_t index) : cells_(cells), index_(index) {}
        Text operator*() const { return (*cells_)[index_]; }
        Text operator[](difference_type n) const {
            return (*cells_)[index_ + static_cast<size_t>(n)];
        }
        Iterator& operator++() { return ++index_, *this; }
        Iterator operator++(int) { return Iterator(cells_, index_++); }
        Iterator& operator--() { return --index_, *this; }
        Iterator operator--(int) { return Iterator(cells_, index_--); }
        Iterator& operator+=(difference_type n) { return index_ += static_cast<size_t>(n), *this; }
        Iterator& operator-=(difference_type n) { return index_ -= static_cast<size_t>(n), *this; }
        friend Iterator operator+(Iterator it, difference_type n) { return it += n; }
        friend Iterator operator+(difference_type n, Iterator it) { return it += n; }
        friend Iterator operator-(Iterator it, difference_type n) { return it -= n; }
        friend difference_type operator-(const Iterator& a, const Iterator& b) {
            return static_cast<difference_type>(a.index_) - static_cast<difference_type>(b.index_);
        }
        friend bool operator==(const Iterator& a, const Iterator& b) {
            return a.index_ == b.index_;
        }
        friend auto operator<=>(const Iterator& a, const Iterator& b) {
            return a.index_ <=> b.index_;
        }

    private:
        const SheetCells* cells_ = nullptr;
        size_t index_ = 0;
    };

    SheetCells() = default;
    SheetCells(std::initializer_list<std::string_view> cells);
    SheetCells(const std::vector<std::string>& cells);
    SheetCells(const SheetCells& other);
    SheetCells& operator=(const SheetCells& other);
    SheetCells(SheetCells&&) noexcept = default;
    SheetCells& operator=(SheetCells&&) noexcept = default;

    size_t size() const { return record_ ? record_[0] : 0; }
    bool empty() const { return size() == 0; }
    // `index` must be below size().
    Text operator[](size_t index) const {
        const uint32_t count = record_[0];
        const char* text = reinterpret_cast<const char*>(record_ + 1 + count);
        const uint32_t begin = index == 0 ? 0 : record_[index];
        return std::string_view(text + begin, record_[index + 1] - begin);
    }
    // Empty text past the last cell.
    Text At(size_t index) const { return index < size() ? (*this)[index] : Text(); }
    Text front() const { return (*this)[0]; }
    Text back() const { return (*this)[size() - 1]; }
    Iterator begin() const { return Iterator(this, 0); }
    Iterator end() const { return Iterator(this, size()); }
    // The cells as owned texts.
    operator std::vector<std::string>() const { return {begin(), end()}; }
    friend bool operator==(const SheetCells& a, const SheetCells& b) {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
    }

    // Packing, for the sheet readers. A record is the cell count, each cell's end offset in
    // bytes, then the cells' text back to back, padded to whole words. Appends the record
    // for `cells` to `words` and returns where it starts.
    static size_t Append(std::vector<uint32_t>& words, std::span<const std::string_view> cells);
    // The words a record of `cells` cells and `textBytes` bytes of text takes.
    static size_t RecordWords(size_t cells, size_t textBytes) {
        return 1 + cells + (textBytes + 3) / 4;
    }
    // A view of the record at `record`, which must outlive the view's use.
    static SheetCells View(const uint32_t* record) {
        SheetCells cells;
        cells.record_ = record;
        return cells;
    }
    bool IsView() const { return record_ && !owned_; }
    const uint32_t* Record() const { return record_; }
    // A copy that owns its cells, for a view whose block may go first.
    SheetCells Owned() const;

private:
    void Own(std::span<const std::string_view> cells);

    const uint32_t* record_ = nullptr;
    std::unique_ptr<uint32_t[]> owned_;
};

}  // namespace scenario
