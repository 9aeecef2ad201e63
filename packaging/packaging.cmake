# What `cmake --install` puts in a self-contained folder, and the tarball of
# that folder (`cpack -G TGZ`, or the package target). The folder runs from
# wherever it is copied: the programs link our code statically and need only
# the system's Qt 6. The editor writes its settings files beside its own
# executable when its user may write them there, else in ~/.config/tavrel.

# The programs themselves are installed by app/ and cli/.
install(TARGETS tavrel-make-demo RUNTIME DESTINATION bin)

install(PROGRAMS ${PROJECT_SOURCE_DIR}/scripts/install-desktop DESTINATION .)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/README.txt DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION share/doc/tavrel)

install(FILES ${CMAKE_CURRENT_LIST_DIR}/tavrel.desktop DESTINATION share/applications)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/tavrel-mime.xml DESTINATION share/mime/packages)
foreach(size 16 32 48 64 128 256)
    install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/${size}x${size}/tavrel.png
            DESTINATION share/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/resources/art/icon_167.svg
        DESTINATION share/icons/hicolor/scalable/apps RENAME tavrel.svg)

set(CPACK_GENERATOR TGZ)
set(CPACK_PACKAGE_NAME tavrel)
set(CPACK_PACKAGE_VENDOR Tavrel)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Editor for Shining Force and Shining Force II emulator save states")
set(CPACK_PACKAGE_FILE_NAME
    tavrel-${PROJECT_VERSION}-${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR})
# Unpacks into one folder named like the tarball.
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
# Debug information stays in the build; the tarball carries lean programs.
set(CPACK_STRIP_FILES ON)
include(CPack)
