#pragma once
// Where generated assets go: <output>/assets/<relative path>. A file the
// source assets folder holds under the same path wins (it is copied as
// is), so hand-made art can replace generated art one file at a time.
// Files are rewritten only when their bytes change, which keeps rebuilds
// quiet and the output identical from run to run.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace content {

class Output {
public:
    Output(std::filesystem::path assets, std::filesystem::path sourceAssets)
        : assets_(std::move(assets)), source_(std::move(sourceAssets)) {}

    // Throws std::runtime_error when the file cannot be written.
    void write(const std::string& relativePath, const std::vector<uint8_t>& bytes);
    void write(const std::string& relativePath, const std::string& text) {
        write(relativePath, std::vector<uint8_t>(text.begin(), text.end()));
    }

private:
    std::filesystem::path assets_, source_;
};

} // namespace content
