/*
 * Reports a failed check as one error line per tag and place, and hands the result back to the
 * caller.
 */
#include "engine/log/Expect.h"

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/TypeName.h"
#include "engine/log/Log.h"

namespace eng {

bool expectHeld(Log& log, std::string_view tag, bool ok, const char* check, const char* file, int line) {
  if (ok) return true;
  std::string_view where = file;
  if (auto slash = where.find_last_of('/'); slash != std::string_view::npos) where.remove_prefix(slash + 1);
  const std::string place = std::string(where) + ":" + std::to_string(line);
  // The tag is part of the key, so two component types failing at the same place each get their
  // line.
  if (log.firstReport(std::string(tag) + "@" + place))
    log.tagged(Log::Level::Error, tag, "expected " + std::string(check) + " (" + place + ")");
  return false;
}

bool expectHeld(const Component& who, bool ok, const char* check, const char* file, int line) {
  if (ok) return true;
  // typeid on the reference gives the object's actual type.
  return expectHeld(who.engine().log(), typeName(typeid(who)), false, check, file, line);
}

}  // namespace eng
