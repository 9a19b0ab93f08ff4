# Debian's hardening flags for the release build, as a Debian package of the door is built:
# the compiler and linker flags dpkg-buildflags gives with every hardening feature on
# (stack protector, _FORTIFY_SOURCE, format checks, read-only relocations bound at start).
# Position-independent programs are Debian's compiler's default, which dpkg-buildflags
# leaves as it is, and so is this file. Included before any target is made, so that every
# library and program gets the flags.
#
# KOVI_HARDENING is AUTO by default: on for a Release build without the sanitizers where
# dpkg-buildflags (package dpkg-dev) exists, looked for again at each configure, so that
# installing dpkg-dev later is enough. ON asks for the flags in any build, OFF leaves them
# out.
# Without dpkg-buildflags nothing is added: the flags are Debian's to choose, not guessed
# here. DEB_BUILD_MAINT_OPTIONS in the environment adds to (or overrides) hardening=+all,
# as it does for dpkg-buildflags itself.
find_program(KOVI_DPKG_BUILDFLAGS dpkg-buildflags)
set(KOVI_HARDENING AUTO CACHE STRING "Debian's hardening flags from dpkg-buildflags: AUTO, ON or OFF")
set_property(CACHE KOVI_HARDENING PROPERTY STRINGS AUTO ON OFF)
set(kovi_hardening ${KOVI_HARDENING})
if(KOVI_HARDENING STREQUAL "AUTO")
  set(kovi_hardening OFF)
  if(KOVI_DPKG_BUILDFLAGS AND CMAKE_BUILD_TYPE STREQUAL "Release" AND NOT KOVI_SANITIZE)
    set(kovi_hardening ON)
  endif()
endif()

# The flags are what dpkg-buildflags prints, less those that are the build type's own
# choice or would tie the build to the directory it was configured from: the debugging
# (-g) and optimisation (-O) levels, and the file-prefix map of the current directory
# (the debug information keeps whole paths, see CMakeLists.txt).
function(kovi_buildflags kind out)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env
                          "DEB_BUILD_MAINT_OPTIONS=hardening=+all $ENV{DEB_BUILD_MAINT_OPTIONS}"
                          ${KOVI_DPKG_BUILDFLAGS} --get ${kind}
                  OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "dpkg-buildflags --get ${kind} failed; configure with -DKOVI_HARDENING=OFF to build without it")
  endif()
  separate_arguments(flags UNIX_COMMAND "${flags}")
  list(FILTER flags EXCLUDE REGEX "^(-g[0-9a-z]*|-O[0-9a-z]*|-ffile-prefix-map=.*|-fdebug-prefix-map=.*)$")
  set(${out} ${flags} PARENT_SCOPE)
endfunction()

if(kovi_hardening)
  if(NOT KOVI_DPKG_BUILDFLAGS)
    message(FATAL_ERROR "KOVI_HARDENING needs dpkg-buildflags (Debian package dpkg-dev)")
  endif()
  kovi_buildflags(CPPFLAGS kovi_cppflags)
  kovi_buildflags(CXXFLAGS kovi_cxxflags)
  kovi_buildflags(LDFLAGS kovi_ldflags)
  add_compile_options(${kovi_cppflags} ${kovi_cxxflags})
  add_link_options(${kovi_ldflags})
  string(JOIN " " kovi_shown ${kovi_cppflags} ${kovi_cxxflags} ${kovi_ldflags})
  message(STATUS "Hardening flags from dpkg-buildflags: ${kovi_shown}")
endif()
