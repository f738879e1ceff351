<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES">
<context>
    <name>RecordConflict</name>
    <message>
        <source>Deseja recarregar o registro como está agora?
Escolha Não para voltar.</source>
        <translation>¿Desea recargar el registro tal como está ahora?
Elija No para volver.</translation>
    </message>
    <message>
        <source>Deseja recarregar o registro como está agora? Suas alterações serão perdidas.
Escolha Não para voltar ao formulário com o que você digitou.</source>
        <translation>¿Desea recargar el registro tal como está ahora? Sus cambios se perderán.
Elija No para volver al formulario con lo que usted escribió.</translation>
    </message>
    <message>
        <source>Deseja recarregar? O registro sairá da tela e suas alterações serão perdidas.
Escolha Não para voltar ao formulário com o que você digitou.</source>
        <translation>¿Desea recargar? El registro saldrá de la pantalla y sus cambios se perderán.
Elija No para volver al formulario con lo que usted escribió.</translation>
    </message>
    <message>
        <source>Deseja recarregar? O registro sairá da tela.
Escolha Não para voltar.</source>
        <translation>¿Desea recargar? El registro saldrá de la pantalla.
Elija No para volver.</translation>
    </message>
    <message>
        <source>O registro não foi encontrado: outro usuário o excluiu depois que você o abriu. Nada foi gravado.</source>
        <translation>No se encontró el registro: otro usuario lo borró después de que usted lo abrió. No se grabó nada.</translation>
    </message>
    <message>
        <source>Outro usuário alterou este registro depois que você o abriu. Nada foi gravado.</source>
        <translation>Otro usuario modificó este registro después de que usted lo abrió. No se grabó nada.</translation>
    </message>
    <message>
        <source>Suas alterações: %1.</source>
        <translation>Sus cambios: %1.</translation>
    </message>
</context>
<context>
    <name>TF_DetailGrid2</name>
    <message>
        <source>&amp;Adiciona</source>
        <translation>&amp;Añade</translation>
    </message>
    <message>
        <source>&amp;Exclui</source>
        <translation>&amp;Borra</translation>
    </message>
    <message>
        <source>&amp;Novo</source>
        <translation>&amp;Nuevo</translation>
    </message>
    <message>
        <source>&amp;Sair</source>
        <translation>&amp;Salir</translation>
    </message>
</context>
<context>
    <name>TF_DetailGrid5</name>
    <message>
        <source>&amp;Adiciona</source>
        <translation>&amp;Añade</translation>
    </message>
    <message>
        <source>&amp;Exclui</source>
        <translation>&amp;Borra</translation>
    </message>
    <message>
        <source>&amp;Novo</source>
        <translation>&amp;Nuevo</translation>
    </message>
    <message>
        <source>&amp;Sair</source>
        <translation>&amp;Salir</translation>
    </message>
    <message>
        <source>Dados alterados. Deseja gravar o registro?</source>
        <translation>Desea gravar el registro?</translation>
    </message>
    <message>
        <source>Deseja excluir registro?</source>
        <translation>Desea borrar el registro?</translation>
    </message>
</context>
<context>
    <name>TF_EntryGrid5</name>
    <message>
        <source>&amp;Altera</source>
        <translation>&amp;Edita</translation>
    </message>
    <message>
        <source>&amp;Exclui</source>
        <translation>Bo&amp;rra</translation>
    </message>
    <message>
        <source>&amp;Filtro</source>
        <translation>&amp;Filtro</translation>
    </message>
    <message>
        <source>&amp;Imprime</source>
        <translation>&amp;Imprime</translation>
    </message>
    <message>
        <source>&amp;Localiza</source>
        <translation>En&amp;contra</translation>
    </message>
    <message>
        <source>&amp;Novo</source>
        <translation>&amp;Nuevo</translation>
    </message>
    <message>
        <source>&amp;Sair</source>
        <translation>&amp;Salir</translation>
    </message>
    <message>
        <source>Listagem </source>
        <translation>Listado</translation>
    </message>
</context>
<context>
    <name>TF_Print_Form5</name>
    <message>
        <source>Relatorio</source>
        <translation>Reporte</translation>
    </message>
    <message>
        <source>&amp;Visualiza</source>
        <translation>&amp;Ver</translation>
    </message>
    <message>
        <source>Exibir o relatório em vídeo</source>
        <translation>Vea el informe en video</translation>
    </message>
    <message>
        <source>&amp;Imprime</source>
        <translation>&amp;Imprime</translation>
    </message>
    <message>
        <source>Imprimir o relatório</source>
        <translation>Imprimir el informe</translation>
    </message>
    <message>
        <source>E&amp;xportar</source>
        <translation>E&amp;xportar</translation>
    </message>
    <message>
        <source>Exportar</source>
        <translation>Exportar</translation>
    </message>
    <message>
        <source>&amp;Envia</source>
        <translation>&amp;Envia</translation>
    </message>
    <message>
        <source>Enviar E-mail</source>
        <translation>Enviar correo</translation>
    </message>
    <message>
        <source>&amp;Sair</source>
        <translation>&amp;Salir</translation>
    </message>
    <message>
        <source>Fechar a janela</source>
        <translation>Cierre la ventana</translation>
    </message>
</context>
<context>
    <name>forms::ListFormBase</name>
    <message>
        <source>Filtro ativo</source>
        <translation>Filtro activo</translation>
    </message>
    <message>
        <source>Filtro ativo: %1</source>
        <translation>Filtro activo: %1</translation>
    </message>
</context>
<context>
    <name>ui::Dialogs</name>
    <message>
        <source>&amp;Sim</source>
        <translation>&amp;Sí</translation>
    </message>
    <message>
        <source>&amp;Não</source>
        <translation>&amp;No</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Cancelar</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>&amp;Abortar</source>
        <translation>&amp;Abortar</translation>
    </message>
    <message>
        <source>&amp;Repetir</source>
        <translation>&amp;Reintentar</translation>
    </message>
    <message>
        <source>&amp;Ignorar</source>
        <translation>&amp;Ignorar</translation>
    </message>
    <message>
        <source>&amp;Todos</source>
        <translation>&amp;Todos</translation>
    </message>
    <message>
        <source>N&amp;ão para todos</source>
        <translation>N&amp;o a todos</translation>
    </message>
    <message>
        <source>Sim para t&amp;odos</source>
        <translation>Sí a t&amp;odos</translation>
    </message>
    <message>
        <source>A&amp;juda</source>
        <translation>A&amp;yuda</translation>
    </message>
    <message>
        <source>Aviso</source>
        <translation>Aviso</translation>
    </message>
    <message>
        <source>Erro</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Informação</source>
        <translation>Información</translation>
    </message>
    <message>
        <source>Confirmação</source>
        <translation>Confirmación</translation>
    </message>
</context>
<context>
    <name>tNicePlanetAPI</name>
    <message>
        <source>Solicitação %1 ainda em análise pelo serviço.</source>
        <translation>Solicitud %1 aún en análisis por el servicio.</translation>
    </message>
</context>
<context>
    <name>ui::LanguageDispatcher</name>
    <message>
        <source>Português</source>
        <translation>Portugués</translation>
    </message>
    <message>
        <source>Espanhol</source>
        <translation>Español</translation>
    </message>
    <message>
        <source>Inglês</source>
        <translation>Inglés</translation>
    </message>
</context>
</TS>
