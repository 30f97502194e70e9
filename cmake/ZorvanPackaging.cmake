# Desktop integration, the manual page and the Debian package. Included last, once every target
# exists.
if(NOT ZORVAN_INSTALL)
    return()
endif()

install(FILES ${PROJECT_SOURCE_DIR}/docs/zorvan.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
if(TARGET zorvan-studio)
    install(FILES ${PROJECT_SOURCE_DIR}/data/zorvan-studio.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES ${PROJECT_SOURCE_DIR}/data/icons/zorvan-studio.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endif()

set(CPACK_PACKAGE_NAME zorvan)
set(CPACK_PACKAGE_VENDOR "Zorvan developers")
set(CPACK_PACKAGE_CONTACT "Zorvan developers <zorvan@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Function plotting toolkit for Qt, with a command line tool and a desktop application")
set(CPACK_PACKAGE_DESCRIPTION "Formulas typed as text become plane curves, implicit curves and surfaces, drawn by a 2D and an OpenGL 3D plotter and exported as PNG, SVG, PDF, STL and X3D. Contains the libraries, their headers and CMake package configs, the zorvan command line tool and the Zorvan Studio application.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://zorvan.invalid/")
# The dependencies, Qt's libraries among them, as dpkg-shlibdeps reads them off the binaries.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's own texts (dialog buttons) in the user's language.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qttranslations5-l10n)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${PROJECT_BINARY_DIR}/engine ${PROJECT_BINARY_DIR}/gui
    ${PROJECT_BINARY_DIR}/plot ${PROJECT_BINARY_DIR}/widgets)
include(CPack)
