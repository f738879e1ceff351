# The list's filter dialog and the SQL text it writes.
target_sources(vorna_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/FiltroSql.cpp ${CMAKE_CURRENT_LIST_DIR}/FiltroSql.h
  ${CMAKE_CURRENT_LIST_DIR}/TF_FiltroGlobal2.cpp ${CMAKE_CURRENT_LIST_DIR}/TF_FiltroGlobal2.h)
