# The filter dialogs and the SQL text they write: the list's (TF_FiltroGlobal2) and the older
# list's (TF_FiltroGlobal), with what both share (the parameter snapshot, the proof).
target_sources(vorna_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/FiltroSql.cpp ${CMAKE_CURRENT_LIST_DIR}/FiltroSql.h
  ${CMAKE_CURRENT_LIST_DIR}/FiltroParametros.cpp ${CMAKE_CURRENT_LIST_DIR}/FiltroParametros.h
  ${CMAKE_CURRENT_LIST_DIR}/FiltroProva.cpp ${CMAKE_CURRENT_LIST_DIR}/FiltroProva.h
  ${CMAKE_CURRENT_LIST_DIR}/TF_FiltroGlobal2.cpp ${CMAKE_CURRENT_LIST_DIR}/TF_FiltroGlobal2.h
  ${CMAKE_CURRENT_LIST_DIR}/FiltroGlobalSql.cpp ${CMAKE_CURRENT_LIST_DIR}/FiltroGlobalSql.h
  ${CMAKE_CURRENT_LIST_DIR}/TF_FiltroGlobal.cpp ${CMAKE_CURRENT_LIST_DIR}/TF_FiltroGlobal.h)
