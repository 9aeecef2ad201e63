# nlohmann-json for a cross build; see CLI11Config.cmake.
include(${CMAKE_CURRENT_LIST_DIR}/header_only.cmake)
tavrel_header_only(nlohmann_json::nlohmann_json nlohmann)
