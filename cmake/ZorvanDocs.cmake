# SPDX-License-Identifier: MIT
# The API reference: `cmake --build build --target docs` runs Doxygen over the installed headers
# into build/docs (HTML and the Qt help file zorvan.qch). With ZORVAN_DOCS_WERROR, a public name
# without documentation, or a documentation error, fails the build.
option(ZORVAN_DOCS_WERROR "Treat warnings of the API reference as errors" OFF)
find_package(Doxygen QUIET OPTIONAL_COMPONENTS dot)
if(NOT DOXYGEN_FOUND)
    return()
endif()
get_property(headers GLOBAL PROPERTY ZORVAN_PUBLIC_HEADERS)
list(JOIN headers " \\\n    " ZORVAN_DOCS_INPUT)
string(APPEND ZORVAN_DOCS_INPUT " \\\n    ${PROJECT_SOURCE_DIR}/docs/api/mainpage.md")
set(ZORVAN_DOCS_OUTPUT ${PROJECT_BINARY_DIR}/docs)
if(ZORVAN_DOCS_WERROR)
    set(ZORVAN_DOCS_WARN_AS_ERROR FAIL_ON_WARNINGS)
else()
    set(ZORVAN_DOCS_WARN_AS_ERROR NO)
endif()
if(TARGET Doxygen::dot)
    set(ZORVAN_HAVE_DOT YES)
else()
    set(ZORVAN_HAVE_DOT NO)
endif()
find_program(ZORVAN_QHELPGENERATOR NAMES qhelpgenerator qhelpgenerator-qt5
    HINTS ${_qt5Core_install_prefix}/lib/qt5/bin /usr/lib/qt5/bin)
if(NOT ZORVAN_QHELPGENERATOR)
    set(ZORVAN_QHELPGENERATOR "")
endif()
configure_file(${PROJECT_SOURCE_DIR}/docs/api/Doxyfile.in ${ZORVAN_DOCS_OUTPUT}/Doxyfile @ONLY)
add_custom_target(docs
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ZORVAN_DOCS_OUTPUT}
    COMMAND Doxygen::doxygen ${ZORVAN_DOCS_OUTPUT}/Doxyfile
    COMMAND ${CMAKE_COMMAND} -DLOG=${ZORVAN_DOCS_OUTPUT}/warnings.txt -DSTRICT=${ZORVAN_DOCS_WERROR}
        -P ${PROJECT_SOURCE_DIR}/cmake/ZorvanDocsCheck.cmake
    WORKING_DIRECTORY ${ZORVAN_DOCS_OUTPUT}
    COMMENT "Building the API reference"
    VERBATIM)
# The documentation package carries the reference as a Qt help file once it is built; the HTML
# stays in the build tree (it embeds a JavaScript library of its own).
if(ZORVAN_INSTALL)
    install(FILES ${ZORVAN_DOCS_OUTPUT}/zorvan.qch DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT doc OPTIONAL)
endif()
