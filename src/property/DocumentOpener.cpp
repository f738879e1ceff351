#include "property/DocumentOpener.h"

#include "db/Conversions.h"
#include "db/Errors.h"
#include "db/Field.h"
#include "db/Query.h"
#include "report/ExportOpenFile.h"
#include "ui/Dialogs.h"
#include "ui/WaitCursor.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryDir>

namespace property {

namespace {

// The session's folder of opened documents: made on first use, readable by this user only,
// removed with everything in it when the library unloads.
const QTemporaryDir &pastaDosDocumentos()
{
    static const QTemporaryDir pasta(QDir::tempPath() + QStringLiteral("/vorna-documentos-XXXXXX"));
    if (!pasta.isValid())
        throw db::DatabaseError(
            QStringLiteral("Não foi possível criar a pasta temporária dos documentos em '%1': %2.")
                .arg(QDir::toNativeSeparators(QDir::tempPath()), pasta.errorString()));
    return pasta;
}

void gravaCopia(const QString &caminho, const QByteArray &conteudo)
{
    QSaveFile arquivo(caminho);
    if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(conteudo) != conteudo.size() || !arquivo.commit())
        throw db::DatabaseError(QStringLiteral("Não foi possível gravar a cópia do documento em '%1': %2.")
                                    .arg(QDir::toNativeSeparators(caminho), arquivo.errorString()));
}

} // namespace

QString nomeDaCopia(double idDocumento, const QString &nomeGuardado)
{
    // Only the name: a stored name with folders must not lead the copy out of the folder.
    QString nome = nomeGuardado;
    nome.replace(QLatin1Char('\\'), QLatin1Char('/'));
    nome = nome.section(QLatin1Char('/'), -1).trimmed();
    static const QRegularExpression inseguros(QStringLiteral("[^\\w .()-]"), QRegularExpression::UseUnicodePropertiesOption);
    nome.replace(inseguros, QStringLiteral("_"));
    // A name of dots alone would name the folder itself or its parent.
    if (nome.remove(QRegularExpression(QStringLiteral("^[. ]+"))).isEmpty())
        nome = QStringLiteral("documento-") + db::floatToStr(idDocumento);
    if (!nome.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        nome += QStringLiteral(".pdf");
    return nome;
}

QString abreArquivoDoDocumento(double idDocumento)
{
    QByteArray conteudo;
    QString nomeGuardado;
    {
        ui::WaitCursor wait;
        db::Query documento;
        documento.setDatabaseName(QStringLiteral("Data_Base"));
        documento.setSql(QStringList{
            QStringLiteral("SELECT ARQUIVO, NOME_ARQUIVO FROM VORNA_PEC.PROPRIEDADE_RURAL_DOCUMENTOS"),
            QStringLiteral(" WHERE ID_PROPRIEDADE_RURAL_DOCTOS = :ID_PROPRIEDADE_RURAL_DOCTOS"),
        });
        documento.paramByName(QStringLiteral("ID_PROPRIEDADE_RURAL_DOCTOS")).setAsFloat(idDocumento);
        documento.open();
        if (!documento.isEmpty()) {
            conteudo = documento.fieldByName(QStringLiteral("ARQUIVO"))->asBytes();
            nomeGuardado = documento.fieldByName(QStringLiteral("NOME_ARQUIVO"))->asString();
        }
    }
    if (conteudo.isEmpty()) {
        ui::Dialogs::current().messageDlg(QStringLiteral("Este documento não tem arquivo guardado."),
                                          ui::MsgType::Information, ui::MsgButton::OK);
        return QString();
    }
    // Only a PDF is handed to the PDF viewer: the content came from outside this program.
    if (!conteudo.startsWith("%PDF-"))
        throw db::DatabaseError(QStringLiteral("O arquivo guardado no documento %1 não é um PDF e não será aberto.")
                                    .arg(db::floatToStr(idDocumento)));

    // One folder per document, so that the copy keeps the stored name (the viewer shows it)
    // and two documents of the same name do not replace each other's copy.
    const QString idTexto = db::floatToStr(idDocumento);
    QDir pasta(pastaDosDocumentos().path());
    if (!pasta.mkpath(idTexto))
        throw db::DatabaseError(QStringLiteral("Não foi possível criar a pasta '%1' para a cópia do documento.")
                                    .arg(QDir::toNativeSeparators(pasta.filePath(idTexto))));
    const QString caminho = QDir(pasta.filePath(idTexto)).filePath(nomeDaCopia(idDocumento, nomeGuardado));
    gravaCopia(caminho, conteudo);
    if (!report::openWithDesktop(caminho))
        throw db::DatabaseError(QStringLiteral("Nenhum programa desta estação abriu o arquivo '%1'. Verifique se há "
                                               "um leitor de PDF instalado.")
                                    .arg(QDir::toNativeSeparators(caminho)));
    return caminho;
}

} // namespace property
