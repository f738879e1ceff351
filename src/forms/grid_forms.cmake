# The list and record forms on which the registers are built.
target_sources(vorna_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Permissions.cpp ${CMAKE_CURRENT_LIST_DIR}/Permissions.h
  ${CMAKE_CURRENT_LIST_DIR}/SavedObjects.cpp ${CMAKE_CURRENT_LIST_DIR}/SavedObjects.h
  ${CMAKE_CURRENT_LIST_DIR}/TF_EntryGrid5.cpp ${CMAKE_CURRENT_LIST_DIR}/TF_EntryGrid5.h
  ${CMAKE_CURRENT_LIST_DIR}/TF_DetailGrid5.cpp ${CMAKE_CURRENT_LIST_DIR}/TF_DetailGrid5.h)
