# What `cmake --install` puts where, and the Debian package CPack makes of it
# (`cpack -G DEB` in a build directory).
include(GNUInstallDirs)

install(TARGETS norvel norvel-view rafile RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES man/norvel.1 man/norvel-view.1 man/rafile.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The sample door files, for a sysop to copy into a door's directory, and the script that
# makes a sample BBS to try the door on.
install(DIRECTORY sample/door/ DESTINATION ${CMAKE_INSTALL_DATADIR}/norvel/door)
install(PROGRAMS sample/make-sample-bbs DESTINATION ${CMAKE_INSTALL_DATADIR}/norvel)

# The door kit, for other doors: the libraries, the public headers (include/kovi/*.h)
# with the kit's own headers they forward to, a CMake package (find_package(kovi) gives
# kovi::kit) and a pkg-config file (kovi.pc).
include(CMakePackageConfigHelpers)
set(kovi_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/kovi)
install(TARGETS kovi_kit kovi_platform kovi_platform_sim kovi_testing EXPORT kovi-targets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
# The headers: include/kovi/*.h, and the kit's and platform's own under
# include/kovi/internal/{kit,platform}, their include lines naming each other from
# include/ (cmake/install-headers.cmake).
install(CODE "
  set(KOVI_SOURCE_DIR \"${CMAKE_SOURCE_DIR}\")
  set(KOVI_STAGE_DIR \"${CMAKE_BINARY_DIR}/installed-headers\")
  set(KOVI_INCLUDE_DESTINATION \"${CMAKE_INSTALL_INCLUDEDIR}\")
  include(\"${CMAKE_SOURCE_DIR}/cmake/install-headers.cmake\")")
install(EXPORT kovi-targets NAMESPACE kovi:: DESTINATION ${kovi_cmake_dir})
set(KOVI_DATA_DIR ${CMAKE_INSTALL_DATADIR}/norvel)
configure_package_config_file(cmake/kovi-config.cmake.in ${CMAKE_BINARY_DIR}/kovi-config.cmake
                              INSTALL_DESTINATION ${kovi_cmake_dir}
                              PATH_VARS CMAKE_INSTALL_BINDIR KOVI_DATA_DIR)
write_basic_package_version_file(${CMAKE_BINARY_DIR}/kovi-config-version.cmake
                                 VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/kovi-config.cmake ${CMAKE_BINARY_DIR}/kovi-config-version.cmake
        DESTINATION ${kovi_cmake_dir})
# The file finds its prefix from its own place, so that the tree can be installed anywhere.
string(REGEX REPLACE "[^/]+" ".." KOVI_PC_UP "${CMAKE_INSTALL_LIBDIR}/pkgconfig")
configure_file(cmake/kovi.pc.in ${CMAKE_BINARY_DIR}/kovi.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/kovi.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
# The testing kit's pkg-config file (kovi-testing.pc): <kovi/testing.h> and its library,
# on top of kovi.pc.
configure_file(cmake/kovi-testing.pc.in ${CMAKE_BINARY_DIR}/kovi-testing.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/kovi-testing.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# Debian keeps the licence as share/doc/PACKAGE/copyright.
install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright)
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_PACKAGE_NAME norvel)
set(CPACK_PACKAGE_VENDOR "the norvel developers")
set(CPACK_PACKAGE_CONTACT "the norvel developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "rules door for the Remote Access 2.x BBS")
# The long description, wrapped as Debian shows it.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "norvel shows a caller the system rules of a Remote Access 2.x BBS, asks whether\n"
       "the caller accepts them and wants to be hidden from the user lists, and changes\n"
       "the caller's user record in EXITINFO.BBS. It runs natively on Linux, with the\n"
       "caller on a socket, a pseudo-terminal or a serial line, and the local console in\n"
       "a terminal or on a socket for norvel-view. rafile writes Remote Access files from\n"
       "named fields. The package holds the kovi door kit norvel is built on as well: its\n"
       "static libraries, headers, CMake package and pkg-config file, for other doors.")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION comm)
# dpkg-shlibdeps (package dpkg-dev) finds the libraries the programs need; without it the
# two they link are named by hand.
find_program(KOVI_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(KOVI_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6 (>= 2.34), libstdc++6 (>= 12), libgcc-s1")
endif()
include(CPack)
