// How long system.xml takes to load and save as the interface list grows (start-up and exit
// costs), on a temporary working directory; then the load of a crafted file whose blocks all
// overlap, which must stay linear in the file size (well under a second).
#include "common/LoadAverage.h"
#include "core/interfaces/ConfigFile.h"
#include "support/TestWorkDir.h"

#include <chrono>
#include <cstdio>
#include <filesystem>

using namespace regsniper;

namespace {

ApiInfo Sample(int i) {
    ApiInfo r;
    r.InterFaceName = "接口" + std::to_string(i);
    r.CommonUrl = "https://api.registrar.example/v1/register?domain=$DOMAIN$&key=$APIKEY$";
    r.SuccessValue = "<code>1000</code>";
    r.FailureValue = "<code>2302</code>";
    r.PostData = "name=$DOMAIN$&period=$REGYEAR$&contact=$FIRSRNAME$ $LASTNAME$";
    r.FirstName = "三";
    r.LastName = "张";
    r.Address = "北京市东城区长安街1号";
    r.Email = "owner@example.cn";
    r.ApiKey = "0123456789abcdef0123456789abcdef";
    return r;
}

double MillisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

} // namespace

int main() {
    bench::PrintLoadAverage("at the start");
    test::TestWorkDir dir;
    test::ScopedMessageRecorder quiet;
    std::printf("%10s %12s %10s %10s\n", "interfaces", "file bytes", "save ms", "load ms");
    for (int count : {20, 200, 2000, 10000, 20000}) {
        AppState written;
        for (int i = 0; i < count; ++i) {
            written.InterfaceList.push_back(Sample(i));
        }
        auto start = std::chrono::steady_clock::now();
        SaveInterfaces(written);
        const double saveMs = MillisecondsSince(start);

        AppState loaded;
        start = std::chrono::steady_clock::now();
        LoadInterfaces(loaded);
        const double loadMs = MillisecondsSince(start);
        if (loaded.InterfaceList.size() != static_cast<size_t>(count)) {
            std::fprintf(stderr, "loaded %zu of %d\n", loaded.InterfaceList.size(), count);
            return 1;
        }
        std::printf("%10d %12ju %10.2f %10.2f\n", count,
                    static_cast<uintmax_t>(std::filesystem::file_size(dir.File("system.xml"))),
                    saveMs, loadMs);
    }

    // Every start tag, then every end tag: each block spans nearly the whole file and holds no
    // field, so a reader that searches each block from its top reads the file once per block.
    constexpr int kBlocks = 10000;
    std::string crafted;
    for (int k = 0; k < kBlocks; ++k) {
        crafted += "<InterFaceApi(" + std::to_string(k) + ")>";
    }
    for (int k = 0; k < kBlocks; ++k) {
        crafted += "</InterFaceApi(" + std::to_string(k) + ")>";
    }
    crafted += "<InterFaceApiNum>" + std::to_string(kBlocks) + "</InterFaceApiNum>";
    dir.Write("system.xml", crafted);
    AppState loaded;
    const auto start = std::chrono::steady_clock::now();
    LoadInterfaces(loaded);
    std::printf("overlapping blocks: %zu bytes loaded in %.2f ms\n", crafted.size(),
                MillisecondsSince(start));
    bench::PrintLoadAverage("at the end");
    return 0;
}
