# SPDX-License-Identifier: MIT
# Prints Doxygen's warnings; with STRICT, any warning fails (Doxygen's own FAIL_ON_WARNINGS
# stops at the end of the run, this also covers the warnings written to its log file).
if(EXISTS ${LOG})
    file(READ ${LOG} warnings)
    if(NOT warnings STREQUAL "")
        message("${warnings}")
        if(STRICT)
            message(FATAL_ERROR "the API reference has warnings")
        endif()
    endif()
endif()
