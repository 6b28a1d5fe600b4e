// Feeds every file of the folders (or the files) named on the command line to
// a harness once, the way libFuzzer runs a single input: the corpus replay
// that the test suite runs with any compiler, sanitizers included.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

std::vector<std::filesystem::path> inputFiles(int argc, char** argv)
{
    std::vector<std::filesystem::path> files;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path argument(argv[i]);
        if (std::filesystem::is_directory(argument)) {
            for (const auto& entry : std::filesystem::directory_iterator(argument)) {
                if (entry.is_regular_file()) {
                    files.push_back(entry.path());
                }
            }
        } else {
            files.push_back(argument);
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::vector<std::filesystem::path> files = inputFiles(argc, argv);
    if (files.empty()) {
        std::fprintf(stderr, "no input files: an empty corpus would replay nothing\n");
        return 1;
    }
    for (const std::filesystem::path& file : files) {
        std::ifstream stream(file, std::ios::binary);
        if (!stream) {
            std::fprintf(stderr, "cannot read %s\n", file.c_str());
            return 1;
        }
        const std::vector<char> content((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
        // A buffer of exactly the input's size, as libFuzzer gives, so that a
        // read one byte too far is caught by AddressSanitizer.
        const std::unique_ptr<std::uint8_t[]> bytes(new std::uint8_t[content.size()]);
        std::copy(content.begin(), content.end(), bytes.get());
        LLVMFuzzerTestOneInput(bytes.get(), content.size());
    }
    std::printf("%zu inputs replayed\n", files.size());
    return 0;
}
