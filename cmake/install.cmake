# What `cmake --install` puts where, and the Debian packages CPack makes of it (`cpack -G
# DEB` in a build directory). Every file belongs to one of three components, each of which
# becomes a package:
#   norvel       the door, rafile, the sample door files and the sample BBS script
#   libkovi-dev  the door kit for door authors: headers, static libraries, the CMake
#                package, kovi.pc, kovi(7), the guide and the example doors
#   kovi-view    the viewer of a door's console socket (norvel-view kept as a link)
# A plain `cmake --install` installs all three.
include(GNUInstallDirs)

# Whatever is installed without naming its component is the kit's: the kit is what grows
# (headers, libraries, .pc files), and a file that lands in no package is worse than one
# in the -dev package, where the package test shows it.
set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME libkovi-dev)

# The kit's libraries, CMake package and .pc files go in Debian's multiarch folder
# (lib/x86_64-linux-gnu) under any prefix, not only /usr where GNUInstallDirs chooses it:
# the package and a --prefix install have one layout, and pkg-config and find_package
# search that folder under every prefix. A libdir given on the command line is kept.
set(KOVI_INSTALL_LIBDIR ${CMAKE_INSTALL_LIBDIR})
if(CMAKE_INSTALL_LIBDIR STREQUAL "lib" AND CMAKE_LIBRARY_ARCHITECTURE)
  set(KOVI_INSTALL_LIBDIR lib/${CMAKE_LIBRARY_ARCHITECTURE})
endif()
# Debian keeps each package's licence as share/doc/PACKAGE/copyright.
set(kovi_doc_root ${CMAKE_INSTALL_DATAROOTDIR}/doc)

# The man pages are installed compressed, as Debian keeps them (gzip -9n: the same bytes
# from every build); man reads them either way. kovi_man_page(PAGE COMPONENT [ALIAS...])
# installs man/PAGE (such as kovi-view.1) and, for each ALIAS, a link to it.
find_program(KOVI_GZIP gzip)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/man)
set(kovi_compressed_pages)
function(kovi_man_page page component)
  string(REGEX REPLACE ".*\\." "" section ${page})
  set(suffix "")
  set(installed ${CMAKE_SOURCE_DIR}/man/${page})
  if(KOVI_GZIP)
    set(suffix .gz)
    set(installed ${CMAKE_BINARY_DIR}/man/${page}.gz)
    add_custom_command(OUTPUT ${installed}
                       COMMAND ${KOVI_GZIP} -9n -c ${CMAKE_SOURCE_DIR}/man/${page} > ${installed}
                       DEPENDS ${CMAKE_SOURCE_DIR}/man/${page} VERBATIM)
    set(kovi_compressed_pages ${kovi_compressed_pages} ${installed} PARENT_SCOPE)
  endif()
  set(files ${installed})
  foreach(alias IN LISTS ARGN)
    file(CREATE_LINK ${page}${suffix} ${CMAKE_BINARY_DIR}/man/${alias}${suffix} SYMBOLIC)
    list(APPEND files ${CMAKE_BINARY_DIR}/man/${alias}${suffix})
  endforeach()
  install(FILES ${files} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section} COMPONENT ${component})
endfunction()

# --- norvel: the door for a sysop -------------------------------------------------------
install(TARGETS norvel rafile RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT norvel)
kovi_man_page(norvel.1 norvel)
kovi_man_page(rafile.1 norvel)
# The sample door files, for a sysop to copy into a door's directory, and the script that
# makes a sample BBS to try the door on.
install(DIRECTORY sample/door/ DESTINATION ${CMAKE_INSTALL_DATADIR}/norvel/door COMPONENT norvel)
install(PROGRAMS sample/make-sample-bbs DESTINATION ${CMAKE_INSTALL_DATADIR}/norvel COMPONENT norvel)
# The wrappers a BBS starts the door through (exec the door, standard error to a log),
# one for each BBS the set-up page names, and that page.
install(DIRECTORY sample/wrappers/ DESTINATION ${CMAKE_INSTALL_DATADIR}/norvel/wrappers COMPONENT norvel
        USE_SOURCE_PERMISSIONS)
install(FILES docs/bbs-setup.md DESTINATION ${kovi_doc_root}/norvel COMPONENT norvel)
install(FILES LICENSE DESTINATION ${kovi_doc_root}/norvel RENAME copyright COMPONENT norvel)
install(FILES README.md DESTINATION ${kovi_doc_root}/norvel COMPONENT norvel)
# What lintian reports of the package that cannot apply to it, each with its reason.
install(FILES packaging/lintian/norvel DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides COMPONENT norvel)

# --- kovi-view: the console viewer, under the kit's name ---------------------------------
# norvel-view, its name when it came with the door, stays as a link to it (made in the
# build tree by tools/CMakeLists.txt), and so does its page.
install(TARGETS kovi-view RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT kovi-view)
install(FILES ${CMAKE_BINARY_DIR}/tools/norvel-view DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT kovi-view)
install(FILES packaging/lintian/kovi-view DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides COMPONENT kovi-view)
kovi_man_page(kovi-view.1 kovi-view norvel-view.1)
install(FILES LICENSE DESTINATION ${kovi_doc_root}/kovi-view RENAME copyright COMPONENT kovi-view)

# --- libkovi-dev: the door kit, for other doors -----------------------------------------
# The libraries, the public headers (include/kovi/*.h) with the kit's own headers they
# forward to, a CMake package (find_package(kovi) gives kovi::kit) and a pkg-config file
# (kovi.pc). A further library or .pc file of the kit (the testing kit) joins this block
# with COMPONENT libkovi-dev, and the package test's list of the package's files.
include(CMakePackageConfigHelpers)
set(kovi_cmake_dir ${KOVI_INSTALL_LIBDIR}/cmake/kovi)
install(TARGETS kovi_kit kovi_platform kovi_platform_sim kovi_testing EXPORT kovi-targets
        ARCHIVE DESTINATION ${KOVI_INSTALL_LIBDIR} COMPONENT libkovi-dev)
# The headers: include/kovi/*.h, and the kit's and platform's own under
# include/kovi/internal/{kit,platform}, their include lines naming each other from
# include/ (cmake/install-headers.cmake).
install(CODE "
  set(KOVI_SOURCE_DIR \"${CMAKE_SOURCE_DIR}\")
  set(KOVI_STAGE_DIR \"${CMAKE_BINARY_DIR}/installed-headers\")
  set(KOVI_INCLUDE_DESTINATION \"${CMAKE_INSTALL_INCLUDEDIR}\")
  include(\"${CMAKE_SOURCE_DIR}/cmake/install-headers.cmake\")" COMPONENT libkovi-dev)
install(EXPORT kovi-targets NAMESPACE kovi:: DESTINATION ${kovi_cmake_dir} COMPONENT libkovi-dev)
# The programs and files of the other two packages that a door's session tests may use.
set(KOVI_DATA_DIR ${CMAKE_INSTALL_DATADIR}/norvel)
configure_package_config_file(cmake/kovi-config.cmake.in ${CMAKE_BINARY_DIR}/kovi-config.cmake
                              INSTALL_DESTINATION ${kovi_cmake_dir}
                              PATH_VARS CMAKE_INSTALL_BINDIR KOVI_DATA_DIR)
write_basic_package_version_file(${CMAKE_BINARY_DIR}/kovi-config-version.cmake
                                 VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/kovi-config.cmake ${CMAKE_BINARY_DIR}/kovi-config-version.cmake
        DESTINATION ${kovi_cmake_dir} COMPONENT libkovi-dev)
# The file finds its prefix from its own place, so that the tree can be installed anywhere.
string(REGEX REPLACE "[^/]+" ".." KOVI_PC_UP "${KOVI_INSTALL_LIBDIR}/pkgconfig")
configure_file(cmake/kovi.pc.in ${CMAKE_BINARY_DIR}/kovi.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/kovi.pc DESTINATION ${KOVI_INSTALL_LIBDIR}/pkgconfig COMPONENT libkovi-dev)
# The testing kit's pkg-config file (kovi-testing.pc): <kovi/testing.h> and its library,
# on top of kovi.pc.
configure_file(cmake/kovi-testing.pc.in ${CMAKE_BINARY_DIR}/kovi-testing.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/kovi-testing.pc DESTINATION ${KOVI_INSTALL_LIBDIR}/pkgconfig
        COMPONENT libkovi-dev)
# The door authors' page, the guide and the example doors, as they are in the tree (each
# example builds against the installed kit by itself).
kovi_man_page(kovi.7 libkovi-dev)
install(FILES LICENSE DESTINATION ${kovi_doc_root}/libkovi-dev RENAME copyright COMPONENT libkovi-dev)
install(FILES docs/door-authors.md DESTINATION ${kovi_doc_root}/libkovi-dev COMPONENT libkovi-dev)
install(DIRECTORY examples/ DESTINATION ${kovi_doc_root}/libkovi-dev/examples COMPONENT libkovi-dev)

# --- each package's changelog ------------------------------------------------------------
# Debian keeps a package's history as share/doc/PACKAGE/changelog.gz (the package is its
# own source, so not changelog.Debian.gz), compressed as the pages are. The three packages
# are made together and share packaging/changelog, whose newest entry is this version.
file(STRINGS ${CMAKE_SOURCE_DIR}/packaging/changelog kovi_changelog_top LIMIT_COUNT 1)
if(NOT kovi_changelog_top MATCHES "^norvel \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog begins \"${kovi_changelog_top}\", not an entry for ${PROJECT_VERSION}")
endif()
if(KOVI_GZIP)
  set(kovi_changelog ${CMAKE_BINARY_DIR}/changelog.gz)
  add_custom_command(OUTPUT ${kovi_changelog}
                     COMMAND ${KOVI_GZIP} -9n -c ${CMAKE_SOURCE_DIR}/packaging/changelog > ${kovi_changelog}
                     DEPENDS ${CMAKE_SOURCE_DIR}/packaging/changelog VERBATIM)
  list(APPEND kovi_compressed_pages ${kovi_changelog})
  foreach(component IN ITEMS norvel kovi-view libkovi-dev)
    install(FILES ${kovi_changelog} DESTINATION ${kovi_doc_root}/${component} COMPONENT ${component})
  endforeach()
else()
  foreach(component IN ITEMS norvel kovi-view libkovi-dev)
    install(FILES packaging/changelog DESTINATION ${kovi_doc_root}/${component} COMPONENT ${component})
  endforeach()
endif()

add_custom_target(kovi_man_pages ALL DEPENDS ${kovi_compressed_pages})

# --- stripped as Debian strips ------------------------------------------------------------
# An install with --strip (and cpack, which strips) leaves the programs and the kit's
# libraries without the .comment and .note sections too, as Debian's packages have them:
# they only name the compiler. Runs after every file above is in place.
function(kovi_strip_notes component)
  set(files)
  foreach(file IN LISTS ARGN)
    list(APPEND files "\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${file}")
  endforeach()
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP AND EXISTS \"${CMAKE_OBJCOPY}\")
      foreach(file ${files})
        execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment --remove-section=.note
                                --enable-deterministic-archives \"\${file}\" COMMAND_ERROR_IS_FATAL ANY)
      endforeach()
    endif()" COMPONENT ${component})
endfunction()
kovi_strip_notes(norvel ${CMAKE_INSTALL_BINDIR}/norvel ${CMAKE_INSTALL_BINDIR}/rafile)
kovi_strip_notes(kovi-view ${CMAKE_INSTALL_BINDIR}/kovi-view)
kovi_strip_notes(libkovi-dev ${KOVI_INSTALL_LIBDIR}/libkovi_kit.a ${KOVI_INSTALL_LIBDIR}/libkovi_platform.a
                 ${KOVI_INSTALL_LIBDIR}/libkovi_platform_sim.a ${KOVI_INSTALL_LIBDIR}/libkovi_testing.a)

# --- the Debian packages ----------------------------------------------------------------
set(CPACK_PACKAGE_NAME norvel)
set(CPACK_PACKAGE_VENDOR "the norvel developers")
# The packages' Maintainer field: a name and an address, as Debian has it. A packager
# building their own packages sets -DKOVI_PACKAGE_MAINTAINER="Name <address>".
set(KOVI_PACKAGE_MAINTAINER "norvel maintainers <maintainers@users.noreply.c-seed-ccdd1350.example>"
    CACHE STRING "Maintainer of the Debian packages, as \"Name <address>\"")
if(NOT KOVI_PACKAGE_MAINTAINER MATCHES "^[^<>]*[^<> ] <[^<>@ ]+@[^<>@ ]+>$")
  message(FATAL_ERROR "KOVI_PACKAGE_MAINTAINER is \"${KOVI_PACKAGE_MAINTAINER}\", not \"Name <address>\"")
endif()
set(CPACK_PACKAGE_CONTACT "${KOVI_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${KOVI_PACKAGE_MAINTAINER}")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL norvel libkovi-dev kovi-view)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION comm)
set(CPACK_DEBIAN_NORVEL_PACKAGE_NAME norvel)
set(CPACK_DEBIAN_LIBKOVI-DEV_PACKAGE_NAME libkovi-dev)
set(CPACK_DEBIAN_LIBKOVI-DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_KOVI-VIEW_PACKAGE_NAME kovi-view)
# The descriptions: the summary line, then the long text wrapped as Debian shows it.
string(CONCAT CPACK_DEBIAN_NORVEL_DESCRIPTION
       "rules door for the Remote Access 2.x BBS\n"
       "norvel shows a caller the system rules of a Remote Access 2.x BBS, asks\n"
       "whether the caller accepts them and wants to be hidden from the user lists,\n"
       "and changes the caller's user record in EXITINFO.BBS. It runs natively on\n"
       "Linux, with the caller on a socket, a pseudo-terminal or a serial line, and\n"
       "the local console in a terminal or on a socket for kovi-view. rafile writes\n"
       "Remote Access files from named fields.")
string(CONCAT CPACK_DEBIAN_LIBKOVI-DEV_DESCRIPTION
       "door kit for Linux BBSes (development files)\n"
       "kovi is a C++ kit for BBS doors that run natively on Linux: the caller's\n"
       "line, the sysop's console and keys, the drop files of Remote Access,\n"
       "DOOR32.SYS, DOOR.SYS and DORINFO1.DEF, and whole-session tests on a\n"
       "simulated machine. This package holds its headers, static libraries, CMake\n"
       "package and pkg-config file, the kovi(7) page, the door authors' guide and\n"
       "the example doors.")
string(CONCAT CPACK_DEBIAN_KOVI-VIEW_DESCRIPTION
       "viewer of the local console of a kovi door\n"
       "kovi-view attaches to the console socket of a door built on the kovi kit\n"
       "(such as norvel), shows the sysop's screen in a terminal and sends the\n"
       "keys typed there as the sysop's. norvel-view is kept as a link to it.")
# A sysop who serves the door's console on a socket needs the viewer to see it, but the
# door runs without it (console in a terminal or none). A door author's session tests
# may use the sample BBS script, rafile and the viewer of the two other packages.
set(CPACK_DEBIAN_NORVEL_PACKAGE_RECOMMENDS kovi-view)
set(CPACK_DEBIAN_LIBKOVI-DEV_PACKAGE_SUGGESTS "norvel, kovi-view")
# norvel 1.0 was one package that held the viewer and the kit too: the two packages that
# now hold those files take them over from it (Replaces) and make dpkg upgrade it to the
# split norvel, which no longer has them, rather than keep both (Breaks).
foreach(component IN ITEMS KOVI-VIEW LIBKOVI-DEV)
  set(CPACK_DEBIAN_${component}_PACKAGE_BREAKS "norvel (<< 1.1)")
  set(CPACK_DEBIAN_${component}_PACKAGE_REPLACES "norvel (<< 1.1)")
endforeach()
# dpkg-shlibdeps (package dpkg-dev) finds the libraries the programs need; without it the
# two they link are named by hand. The kit's package has no programs and needs nothing.
find_program(KOVI_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(KOVI_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_NORVEL_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_KOVI-VIEW_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_NORVEL_PACKAGE_DEPENDS "libc6 (>= 2.34), libstdc++6 (>= 12), libgcc-s1")
  set(CPACK_DEBIAN_KOVI-VIEW_PACKAGE_DEPENDS "libc6 (>= 2.34), libstdc++6 (>= 12), libgcc-s1")
endif()
include(CPack)
