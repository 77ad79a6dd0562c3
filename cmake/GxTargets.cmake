# Shared settings of every target of the project.

# Narrow literals become Shift-JIS bytes in the binary. Clang cannot change
# the execution charset; its builds (the fuzzers) keep UTF-8 literals.
function(gx_use_shift_jis target)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -fexec-charset=CP932)
  endif()
endfunction()

function(gx_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()

# A library or program of ours: warnings, Shift-JIS literals, includes from
# the top of the tree (the installed libraries name their own folder).
function(gx_setup target)
  gx_warnings(${target})
  gx_use_shift_jis(${target})
  target_include_directories(${target} PUBLIC $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>)
endfunction()

# Sources of a folder (recursively), excluding a tests/ or qt/ subfolder.
function(gx_sources out)
  set(result)
  foreach(dir IN LISTS ARGN)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS "${dir}/*.cpp")
    list(APPEND result ${found})
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()
