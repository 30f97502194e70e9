# SPDX-License-Identifier: MIT
function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "failed (${rc}): ${ARGN}\n${out}\n${err}")
    endif()
    set(output "${out}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${PREFIX} ${WORK_DIR})
run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX})
set(flags "")
if(SANITIZE)
    set(flags "-DCMAKE_CXX_FLAGS=-fsanitize=address,undefined" "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined")
endif()
run(${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK_DIR}/build -G ${GENERATOR} -DCMAKE_PREFIX_PATH=${PREFIX} ${flags})
run(${CMAKE_COMMAND} --build ${WORK_DIR}/build)
set(bin ${WORK_DIR}/build)
set(env ${CMAKE_COMMAND} -E env --unset=ZORVAN_PLOTS_PATH --unset=ZORVAN_DATA_DIR
    XDG_DATA_HOME=${WORK_DIR}/none XDG_DATA_DIRS=${WORK_DIR}/none QT_QPA_PLATFORM=xcb)

# Without a window: the points of tan(x), broken at each of its poles in -5..5.
run(${env} ${bin}/geometry/geometry "tan(x)" -5 5 -5 5)
string(REGEX MATCHALL "\n\n" breaks "${output}")
list(LENGTH breaks count)
if(count LESS 3 OR NOT output MATCHES "^-5 ")
    message(FATAL_ERROR "geometry of tan(x) has ${count} breaks:\n${output}")
endif()
execute_process(COMMAND ${env} ${bin}/geometry/geometry "x+" RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 1 OR NOT err MATCHES "geometry: ")
    message(FATAL_ERROR "geometry of a broken formula (${rc}): ${err}")
endif()

# The editor's host draws the two curves it was given, in two colours, on the view.
run(xvfb-run -a ${env} ${bin}/plot-editor/plot-editor "sin(x)" "x^2/4" --grab ${WORK_DIR}/editor.png)
run(/usr/bin/python3 ${CHECK} ${WORK_DIR}/editor.png 2 0)

# The gallery's host finds the installed gallery and draws a curve in 2D and a surface in 3D.
run(xvfb-run -a ${env} ${bin}/two-views/two-views heart saddle --grab ${WORK_DIR}/views.png)
if(NOT output MATCHES "gallery: [1-9][0-9]* examples, plots: 2")
    message(FATAL_ERROR "two-views did not add its examples: ${output}")
endif()
run(/usr/bin/python3 ${CHECK} ${WORK_DIR}/views.png 1 1)
