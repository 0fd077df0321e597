# Installing Sondrel and packaging it as a Debian package.
#
#   cmake --install <build> --prefix <prefix>     bin/sondrel, lib/sondrel/modules/sondrel_gst.so,
#                                                 share/sondrel/{Recordings,Panel Graphics},
#                                                 the launcher entry, AppStream metadata and icons
#   (cd <build> && cpack -G DEB)                  sondrel_<version>_<arch>.deb, the program, and
#                                                 sondrel-data_<version>_all.deb, the course and
#                                                 posters it depends on, the same on every machine
#
# The program looks for its data beside itself first (a build tree or a portable copy), then in
# the installed data directory relative to its own: the relative path is compiled in from here.
include(GNUInstallDirs)

set(SONDREL_INSTALL_DATADIR "${CMAKE_INSTALL_DATADIR}/sondrel")
file(RELATIVE_PATH SONDREL_DATA_FROM_BIN "/root/${CMAKE_INSTALL_BINDIR}" "/root/${SONDREL_INSTALL_DATADIR}")
target_compile_definitions(sondrel_core PRIVATE "SONDREL_DATA_FROM_BIN=\"${SONDREL_DATA_FROM_BIN}\"")

set(SONDREL_DESKTOP_DIR "${PROJECT_SOURCE_DIR}/data/desktop")
# The AppStream component id; the launcher entry keeps the program's own name.
set(SONDREL_APPSTREAM_ID "example.tarnvale.sondrel")

# Two parts, one Debian package each: the program and what belongs to it on the desktop, and
# the course with the posters, which are the same for every processor.
install(TARGETS sondrel RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}" COMPONENT program)
# The audio engine, loaded by the program at Agree from this folder, relative to its own.
# (A folder of its own below the library folder: not one the dynamic linker is told of.)
set(SONDREL_INSTALL_MODULEDIR "${CMAKE_INSTALL_LIBDIR}/sondrel/modules")
install(TARGETS sondrel_gst LIBRARY DESTINATION "${SONDREL_INSTALL_MODULEDIR}" COMPONENT program)
file(RELATIVE_PATH SONDREL_MODULES_FROM_BIN "/root/${CMAKE_INSTALL_BINDIR}" "/root/${SONDREL_INSTALL_MODULEDIR}")
target_compile_definitions(sondrel_playback_core PRIVATE "SONDREL_MODULES_FROM_BIN=\"${SONDREL_MODULES_FROM_BIN}\"")
# As Debian builds its own programs: relocations resolved and made read-only at start.
target_link_options(sondrel PRIVATE "LINKER:-z,relro,-z,now")
if(SONDREL_MAKE_CONTENT)
  install(DIRECTORY "${SONDREL_BIN_DIR}/Recordings" "${SONDREL_BIN_DIR}/Panel Graphics"
    DESTINATION "${SONDREL_INSTALL_DATADIR}" COMPONENT data)
endif()
install(FILES "${SONDREL_DESKTOP_DIR}/sondrel.desktop" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications"
  COMPONENT program)
install(DIRECTORY "${SONDREL_DESKTOP_DIR}/icons/hicolor" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons" COMPONENT program)
# The files that name the maker's site and mailbox take them from the configure-time settings.
set(desktop_build "${CMAKE_BINARY_DIR}/desktop")
configure_file("${SONDREL_DESKTOP_DIR}/${SONDREL_APPSTREAM_ID}.metainfo.xml.in"
  "${desktop_build}/${SONDREL_APPSTREAM_ID}.metainfo.xml" @ONLY)
configure_file("${SONDREL_DESKTOP_DIR}/copyright.in" "${desktop_build}/copyright" @ONLY)
configure_file("${SONDREL_DESKTOP_DIR}/changelog.in" "${desktop_build}/changelog" @ONLY)
install(FILES "${desktop_build}/${SONDREL_APPSTREAM_ID}.metainfo.xml" DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo"
  COMPONENT program)

# Debian wants the manual page and the changelog compressed without time stamps.
set(doc_files)
foreach(source IN ITEMS "${SONDREL_DESKTOP_DIR}/sondrel.1" "${desktop_build}/changelog")
  get_filename_component(name "${source}" NAME)
  add_custom_command(OUTPUT "${desktop_build}/${name}.gz"
    COMMAND gzip -n -9 -c "${source}" > "${desktop_build}/${name}.gz"
    DEPENDS "${source}"
    COMMENT "Compressing ${name}")
  list(APPEND doc_files "${desktop_build}/${name}.gz")
endforeach()
add_custom_target(sondrel_docs ALL DEPENDS ${doc_files})
install(FILES "${desktop_build}/sondrel.1.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1" COMPONENT program)
# Every Debian package carries its copyright and changelog in a folder of its own name.
set(SONDREL_COMPONENTS program)
set(SONDREL_PACKAGE_NAMES sondrel)
if(SONDREL_MAKE_CONTENT)
  list(APPEND SONDREL_COMPONENTS data)
  list(APPEND SONDREL_PACKAGE_NAMES sondrel-data)
endif()
foreach(component package IN ZIP_LISTS SONDREL_COMPONENTS SONDREL_PACKAGE_NAMES)
  install(FILES "${desktop_build}/copyright" "${desktop_build}/changelog.gz"
    DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/${package}" COMPONENT ${component})
endforeach()

# ---- the Debian packages ----
set(CPACK_GENERATOR "DEB")
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL ${SONDREL_COMPONENTS})
set(CPACK_PACKAGE_NAME "sondrel")
set(CPACK_PACKAGE_VENDOR "Tarnvale")
set(CPACK_PACKAGE_CONTACT "Tarnvale <${SONDREL_ADMIN_MAILBOX}>")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "education")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "http://${SONDREL_SITE_HOST}/")
# Each description's first line is its package's summary.
set(course_text
  "Sondrel plays a course of spoken lessons on the cockpit systems of a\n"
  "twin-engine airliner, arranged by cockpit area, and shows large posters\n"
  "of the cockpit panels with zoom and pan.")
string(JOIN "" CPACK_DEBIAN_PROGRAM_DESCRIPTION
  "spoken course on the cockpit systems of an airliner\n" ${course_text}
  "\nA demo course and three panel posters come with it, in sondrel-data.")
string(JOIN "" CPACK_DEBIAN_DATA_DESCRIPTION
  "course and panel posters for Sondrel\n" ${course_text}
  "\nThis package holds the recordings of its demo course and its three panel\nposters.")

set(CPACK_DEBIAN_PROGRAM_PACKAGE_NAME "sondrel")
set(CPACK_DEBIAN_PROGRAM_PACKAGE_SHLIBDEPS ON)
# Plays MP3 through GStreamer: the library is found by the engine module's links, the parser and decoder
# (plug-ins good) and the conversion and tempo elements (base, good) are loaded at run time.
# The painted layout asks fontconfig for Tahoma and Segoe UI, and stands in DejaVu Sans for
# them, Liberation Sans first where the text is tight (artformat/mainlayout.h).
# libcurl is loaded by the first download, so its link does not show it; the program asks it
# for options of 7.85 (the protocols it may use, by name). The JPEG libraries are loaded when the
# first poster opens, by the names their headers belong to.
set(program_depends
  "gstreamer1.0-plugins-good, gstreamer1.0-plugins-base, fonts-dejavu-core, fonts-liberation2, libcurl4 (>= 7.85)")
string(APPEND program_depends ", libjpeg62-turbo, libturbojpeg0")
if(SONDREL_MAKE_CONTENT)
  string(APPEND program_depends ", sondrel-data (= ${PROJECT_VERSION})")
endif()
set(CPACK_DEBIAN_PROGRAM_PACKAGE_DEPENDS "${program_depends}")
# The links open through xdg-open, and without a sound server the lessons play through ALSA's
# GStreamer output: without either the program still runs, quietly doing less.
set(CPACK_DEBIAN_PROGRAM_PACKAGE_RECOMMENDS "xdg-utils, gstreamer1.0-alsa")

set(CPACK_DEBIAN_DATA_PACKAGE_NAME "sondrel-data")
set(CPACK_DEBIAN_DATA_PACKAGE_ARCHITECTURE "all")
set(CPACK_DEBIAN_DATA_PACKAGE_SHLIBDEPS OFF)
include(CPack)
