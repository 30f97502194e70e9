# SPDX-License-Identifier: MIT
# Desktop integration, the manual pages and the Debian packages. Included last, once every
# target exists.
if(NOT ZORVAN_INSTALL)
    return()
endif()

# Who answers for the packages: a setting, so that whoever builds packages names themselves.
set(ZORVAN_PACKAGE_MAINTAINER "Zorvan developers <maintainers@zorvan.example.org>"
    CACHE STRING "The maintainer named in the Debian packages (name <address>)")

# One Debian package per install component. The runtime packages of the libraries are named
# after their sonames; the others after their role.
string(REPLACE "." "" soname_suffix "${ZORVAN_SOVERSION}")
set(ZORVAN_COMPONENTS zorvan zorvangui zorvanplot zorvanwidgets dev data tool studio doc)
set(package_zorvan libzorvan${ZORVAN_SOVERSION})
set(package_zorvangui libzorvangui${ZORVAN_SOVERSION})
set(package_zorvanplot libzorvanplot${ZORVAN_SOVERSION})
set(package_zorvanwidgets libzorvanwidgets${ZORVAN_SOVERSION})
set(package_dev libzorvan-dev)
set(package_data zorvan-data)
set(package_tool zorvan)
set(package_studio zorvan-studio)
set(package_doc zorvan-doc)

# Manual pages go out compressed, as Debian's policy asks.
set(manpages zorvan.1)
if(TARGET zorvan-studio)
    list(APPEND manpages zorvan-studio.1)
endif()
set(compressed "")
foreach(page IN LISTS manpages)
    set(out ${PROJECT_BINARY_DIR}/man/${page}.gz)
    add_custom_command(OUTPUT ${out}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
        COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/docs/${page} > ${out}
        DEPENDS ${PROJECT_SOURCE_DIR}/docs/${page} VERBATIM)
    list(APPEND compressed ${out})
endforeach()
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in ${PROJECT_BINARY_DIR}/packaging/changelog @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/copyright ${PROJECT_BINARY_DIR}/packaging/copyright @ONLY)
set(changelog ${PROJECT_BINARY_DIR}/packaging/changelog.gz)
add_custom_command(OUTPUT ${changelog}
    COMMAND gzip -9nc ${PROJECT_BINARY_DIR}/packaging/changelog > ${changelog}
    DEPENDS ${PROJECT_BINARY_DIR}/packaging/changelog VERBATIM)
add_custom_target(packaging-files ALL DEPENDS ${compressed} ${changelog})

install(FILES ${PROJECT_BINARY_DIR}/man/zorvan.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT tool)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/README.md
    ${PROJECT_SOURCE_DIR}/docs/language.md ${PROJECT_SOURCE_DIR}/docs/plotting.md
    ${PROJECT_SOURCE_DIR}/docs/dictionaries.md
    DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT doc)
if(TARGET zorvan-studio)
    install(FILES ${PROJECT_BINARY_DIR}/man/zorvan-studio.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT studio)
    install(FILES ${PROJECT_SOURCE_DIR}/data/zorvan-studio.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT studio)
    install(FILES ${PROJECT_SOURCE_DIR}/data/org.zorvan.studio.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT studio)
    install(FILES ${PROJECT_SOURCE_DIR}/data/zorvan-session.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages COMPONENT studio)
    install(FILES ${PROJECT_SOURCE_DIR}/data/icons/zorvan-studio.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT studio)
    foreach(size 16 22 24 32 48 64 128 256)
        install(FILES ${PROJECT_SOURCE_DIR}/data/icons/${size}/zorvan-studio.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps COMPONENT studio)
    endforeach()
else()
    list(REMOVE_ITEM ZORVAN_COMPONENTS studio)
endif()
# Every package carries the licence and the changelog in its own documentation folder.
foreach(component IN LISTS ZORVAN_COMPONENTS)
    install(FILES ${PROJECT_BINARY_DIR}/packaging/copyright ${changelog}
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package_${component}} COMPONENT ${component})
endforeach()

set(CPACK_PACKAGE_NAME zorvan)
set(CPACK_PACKAGE_VENDOR "The Zorvan developers")
set(CPACK_PACKAGE_CONTACT "${ZORVAN_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# Each Debian package's description starts with a summary of its own; CPack would put the
# project's summary before it unless that is left at CPack's default.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${CMAKE_PROJECT_NAME} built using CMake")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL ${ZORVAN_COMPONENTS})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Binaries are stripped; their debug symbols go into -dbgsym packages beside them.
set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/packaging/debian-triggers.cmake)
# The dependencies, Qt's libraries among them, as dpkg-shlibdeps reads them off the binaries;
# the runtime packages declare their libraries in shlibs files for the packages that use them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${PROJECT_BINARY_DIR}/engine ${PROJECT_BINARY_DIR}/gui
    ${PROJECT_BINARY_DIR}/plot ${PROJECT_BINARY_DIR}/widgets)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)

foreach(component IN LISTS ZORVAN_COMPONENTS)
    string(TOUPPER ${component} upper)
    set(CPACK_DEBIAN_${upper}_PACKAGE_NAME ${package_${component}})
    set(CPACK_DEBIAN_${upper}_FILE_NAME DEB-DEFAULT)
endforeach()
foreach(library zorvan zorvangui zorvanplot zorvanwidgets)
    string(TOUPPER ${library} upper)
    set(CPACK_DEBIAN_${upper}_PACKAGE_SECTION libs)
    set(CPACK_COMPONENT_${upper}_DEPENDS data)
endforeach()
set(CPACK_COMPONENT_ZORVANGUI_DEPENDS zorvan data)
set(CPACK_COMPONENT_ZORVANPLOT_DEPENDS zorvan data)
set(CPACK_COMPONENT_ZORVANWIDGETS_DEPENDS zorvan zorvangui zorvanplot data)
set(CPACK_COMPONENT_DEV_DEPENDS zorvan zorvangui zorvanplot zorvanwidgets)
set(CPACK_COMPONENT_TOOL_DEPENDS zorvan zorvanplot data)
set(CPACK_COMPONENT_STUDIO_DEPENDS zorvan zorvangui zorvanplot zorvanwidgets data)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DOC_PACKAGE_SECTION doc)
set(CPACK_DEBIAN_DATA_PACKAGE_ARCHITECTURE all)
set(CPACK_DEBIAN_DOC_PACKAGE_ARCHITECTURE all)
# Hosts build against Qt's development files, which the CMake packages find.
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS "qtbase5-dev, libqt5opengl5-dev, libqt5svg5-dev")
# Qt's own texts (dialog buttons) in the user's language.
set(CPACK_DEBIAN_STUDIO_PACKAGE_RECOMMENDS qttranslations5-l10n)

set(summary_zorvan "function plotting toolkit for Qt - expression engine")
set(summary_zorvangui "function plotting toolkit for Qt - formula highlighter")
set(summary_zorvanplot "function plotting toolkit for Qt - plots, model and plotters")
set(summary_zorvanwidgets "function plotting toolkit for Qt - interactive views")
set(summary_dev "function plotting toolkit for Qt - development files")
set(summary_data "function plotting toolkit for Qt - translations and gallery")
set(summary_tool "command line tool to evaluate, derive and plot formulas")
set(summary_studio "desktop application to plot functions, curves and surfaces")
set(summary_doc "function plotting toolkit for Qt - documentation")
set(about "Zorvan turns formulas typed as text into plane curves, implicit curves and\nsurfaces, drawn by a 2D and an OpenGL 3D plotter and exported as PNG, SVG,\nPDF, STL and X3D.")
set(role_zorvan "This package holds the expression engine library: parser, simplifier,\nderivative and compiled evaluation.")
set(role_zorvangui "This package holds the formula highlighter and the catalogue of operators.")
set(role_zorvanplot "This package holds the plot types, the plots model and the 2D and 3D\nplotters.")
set(role_zorvanwidgets "This package holds the interactive 2D and 3D views and the formula editor.")
set(role_dev "This package holds the headers and the CMake packages for building\napplications with the libraries.")
set(role_data "This package holds the message catalogues and the gallery of examples.")
set(role_tool "The zorvan command evaluates, simplifies and derives formulas, writes the\ngeometry of plots as JSON and draws plots into picture and mesh files.")
set(role_studio "Zorvan Studio is the desktop application: an editor, a list of plots, 2D and\n3D views, a gallery and exports.")
set(role_doc "This package holds the guides to the formula language, the plot kinds and\nthe dictionaries.")
foreach(component IN LISTS ZORVAN_COMPONENTS)
    string(TOUPPER ${component} upper)
    set(CPACK_DEBIAN_${upper}_DESCRIPTION "${summary_${component}}\n${about}\n\n${role_${component}}")
endforeach()
include(CPack)
