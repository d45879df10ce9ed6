/*
 * Keeps in memory what an engine writes to a label or to cells. Each recorder has its own mutex,
 * and the readers return copies, so a test can look while engine threads still write.
 */
#include "support/Recorders.h"

namespace regsniper::test {

void RecordingLabel::SetText(const std::string& text) {
    std::lock_guard lock(mutex_);
    texts_.push_back(text);
    // Pushed under the same lock as the text, so entry i of both lists belongs to one write.
    // Texts() and Times() lock separately, so a write between the two calls makes their lengths
    // differ.
    times_.push_back(std::chrono::steady_clock::now());
}

std::vector<std::string> RecordingLabel::Texts() const {
    std::lock_guard lock(mutex_);
    return texts_;
}

std::vector<std::chrono::steady_clock::time_point> RecordingLabel::Times() const {
    std::lock_guard lock(mutex_);
    return times_;
}

size_t RecordingLabel::Size() const {
    std::lock_guard lock(mutex_);
    return texts_.size();
}

std::string RecordingLabel::Last() const {
    std::lock_guard lock(mutex_);
    return texts_.empty() ? std::string() : texts_.back();
}

std::ostream& operator<<(std::ostream& out, const Cell& cell) {
    return out << "(" << cell.Row << ", " << cell.Column << ", " << cell.Text << ")";
}

void RecordingCells::SetCell(int row, int column, const std::string& text) {
    std::lock_guard lock(mutex_);
    cells_.push_back({row, column, text});
}

std::vector<Cell> RecordingCells::Cells() const {
    std::lock_guard lock(mutex_);
    return cells_;
}

} // namespace regsniper::test
