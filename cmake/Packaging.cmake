# Installation into a Unix-style prefix (bin/, share/applications, share/icons) and the Debian package.
include(GNUInstallDirs)

install(TARGETS tarvelo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The simulator lets anyone try the program without an instrument.
install(TARGETS tarvelo-watch RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET tarvelo-sim)
  install(TARGETS tarvelo-sim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

install(FILES ${CMAKE_SOURCE_DIR}/data/tarvelo.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/data/icons/tarvelo.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
file(GLOB tarvelo_icon_pictures ${CMAKE_SOURCE_DIR}/data/icons/tarvelo-*.png)
foreach(picture ${tarvelo_icon_pictures})
  string(REGEX REPLACE ".*tarvelo-([0-9]+)\\.png$" "\\1" size ${picture})
  install(FILES ${picture} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME tarvelo.png)
endforeach()

if(WIN32)
  configure_file(${CMAKE_SOURCE_DIR}/data/tarvelo.rc.in ${CMAKE_BINARY_DIR}/generated/tarvelo.rc @ONLY)
  target_sources(tarvelo PRIVATE ${CMAKE_BINARY_DIR}/generated/tarvelo.rc)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tarvelo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Tarvelo team")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Tarvelo team")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_PACKAGE_DESCRIPTION
    "Live measurement of airborne dust from the instrument on a serial line, with\nexposure averages (TWA, STEL) and alarms, data files, the instrument's\nmeasurement program and clock, and the readout of its stored records.")
# The libraries come from dpkg-shlibdeps; what it cannot see is named here: Qt's platform plugins,
# loaded at run time, and the Japanese face of the windows.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-ipafont-gothic")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-ipafont-mincho")
include(CPack)
