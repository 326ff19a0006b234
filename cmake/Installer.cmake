# The Windows installer (assets/windows/installer.nsi), made by NSIS's
# makensis, which Debian packages for Linux: `cmake --build --preset mingw
# --target installer` puts it in build/mingw/packages.
find_program(MAKENSIS makensis)
if(NOT MAKENSIS)
  message(STATUS "makensis not found: no installer target (scripts/deps --test installs NSIS)")
  return()
endif()
set(VX_SETUP ${PROJECT_BINARY_DIR}/packages/vorlamix-${PROJECT_VERSION}-windows-x64-setup.exe)
set(VX_NSI ${PROJECT_SOURCE_DIR}/assets/windows/installer.nsi)
add_custom_command(
  OUTPUT ${VX_SETUP}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/packages
  COMMAND ${MAKENSIS} -V2 -DVERSION=${PROJECT_VERSION}
          -DVERSION4=${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${VX_VERSION_PATCH}.0
          -DEXE=$<TARGET_FILE:vorlamix> -DFRIBIDI=${FRIBIDI_DLL} -DLIBTHAI=${LIBTHAI_DLL}
          -DTHAIDICT=${LIBTHAI_DICTIONARY} -DASSETS=${PROJECT_SOURCE_DIR}/assets
          -DLOCALE=${PROJECT_BINARY_DIR}/locale
          -DHOMEPAGE=${CMAKE_PROJECT_HOMEPAGE_URL} -DOUTFILE=${VX_SETUP} ${VX_NSI}
  DEPENDS vorlamix vx_catalogs ${VX_NSI} ${PROJECT_SOURCE_DIR}/assets/windows/README.txt ${PROJECT_SOURCE_DIR}/assets/windows/vorlamix.ico
          ${PROJECT_SOURCE_DIR}/assets/windows/installer.bmp ${PROJECT_SOURCE_DIR}/assets/licenses/FriBidi-LGPL-2.1.txt
          ${PROJECT_SOURCE_DIR}/assets/licenses/utf8proc-MIT.txt ${PROJECT_SOURCE_DIR}/assets/licenses/libthai-LGPL-2.1.txt
          ${PROJECT_SOURCE_DIR}/assets/licenses/NotoSansThai-OFL.txt
  COMMENT "Making the Windows installer" VERBATIM)
add_custom_target(installer DEPENDS ${VX_SETUP})
