#include "cli/DomainListCli.h"

#include "core/batch/ExportedFields.h"
#include "core/batch/ImportBox.h"
#include "core/platform/FileIo.h"
#include "core/runtime/Messages.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <utility>

namespace regsniper::cli {

namespace {

// Lists of a million rows: written in large blocks rather than line by line.
class BlockWriter {
public:
    // The tail below the block size goes out here; without this the last rows would be lost.
    ~BlockWriter() { Flush(); }
    void Add(std::string_view text) {
        buffer_.append(text);
        if (buffer_.size() >= (1u << 20)) {
            Flush();
        }
    }
    void Flush() {
        std::fwrite(buffer_.data(), 1, buffer_.size(), stdout);
        buffer_.clear();
    }

private:
    std::string buffer_;
};

// An endless or runaway stdin must not fill the memory: a list this long is refused.
constexpr size_t kMaxStdinBytes = size_t{256} << 20;

} // namespace

std::string TakeImportArgument(CliArgs& args, const std::string& command) {
    return args.TakeOperand(command + " needs PATH-OR-TEXT");
}

bool ImportArgument(AppState& state, const std::string& argument) {
    if (argument != "-") {
        return ImportCommand(state, argument) == ImportCommandResult::Imported;
    }
    const auto text = ReadToEnd(STDIN_FILENO, kMaxStdinBytes);
    if (!text) {
        // errno must be read before another call can change it.
        ShowMessage(errno == EFBIG ? "stdin: 超过 256 MiB，未导入"
                                   : std::string("stdin: ") + std::strerror(errno));
        return false;
    }
    return ImportCommand(state, *text) == ImportCommandResult::Imported;
}

void PrintAllDomainsView(AppState& state, bool json) {
    std::lock_guard lock(state.DomainsLock);
    BlockWriter out;
    out.Add(json ? "[" : "");
    for (size_t row = 0; row < state.FilteredIndex.size(); ++row) {
        // `row` counts the view while `position` points into AllDomains: with FilteredIndex {4,
        // 9}, row 1 shows the domain at position 9.
        const auto position = static_cast<size_t>(state.FilteredIndex[row]);
        if (json) {
            nlohmann::ordered_json object;
            for (const auto& column : kExportedFields) {
                object[std::string(column.Name)] = state.AllDomains.Field(position, column.Field);
            }
            // The comma precedes every object but the first, so none trails; an empty view gives
            // "[", a line break and "]".
            out.Add(row == 0 ? "\n" : ",\n");
            out.Add(object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
            continue;
        }
        out.Add(std::to_string(row));
        for (const auto& column : kExportedFields) {
            out.Add("\t");
            out.Add(state.AllDomains.Field(position, column.Field));
        }
        out.Add("\n");
    }
    out.Add(json ? "\n]\n" : "");
}

} // namespace regsniper::cli
