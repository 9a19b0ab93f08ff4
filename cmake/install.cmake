# What `cmake --install` puts where, and the Debian package CPack makes of it
# (`cpack -G DEB` in a build directory).
include(GNUInstallDirs)

install(TARGETS norvel norvel-view rafile RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES man/norvel.1 man/norvel-view.1 man/rafile.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The sample door files, for a sysop to copy into a door's directory, and the script that
# makes a sample BBS to try the door on.
install(DIRECTORY sample/door/ DESTINATION ${CMAKE_INSTALL_DATADIR}/norvel/door)
install(PROGRAMS sample/make-sample-bbs DESTINATION ${CMAKE_INSTALL_DATADIR}/norvel)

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
       "named fields.")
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
