/*
 * Lets the base Platform do the file work in the mounted folder, then has the page's script store
 * the result; the network, link and vibration calls go straight to the browser. Start-up goes out
 * through mountDataFolder and comes back through motomerge_data_ready.
 */
#include "web/WebPlatform.h"

#include <emscripten.h>

namespace web {

namespace {
void (*g_ready)() = nullptr;
}  // namespace

// Exported under a plain C name for script to call; KEEPALIVE stops the linker dropping it for
// want of a C++ caller.
extern "C" EMSCRIPTEN_KEEPALIVE void motomerge_data_ready() {
  if (g_ready) g_ready();
}

void mountDataFolder(void (*ready)()) {
  // Kept before the mount begins, because motomerge_data_ready takes no argument and finds the
  // callback here.
  g_ready = ready;
  EM_ASM({ Module.motomergeMount(UTF8ToString($0)); }, WebPlatform::kDataDir);
}

// The base call is this function's argument, so it has finished before the flush starts. The
// result speaks for that call alone; false skips the flush.
bool WebPlatform::flushed(bool changed) {
  if (changed) EM_ASM({ Module.motomergeFlush(); });
  return changed;
}

bool WebPlatform::writeFile(const std::string& path, const std::string& data) {
  return flushed(Platform::writeFile(path, data));
}
bool WebPlatform::writeFileKeepingBackup(const std::string& path, const std::string& data, const std::string& backup) {
  return flushed(Platform::writeFileKeepingBackup(path, data, backup));
}
bool WebPlatform::writeFileKeepingOld(const std::string& path, const std::string& data, const std::string& keepAs) {
  return flushed(Platform::writeFileKeepingOld(path, data, keepAs));
}
bool WebPlatform::moveAside(const std::string& from, const std::string& to) {
  return flushed(Platform::moveAside(from, to));
}
bool WebPlatform::deleteFile(const std::string& path) { return flushed(Platform::deleteFile(path)); }
bool WebPlatform::renameFile(const std::string& from, const std::string& to) {
  return flushed(Platform::renameFile(from, to));
}
bool WebPlatform::appendLines(const std::string& path, const std::string& lines) {
  return flushed(Platform::appendLines(path, lines));
}

// onLine tells of a network connection, not that a given server answers.
bool WebPlatform::networkReachable() const { return EM_ASM_INT({ return navigator.onLine ? 1 : 0; }) != 0; }

void WebPlatform::openUrl(const std::string& url) {
  if (!eng::isWebLink(url)) return;
  EM_ASM({ window.open(UTF8ToString($0), "_blank", "noopener"); }, url.c_str());
}

void WebPlatform::playLightHaptic() {
  EM_ASM({
    if (navigator.vibrate) navigator.vibrate(15);
  });
}

}  // namespace web
