# Read by cpack for each generator. The package installs under /usr, where the
# folder's top-level files have no place, and carries its Debian changelog.
if(CPACK_GENERATOR STREQUAL "DEB")
    set(CPACK_DEB_COMPONENT_INSTALL ON)
    set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
    set(CPACK_COMPONENTS_ALL tavrel debian)
endif()
