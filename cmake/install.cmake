# The installed program, laid out as a Debian program is (any prefix: cmake --install BUILD
# --prefix DIR), and its Debian package (cpack -G DEB in the build folder).
#   bin/zelmar3, bin/zelmar3-data
#   share/zelmar3/           the tables zelmar3-data copies into a tree (found from bin/)
#   share/man/man1/          a page for each program, made from its --help
#   share/doc/zelmar3/       README, the Delta T notes, copyright (with the data sources'
#                            licences) and changelog
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

install(TARGETS zelmar3 zelmar3-data RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY data/ DESTINATION ${CMAKE_INSTALL_DATADIR}/zelmar3 PATTERN "*.md" EXCLUDE PATTERN ".*" EXCLUDE)

set(ZELMAR_PACKAGE_FILES ${PROJECT_SOURCE_DIR}/cmake/package)
set(ZELMAR_MAINTAINER "zelmar3 developers <zelmar3@example.org>" CACHE STRING
    "The maintainer named in the Debian package and its changelog")
set(ZELMAR_PACKAGE_DATE "Fri, 01 Jan 2027 00:00:00 +0000")

# Manual pages, gzip-compressed as Debian keeps them; remade when a program changes.
find_program(ZELMAR_GZIP gzip REQUIRED)
set(ZELMAR_MAN_DIR ${CMAKE_BINARY_DIR}/man)
set(ZELMAR_MAN_PAGES)
function(zelmar_man_page target summary see_also)
  set(page ${ZELMAR_MAN_DIR}/${target}.1)
  add_custom_command(OUTPUT ${page}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ZELMAR_MAN_DIR}
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${target}> -DNAME=${target}
            "-DSUMMARY=${summary}" -DVERSION=${PROJECT_VERSION}
            "-DSEE_ALSO=${see_also}" -DOUTPUT=${page} -P ${PROJECT_SOURCE_DIR}/cmake/manpage.cmake
    COMMAND ${ZELMAR_GZIP} -9nf ${page}
    DEPENDS ${target} ${PROJECT_SOURCE_DIR}/cmake/manpage.cmake
    COMMENT "Writing the manual page of ${target} from its --help" VERBATIM)
  set(ZELMAR_MAN_PAGES ${ZELMAR_MAN_PAGES} ${page}.gz PARENT_SCOPE)
endfunction()
zelmar_man_page(zelmar3 "occultations of stars by asteroids and planets (Menu 3 of the ZELMAR suite)"
                "zelmar3-data(1)")
zelmar_man_page(zelmar3-data "builds the data tree of zelmar3 from Debian's packages" "zelmar3(1)")
add_custom_target(zelmar3_man_pages ALL DEPENDS ${ZELMAR_MAN_PAGES})
install(FILES ${ZELMAR_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The changelog in Debian's format (a native package's changelog.gz), version and date filled in.
configure_file(${ZELMAR_PACKAGE_FILES}/changelog.in ${CMAKE_BINARY_DIR}/package/changelog @ONLY)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/package/changelog.gz
  COMMAND ${ZELMAR_GZIP} -9nkf ${CMAKE_BINARY_DIR}/package/changelog
  DEPENDS ${CMAKE_BINARY_DIR}/package/changelog
  COMMENT "Compressing the changelog" VERBATIM)
add_custom_target(zelmar3_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/package/changelog.gz)
install(FILES README.md data/README-deltat.md ${ZELMAR_PACKAGE_FILES}/copyright
              ${CMAKE_BINARY_DIR}/package/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The Debian package: zelmar3_VERSION_ARCH.deb, its library dependencies found by
# dpkg-shlibdeps, the binaries stripped. The data packages are recommended: zelmar3-data
# builds the tree from them, but a tree made elsewhere needs none of them. So is Leaflet, which
# only the browser report (zelmar3 report) copies into its pages.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zelmar3)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CONTACT "${ZELMAR_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ZELMAR_MAINTAINER}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Libraries the program loads when it needs them (dlopen), which dpkg-shlibdeps cannot see:
# libical for every calendar (zelmar3 local --ics, the report), SDL2 and libsixel for pictures
# in a window or on a sixel terminal (the PNG files need neither).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libical3")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "kstars-data, stellarium-data, marble-data, libjs-leaflet, libsdl2-2.0-0, libsixel1")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "occultations of stars by asteroids and planets")
file(READ ${ZELMAR_PACKAGE_FILES}/description CPACK_DEBIAN_PACKAGE_DESCRIPTION)
string(STRIP "${CPACK_DEBIAN_PACKAGE_DESCRIPTION}" CPACK_DEBIAN_PACKAGE_DESCRIPTION)
include(CPack)
