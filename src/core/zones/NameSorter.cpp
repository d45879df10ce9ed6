/*
 * Sorts any number of names within a memory budget and writes them without repeats as a name-set
 * file. Names gather in one arena; when the budget is reached they are sorted and spilled to a
 * temporary run, and Finish merges the runs. Dropping repeats is left to NameSetWriter, which sees
 * equal names next to each other in both the runs and the merge.
 */
#include "core/zones/NameSorter.h"

#include "core/zones/NameSetFile.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <queue>
#include <unistd.h>

namespace regsniper {

namespace {

// What one held name costs besides its bytes.
constexpr size_t kPerNameBytes = sizeof(uint64_t);

// A span packs offset and length: offset 11 and length 7 are 11 * 256 + 7 = 2823.
std::string_view At(const std::string& arena, uint64_t span) {
    return std::string_view(arena).substr(span >> 8, span & 0xff);
}

} // namespace

NameSorter::NameSorter(std::string workDir, size_t memoryBytes)
    : workDir_(std::move(workDir)), memoryBytes_(std::max<size_t>(memoryBytes, 4096)) {}

NameSorter::~NameSorter() {
    RemoveRuns();
}

bool NameSorter::Add(std::string_view name) {
    if (name.empty() || name.size() > 255) {
        return true; // no domain name; nothing to keep
    }
    ++added_;
    // Zone files list a name's records together: the same name again adds nothing.
    if (!spans_.empty() && At(arena_, spans_.back()) == name) {
        return true;
    }
    // With the minimum of 4096 bytes, names of 10 bytes cost 18 each: 227 fit, and the 228th
    // spills first.
    if (arena_.size() + name.size() + (spans_.size() + 1) * kPerNameBytes > memoryBytes_ &&
        !Spill()) {
        return false;
    }
    spans_.push_back(static_cast<uint64_t>(arena_.size()) << 8 | name.size());
    arena_.append(name);
    return true;
}

void NameSorter::SortHeld() {
    // Zone files are mostly in order already; sorting then costs one pass.
    const auto less = [this](uint64_t a, uint64_t b) { return At(arena_, a) < At(arena_, b); };
    if (!std::is_sorted(spans_.begin(), spans_.end(), less)) {
        std::sort(spans_.begin(), spans_.end(), less);
    }
}

bool NameSorter::WriteHeld(const std::string& path) {
    SortHeld();
    NameSetWriter out(path);
    for (uint64_t span : spans_) {
        // The names are sorted here, so a refusal means a failed write, which Close reports.
        if (!out.Add(At(arena_, span))) {
            break;
        }
    }
    written_ = out.Count();
    if (!out.Close()) {
        error_ = "cannot write " + path;
        return false;
    }
    arena_.clear();
    spans_.clear();
    return true;
}

bool NameSorter::Spill() {
    const std::string path = workDir_ + "/names-run-" + std::to_string(::getpid()) + "-" +
                             std::to_string(runs_.size()) + ".tmp";
    // Listed before it is written, so that RemoveRuns also deletes a half-written run.
    runs_.push_back(path);
    return WriteHeld(path);
}

bool NameSorter::Finish(const std::string& path) {
    if (runs_.empty()) {
        return WriteHeld(path);
    }
    if (!spans_.empty() && !Spill()) {
        return false;
    }
    // A k-way merge of the runs: the smallest head name goes out next.
    struct Head {
        std::string Name;
        size_t Run;
    };
    // priority_queue puts the greatest on top, so the comparison is reversed to get the smallest.
    // Each run has at most one name in the queue.
    const auto later = [](const Head& a, const Head& b) { return a.Name > b.Name; };
    std::priority_queue<Head, std::vector<Head>, decltype(later)> heads(later);
    std::vector<std::unique_ptr<NameSetReader>> readers;
    for (size_t i = 0; i < runs_.size(); ++i) {
        readers.push_back(std::make_unique<NameSetReader>(runs_[i]));
        Head head{{}, i};
        if (readers[i]->Next(head.Name)) {
            heads.push(std::move(head));
        }
    }
    NameSetWriter out(path);
    while (!heads.empty()) {
        Head head = heads.top();
        heads.pop();
        // The result can be ignored, since a failed write is remembered until Close.
        out.Add(head.Name);
        if (readers[head.Run]->Next(head.Name)) {
            heads.push(std::move(head));
        }
    }
    // Next returns false both at the end and at a broken entry; only Ok() separates them, so ask
    // before the readers go.
    const bool broken = std::any_of(readers.begin(), readers.end(),
                                    [](const auto& reader) { return !reader->Ok(); });
    readers.clear();
    RemoveRuns();
    written_ = out.Count();
    if (!out.Close() || broken) {
        error_ = "cannot write " + path;
        return false;
    }
    return true;
}

void NameSorter::RemoveRuns() {
    std::error_code ignored;
    for (const std::string& run : runs_) {
        std::filesystem::remove(run, ignored);
    }
    runs_.clear();
}

} // namespace regsniper
