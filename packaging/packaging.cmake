# What `cmake --install` puts in a self-contained folder, the tarball of that
# folder (`cpack -G TGZ`, or the package target), and the Debian package
# (`cpack -G DEB`), which installs the same files under /usr. The folder runs
# from wherever it is copied: the programs link our code statically and need
# only the system's Qt 6. The editor writes its settings files beside its own
# executable when its user may write them there, else in ~/.config/tavrel; in
# /usr/bin always in the latter.

# The programs themselves are installed by app/ and cli/.
install(TARGETS tavrel-make-demo RUNTIME DESTINATION bin)

# Only the folder has a top level for these.
install(PROGRAMS ${PROJECT_SOURCE_DIR}/scripts/install-desktop DESTINATION . COMPONENT folder)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/README.txt DESTINATION . COMPONENT folder)

# The copyright file: Tavrel's licence, and those of the libraries whose code
# is built into the programs, from Debian's copyright files of those packages.
set(copyright ${PROJECT_BINARY_DIR}/copyright)
file(WRITE ${copyright} "Tavrel\n\nCopyright (C) the Tavrel developers.\n")
if(EXISTS ${PROJECT_SOURCE_DIR}/LICENSE)
    file(READ ${PROJECT_SOURCE_DIR}/LICENSE text)
    file(APPEND ${copyright} "\n${text}")
endif()
file(APPEND ${copyright} "\nThe programs hold code of the following libraries, under these licences.\n")
include(${CMAKE_CURRENT_LIST_DIR}/licences.cmake)
AppendLicences(${copyright} "the package" "CLI11|libcli11-dev" "nlohmann-json|nlohmann-json3-dev")
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${copyright} DESTINATION share/doc/tavrel)

# The project's page, where the package's homepage and the AppStream
# metadata's screenshot point.
set(TAVREL_APP_ID io.github.tavrel.tavrel)
set(TAVREL_HOMEPAGE https://github.com/tavrel/tavrel)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/tavrel.desktop DESTINATION share/applications)
configure_file(${CMAKE_CURRENT_LIST_DIR}/${TAVREL_APP_ID}.metainfo.xml.in
               ${PROJECT_BINARY_DIR}/${TAVREL_APP_ID}.metainfo.xml @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/${TAVREL_APP_ID}.metainfo.xml DESTINATION share/metainfo)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/tavrel-mime.xml DESTINATION share/mime/packages)
foreach(size 16 32 48 64 128 256)
    install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/${size}x${size}/tavrel.png
            DESTINATION share/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/resources/art/icon_167.svg
        DESTINATION share/icons/hicolor/scalable/apps RENAME tavrel.svg)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/tavrel-cli.bash
        DESTINATION share/bash-completion/completions RENAME tavrel-cli)

# The manual pages, made by help2man from each program's --help and the
# .h2m file beside its source.
find_program(TAVREL_HELP2MAN help2man)
if(NOT TAVREL_HELP2MAN)
    message(FATAL_ERROR "help2man makes the manual pages: install it (scripts/deps.sh does)")
endif()
# Dated with the release, so that a build made later makes the same pages.
execute_process(COMMAND date -u -d "${TAVREL_RELEASE_DATE} 12:00" +%s
                OUTPUT_VARIABLE release_epoch OUTPUT_STRIP_TRAILING_WHITESPACE)
set(man_pages)
foreach(program IN ITEMS "tavrel|app" "tavrel-cli|cli" "tavrel-make-demo|tools")
    string(REPLACE "|" ";" program "${program}")
    list(GET program 1 folder)
    list(GET program 0 program)
    if(NOT TARGET ${program})
        continue()
    endif()
    set(page ${PROJECT_BINARY_DIR}/man/${program}.1.gz)
    set(include ${PROJECT_SOURCE_DIR}/${folder}/${program}.h2m)
    add_custom_command(
        OUTPUT ${page}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
        COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${release_epoch}
                ${CMAKE_COMMAND} -DHELP2MAN=${TAVREL_HELP2MAN} -DPROGRAM=$<TARGET_FILE:${program}>
                -DVERSION=${PROJECT_VERSION} -DINCLUDE=${include} -DOUTPUT=${page}
                -P ${CMAKE_CURRENT_LIST_DIR}/man-page.cmake
        DEPENDS ${program} ${include} ${CMAKE_CURRENT_LIST_DIR}/man-page.cmake
        COMMENT "Writing the manual page of ${program}"
        VERBATIM)
    list(APPEND man_pages ${page})
endforeach()
add_custom_target(man_pages ALL DEPENDS ${man_pages})
install(FILES ${man_pages} DESTINATION share/man/man1)

# The Debian changelog of this version, which the package's documentation
# must hold; dated with the release.
set(TAVREL_MAINTAINER
    "Tavrel maintainers <maintainers@users.noreply.c-seed-6bf8f9e9.example>")
execute_process(COMMAND date -R -u -d "${TAVREL_RELEASE_DATE} 12:00"
                OUTPUT_VARIABLE release_time OUTPUT_STRIP_TRAILING_WHITESPACE)
file(WRITE ${PROJECT_BINARY_DIR}/changelog.Debian
     "tavrel (${PROJECT_VERSION}-1) unstable; urgency=medium\n\n"
     "  * Tavrel ${PROJECT_VERSION}.\n\n -- ${TAVREL_MAINTAINER}  ${release_time}\n")
add_custom_command(
    OUTPUT ${PROJECT_BINARY_DIR}/changelog.Debian.gz
    COMMAND gzip -9 -n -f -k ${PROJECT_BINARY_DIR}/changelog.Debian
    DEPENDS ${PROJECT_BINARY_DIR}/changelog.Debian
    VERBATIM)
add_custom_target(debian_changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/changelog.Debian.gz)
install(FILES ${PROJECT_BINARY_DIR}/changelog.Debian.gz DESTINATION share/doc/tavrel
        COMPONENT debian EXCLUDE_FROM_ALL)

set(CPACK_GENERATOR TGZ)
set(CPACK_PACKAGE_NAME tavrel)
set(CPACK_PACKAGE_VENDOR Tavrel)
set(CPACK_PACKAGE_CONTACT "${TAVREL_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Editor for Shining Force and Shining Force II emulator save states")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Tavrel edits emulator save states and battery saves of the Sega Genesis games\n"
    "Shining Force and Shining Force II: each character's name, class, level,\n"
    "HP and MP, experience, statistics, items and spells, the party's gold and\n"
    "the caravan. Saving rewrites only the bytes an edit touched, in one atomic\n"
    "step, and keeps a copy of the file as it was.\n"
    "\n"
    "tavrel is the editor, and tavrel-cli makes the same edits from a terminal.")
set(CPACK_PACKAGE_FILE_NAME
    tavrel-${PROJECT_VERSION}-${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR})
# Unpacks into one folder named like the tarball.
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
# Debug information stays in the build; the packages carry lean programs.
set(CPACK_STRIP_FILES ON)

# The Debian package: tavrel_<version>-1_<arch>.deb, its dependencies found by
# dpkg-shlibdeps from the programs. The desktop, icon and MIME caches are
# refreshed by the triggers of the packages that own them, so it has no
# maintainer scripts.
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${TAVREL_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/cpack-generators.cmake)
include(CPack)
