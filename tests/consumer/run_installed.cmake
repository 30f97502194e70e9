# SPDX-License-Identifier: MIT
# Installs into a scratch prefix and runs the installed programs there, with no data location
# and no gallery path set: what they find, they find beside their own binaries.
function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "failed (${rc}): ${ARGN}\n${out}\n${err}")
    endif()
    set(output "${out}" PARENT_SCOPE)
    set(errors "${err}" PARENT_SCOPE)
endfunction()

# The installation is moved to another folder after it is made: nothing in it may depend on
# where it was installed, nor on the build tree.
set(installed ${PREFIX}-at-first)
file(REMOVE_RECURSE ${installed} ${PREFIX} ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR}/none)
run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${installed})
file(RENAME ${installed} ${PREFIX})
# No build path is compiled into an installed program or library, as UTF-8 or as UTF-16 text.
# (AddressSanitizer records the source of every global it guards, generated sources among them.)
if(NOT SANITIZE)
    run(/usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/no_build_paths.py ${BUILD_DIR} ${PREFIX})
endif()
foreach(file share/applications/zorvan-studio.desktop share/icons/hicolor/scalable/apps/zorvan-studio.svg
        share/man/man1/zorvan.1.gz share/man/man1/zorvan-studio.1.gz share/zorvan/translations/zorvan_de.qm bin/zorvan-studio
        share/metainfo/org.zorvan.studio.metainfo.xml share/mime/packages/zorvan-session.xml share/icons/hicolor/48x48/apps/zorvan-studio.png)
    if(NOT EXISTS ${PREFIX}/${file})
        message(FATAL_ERROR "the installation lacks ${file}")
    endif()
endforeach()

# One example more than the source tree's gallery: counted, it shows which gallery was read.
file(WRITE ${PREFIX}/share/zorvan/dorereriz/plots/zz-installed.plots "// Installed only //\ninstalled_only := x->x/2\n")
set(env ${CMAKE_COMMAND} -E env --unset=ZORVAN_PLOTS_PATH --unset=LANGUAGE --unset=LC_ALL --unset=LC_MESSAGES
    LANG=C.UTF-8 XDG_DATA_HOME=${WORK_DIR}/none XDG_DATA_DIRS=${WORK_DIR}/none XDG_CONFIG_HOME=${WORK_DIR}/none
    HOME=${WORK_DIR})
run(${env} ${PREFIX}/bin/zorvan examples)
string(REGEX MATCHALL "\n" lines "${output}")
list(LENGTH lines examples)
if(NOT output MATCHES "installed_only")
    message(FATAL_ERROR "the installed tool did not read the installed gallery:\n${output}")
endif()

run(xvfb-run -a ${env} QT_QPA_PLATFORM=xcb ${PREFIX}/bin/zorvan-studio --timing --screenshot ${WORK_DIR}/studio.png)
if(NOT output MATCHES "gallery: ${examples} examples")
    message(FATAL_ERROR "the installed studio did not show the installed gallery of ${examples} examples:\n${output}")
endif()
file(SIZE ${WORK_DIR}/studio.png size)
if(size LESS 1000)
    message(FATAL_ERROR "the studio's screenshot is ${size} bytes")
endif()

# The catalogue beside the prefix comes first: one of our own making shows that it is read.
file(WRITE ${WORK_DIR}/marker.ts [=[<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>QCoreApplication</name>
    <message>
        <source>Unexpected end of the formula</source>
        <translation>installed catalogue</translation>
    </message>
</context>
</TS>
]=])
run(${LRELEASE} -silent ${WORK_DIR}/marker.ts -qm ${PREFIX}/share/zorvan/translations/zorvan_de.qm)
execute_process(COMMAND ${env} LANG=de_DE.UTF-8 ${PREFIX}/bin/zorvan eval 1+ ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 1 OR NOT err MATCHES "^installed catalogue")
    message(FATAL_ERROR "the installed tool did not read the installed catalogue (${rc}): ${err}")
endif()
