# Installs the kit's headers for doors (run by `cmake --install`, from install.cmake):
# the public headers as include/kovi/*.h, the kit's and the platform's own headers under
# include/kovi/internal/kit and include/kovi/internal/platform. In the source tree those
# name each other from its root ("kit/...", "platform/..."); the installed copies name
# them as "kovi/internal/kit/..." and "kovi/internal/platform/...", so that a door's
# include path is <prefix>/include alone and the door's own kit/ or platform/ folders
# never stand in for the kit's.
#
# Set by the caller: KOVI_SOURCE_DIR (the source tree), KOVI_STAGE_DIR (a folder of the
# build tree for the rewritten copies) and KOVI_INCLUDE_DESTINATION (include, or an
# absolute path).

# Rewrites the kit's own include lines of every header under `from` (all of its folders
# but those matching `skip`) into the same place under `to`.
function(kovi_stage_headers from to skip)
  file(GLOB_RECURSE headers RELATIVE ${from} ${from}/*.h)
  foreach(header IN LISTS headers)
    if(skip AND header MATCHES "${skip}")
      continue()
    endif()
    file(READ ${from}/${header} text)
    string(REGEX REPLACE "(#[ \t]*include[ \t]*\")(kit|platform)/" "\\1kovi/internal/\\2/" text "${text}")
    # Unchanged copies keep their time, so that a second install finds them up to date.
    set(staged ${to}/${header})
    set(old "")
    if(EXISTS ${staged})
      file(READ ${staged} old)
    endif()
    if(NOT old STREQUAL text)
      file(WRITE ${staged} "${text}")
    endif()
    list(APPEND staged_headers ${staged})
  endforeach()
  set(staged_headers ${staged_headers} PARENT_SCOPE)
endfunction()

set(stage ${KOVI_STAGE_DIR})
set(staged_headers)
kovi_stage_headers(${KOVI_SOURCE_DIR}/kit/include ${stage} "")
kovi_stage_headers(${KOVI_SOURCE_DIR}/kit ${stage}/kovi/internal/kit "^include/")
kovi_stage_headers(${KOVI_SOURCE_DIR}/platform ${stage}/kovi/internal/platform "")
# A header gone from the source tree goes from the copies too.
file(GLOB_RECURSE old_headers ${stage}/*.h)
list(REMOVE_ITEM old_headers ${staged_headers})
if(old_headers)
  file(REMOVE ${old_headers})
endif()

if(IS_ABSOLUTE ${KOVI_INCLUDE_DESTINATION})
  set(destination ${KOVI_INCLUDE_DESTINATION})
else()
  set(destination ${CMAKE_INSTALL_PREFIX}/${KOVI_INCLUDE_DESTINATION})
endif()
# file(INSTALL) honours DESTDIR and lists the files in the install manifest.
file(INSTALL ${stage}/kovi DESTINATION ${destination} FILES_MATCHING PATTERN "*.h")
