// Runs a fuzz target's entry point once per input without libFuzzer, so the
// normal build keeps the targets compiling and ctest replays their seeds.
// Each argument is a file, or a folder whose files (not subfolders) are run in
// name order. A path that cannot be read is an error, and so is finding no
// input at all: a test over an empty or missing corpus would prove nothing.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

namespace fs = std::filesystem;

void complain(const fs::path& path, const std::string& why) {
  std::fprintf(stderr, "plain fuzz driver: cannot read %s: %s\n", path.string().c_str(), why.c_str());
}

// The inputs a path stands for, or false after saying why it cannot be read.
bool collect(const fs::path& path, std::vector<fs::path>& inputs) {
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (ec || !fs::exists(status)) {
    complain(path, ec ? ec.message() : "no such file or folder");
    return false;
  }
  if (!fs::is_directory(status)) {
    inputs.push_back(path);
    return true;
  }
  std::vector<fs::path> found;
  for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code kindError;
    if (it->is_regular_file(kindError)) found.push_back(it->path());
  }
  if (ec) {
    complain(path, ec.message());
    return false;
  }
  std::sort(found.begin(), found.end());
  inputs.insert(inputs.end(), found.begin(), found.end());
  return true;
}

bool readAll(const fs::path& path, std::vector<uint8_t>& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    complain(path, "cannot open it");
    return false;
  }
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) {
    complain(path, "read error");
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FILE_OR_FOLDER...\n", argv[0]);
    return 2;
  }
  std::vector<fs::path> inputs;
  for (int i = 1; i < argc; ++i)
    if (!collect(argv[i], inputs)) return 1;
  if (inputs.empty()) {
    std::fprintf(stderr, "plain fuzz driver: no input files under the paths given\n");
    return 1;
  }
  std::vector<uint8_t> bytes;
  for (const fs::path& input : inputs) {
    if (!readAll(input, bytes)) return 1;
    std::fprintf(stderr, "running %s (%zu bytes)\n", input.string().c_str(), bytes.size());
    // An empty input still gets a valid pointer, as under libFuzzer.
    const uint8_t none = 0;
    LLVMFuzzerTestOneInput(bytes.empty() ? &none : bytes.data(), bytes.size());
  }
  std::fprintf(stderr, "plain fuzz driver: %zu inputs ran\n", inputs.size());
  return 0;
}
