# tavrel_header_only(TARGET FOLDER): TARGET gives the headers in
# /usr/include/FOLDER alone, through a folder of the build that holds a link
# to them and nothing else.
function(tavrel_header_only target folder)
    if(TARGET ${target})
        return()
    endif()
    set(include ${CMAKE_BINARY_DIR}/header-only)
    file(MAKE_DIRECTORY ${include})
    file(CREATE_LINK /usr/include/${folder} ${include}/${folder} SYMBOLIC)
    add_library(${target} INTERFACE IMPORTED)
    set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${include})
endfunction()
