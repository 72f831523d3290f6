# Installation into a Unix-style prefix (bin/, share/applications, share/icons, share/man,
# share/metainfo, share/doc) and the Debian package.
include(GNUInstallDirs)

install(TARGETS tarvelo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The simulator lets anyone try the program without an instrument.
install(TARGETS tarvelo-sim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The watcher of the stations that publish to an MQTT broker.
install(TARGETS tarvelo-watch RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

install(FILES ${CMAKE_SOURCE_DIR}/data/tarvelo.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/data/tarvelo.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo
        RENAME org.example.tarvelo.metainfo.xml)
# The type of Tarvelo data files, so the menu entry opens them and no other CSV file.
install(FILES ${CMAKE_SOURCE_DIR}/data/tarvelo-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME tarvelo.xml)
install(FILES ${CMAKE_SOURCE_DIR}/data/icons/tarvelo.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
file(GLOB tarvelo_icon_pictures ${CMAKE_SOURCE_DIR}/data/icons/tarvelo-*.png)
foreach(picture ${tarvelo_icon_pictures})
  string(REGEX REPLACE ".*tarvelo-([0-9]+)\\.png$" "\\1" size ${picture})
  install(FILES ${picture} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME tarvelo.png)
endforeach()

# The manual pages, written in data/man, with the version filled in and compressed as Debian keeps
# them. A test checks that each lists every option its program's --help shows.
set(tarvelo_man_dir ${CMAKE_BINARY_DIR}/man)
file(MAKE_DIRECTORY ${tarvelo_man_dir})
set(tarvelo_man_pages)
foreach(program tarvelo tarvelo-sim tarvelo-watch)
  set(VERSION ${PROJECT_VERSION})
  configure_file(${CMAKE_SOURCE_DIR}/data/man/${program}.1.in ${tarvelo_man_dir}/${program}.1 @ONLY)
  add_custom_command(
    OUTPUT ${tarvelo_man_dir}/${program}.1.gz
    COMMAND gzip -9n -c ${tarvelo_man_dir}/${program}.1 > ${tarvelo_man_dir}/${program}.1.gz
    DEPENDS ${tarvelo_man_dir}/${program}.1
    COMMENT "Manual page of ${program}")
  list(APPEND tarvelo_man_pages ${tarvelo_man_dir}/${program}.1.gz)
endforeach()

# Debian keeps a package's changelog compressed, without a time stamp in the archive.
set(tarvelo_doc_dir ${CMAKE_BINARY_DIR}/doc)
file(MAKE_DIRECTORY ${tarvelo_doc_dir})
add_custom_command(
  OUTPUT ${tarvelo_doc_dir}/changelog.gz
  COMMAND gzip -9n -c ${CMAKE_SOURCE_DIR}/data/debian/changelog > ${tarvelo_doc_dir}/changelog.gz
  DEPENDS ${CMAKE_SOURCE_DIR}/data/debian/changelog
  COMMENT "Compressed changelog")

# The user's manual as the web pages Help > Manual opens: in the build folder's doc/ (beside the
# program built there) and installed under share/doc/tarvelo, with the pictures beside them.
# Debian's python3 has python3-markdown (scripts/install-deps.sh); a python3 earlier on the PATH,
# of another installation, may not.
find_program(TARVELO_PYTHON NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(NOT TARVELO_PYTHON)
  find_program(TARVELO_PYTHON NAMES python3 REQUIRED)
endif()
execute_process(COMMAND ${TARVELO_PYTHON} -c "import markdown" RESULT_VARIABLE tarvelo_markdown_missing
                OUTPUT_QUIET ERROR_QUIET)
if(tarvelo_markdown_missing)
  message(FATAL_ERROR "${TARVELO_PYTHON} cannot import markdown: install python3-markdown (make deps)")
endif()
file(GLOB tarvelo_manual_pictures CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/docs/images/*.png)
add_custom_command(
  OUTPUT ${tarvelo_doc_dir}/images/copied
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/docs/images ${tarvelo_doc_dir}/images
  COMMAND ${CMAKE_COMMAND} -E touch ${tarvelo_doc_dir}/images/copied
  DEPENDS ${tarvelo_manual_pictures}
  COMMENT "The manual's pictures")
set(tarvelo_manual_pages ${tarvelo_doc_dir}/images/copied)
foreach(language en ja)
  set(page ${tarvelo_doc_dir}/manual.${language}.html)
  add_custom_command(
    OUTPUT ${page}
    COMMAND ${TARVELO_PYTHON} ${CMAKE_SOURCE_DIR}/scripts/make-manual.py
            ${CMAKE_SOURCE_DIR}/docs/manual.${language}.md ${page} ${language}
    DEPENDS ${CMAKE_SOURCE_DIR}/docs/manual.${language}.md ${CMAKE_SOURCE_DIR}/scripts/make-manual.py
    COMMENT "User's manual (${language})")
  list(APPEND tarvelo_manual_pages ${page})
  list(APPEND tarvelo_manual_html ${page})
endforeach()
add_custom_target(tarvelo_package_files ALL DEPENDS ${tarvelo_man_pages} ${tarvelo_doc_dir}/changelog.gz
                                                    ${tarvelo_manual_pages})

install(FILES ${tarvelo_man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# What a consumer of the broker's messages validates them against; docs/mqtt.md describes it.
install(FILES ${CMAKE_SOURCE_DIR}/docs/tarvelo-mqtt.schema.json DESTINATION ${CMAKE_INSTALL_DATADIR}/tarvelo)
install(FILES ${CMAKE_SOURCE_DIR}/data/debian/copyright ${tarvelo_doc_dir}/changelog.gz ${CMAKE_SOURCE_DIR}/README.md
              ${tarvelo_manual_html}
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tarvelo)
install(FILES ${tarvelo_manual_pictures} DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tarvelo/images)
# The description of the messages published to a broker, which the manual points to.
if(EXISTS ${CMAKE_SOURCE_DIR}/docs/mqtt.md)
  install(FILES ${CMAKE_SOURCE_DIR}/docs/mqtt.md DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tarvelo)
endif()

if(WIN32)
  configure_file(${CMAKE_SOURCE_DIR}/data/tarvelo.rc.in ${CMAKE_BINARY_DIR}/generated/tarvelo.rc @ONLY)
  target_sources(tarvelo PRIVATE ${CMAKE_BINARY_DIR}/generated/tarvelo.rc)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tarvelo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Tarvelo developers")
set(CPACK_PACKAGE_CONTACT "Tarvelo developers <tarvelo@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "software for the Digital Tarvelo Model VT62 dust monitor")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Tarvelo developers <tarvelo@example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Files 0644, folders and programs 0755, whatever the umask of the build.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)
set(CPACK_PACKAGE_DESCRIPTION
    "Live measurement of airborne dust from the Digital Tarvelo Model VT62 on a\nserial line, with exposure averages (TWA, STEL) and alarms, CSV data files,\nthe instrument's measurement program and clock, and the readout of its\nstored records. Every text is in English and Japanese. The package also\nholds tarvelo-sim, a simulated instrument to try the program without one.")
# The libraries come from dpkg-shlibdeps; what it cannot see is named here: what is loaded at run
# time (Qt's platform plugins, libmosquitto when a station publishes) and the Japanese face of the
# windows.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libmosquitto1, fonts-ipafont-gothic")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-ipafont-mincho")
include(CPack)
