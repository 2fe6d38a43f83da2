#pragma once
#include <string>
#include <typeindex>

namespace eng {

// The readable name of a type ("heroRaceSystem", "eng::Camera"), as logs and boot failures show it.
std::string typeName(std::type_index t);

}  // namespace eng
