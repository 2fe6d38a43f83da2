# What the web build needs that the desktop build takes from the system.
#
# glm, nlohmann-json and stb are header-only: the system's copies are used through
# a folder of links to just those, so no other system header can shadow
# emscripten's own C library.
set(MOTOMERGE_WEB_HEADERS ${CMAKE_BINARY_DIR}/web-headers)
file(MAKE_DIRECTORY ${MOTOMERGE_WEB_HEADERS})
foreach(lib glm nlohmann stb)
  if(NOT EXISTS ${MOTOMERGE_WEB_HEADERS}/${lib})
    file(CREATE_LINK /usr/include/${lib} ${MOTOMERGE_WEB_HEADERS}/${lib} SYMBOLIC)
  endif()
endforeach()
add_library(web_glm INTERFACE)
target_include_directories(web_glm SYSTEM INTERFACE ${MOTOMERGE_WEB_HEADERS})
add_library(glm::glm ALIAS web_glm)
add_library(nlohmann_json::nlohmann_json ALIAS web_glm)

# Bullet from its 3.24 release, the version the desktop build links from
# Debian. A machine with a network fetches the release; one without points
# FETCHCONTENT_SOURCE_DIR_BULLET3 at an unaltered copy of it (the web preset
# does, at the shared copy beside the project).
if(FETCHCONTENT_SOURCE_DIR_BULLET3 AND NOT EXISTS ${FETCHCONTENT_SOURCE_DIR_BULLET3}/src/btBulletCollisionCommon.h)
  message(FATAL_ERROR "FETCHCONTENT_SOURCE_DIR_BULLET3 is ${FETCHCONTENT_SOURCE_DIR_BULLET3}, which holds no Bullet "
                      "release sources; point it at a copy of bullet3 3.24, or clear it to fetch the release")
endif()
include(FetchContent)
FetchContent_Declare(bullet3 GIT_REPOSITORY https://github.com/bulletphysics/bullet3.git GIT_TAG 3.24
                     GIT_SHALLOW TRUE SOURCE_SUBDIR no-cmake-build)
FetchContent_MakeAvailable(bullet3)
set(BULLET_SRC ${bullet3_SOURCE_DIR}/src)
file(GLOB_RECURSE BULLET_SOURCES CONFIGURE_DEPENDS ${BULLET_SRC}/LinearMath/*.cpp ${BULLET_SRC}/BulletCollision/*.cpp
     ${BULLET_SRC}/BulletDynamics/*.cpp)
add_library(web_bullet STATIC ${BULLET_SOURCES})
# Not our code: compiled with its own defaults and none of our warnings.
target_compile_options(web_bullet PRIVATE -w)
target_include_directories(web_bullet SYSTEM PUBLIC ${BULLET_SRC})
add_library(PkgConfig::BULLET ALIAS web_bullet)
