// The zone-file reader on any bytes: every name it keeps is one label (without dots or blanks)
// above the zone, in lower case, and the names, sorted into a name set and read back, come out
// whole and in order; a name-set file of any bytes reads without reading out of bounds.
#include "core/zones/NameSetFile.h"
#include "core/zones/NameSorter.h"
#include "core/zones/ZoneRecords.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

const std::string& Folder() {
    static const std::string folder = [] {
        char path[] = "/tmp/fuzz_zone_file_XXXXXX";
        return std::string(mkdtemp(path));
    }();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace regsniper;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    ZoneRecords records("com");
    std::vector<std::string> names;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        records.Line(text.substr(start, end - start),
                     [&](std::string_view name) { names.emplace_back(name); });
        start = end + 1;
    }
    for (const std::string& name : names) {
        const std::string_view label(name.data(), name.size() - 4);
        if (!name.ends_with(".com") || label.empty() ||
            label.find_first_of(". \t\r") != std::string_view::npos ||
            std::any_of(name.begin(), name.end(),
                        [](char c) { return std::isupper(static_cast<unsigned char>(c)); })) {
            std::abort();
        }
    }
    const std::string set = Folder() + "/set";
    NameSorter sorter(Folder(), 4096); // small, so the runs and their merge are used too
    for (const std::string& name : names) {
        sorter.Add(name);
    }
    if (!sorter.Finish(set)) {
        std::abort();
    }
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    names.erase(std::remove_if(names.begin(), names.end(),
                               [](const std::string& n) { return n.size() > 255; }),
                names.end());
    NameSetReader back(set);
    std::string name;
    size_t i = 0;
    while (back.Next(name)) {
        if (i >= names.size() || names[i] != name) {
            std::abort();
        }
        ++i;
    }
    if (!back.Ok() || i != names.size()) {
        std::abort();
    }
    // The same bytes taken for a name-set file.
    if (std::FILE* raw = std::fopen(set.c_str(), "wb")) {
        std::fwrite(kNameSetHeader.data(), 1, kNameSetHeader.size(), raw);
        std::fwrite(data, 1, size, raw);
        std::fclose(raw);
        NameSetReader any(set);
        while (any.Next(name)) {
        }
    }
    return 0;
}
