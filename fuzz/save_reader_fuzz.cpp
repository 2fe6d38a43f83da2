// Feeds arbitrary bytes to the save file reader. Whatever the text, reading
// must not crash, and whatever it recovers must survive a write and a read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/progress/dataLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const saveData fallback(0, 0, 0, 0, -1, 40);
  saveReadReport report;
  saveData got = parseSaveText(text, fallback, &report);
  const std::string written = saveToText(got);
  saveReadReport again;
  saveData back = parseSaveText(written, fallback, &again);
  if (again.outcome != saveReadReport::Outcome::Ok || saveToText(back) != written) std::abort();
  return 0;
}
