# SPDX-License-Identifier: MIT
# Run by CPack after it has built the Debian packages. CPack's runtime library packages call
# ldconfig from postinst and postrm scripts; Debian activates the ldconfig trigger instead.
# Each such package is unpacked, its two scripts give way to the trigger, and it is packed again.
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
    get_filename_component(name ${deb} NAME)
    if(NOT name MATCHES "^lib[a-z]+[0-9.]+_.*\\.deb$")
        continue()
    endif()
    set(tree ${deb}.tree)
    file(REMOVE_RECURSE ${tree})
    execute_process(COMMAND dpkg-deb -R ${deb} ${tree} RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "cannot unpack ${deb}")
    endif()
    file(REMOVE ${tree}/DEBIAN/postinst ${tree}/DEBIAN/postrm)
    file(WRITE ${tree}/DEBIAN/triggers "activate-noawait ldconfig\n")
    execute_process(COMMAND dpkg-deb --root-owner-group -Zxz -b ${tree} ${deb}
        RESULT_VARIABLE rc OUTPUT_QUIET)
    file(REMOVE_RECURSE ${tree})
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "cannot pack ${deb} again")
    endif()
endforeach()
