# Installation as a desktop program, and the Debian packages made by cpack: one
# install component per package, "editor" for tessellor (the editor, its
# launcher, desktop files and demo folder) and "cli" for tessellor-cli (the
# converter alone, for build servers without a desktop).

set(packagingBinaryDir ${CMAKE_BINARY_DIR}/packaging)

# Debian ships manual pages and changelogs compressed with gzip -9n (no name,
# no time stamp, so that the packages are reproducible).
function(addGzipped source output)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${output}.plain
    COMMAND gzip -9nf ${output}.plain
    COMMAND ${CMAKE_COMMAND} -E rename ${output}.plain.gz ${output}
    DEPENDS ${source}
    VERBATIM)
endfunction()

set(packagingFiles)
foreach(page tessellor tessellor-launch tessellor-cli)
  addGzipped(${CMAKE_SOURCE_DIR}/docs/man/${page}.1 ${packagingBinaryDir}/${page}.1.gz)
  list(APPEND packagingFiles ${packagingBinaryDir}/${page}.1.gz)
endforeach()
addGzipped(${CMAKE_SOURCE_DIR}/packaging/changelog ${packagingBinaryDir}/changelog.gz)
list(APPEND packagingFiles ${packagingBinaryDir}/changelog.gz)
add_custom_target(packaging_files ALL DEPENDS ${packagingFiles})
add_test(NAME manual_pages
  COMMAND ${CMAKE_SOURCE_DIR}/packaging/check_manual_pages.sh $<TARGET_FILE:tessellor-cli>
    ${CMAKE_SOURCE_DIR}/docs/man)

# Each package carries its own copyright and changelog.
install(FILES packaging/copyright ${packagingBinaryDir}/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tessellor COMPONENT editor)
install(FILES packaging/copyright ${packagingBinaryDir}/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tessellor-cli COMPONENT cli)
install(FILES ${packagingBinaryDir}/tessellor-cli.1.gz
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT cli)

if(TESSELLOR_GUI)
  install(FILES ${packagingBinaryDir}/tessellor.1.gz ${packagingBinaryDir}/tessellor-launch.1.gz
    DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT editor)
  install(FILES packaging/tessellor.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT editor)
  install(FILES packaging/org.example.tessellor.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT editor)
  install(FILES packaging/tessellor-mime.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME tessellor.xml COMPONENT editor)
  install(PROGRAMS packaging/tessellor-launch DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT editor)
  foreach(size 16 24 32 48)
    install(FILES resources/icons/app_${size}.png
      DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
      RENAME tessellor.png COMPONENT editor)
  endforeach()
  add_test(NAME packaging_install
    COMMAND ${CMAKE_SOURCE_DIR}/packaging/check_install.sh ${CMAKE_BINARY_DIR})
endif()
# A starting working folder (tile sheet, chime, sample maps) to copy.
install(DIRECTORY demo/ DESTINATION ${CMAKE_INSTALL_DATADIR}/tessellor/demo COMPONENT editor)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tessellor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL editor cli)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Tessellor developers <tessellor@example.org>")
set(CPACK_DEBIAN_PACKAGE_SOURCE tessellor)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_EDITOR_PACKAGE_NAME tessellor)
set(CPACK_DEBIAN_EDITOR_PACKAGE_SECTION graphics)
# fonts-wine gives the editor its Tahoma face.
set(CPACK_DEBIAN_EDITOR_PACKAGE_RECOMMENDS "fonts-wine, tessellor-cli")
set(CPACK_DEBIAN_EDITOR_DESCRIPTION [[
tile map editor with Z80 assembly export
Tessellor paints the tile maps of an 8-bit game with a pen, a filled
rectangle and a flood fill, picks tiles from a palette or from the map,
and shows the map at x1, x2 or x3 with an optional grid. It saves maps
as .map files, exports them as Z80 assembly source for the game's build
and saves PNG pictures of them.
.
The package holds a starting working folder with a tile sheet and sample
maps, and a launcher that opens a map with the tile sheet of its own
folder.]])

set(CPACK_DEBIAN_CLI_PACKAGE_NAME tessellor-cli)
set(CPACK_DEBIAN_CLI_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_CLI_DESCRIPTION [[
command-line converter for Tessellor tile maps
tessellor-cli exports the .map files of the Tessellor tile map editor as
Z80 assembly source, draws them as PNG pictures, prints what they hold
and makes new empty maps, byte for byte as the editor does, without a
window. It is meant for build scripts and Makefiles and needs no
desktop.]])
include(CPack)
