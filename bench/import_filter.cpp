// Import + filter of a million-line list, against the same selection done by awk.
//
// Generates, in a temporary folder, a plain list (1,000,000 realistic names, mixed suffixes)
// and a query-tool export file (1,000,000 lines with all eight tags). Each case runs in a fresh
// child process (this program again), which reports the wall time of import + filter and the
// growth of its peak resident memory; awk runs the equivalent selection on the same file. Last,
// the real program: `regsniper-cli import LIST --max-length 12 --suffix COM,NET`, start-up and
// printing included, against awk printing the same rows.
//
//   import_filter [LINES]
#include "core/app/AppState.h"
#include "core/batch/DomainFilter.h"
#include "core/batch/ImportBox.h"
#include "core/interfaces/ConfigFile.h"

#include "common/LoadAverage.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace regsniper;
namespace fs = std::filesystem;

namespace {

constexpr const char* kSuffixes[] = {".com", ".com",    ".com",  ".com", ".cn",  ".cn",  ".net",
                                     ".org", ".com.cn", ".info", ".cc",  ".xyz", ".top", ".net.cn"};

std::string RandomLabel(std::mt19937& rng) {
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::uniform_int_distribution<int> length(4, 19), pick(0, 35), digitsOnly(0, 9);
    std::string label;
    const int n = length(rng);
    const bool numeric = digitsOnly(rng) == 0; // numeric names are a market of their own
    for (int i = 0; i < n; ++i) {
        label += numeric ? static_cast<char>('0' + digitsOnly(rng)) : letters[pick(rng)];
    }
    return label;
}

std::string RandomDomain(std::mt19937& rng) {
    std::uniform_int_distribution<size_t> suffix(0, std::size(kSuffixes) - 1);
    return RandomLabel(rng) + kSuffixes[suffix(rng)];
}

void WritePlainList(const fs::path& path, int lines) {
    std::mt19937 rng(1);
    std::ofstream out(path, std::ios::binary);
    for (int i = 0; i < lines; ++i) {
        out << RandomDomain(rng) << '\n';
    }
}

void WriteExportFile(const fs::path& path, int lines) {
    std::mt19937 rng(2);
    std::uniform_int_distribution<int> indexed(0, 5000), backlinks(0, 900), weight(0, 8), pr(0, 7),
        filed(0, 3), year(1998, 2015), month(1, 12), day(1, 28), registered(0, 2);
    std::ofstream out(path, std::ios::binary);
    char date[16];
    for (int i = 0; i < lines; ++i) {
        std::snprintf(date, sizeof date, "%04d-%02d-%02d", year(rng), month(rng), day(rng));
        out << "<qiv_domain=" << RandomDomain(rng) << "><qiv_baidu_shoulu=" << indexed(rng)
            << "><qiv_baidu_fanlian=" << backlinks(rng) << "><qiv_baidu_power=" << weight(rng)
            << "><qiv_PR=" << pr(rng) << "><qiv_beianhao="
            << (filed(rng) == 0 ? "none" : "京ICP备" + std::to_string(10000000 + i) + "号")
            << "><qiv_domain_create_date=" << date
            << "><qiv_register=" << (registered(rng) == 0 ? "" : "已注册") << ">\r\n";
    }
}

long PeakKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The child: one import (+ filter) on a fresh state; prints "seconds records kept peak-growth-kb".
// The filter keeps .com and .cn names of 5 to 12 bytes; on the export file also those indexed at
// least 100 times.
int RunCase(const std::string& path, bool filtered, bool exportFile) {
    const long before = PeakKb();
    AppState state;
    const auto start = std::chrono::steady_clock::now();
    if (ImportCommand(state, path) != ImportCommandResult::Imported) {
        return 1;
    }
    if (filtered) {
        state.SuffixAll = state.SuffixNET = state.SuffixORG = state.SuffixINFO = 0;
        state.SuffixCC = state.SuffixOther = 0;
        FilterCommand(state, "5", "12", exportFile ? "收录大于" : "全部", "100");
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%.4f %zu %zu %ld\n", seconds, state.AllDomains.size(), state.FilteredIndex.size(),
                PeakKb() - before);
    return 0;
}

struct CaseResult {
    double Seconds = 0;
    size_t Records = 0;
    size_t Kept = 0;
    long PeakGrowthKb = 0;
};

CaseResult SpawnCase(const char* self, const fs::path& file, bool filtered) {
    const std::string command =
        std::string(self) + " --case " + (filtered ? "filtered " : "default ") + file.string();
    CaseResult r;
    FILE* child = popen(command.c_str(), "r");
    if (child == nullptr || std::fscanf(child, "%lf %zu %zu %ld", &r.Seconds, &r.Records, &r.Kept,
                                        &r.PeakGrowthKb) != 4) {
        std::fprintf(stderr, "case failed: %s\n", command.c_str());
        std::exit(1);
    }
    pclose(child);
    return r;
}

// Wall time of a shell command whose output lines wc counts.
double TimeCommand(const std::string& command, size_t& lines) {
    const auto start = std::chrono::steady_clock::now();
    FILE* pipe = popen((command + " | wc -l").c_str(), "r");
    if (pipe == nullptr || std::fscanf(pipe, "%zu", &lines) != 1) {
        std::fprintf(stderr, "failed: %s\n", command.c_str());
        std::exit(1);
    }
    pclose(pipe);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Wall time of an awk run over the file, its selection counted by wc.
double TimeAwk(const std::string& program, const fs::path& file, size_t& kept) {
    return TimeCommand("awk '" + program + "' '" + file.string() + "'", kept);
}

// awk programs that select what the filter keeps. The export ones split the line at "<" and ">"
// and pick the domain (and the indexed count) out of the tags, the fastest way we found for awk.
const std::string kPlainDefault = "length($0) > 0 && length($0) <= 35";
const std::string kSuffixTest = "(index(d, \".cn\") > 1 || index(d, \".CN\") > 1 || "
                                "index(d, \".com\") > 1 || index(d, \".COM\") > 1)";
const std::string kPlainFiltered = "{ d = $0; l = length(d) } l >= 5 && l <= 12 && " + kSuffixTest;
const std::string kExportCut =
    "BEGIN { FS = \"[<>]\" } { d = \"\"; s = \"\"; for (i = 2; i <= NF; i += 2) { "
    "if (d == \"\" && substr($i, 1, 11) == \"qiv_domain=\") d = substr($i, 12); "
    "else if (s == \"\" && substr($i, 1, 17) == \"qiv_baidu_shoulu=\") s = substr($i, 18) } "
    "l = length(d) } ";
const std::string kExportDefault = kExportCut + "length($0) > 1 && l <= 35 { print d }";
const std::string kExportFiltered =
    kExportCut + "l >= 5 && l <= 12 && s + 0 >= 100 && " + kSuffixTest + " { print d }";
// What `regsniper-cli import LIST --max-length 12 --suffix COM,NET` prints: the row number, the
// domain and seven empty columns.
const std::string kCliSuffixTest = "(index(d, \".com\") > 1 || index(d, \".COM\") > 1 || "
                                   "index(d, \".net\") > 1 || index(d, \".NET\") > 1)";
const std::string kCliRows = "{ d = $0; l = length(d) } l > 0 && l <= 12 && " + kCliSuffixTest +
                             " { print n++ \"\\t\" d \"\\t\\t\\t\\t\\t\\t\\t\" }";

// The CLI's import of the plain list against awk printing the same rows, best of three each.
void ReportCli(const fs::path& folder, const fs::path& plain) {
    const fs::path workDir = folder / "workdir";
    fs::create_directories(workDir);
    fs::copy_file(REGSNIPER_SETTINGS_DB, workDir / "system.mdb");
    AppState empty; // a system.xml without interfaces, as a fresh install writes it
    empty.WorkDir = workDir.string();
    SaveInterfaces(empty);
    const std::string cli = std::string(REGSNIPER_CLI) + " --workdir '" + workDir.string() +
                            "' import '" + plain.string() + "' --max-length 12 --suffix COM,NET";
    double cliBest = 1e9, awkBest = 1e9;
    size_t cliRows = 0, awkRows = 0;
    for (int round = 0; round < 3; ++round) {
        cliBest = std::min(cliBest, TimeCommand(cli, cliRows));
        awkBest = std::min(awkBest, TimeAwk(kCliRows, plain, awkRows));
    }
    std::printf("%-26s %9.3f s %9.3f s %6.2f %9s %9zu %9zu\n", "CLI import, 12 COM,NET", cliBest,
                awkBest, cliBest / awkBest, "", cliRows, awkRows);
}

void Report(const char* name, const CaseResult& r, double awkSeconds, size_t awkKept) {
    std::printf("%-26s %9.3f s %9.3f s %6.2f %9zu %9zu %9zu %8.0f\n", name, r.Seconds, awkSeconds,
                r.Seconds / awkSeconds, r.Records, r.Kept, awkKept,
                r.PeakGrowthKb * 1024.0 / static_cast<double>(r.Records));
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--case") {
        const std::string path = argv[3];
        return RunCase(path, std::string(argv[2]) == "filtered", path.ends_with(".xml"));
    }
    const int lines = argc > 1 ? std::atoi(argv[1]) : 1'000'000;
    char folderTemplate[] = "/tmp/import_filter.XXXXXX";
    const fs::path folder = mkdtemp(folderTemplate);
    const fs::path plain = folder / "list.txt";
    const fs::path exported = folder / "export.xml";
    WritePlainList(plain, lines);
    WriteExportFile(exported, lines);
    std::printf("plain list %.1f MB, export file %.1f MB, %d lines each\n\n",
                static_cast<double>(fs::file_size(plain)) / 1e6,
                static_cast<double>(fs::file_size(exported)) / 1e6, lines);
    bench::PrintLoadAverage("at the start");
    std::printf("%-26s %11s %11s %6s %9s %9s %9s %8s\n", "case", "import+flt", "awk", "ratio",
                "records", "kept", "awk kept", "B/record");

    struct Case {
        const char* name;
        const fs::path& file;
        bool filtered;
        const std::string& awk;
    };
    const Case cases[] = {
        {"plain, default filter", plain, false, kPlainDefault},
        {"plain, suffix+length", plain, true, kPlainFiltered},
        {"export, default filter", exported, false, kExportDefault},
        {"export, suffix+length+收录", exported, true, kExportFiltered},
    };
    for (const auto& c : cases) {
        // Best of three for both sides, so a busy neighbour on the machine does not decide.
        CaseResult best;
        double awkBest = 1e9;
        size_t awkKept = 0;
        for (int round = 0; round < 3; ++round) {
            const CaseResult r = SpawnCase(argv[0], c.file, c.filtered);
            if (round == 0 || r.Seconds < best.Seconds) {
                best = r;
            }
            awkBest = std::min(awkBest, TimeAwk(c.awk, c.file, awkKept));
        }
        Report(c.name, best, awkBest, awkKept);
    }
    ReportCli(folder, plain);
    fs::remove_all(folder);
    bench::PrintLoadAverage("at the end");
    return 0;
}
