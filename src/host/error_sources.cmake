# The error form and the accounting inconsistency form, part of vorna_core.
target_sources(vorna_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/TF_Erro.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TF_Erro.h
  ${CMAKE_CURRENT_LIST_DIR}/TF_ProcessarContabilizacaoInconsistencia.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TF_ProcessarContabilizacaoInconsistencia.h)
