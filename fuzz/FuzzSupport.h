#pragma once
// What the fuzz targets share: the seeds each target writes with the program's own
// writers when started with --seeds=<folder> (libFuzzer leaves arguments that start
// with "--" to the target; name the folder as a corpus too, and the run starts from
// them), and the ways a target stretches one input over a record of fixed size.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

using Bytes = std::vector<std::uint8_t>;

inline Bytes BytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }

// Writes the seeds as <folder>/seed-1, seed-2, ... when --seeds=<folder> is among the
// arguments; a seed that cannot be written ends the run.
inline int WriteSeedsIfAsked(int argc, char** argv, const std::function<std::vector<Bytes>()>& seeds) {
    constexpr std::string_view kFlag = "--seeds=";
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg.substr(0, kFlag.size()) != kFlag) continue;
        const std::filesystem::path folder(std::string(arg.substr(kFlag.size())));
        std::filesystem::create_directories(folder);
        int n = 0;
        for (const Bytes& seed : seeds()) {
            const std::filesystem::path path = folder / ("seed-" + std::to_string(++n));
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(seed.data()), static_cast<std::streamsize>(seed.size()));
            if (!out.flush()) {
                std::fprintf(stderr, "cannot write the seed %s\n", path.c_str());
                std::exit(1);
            }
        }
    }
    return 0;
}

// The input repeated (or cut) to exactly n bytes: every field of a record of fixed
// size gets bytes of the input, however short it is. An empty input gives zeros.
inline Bytes Repeated(const std::uint8_t* data, std::size_t size, std::size_t n) {
    Bytes out(n, 0);
    if (size == 0) return out;
    for (std::size_t i = 0; i < n; ++i) out[i] = data[i % size];
    return out;
}

}  // namespace fuzz
