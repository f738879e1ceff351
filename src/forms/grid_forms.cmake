# The list and record forms on which the registers are built, in two generations sharing
# their common parts.
target_sources(vorna_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Permissions.cpp ${CMAKE_CURRENT_LIST_DIR}/Permissions.h
  ${CMAKE_CURRENT_LIST_DIR}/SavedObjects.cpp ${CMAKE_CURRENT_LIST_DIR}/SavedObjects.h
  ${CMAKE_CURRENT_LIST_DIR}/ListFormBase.cpp ${CMAKE_CURRENT_LIST_DIR}/ListFormBase.h
  ${CMAKE_CURRENT_LIST_DIR}/RecordFormBase.cpp ${CMAKE_CURRENT_LIST_DIR}/RecordFormBase.h
  ${CMAKE_CURRENT_LIST_DIR}/TF_EntryGrid5.cpp ${CMAKE_CURRENT_LIST_DIR}/TF_EntryGrid5.h
  ${CMAKE_CURRENT_LIST_DIR}/TF_DetailGrid5.cpp ${CMAKE_CURRENT_LIST_DIR}/TF_DetailGrid5.h
  ${CMAKE_CURRENT_LIST_DIR}/TF_EntryGrid2.cpp ${CMAKE_CURRENT_LIST_DIR}/TF_EntryGrid2.h
  ${CMAKE_CURRENT_LIST_DIR}/TF_DetailGrid2.cpp ${CMAKE_CURRENT_LIST_DIR}/TF_DetailGrid2.h)
