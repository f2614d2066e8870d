# The exception presenter and the accounting inconsistency report window.
# Included from this folder's CMakeLists.txt.
if(NOT TARGET conf_forms_erro AND TARGET conf_forms_base AND TARGET conf_grid AND TARGET conf_report)
  add_library(conf_forms_erro STATIC
    ${CMAKE_CURRENT_LIST_DIR}/U_Erro.cpp
    ${CMAKE_CURRENT_LIST_DIR}/U_Erro.h
    ${CMAKE_CURRENT_LIST_DIR}/U_ProcessarContabilizacaoInconsistencia.cpp
    ${CMAKE_CURRENT_LIST_DIR}/U_ProcessarContabilizacaoInconsistencia.h
    ${CMAKE_CURRENT_LIST_DIR}/erro_artwork.cpp
    ${CMAKE_CURRENT_LIST_DIR}/erro_artwork.h
    ${CMAKE_CURRENT_LIST_DIR}/inconsistency_report.cpp
    ${CMAKE_CURRENT_LIST_DIR}/inconsistency_report.h
  )
  set_target_properties(conf_forms_erro PROPERTIES AUTOMOC ON)
  target_link_libraries(conf_forms_erro PUBLIC conf_forms_base conf_grid conf_report conf_data)
endif()
