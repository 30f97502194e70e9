# SPDX-License-Identifier: MIT
function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "failed (${rc}): ${ARGN}")
    endif()
endfunction()

file(REMOVE_RECURSE ${PREFIX} ${WORK_DIR})
run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX})
set(flags "")
if(SANITIZE)
    # A host of a sanitized build must load the sanitizer runtime first.
    set(flags "-DCMAKE_CXX_FLAGS=-fsanitize=address,undefined" "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined")
endif()
run(${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK_DIR} -G ${GENERATOR} -DCMAKE_PREFIX_PATH=${PREFIX} ${flags})
run(${CMAKE_COMMAND} --build ${WORK_DIR})

# A host that asks for the next minor version is refused: 0.x versions differ in their interface.
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK_DIR}-next -G ${GENERATOR}
        -DCMAKE_PREFIX_PATH=${PREFIX} -DZORVAN_WANTED=0.2 ${flags}
    RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
if(rc EQUAL 0 OR NOT err MATCHES "version: 0\\.1")
    message(FATAL_ERROR "find_package(Zorvan 0.2) accepted the installed 0.1 (${rc}):\n${err}")
endif()
file(GLOB sonames ${PREFIX}/lib*/libZorvan.so.0.1 ${PREFIX}/lib/*/libZorvan.so.0.1)
if(NOT sonames)
    message(FATAL_ERROR "the installed engine library has no soname libZorvan.so.0.1")
endif()
run(${CMAKE_COMMAND} -E env LD_LIBRARY_PATH=${PREFIX}/lib:${PREFIX}/lib64 ${WORK_DIR}/consumer)

# The installed gallery is found without any setting: by the tool through the data folder
# beside its binary, and through the standard data locations.
foreach(data_dirs ${WORK_DIR}/none ${PREFIX}/share)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env LD_LIBRARY_PATH=${PREFIX}/lib:${PREFIX}/lib64
            XDG_DATA_HOME=${WORK_DIR}/none XDG_DATA_DIRS=${data_dirs} --unset=ZORVAN_PLOTS_PATH
            ${PREFIX}/bin/zorvan examples heart
        RESULT_VARIABLE rc OUTPUT_VARIABLE formula)
    if(NOT rc EQUAL 0 OR NOT formula MATCHES "^t->vector")
        message(FATAL_ERROR "the installed gallery was not found (${rc}): ${formula}")
    endif()
endforeach()
