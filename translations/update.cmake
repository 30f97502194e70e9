# SPDX-License-Identifier: MIT
# Refreshes translation catalogues from the sources.
#   cmake -DLUPDATE=... -DTEXTS=texts-for-translation -DSOURCE_DIR=... -DDIRS=engine|gui|...
#         -DCATALOGUES=a.ts|b.ts -DWORK_DIR=... [-DCHECK=ON] -P update.cmake
# With CHECK, the catalogues are refreshed into WORK_DIR and compared with the given ones, which
# are left alone; the script fails when they differ or when the extractor found a text it could
# not place in a context (a tr() outside any class that declares one).
string(REPLACE "|" ";" DIRS "${DIRS}")
string(REPLACE "|" ";" CATALOGUES "${CATALOGUES}")
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
file(GLOB gallery ${SOURCE_DIR}/data/plots/*.plots)
set(texts ${WORK_DIR}/texts-for-translation.cpp)
execute_process(COMMAND ${TEXTS} ${texts} ${gallery} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "texts-for-translation failed (${rc})")
endif()
set(inputs "")
foreach(dir IN LISTS DIRS)
    list(APPEND inputs ${SOURCE_DIR}/${dir})
endforeach()
list(APPEND inputs ${texts})

set(failed "")
foreach(catalogue IN LISTS CATALOGUES)
    get_filename_component(name ${catalogue} NAME)
    set(target ${catalogue})
    if(CHECK)
        set(target ${WORK_DIR}/${name})
        if(EXISTS ${catalogue})
            configure_file(${catalogue} ${target} COPYONLY)
        endif()
    endif()
    execute_process(COMMAND ${LUPDATE} -silent -locations none -no-obsolete -extensions cpp,h
            ${inputs} -ts ${target}
        RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "lupdate failed (${rc}):\n${out}\n${err}")
    endif()
    # A text whose context the extractor cannot tell would not be found at run time.
    string(REGEX MATCHALL "[^\n]*(lacks Q_OBJECT|cannot be called without context)[^\n]*" unplaced "${err}")
    if(unplaced)
        string(REPLACE ";" "\n" unplaced "${unplaced}")
        message(SEND_ERROR "Texts in no known context (call QCoreApplication::translate(\"QCoreApplication\", "
            "...), or tr() of a class that declares it):\n${unplaced}")
    endif()
    if(CHECK)
        file(READ ${target} refreshed)
        set(committed "")
        if(EXISTS ${catalogue})
            file(READ ${catalogue} committed)
        endif()
        if(NOT refreshed STREQUAL committed)
            execute_process(COMMAND diff -u ${catalogue} ${target})
            list(APPEND failed ${name})
        endif()
    endif()
endforeach()
if(failed)
    message(FATAL_ERROR "The catalogues ${failed} do not match the sources: a translatable text was "
        "added, changed or removed. Run `cmake --build <build> --target translations-update`, "
        "translate the new entries and commit the catalogues.")
endif()
