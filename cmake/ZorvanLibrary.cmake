# SPDX-License-Identifier: MIT
# While the major version is 0, a minor version may change the interface: the soname carries the
# minor version (libZorvan.so.0.1) and a host's find_package accepts the same minor version only.
if(PROJECT_VERSION_MAJOR EQUAL 0)
    set(ZORVAN_SOVERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR})
    set(ZORVAN_PACKAGE_COMPATIBILITY SameMinorVersion)
else()
    set(ZORVAN_SOVERSION ${PROJECT_VERSION_MAJOR})
    set(ZORVAN_PACKAGE_COMPATIBILITY SameMajorVersion)
endif()

# Writes `text` to `file` unless the file holds it already, so that nothing that includes it is
# rebuilt when CMake runs again.
function(zorvan_write_if_changed file text)
    set(old "")
    if(EXISTS ${file})
        file(READ ${file} old)
    endif()
    if(NOT old STREQUAL text)
        file(WRITE ${file} "${text}")
    endif()
endfunction()

# zorvan_library(TARGET ALIAS PUBLIC_HEADERS h1 h2 ... DEPENDENCIES "Qt5 COMPONENTS Core")
# Gives a shared library its version, its include interfaces and, when installing, the rules and
# the package config that let a host call find_package(<TARGET>).
#
# Public headers are reached through one include root, as <TARGET/header.h>, both in the build
# tree (forwarding headers under build/include) and installed (include/TARGET). The library's own
# sources see its source folder; private headers are neither forwarded nor installed. Tests and
# benchmarks that exercise private classes link Zorvan::<ALIAS>Internal, which adds the source
# folders given as INTERNAL_DIRS.
function(zorvan_library target)
    cmake_parse_arguments(L "" "ALIAS" "PUBLIC_HEADERS;DEPENDENCIES;INTERNAL_DIRS" ${ARGN})
    add_library(Zorvan::${L_ALIAS} ALIAS ${target})
    set_target_properties(${target} PROPERTIES
        VERSION ${PROJECT_VERSION}
        SOVERSION ${ZORVAN_SOVERSION}
        EXPORT_NAME ${L_ALIAS}
        # The toolkit's libraries find each other in their own folder, wherever it is installed.
        INSTALL_RPATH "$ORIGIN")
    set(root ${PROJECT_BINARY_DIR}/include)
    foreach(header IN LISTS L_PUBLIC_HEADERS)
        get_filename_component(name ${header} NAME)
        get_filename_component(path ${header} ABSOLUTE)
        set_property(GLOBAL APPEND PROPERTY ZORVAN_PUBLIC_HEADERS ${path})
        set_property(GLOBAL APPEND PROPERTY ZORVAN_PUBLIC_INCLUDES ${target}/${name})
        zorvan_write_if_changed(${root}/${target}/${name} "#include \"${path}\"\n")
    endforeach()
    target_include_directories(${target}
        PUBLIC $<BUILD_INTERFACE:${root}> $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>
        PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${L_INTERNAL_DIRS})
    add_library(${target}Internal INTERFACE)
    target_include_directories(${target}Internal INTERFACE ${CMAKE_CURRENT_SOURCE_DIR} ${L_INTERNAL_DIRS})
    target_link_libraries(${target}Internal INTERFACE ${target})
    add_library(Zorvan::${L_ALIAS}Internal ALIAS ${target}Internal)
    if(NOT ZORVAN_INSTALL)
        return()
    endif()
    # The shared library goes into its runtime package, named after its soname; the link name,
    # the headers and the CMake package into the development package.
    string(TOLOWER ${target} component)
    install(TARGETS ${target} EXPORT ${target}Targets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT ${component} NAMELINK_COMPONENT dev
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT ${component})
    install(FILES ${L_PUBLIC_HEADERS} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/${target} COMPONENT dev)
    set(cmakedir ${CMAKE_INSTALL_LIBDIR}/cmake/${target})
    install(EXPORT ${target}Targets NAMESPACE Zorvan:: DESTINATION ${cmakedir} COMPONENT dev)
    set(ZORVAN_CONFIG_TARGET ${target})
    set(ZORVAN_CONFIG_DEPENDENCIES "")
    foreach(dep IN LISTS L_DEPENDENCIES)
        string(APPEND ZORVAN_CONFIG_DEPENDENCIES "find_dependency(${dep})\n")
    endforeach()
    configure_file(${PROJECT_SOURCE_DIR}/cmake/Config.cmake.in
        ${CMAKE_CURRENT_BINARY_DIR}/${target}Config.cmake @ONLY)
    write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/${target}ConfigVersion.cmake
        COMPATIBILITY ${ZORVAN_PACKAGE_COMPATIBILITY})
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${target}Config.cmake
        ${CMAKE_CURRENT_BINARY_DIR}/${target}ConfigVersion.cmake DESTINATION ${cmakedir} COMPONENT dev)
endfunction()
