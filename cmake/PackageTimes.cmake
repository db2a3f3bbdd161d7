# Read by cpack as it packs (CPACK_PROJECT_CONFIG_FILE). Every entry of the archive gets the time
# SOURCE_DATE_EPOCH names, and the DOS times are worked out in UTC, so the archive does not depend
# on when or where it was packed. Unless the caller set it, the time is that of the commit packed.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  execute_process(COMMAND git log -1 --format=%ct
    WORKING_DIRECTORY ${CPACK_VELMORIA_SOURCE_DIR}
    OUTPUT_VARIABLE commit_time OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE failed ERROR_QUIET)
  if(failed OR NOT commit_time MATCHES "^[0-9]+$")
    # Not a git checkout: a fixed time, 2026-01-01 00:00 UTC.
    set(commit_time 1767225600)
  endif()
  set(ENV{SOURCE_DATE_EPOCH} ${commit_time})
endif()
set(ENV{TZ} UTC0)
