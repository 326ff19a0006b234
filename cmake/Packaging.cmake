# What `cmake --install` puts where on Linux, and the Debian package and
# tar.gz that cpack makes of it. The version, its date and the home page come
# from CMakeLists.txt.

set(VX_MAINTAINER "The Vorlamix developers <maintainers@users.noreply.c-seed-f1dc4dcf.example>")
set(VX_LINUX ${PROJECT_SOURCE_DIR}/assets/linux)
set(VX_PACKAGING ${PROJECT_BINARY_DIR}/packaging)

# Debian wants dates in RFC 2822 form in the changelog, and help2man takes
# the man page's date from SOURCE_DATE_EPOCH, so both stay the release's.
execute_process(COMMAND date -u -d "${VORLAMIX_RELEASE_DATE}" "+%a, %d %b %Y 00:00:00 +0000"
                OUTPUT_VARIABLE VX_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
execute_process(COMMAND date -u -d "${VORLAMIX_RELEASE_DATE}" "+%s"
                OUTPUT_VARIABLE VX_RELEASE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE)
if(failed)
  message(FATAL_ERROR "date(1) cannot read the release date '${VORLAMIX_RELEASE_DATE}'")
endif()
set(VX_RELEASE_DATE ${VORLAMIX_RELEASE_DATE})

configure_file(${VX_LINUX}/vorlamix.metainfo.xml.in ${VX_PACKAGING}/${VORLAMIX_APP_ID}.metainfo.xml @ONLY)
configure_file(${VX_LINUX}/changelog.in ${VX_PACKAGING}/changelog @ONLY)

# Debian's documents are compressed with gzip -9n (no name, no time stamp).
find_program(GZIP gzip REQUIRED)
add_custom_command(OUTPUT ${VX_PACKAGING}/changelog.gz
                   COMMAND ${GZIP} -9nkf ${VX_PACKAGING}/changelog
                   DEPENDS ${VX_PACKAGING}/changelog VERBATIM)
set(VX_PACKAGE_FILES ${VX_PACKAGING}/changelog.gz)

# The man page is the program's own --help, laid out by help2man.
find_program(HELP2MAN help2man)
if(HELP2MAN)
  add_custom_command(OUTPUT ${VX_PACKAGING}/vorlamix.1.gz
                     COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${VX_RELEASE_EPOCH} ${HELP2MAN} --no-info
                             --section=1 --name=${VORLAMIX_SUMMARY} --output=${VX_PACKAGING}/vorlamix.1
                             $<TARGET_FILE:vorlamix>
                     COMMAND ${GZIP} -9nf ${VX_PACKAGING}/vorlamix.1
                     DEPENDS vorlamix VERBATIM)
  list(APPEND VX_PACKAGE_FILES ${VX_PACKAGING}/vorlamix.1.gz)
  install(FILES ${VX_PACKAGING}/vorlamix.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
else()
  message(STATUS "help2man not found: no man page (scripts/deps --test installs it)")
endif()
add_custom_target(vx_package_files ALL DEPENDS ${VX_PACKAGE_FILES})

install(FILES ${VX_LINUX}/vorlamix.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size 16 24 32 48 64 128 256)
  install(FILES ${VX_LINUX}/icons/vorlamix-${size}.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME vorlamix.png)
endforeach()
install(FILES ${VX_LINUX}/icons/vorlamix.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${VX_PACKAGING}/${VORLAMIX_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${VX_LINUX}/README ${VX_LINUX}/copyright ${VX_PACKAGING}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB TGZ)
set(CPACK_PACKAGE_NAME vorlamix)
set(CPACK_PACKAGE_VENDOR "The Vorlamix developers")
set(CPACK_PACKAGE_CONTACT "${VX_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${VORLAMIX_SUMMARY}")
# Debian shows the description on 80-column terminals: lines stay shorter.
set(CPACK_PACKAGE_DESCRIPTION "Vorlamix finds every game installed in your local Steam libraries, shows
them as a scrolling strip of store header images with looping music,
lists their names, and on Start picks one at random, plays a short zoom
animation and asks the Steam client to launch it.")
set(CPACK_PACKAGE_FILE_NAME vorlamix-${PROJECT_VERSION}-linux-x86_64)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Not "games": Debian keeps that section for games themselves, in /usr/games.
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "steam-installer")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${CMAKE_PROJECT_HOMEPAGE_URL})
set(CPACK_OUTPUT_FILE_PREFIX ${PROJECT_BINARY_DIR}/packages)
include(CPack)
