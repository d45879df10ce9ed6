// Reduce and diff of generated zone files: two days of a zone of N names (default 10,000,000;
// a realistic name-length distribution, two NS records a name, sorted as the registries publish
// them, 0.3 % of the names leaving and 0.3 % arriving the second day), written as .zone.gz.
// Each step runs in a fresh child process (this program again), which reports its wall time,
// CPU time and peak resident memory.
//
//   zone_diff [NAMES] [FOLDER]       (FOLDER: where the files go; a temporary one by default)
#include "common/LoadAverage.h"
#include "core/zones/ZoneDiff.h"
#include "core/zones/ZoneReduce.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include <zlib.h>

using namespace regsniper;
namespace fs = std::filesystem;

namespace {

// Label lengths of registered .com names: short names are taken, most are 6 to 15 letters.
std::string RandomLabel(std::mt19937_64& rng) {
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789-";
    std::discrete_distribution<int> length(
        {0, 0, 1, 3, 6, 9, 11, 12, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 3, 2, 2, 1, 1, 1});
    std::uniform_int_distribution<int> pick(0, 35);
    std::string label;
    const int n = length(rng);
    for (int i = 0; i < n; ++i) {
        label += letters[pick(rng)];
    }
    return label;
}

std::vector<std::string> Names(size_t count, uint64_t seed) {
    std::mt19937_64 rng(seed);
    std::vector<std::string> names;
    names.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        names.push_back(RandomLabel(rng) + ".com");
    }
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

void WriteZone(const std::string& path, const std::vector<std::string>& names) {
    gzFile out = gzopen(path.c_str(), "wb6");
    gzbuffer(out, 1 << 20);
    gzprintf(out, "com.\t900\tin\tsoa\ta.gtld-servers.net. nstld.verisign-grs.com. 1 1800 900 "
                  "604800 86400\n");
    std::string lines;
    for (const std::string& name : names) {
        for (const char* server : {"ns1.example-dns.net.", "ns2.example-dns.net."}) {
            lines += name;
            lines += ".\t172800\tin\tns\t";
            lines += server;
            lines += '\n';
        }
        if (lines.size() > (1 << 20)) {
            gzwrite(out, lines.data(), static_cast<unsigned>(lines.size()));
            lines.clear();
        }
    }
    gzwrite(out, lines.data(), static_cast<unsigned>(lines.size()));
    gzclose(out);
}

struct Usage {
    double WallS, CpuS, PeakMb;
};

// Runs this program with `args` in a child and measures it.
Usage Child(const std::vector<std::string>& args) {
    std::fflush(stdout);
    std::vector<char*> argv;
    for (const std::string& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    // Spawned, not forked: a forked child would count this process's memory as its own peak.
    pid_t pid = 0;
    if (posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv.data(), environ) != 0) {
        std::fprintf(stderr, "cannot start a step\n");
        std::exit(1);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "step failed: %s\n", args[1].c_str());
        std::exit(1);
    }
    const double cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                       static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    return {wall, cpu, static_cast<double>(usage.ru_maxrss) / 1024.0};
}

} // namespace

// Two days of a zone of `count` names: the second without 0.3 % of the first's names and with
// as many new ones.
void GenerateDays(size_t count, const std::string& day1, const std::string& day2) {
    std::vector<std::string> names = Names(count, 1);
    WriteZone(day1, names);
    // The next day: 0.3 % leave, 0.3 % arrive.
    std::mt19937_64 rng(2);
    std::vector<std::string> next;
    next.reserve(names.size());
    std::uniform_int_distribution<int> permille(0, 999);
    for (std::string& name : names) {
        if (permille(rng) >= 3) {
            next.push_back(std::move(name));
        }
    }
    for (std::string& name : Names(names.size() * 3 / 1000, 3)) {
        next.push_back("new-" + name);
    }
    std::sort(next.begin(), next.end());
    next.erase(std::unique(next.begin(), next.end()), next.end());
    WriteZone(day2, next);
}

int main(int argc, char** argv) {
    if (argc >= 5 && std::string(argv[1]) == "--generate") {
        GenerateDays(std::strtoull(argv[2], nullptr, 10), argv[3], argv[4]);
        return 0;
    }
    if (argc >= 2 && std::string(argv[1]) == "--reduce") {
        return ReduceZoneFile(argv[2], "com", argv[3]).Status == ZoneReduceStatus::Ok ? 0 : 1;
    }
    if (argc >= 2 && std::string(argv[1]) == "--diff") {
        uint64_t left = 0;
        const auto result = DiffNameSets(
            argv[2], argv[3], [&](std::string_view) { ++left; }, [](std::string_view) {});
        std::printf("  left %llu, kept %llu\n", static_cast<unsigned long long>(left),
                    static_cast<unsigned long long>(result.Counts.After - result.Counts.Added));
        return result.Status == ZoneDiffStatus::Ok ? 0 : 1;
    }
    const size_t count = argc >= 2 ? std::strtoull(argv[1], nullptr, 10) : 10'000'000;
    const fs::path folder =
        argc >= 3 ? fs::path(argv[2])
                  : fs::temp_directory_path() / ("zone_diff_" + std::to_string(getpid()));
    fs::create_directories(folder);
    const std::string day1 = (folder / "day1.zone.gz").string();
    const std::string day2 = (folder / "day2.zone.gz").string();
    if (!fs::exists(day1) || !fs::exists(day2)) {
        std::printf("generating two days of %zu names in %s ...\n", count, folder.c_str());
        // In a child of its own, so that this process stays small: a step's peak memory would
        // otherwise count this one's.
        Child({argv[0], "--generate", std::to_string(count), day1, day2});
    }
    const double gzMb = static_cast<double>(fs::file_size(day1)) / 1e6;
    std::printf("zone of %zu names, %.1f MB compressed\n", count, gzMb);
    bench::PrintLoadAverage("before the steps");
    const std::string self = argv[0];
    const Usage reduce1 = Child({self, "--reduce", day1, (folder / "day1.names").string()});
    std::printf("reduce day 1: %.2f s wall, %.2f s CPU, %.1f MB/s compressed, peak %.0f MB\n",
                reduce1.WallS, reduce1.CpuS, gzMb / reduce1.WallS, reduce1.PeakMb);
    const Usage reduce2 = Child({self, "--reduce", day2, (folder / "day2.names").string()});
    std::printf("reduce day 2: %.2f s wall, peak %.0f MB\n", reduce2.WallS, reduce2.PeakMb);
    std::printf("name set: %.1f MB (%.1f bytes a name)\n",
                static_cast<double>(fs::file_size(folder / "day1.names")) / 1e6,
                static_cast<double>(fs::file_size(folder / "day1.names")) /
                    static_cast<double>(count));
    const Usage diff =
        Child({self, "--diff", (folder / "day1.names").string(), (folder / "day2.names").string()});
    std::printf("diff: %.2f s wall, %.2f s CPU, peak %.0f MB\n", diff.WallS, diff.CpuS,
                diff.PeakMb);
    if (argc < 3) {
        fs::remove_all(folder);
    }
    bench::PrintLoadAverage("at the end");
    return 0;
}
