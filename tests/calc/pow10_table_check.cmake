# SPDX-License-Identifier: MIT
# Regenerates the power-of-ten table into the build directory and compares it with the committed
# calc/pow10.inc; with clang-format at hand, also checks that formatting the committed file changes
# nothing, so that neither a regeneration nor a formatter run leaves a diff behind.
# Run with -DPYTHON=... -DCLANG_FORMAT=... (may be empty) -DSOURCE_DIR=... -DOUTPUT=...
set(committed "${SOURCE_DIR}/calc/pow10.inc")

function(require_same generated what)
    execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${generated}" "${committed}"
                    RESULT_VARIABLE differ)
    if(differ)
        execute_process(COMMAND diff -u "${committed}" "${generated}")
        message(FATAL_ERROR "${what} differs from calc/pow10.inc (diff above)")
    endif()
endfunction()

execute_process(COMMAND "${PYTHON}" "${SOURCE_DIR}/calc/pow10_table.py" OUTPUT_FILE "${OUTPUT}"
                RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "calc/pow10_table.py failed")
endif()
require_same("${OUTPUT}" "the generator's output")

if(CLANG_FORMAT)
    execute_process(COMMAND "${CLANG_FORMAT}" --style=file "--assume-filename=${committed}"
                    INPUT_FILE "${committed}" OUTPUT_FILE "${OUTPUT}.formatted"
                    WORKING_DIRECTORY "${SOURCE_DIR}" RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "clang-format failed on calc/pow10.inc")
    endif()
    require_same("${OUTPUT}.formatted" "clang-format's layout")
endif()
