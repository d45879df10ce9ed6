#include "cli/DomainListCli.h"

#include "core/batch/ImportBox.h"
#include "core/runtime/FileIo.h"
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

constexpr std::array<std::pair<const char*, DomainField>, 8> kViewColumns{{
    {"Domain", DomainField::Domain},
    {"BaiduIndexed", DomainField::BaiduIndexed},
    {"BaiduBacklinks", DomainField::BaiduBacklinks},
    {"BaiduWeight", DomainField::BaiduWeight},
    {"PageRank", DomainField::PageRank},
    {"FilingNo", DomainField::FilingNo},
    {"CreateDate", DomainField::CreateDate},
    {"RegStatus", DomainField::RegStatus},
}};

// Lists of a million rows: written in large blocks rather than line by line.
class BlockWriter {
public:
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
    auto argument = args.TakePositional();
    if (!argument) {
        throw UsageError(command + " needs PATH-OR-TEXT");
    }
    return *argument;
}

bool ImportArgument(AppState& state, const std::string& argument) {
    if (argument != "-") {
        return ImportCommand(state, argument) == ImportCommandResult::Imported;
    }
    const auto text = ReadToEnd(STDIN_FILENO, kMaxStdinBytes);
    if (!text) {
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
        const auto position = static_cast<size_t>(state.FilteredIndex[row]);
        if (json) {
            nlohmann::ordered_json object;
            for (const auto& [key, field] : kViewColumns) {
                object[key] = state.AllDomains.Field(position, field);
            }
            out.Add(row == 0 ? "\n" : ",\n");
            out.Add(object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
            continue;
        }
        out.Add(std::to_string(row));
        for (const auto& column : kViewColumns) {
            out.Add("\t");
            out.Add(state.AllDomains.Field(position, column.second));
        }
        out.Add("\n");
    }
    out.Add(json ? "\n]\n" : "");
}

} // namespace regsniper::cli
