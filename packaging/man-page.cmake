# Writes a program's manual page, gzipped, with help2man from the program's
# own --help, so that the page and the help cannot tell different things. A
# program with commands (the "Subcommands:" list of its help) gets a COMMANDS
# section holding each command's --help. INCLUDE is help2man's include file
# for what --help does not say (the name line, files, exit status).
#
#   cmake -DHELP2MAN=... -DPROGRAM=... -DVERSION=... -DINCLUDE=... -DOUTPUT=...
#         -P man-page.cmake

function(Help out)
    execute_process(COMMAND ${PROGRAM} ${ARGN} --help OUTPUT_VARIABLE text
                    RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${PROGRAM} ${ARGN} --help failed: ${status}")
    endif()
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Help text as roff lines shown as they are.
function(Verbatim out text)
    string(REPLACE "\\" "\\e" text "${text}")
    string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" text "${text}")
    set(${out} ".nf\n${text}.fi\n" PARENT_SCOPE)
endfunction()

Help(help)
file(READ ${INCLUDE} include)
get_filename_component(program_name ${PROGRAM} NAME)
if(help MATCHES "\nSubcommands:\n(.*)")
    string(APPEND include "\n[COMMANDS]\n")
    string(REGEX REPLACE "\n\n.*" "" list "${CMAKE_MATCH_1}")
    string(REGEX MATCHALL "(^|\n)  [a-z][a-z0-9-]*" commands "${list}")
    foreach(command IN LISTS commands)
        string(STRIP "${command}" command)
        Help(text ${command})
        Verbatim(text "${text}")
        string(APPEND include ".SS \"${program_name} ${command}\"\n${text}")
    endforeach()
endif()
get_filename_component(folder ${OUTPUT} DIRECTORY)
set(generated_include ${OUTPUT}.h2m)
set(page ${OUTPUT}.page)
file(WRITE ${generated_include} "${include}")
execute_process(COMMAND ${HELP2MAN} --no-info --section=1 --version-string=${VERSION}
                        --include=${generated_include} --output=${page} ${PROGRAM}
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "help2man failed on ${PROGRAM}")
endif()
execute_process(COMMAND gzip -9 -n -c ${page} OUTPUT_FILE ${OUTPUT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip failed on ${page}")
endif()
file(REMOVE ${generated_include} ${page})
