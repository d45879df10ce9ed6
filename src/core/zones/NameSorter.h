// Sorts and de-duplicates names of any number into a name-set file within a memory budget: the
// names gathered so far are sorted and written out as a temporary run whenever they fill the
// budget, and the runs are merged at the end.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace regsniper {

class NameSorter {
public:
    // Temporary runs go to `workDir` (removed again by Finish or the destructor).
    NameSorter(std::string workDir, size_t memoryBytes);
    ~NameSorter();
    NameSorter(const NameSorter&) = delete;
    NameSorter& operator=(const NameSorter&) = delete;

    // False when a run could not be written (the error says why).
    bool Add(std::string_view name);
    // Writes every name, sorted and once each, to `path`; false with the error on failure.
    bool Finish(const std::string& path);

    uint64_t Names() const { return added_; }
    // Names Finish wrote (each once).
    uint64_t Written() const { return written_; }
    size_t Runs() const { return runs_.size(); }
    const std::string& Error() const { return error_; }

private:
    bool Spill();
    void SortHeld();
    bool WriteHeld(const std::string& path);
    void RemoveRuns();

    std::string workDir_;
    size_t memoryBytes_;
    std::string arena_;           // the names held, one after another
    std::vector<uint64_t> spans_; // offset << 8 | length of each name in the arena
    std::vector<std::string> runs_;
    uint64_t added_ = 0;
    uint64_t written_ = 0;
    std::string error_;
};

} // namespace regsniper
