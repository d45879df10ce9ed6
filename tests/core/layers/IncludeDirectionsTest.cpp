// Every #include under src/ against the floors of docs/ARCHITECTURE.md: a file includes lower
// floors only, and on its own floor only its own folder; and the core's folders include each
// other in no loop. The table is read from the page, so the rule is written once. Beside them,
// the desktop's one composition root: only its main reaches for the program object.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Folder or file (under src/) -> its floor.
using Floors = std::map<std::string, int>;

struct Include {
    std::string From; // the including file, under src/
    std::string To;   // what it names, "core/runtime/Ports.h"
};

std::string Text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The rows "| N | `a`, `b` | ... |" of the page's "## Layers" section.
Floors FloorsOfPage(const std::string& page) {
    Floors floors;
    const size_t start = page.find("\n## Layers\n");
    const size_t end = page.find("\n## ", start + 1);
    std::istringstream section(page.substr(start, end - start));
    const std::regex row(R"(^\| (\d+) \| ([^|]*) \|)");
    const std::regex entry("`([^`]+)`");
    for (std::string line; std::getline(section, line);) {
        std::smatch cells;
        if (!std::regex_search(line, cells, row)) {
            continue;
        }
        const std::string names = cells[2];
        for (auto it = std::sregex_iterator(names.begin(), names.end(), entry);
             it != std::sregex_iterator(); ++it) {
            floors[(*it)[1]] = std::stoi(cells[1]);
        }
    }
    return floors;
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash);
}

// Where a file stands: its floor, and the folder it belongs to there (the folder the table
// names, or the folder of a file the table names itself).
struct Place {
    int Floor;
    std::string Folder;
};

std::optional<Place> PlaceOf(const Floors& floors, const std::string& file) {
    for (std::string path = file; !path.empty(); path = FolderOf(path)) {
        if (const auto found = floors.find(path); found != floors.end()) {
            return Place{found->second, path == file ? FolderOf(file) : path};
        }
    }
    return std::nullopt;
}

// What is wrong with each include, one line each.
std::vector<std::string> Violations(const Floors& floors, const std::vector<Include>& includes) {
    std::vector<std::string> found;
    for (const Include& include : includes) {
        const auto from = PlaceOf(floors, include.From);
        const auto to = PlaceOf(floors, include.To);
        if (!from || !to) {
            found.push_back((from ? include.To : include.From) + " stands on no floor");
        } else if (to->Floor > from->Floor ||
                   (to->Floor == from->Floor && to->Folder != from->Folder)) {
            found.push_back(include.From + " (floor " + std::to_string(from->Floor) +
                            ") includes " + include.To + " (floor " + std::to_string(to->Floor) +
                            ")");
        }
    }
    return found;
}

// A file the table names on a floor below its folder's: a record the folder keeps for lower
// floors to gather. Including it does not make its folder a dependency.
bool IsRecordBelowItsFolder(const Floors& floors, const std::string& file) {
    const auto named = floors.find(file);
    const auto folder = floors.find(FolderOf(file));
    return named != floors.end() && folder != floors.end() && named->second < folder->second;
}

// The loops among the folders under core/, one line each ("core/a -> core/b -> core/a"): a
// folder depends on another when one of its files includes one of the other's, records aside.
std::vector<std::string> FolderLoops(const Floors& floors, const std::vector<Include>& includes) {
    std::map<std::string, std::set<std::string>> uses;
    for (const Include& include : includes) {
        const std::string from = FolderOf(include.From);
        const std::string to = FolderOf(include.To);
        if (from != to && from.rfind("core/", 0) == 0 && to.rfind("core/", 0) == 0 &&
            !IsRecordBelowItsFolder(floors, include.To)) {
            uses[from].insert(to);
        }
    }
    std::vector<std::string> loops;
    std::set<std::string> done;
    std::vector<std::string> path;
    const auto visit = [&](const auto& self, const std::string& folder) -> void {
        if (const auto open = std::find(path.begin(), path.end(), folder); open != path.end()) {
            std::string loop;
            for (auto it = open; it != path.end(); ++it) {
                loop += *it + " -> ";
            }
            loops.push_back(loop + folder);
            return;
        }
        if (!done.insert(folder).second) {
            return;
        }
        path.push_back(folder);
        for (const std::string& used : uses[folder]) {
            self(self, used);
        }
        path.pop_back();
    };
    for (const auto& [folder, used] : uses) {
        visit(visit, folder);
    }
    return loops;
}

std::vector<Include> IncludesUnder(const fs::path& root) {
    std::vector<Include> includes;
    const std::regex quoted(R"re(^\s*#\s*include\s*"([^"]+)")re");
    for (const auto& file : fs::recursive_directory_iterator(root)) {
        const std::string name = file.path().filename().string();
        if (!file.is_regular_file() || name == "CMakeLists.txt") {
            continue;
        }
        const std::string from = fs::relative(file.path(), root).generic_string();
        std::istringstream lines(Text(file.path()));
        for (std::string line; std::getline(lines, line);) {
            if (std::smatch named; std::regex_search(line, named, quoted)) {
                includes.push_back({from, named[1]});
            }
        }
    }
    return includes;
}

TEST(IncludeDirections, TheRuleCatchesAnIncludeUpOrAcross) {
    const Floors floors{{"low", 1}, {"mid/a", 2}, {"mid/b", 2}, {"high", 3}, {"high/Rec.h", 1}};
    struct Case {
        Include include;
        bool allowed;
    };
    const Case cases[] = {
        {{"mid/a/X.cpp", "low/Y.h"}, true},       // down
        {{"mid/a/X.cpp", "mid/a/Z.h"}, true},     // its own folder
        {{"low/Y.cpp", "mid/a/X.h"}, false},      // up
        {{"mid/a/X.cpp", "mid/b/W.h"}, false},    // across its floor
        {{"high/Rec.h", "high/Engine.h"}, false}, // a file named on a lower floor than its folder
        {{"high/Engine.cpp", "high/Rec.h"}, true},
        {{"mid/b/W.cpp", "high/Rec.h"}, true},    // the named file's floor is its own
        {{"mid/a/sub/V.cpp", "mid/a/X.h"}, true}, // a folder under a named one belongs to it
        {{"other/X.cpp", "low/Y.h"}, false},      // a folder the table does not name
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.include.From + " -> " + c.include.To);
        EXPECT_EQ(Violations(floors, {c.include}).empty(), c.allowed);
    }
}

TEST(IncludeDirections, TheFolderCheckCatchesALoopThatEveryFileAllows) {
    // a stands on 1 with one file named on 4; c on 3 with a record named on 1.
    const Floors floors{
        {"core/a", 1}, {"core/a/Top.h", 4}, {"core/b", 2}, {"core/c", 3}, {"core/c/Rec.h", 1}};
    struct Case {
        std::vector<Include> includes;
        std::vector<std::string> loops;
    };
    const Case cases[] = {
        // Each include points down, yet a and b include each other.
        {{{"core/b/X.cpp", "core/a/Y.h"}, {"core/a/Top.h", "core/b/X.h"}},
         {"core/a -> core/b -> core/a"}},
        // A record on a low floor is gathered by the folders below its own: no loop.
        {{{"core/c/E.cpp", "core/b/X.h"}, {"core/b/X.cpp", "core/c/Rec.h"}}, {}},
        // Three folders round.
        {{{"core/a/Top.h", "core/c/E.h"},
          {"core/c/E.cpp", "core/b/X.h"},
          {"core/b/X.cpp", "core/a/Y.h"}},
         {"core/a -> core/c -> core/b -> core/a"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Violations(floors, c.includes), std::vector<std::string>{});
        EXPECT_EQ(FolderLoops(floors, c.includes), c.loops);
    }
}

TEST(IncludeDirections, EveryIncludeUnderSrcPointsDownTheArchitecturesFloors) {
    const Floors floors = FloorsOfPage(Text(REGSNIPER_SOURCE_DIR "/docs/ARCHITECTURE.md"));
    // The table must be there and read, or the check below proves nothing.
    ASSERT_EQ(floors.at("core/runtime"), 1);
    ASSERT_GT(floors.at("gui/snipe"), floors.at("core/snipe"));
    const std::vector<Include> includes = IncludesUnder(REGSNIPER_SOURCE_DIR "/src");
    ASSERT_GT(includes.size(), 500u);
    EXPECT_EQ(Violations(floors, includes), std::vector<std::string>{});
    EXPECT_EQ(FolderLoops(floors, includes), std::vector<std::string>{});
}

// The desktop's windows take the state they work on from whoever makes them: `App()` is called
// in gui/main.cpp alone.
TEST(CompositionRoot, OnlyTheDesktopsMainCallsApp) {
    const fs::path gui = REGSNIPER_SOURCE_DIR "/src/gui";
    const std::regex call(R"(\bApp\(\))");
    std::vector<std::string> callers;
    size_t files = 0;
    for (const auto& file : fs::recursive_directory_iterator(gui)) {
        if (!file.is_regular_file()) {
            continue;
        }
        ++files;
        const std::string name = fs::relative(file.path(), gui).generic_string();
        if (name != "main.cpp" && std::regex_search(Text(file.path()), call)) {
            callers.push_back(name);
        }
    }
    ASSERT_GT(files, 50u);
    EXPECT_EQ(callers, std::vector<std::string>{});
}

} // namespace
