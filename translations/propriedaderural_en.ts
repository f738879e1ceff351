<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>RecordConflict</name>
    <message>
        <source>Deseja recarregar o registro como está agora?
Escolha Não para voltar.</source>
        <translation>Do you want to reload the record as it is now?
Choose No to go back.</translation>
    </message>
    <message>
        <source>Deseja recarregar o registro como está agora? Suas alterações serão perdidas.
Escolha Não para voltar ao formulário com o que você digitou.</source>
        <translation>Do you want to reload the record as it is now? Your changes will be lost.
Choose No to go back to the form with what you typed.</translation>
    </message>
    <message>
        <source>Deseja recarregar? O registro sairá da tela e suas alterações serão perdidas.
Escolha Não para voltar ao formulário com o que você digitou.</source>
        <translation>Do you want to reload? The record will leave the screen and your changes will be lost.
Choose No to go back to the form with what you typed.</translation>
    </message>
    <message>
        <source>Deseja recarregar? O registro sairá da tela.
Escolha Não para voltar.</source>
        <translation>Do you want to reload? The record will leave the screen.
Choose No to go back.</translation>
    </message>
    <message>
        <source>O registro não foi encontrado: outro usuário o excluiu depois que você o abriu. Nada foi gravado.</source>
        <translation>The record was not found: another user deleted it after you opened it. Nothing was saved.</translation>
    </message>
    <message>
        <source>Outro usuário alterou este registro depois que você o abriu. Nada foi gravado.</source>
        <translation>Another user changed this record after you opened it. Nothing was saved.</translation>
    </message>
    <message>
        <source>Suas alterações: %1.</source>
        <translation>Your changes: %1.</translation>
    </message>
</context>
<context>
    <name>TF_DetailGrid2</name>
    <message>
        <source>&amp;Adiciona</source>
        <translation>&amp;Adds</translation>
    </message>
    <message>
        <source>&amp;Exclui</source>
        <translation>&amp;Delete</translation>
    </message>
    <message>
        <source>&amp;Novo</source>
        <translation>&amp;New</translation>
    </message>
    <message>
        <source>&amp;Sair</source>
        <translation>E&amp;xit</translation>
    </message>
</context>
<context>
    <name>TF_DetailGrid5</name>
    <message>
        <source>&amp;Adiciona</source>
        <translation>&amp;Adds</translation>
    </message>
    <message>
        <source>&amp;Exclui</source>
        <translation>&amp;Delete</translation>
    </message>
    <message>
        <source>&amp;Novo</source>
        <translation>&amp;New</translation>
    </message>
    <message>
        <source>&amp;Sair</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>Dados alterados. Deseja gravar o registro?</source>
        <translation>Do you save record?</translation>
    </message>
    <message>
        <source>Deseja excluir registro?</source>
        <translation>Do you delete record?</translation>
    </message>
</context>
<context>
    <name>TF_EntryGrid5</name>
    <message>
        <source>&amp;Altera</source>
        <translation>&amp;Edit</translation>
    </message>
    <message>
        <source>&amp;Exclui</source>
        <translation>De&amp;lete</translation>
    </message>
    <message>
        <source>&amp;Filtro</source>
        <translation>&amp;Filter</translation>
    </message>
    <message>
        <source>&amp;Imprime</source>
        <translation>&amp;Print</translation>
    </message>
    <message>
        <source>&amp;Localiza</source>
        <translation>F&amp;ind</translation>
    </message>
    <message>
        <source>&amp;Novo</source>
        <translation>&amp;New</translation>
    </message>
    <message>
        <source>&amp;Sair</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>Listagem </source>
        <translation>Report</translation>
    </message>
</context>
<context>
    <name>TF_Print_Form5</name>
    <message>
        <source>Relatorio</source>
        <translation>Report</translation>
    </message>
    <message>
        <source>&amp;Visualiza</source>
        <translation>&amp;View</translation>
    </message>
    <message>
        <source>Exibir o relatório em vídeo</source>
        <translation>View the report on video</translation>
    </message>
    <message>
        <source>&amp;Imprime</source>
        <translation>&amp;Print</translation>
    </message>
    <message>
        <source>Imprimir o relatório</source>
        <translation>Print the report</translation>
    </message>
    <message>
        <source>E&amp;xportar</source>
        <translation>Exp&amp;ort</translation>
    </message>
    <message>
        <source>Exportar</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>&amp;Envia</source>
        <translation>&amp;Send</translation>
    </message>
    <message>
        <source>Enviar E-mail</source>
        <translation>Send E-mail</translation>
    </message>
    <message>
        <source>&amp;Sair</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>Fechar a janela</source>
        <translation>Close the window</translation>
    </message>
</context>
<context>
    <name>forms::ListFormBase</name>
    <message>
        <source>Filtro ativo</source>
        <translation>Filter on</translation>
    </message>
    <message>
        <source>Filtro ativo: %1</source>
        <translation>Filter on: %1</translation>
    </message>
</context>
<context>
    <name>ui::Dialogs</name>
    <message>
        <source>&amp;Sim</source>
        <translation>&amp;Yes</translation>
    </message>
    <message>
        <source>&amp;Não</source>
        <translation>&amp;No</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancelar</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>&amp;Abortar</source>
        <translation>&amp;Abort</translation>
    </message>
    <message>
        <source>&amp;Repetir</source>
        <translation>&amp;Retry</translation>
    </message>
    <message>
        <source>&amp;Ignorar</source>
        <translation>&amp;Ignore</translation>
    </message>
    <message>
        <source>&amp;Todos</source>
        <translation>&amp;All</translation>
    </message>
    <message>
        <source>N&amp;ão para todos</source>
        <translation>N&amp;o to all</translation>
    </message>
    <message>
        <source>Sim para t&amp;odos</source>
        <translation>Yes to a&amp;ll</translation>
    </message>
    <message>
        <source>A&amp;juda</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>Aviso</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>Erro</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Informação</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Confirmação</source>
        <translation>Confirmation</translation>
    </message>
</context>
<context>
    <name>tNicePlanetAPI</name>
    <message>
        <source>Solicitação %1 ainda em análise pelo serviço.</source>
        <translation>Request %1 still under analysis by the service.</translation>
    </message>
</context>
<context>
    <name>ui::LanguageDispatcher</name>
    <message>
        <source>Português</source>
        <translation>Portuguese</translation>
    </message>
    <message>
        <source>Espanhol</source>
        <translation>Spanish</translation>
    </message>
    <message>
        <source>Inglês</source>
        <translation>English</translation>
    </message>
</context>
</TS>
