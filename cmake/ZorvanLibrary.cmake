# zorvan_library(TARGET ALIAS PUBLIC_HEADERS h1 h2 ... DEPENDENCIES "Qt5 COMPONENTS Core")
# Gives a shared library its version, its include interfaces and, when installing, the rules and
# the package config that let a host call find_package(<TARGET>).
function(zorvan_library target)
    cmake_parse_arguments(L "" "ALIAS;HEADER_DIR" "PUBLIC_HEADERS;DEPENDENCIES" ${ARGN})
    add_library(Zorvan::${L_ALIAS} ALIAS ${target})
    set_target_properties(${target} PROPERTIES
        VERSION ${PROJECT_VERSION}
        SOVERSION ${PROJECT_VERSION_MAJOR}
        EXPORT_NAME ${L_ALIAS})
    target_include_directories(${target} PUBLIC
        $<BUILD_INTERFACE:${CMAKE_CURRENT_SOURCE_DIR}>
        $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/${target}>)
    if(NOT ZORVAN_INSTALL)
        return()
    endif()
    install(TARGETS ${target} EXPORT ${target}Targets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    install(FILES ${L_PUBLIC_HEADERS} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/${target})
    set(cmakedir ${CMAKE_INSTALL_LIBDIR}/cmake/${target})
    install(EXPORT ${target}Targets NAMESPACE Zorvan:: DESTINATION ${cmakedir})
    set(ZORVAN_CONFIG_TARGET ${target})
    set(ZORVAN_CONFIG_DEPENDENCIES "")
    foreach(dep IN LISTS L_DEPENDENCIES)
        string(APPEND ZORVAN_CONFIG_DEPENDENCIES "find_dependency(${dep})\n")
    endforeach()
    configure_file(${PROJECT_SOURCE_DIR}/cmake/Config.cmake.in
        ${CMAKE_CURRENT_BINARY_DIR}/${target}Config.cmake @ONLY)
    write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/${target}ConfigVersion.cmake
        COMPATIBILITY SameMajorVersion)
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${target}Config.cmake
        ${CMAKE_CURRENT_BINARY_DIR}/${target}ConfigVersion.cmake DESTINATION ${cmakedir})
endfunction()
