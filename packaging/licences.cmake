# AppendLicences(FILE WHAT "NAME|PACKAGE"...): appends to FILE the licence of
# each library linked into the programs, from Debian's copyright file of its
# PACKAGE. WHAT names what carries the licences, for the error when a file is
# missing.
function(AppendLicences file what)
    foreach(part IN LISTS ARGN)
        string(REPLACE "|" ";" part "${part}")
        list(GET part 0 library)
        list(GET part 1 package)
        set(notice /usr/share/doc/${package}/copyright)
        if(NOT EXISTS ${notice})
            message(FATAL_ERROR "${notice} is missing: ${what} must carry ${library}'s licence")
        endif()
        file(READ ${notice} text)
        file(APPEND ${file} "\n\n==== ${library} (Debian package ${package}) ====\n\n${text}")
    endforeach()
endfunction()
