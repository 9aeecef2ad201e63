# CLI11 for a cross build: Debian's own package file adds /usr/include, whose
# C library headers would stand in front of the target's.
include(${CMAKE_CURRENT_LIST_DIR}/header_only.cmake)
tavrel_header_only(CLI11::CLI11 CLI)
