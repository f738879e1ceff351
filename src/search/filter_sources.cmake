# The list's filter dialog and the SQL text it writes.
target_sources(vorna_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/FiltroSql.cpp ${CMAKE_CURRENT_LIST_DIR}/FiltroSql.h)
