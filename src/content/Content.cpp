#include "content/Content.h"

#include "content/SandboxScene.h"

namespace content {

void registerAll(eng::Engine& e) { registerSandbox(e); }

}  // namespace content
