# Sources are collected by glob so that adding a file needs no edit here;
# CONFIGURE_DEPENDS re-runs the glob on every build.
function(zel_collect_sources out)
  set(files)
  foreach(dir IN LISTS ARGN)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
         ${PROJECT_SOURCE_DIR}/${dir}/*.cpp ${PROJECT_SOURCE_DIR}/${dir}/*.c)
    list(APPEND files ${found})
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

set_property(GLOBAL PROPERTY ZEL_PLATFORM_LIBS "")

# zel_platform_library(NAME [DEPS lib...]): platform/NAME as library zel_NAME.
# A service with no sources yet is an interface library of headers.
function(zel_platform_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  zel_collect_sources(srcs platform/${name})
  if(srcs)
    add_library(zel_${name} STATIC ${srcs})
    target_include_directories(zel_${name} PUBLIC ${PROJECT_SOURCE_DIR})
    if(ARG_DEPS)
      target_link_libraries(zel_${name} PUBLIC ${ARG_DEPS})
    endif()
  else()
    add_library(zel_${name} INTERFACE)
    target_include_directories(zel_${name} INTERFACE ${PROJECT_SOURCE_DIR})
    if(ARG_DEPS)
      target_link_libraries(zel_${name} INTERFACE ${ARG_DEPS})
    endif()
  endif()
  set_property(GLOBAL APPEND PROPERTY ZEL_PLATFORM_LIBS zel_${name})
endfunction()

function(zel_link_all_platform target)
  get_property(libs GLOBAL PROPERTY ZEL_PLATFORM_LIBS)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_link_libraries(${target} INTERFACE ${libs})
  else()
    target_link_libraries(${target} PUBLIC ${libs})
  endif()
endfunction()
