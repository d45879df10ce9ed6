// Recording stand-ins for the window ports an engine writes to (a label, a list's cells): what
// the desktop would show, and when, for a test to compare.
#pragma once
#include "core/runtime/Ports.h"

#include <chrono>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

namespace regsniper::test {

// Records what the engine writes into a label, and when.
class RecordingLabel : public TextTarget {
public:
    void SetText(const std::string& text) override;
    std::vector<std::string> Texts() const;
    std::vector<std::chrono::steady_clock::time_point> Times() const;
    size_t Size() const;
    std::string Last() const; // empty when nothing was written

private:
    mutable std::mutex mutex_;
    std::vector<std::string> texts_;
    std::vector<std::chrono::steady_clock::time_point> times_;
};

struct Cell {
    int Row;
    int Column;
    std::string Text;
    bool operator==(const Cell&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Cell& cell);

// Records every cell the engine writes into a list, in order.
class RecordingCells : public CellTarget {
public:
    void SetCell(int row, int column, const std::string& text) override;
    std::vector<Cell> Cells() const;

private:
    mutable std::mutex mutex_;
    std::vector<Cell> cells_;
};

} // namespace regsniper::test
