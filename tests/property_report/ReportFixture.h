#pragma once
// The property report on a fresh test database with a handful of ranchers of its own (codes
// 9001 to 9004, far from the kit's), the session's connection "Data_Base" adopting a handle to
// it, and every message box going to a scripted Dialogs that fails the test unless expected.
#include "PdfText.h"
#include "ScriptedDialogs.h"
#include "TestDatabase.h"

#include "db/Database.h"
#include "db/Errors.h"
#include "db/Field.h"
#include "db/Query.h"
#include "ui/ActionGuard.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QEvent>
#include <QPointer>
#include <QPrinter>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>

inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList &texts, std::ostream *os)
{
    *os << '{' << texts.join(QStringLiteral(" | ")).toStdString() << '}';
}

namespace reporttest {

// A route long enough to need many lines in the report's memo.
inline QString roteiroLongo()
{
    QStringList linhas;
    for (int i = 1; i <= 14; ++i)
        linhas << QStringLiteral("Trecho %1: siga pela estrada vicinal até a porteira de número %1 e vire à esquerda").arg(i);
    linhas << QStringLiteral("FIMDOROTEIRO");
    return linhas.join(QLatin1Char(' '));
}

// Four ranchers: three with a rancher row (9001 ANTÔNIO, 9002 BEATRIZ, 9003 CARLOS) and one
// without (9004), which the report never lists. Properties:
//   9001: FAZENDA SANTA LUZIA (Campo Grande/MS, distances 120,5 + 30, dead animals 'O'),
//         FAZENDA BOA VISTA (a postal code that no table knows: no city)
//   9002: SÍTIO RECANTO (Dourados/MS)
//   9003: ESTÂNCIA TRÊS IRMÃOS (Três Lagoas/MS)
//   9004: FAZENDA ESQUECIDA
inline std::string fixtureSql()
{
    const QString roteiro = roteiroLongo();
    return QStringLiteral(R"SQL(
INSERT INTO vorna_ven.entidade (id_entidade, codigo_entidade, nome) VALUES
  (990001, 9001, 'ANTÔNIO CARLOS PRADO'), (990002, 9002, 'BEATRIZ MOURA LIMA'),
  (990003, 9003, 'CARLOS EDUARDO NUNES'), (990004, 9004, 'DIRCEU SEM CADASTRO');
INSERT INTO vorna_pec.pecuarista (id_entidade) VALUES (990001), (990002), (990003);
INSERT INTO vorna_pec.propriedade_rural (id_propriedade_rural, id_entidade, inscricao_produtor, descricao, cep,
  endereco, numero, bairro, telefone, roteiro, observacao, aliquota_funrural, habilitado_ue, nirf, incra,
  area_propriedade, tipo_estabelecimento, latitude, longitude, municipio_proximo, acesso_propriedade,
  classificacao_produtor, curral_apartacao, embarcadouro, conchos, insumos, silos, maquinas_equipamento, dejetos,
  suinocultura, brete_contentacao, instalacao_confinamento, balanca, farmacia_veterinaria, fabrica_racao,
  escritorio, coletores_lixo, avicultura, pecuaria_cria, pecuaria_recria, pecuaria_engorda, pecuaria_leite,
  criacao_alimentacao, pastagem, tipos_aguada, tipos_rocada, destino_animal_morto, destino_morto_outros,
  numero_car, numero_titulo) VALUES
  (990101, 990001, '283456789', 'FAZENDA SANTA LUZIA', '79002-000', 'RODOVIA BR 163 KM 12', '12A', 'ZONA RURAL',
   '(67) 3321-4455', '%1', 'Gado nelore de corte.', 2.3, 1, 'NIRF123', 'INCRA456', 1534.75, 'O', '-20.4697',
   '-54.6201', 'JARAGUARI', 'Estrada de terra após o posto', 'Proprietário', 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1,
   0, 1, 0, 1, 0, 1, 0, 'S', 'Brachiaria brizantha', 'Represa e açude', 'H', 'O', 'COMPOSTAGEM', 'MS-5002704-CAR1',
   'TIT-778'),
  (990102, 990001, 'ISENTO', 'FAZENDA BOA VISTA', '99999-999', 'ESTRADA DO BURITI', 'S/N', 'SEM BAIRRO',
   NULL, 'Curto.', NULL, 1.5, 0, NULL, NULL, 20, 'C', NULL, NULL, NULL, NULL, 'Arrendatário',
   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'I', NULL, NULL, 'M', 'C', NULL, NULL, NULL),
  (990103, 990002, '283450001', 'SÍTIO RECANTO', '79800-000', 'LINHA 5', '44', 'CENTRO', NULL, NULL, NULL, 1.2, 0,
   NULL, NULL, 80.5, 'C', NULL, NULL, NULL, NULL, 'Posseiro', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
   1, 1, 1, 1, 'E', NULL, NULL, 'E', 'E', NULL, NULL, NULL),
  (990104, 990003, '283450002', 'ESTÂNCIA TRÊS IRMÃOS', '79600-000', 'ESTRADA VELHA', '7', 'ZONA RURAL', NULL, NULL,
   NULL, 1.2, 0, NULL, NULL, 300, 'C', NULL, NULL, NULL, NULL, 'Outros', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
   0, 0, 0, 0, 0, 0, 'I', NULL, NULL, 'O', 'C', NULL, NULL, NULL),
  (990105, 990004, '283450003', 'FAZENDA ESQUECIDA', '79002-000', 'SEM NOME', '1', 'ZONA RURAL', NULL, NULL, NULL, 1.2,
   0, NULL, NULL, 10, 'C', NULL, NULL, NULL, NULL, 'Outros', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
   0, 0, 0, 0, 'I', NULL, NULL, 'M', 'C', NULL, NULL, NULL);
INSERT INTO vorna_pec.propriedade_rural_distancia (id_propriedade_rural_distancia, id_propriedade_rural,
  codigo_empresa, distancia_asfalto, distancia_terra) VALUES
  (990201, 990101, 1, 120.5, 30), (990202, 990103, 1, 0, 18), (990203, 990101, 2, 999, 999);
)SQL")
        .arg(roteiro)
        .toStdString();
}

// The scripted dialogs, whose accepted printer dialog sends the print to a PDF file.
class PrintToPdfDialogs : public vorna::test::ScriptedDialogs {
public:
    QString pdf;
    bool printerDialog(QPrinter &printer) override
    {
        const bool accepted = ScriptedDialogs::printerDialog(printer);
        if (accepted) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
        }
        return accepted;
    }
};

// Sees every modal dialog that is shown, runs the test's reaction inside the dialog's own loop and
// rejects the dialog afterwards if the reaction left it open, so that no test hangs on it.
class DialogSpy : public QObject {
public:
    DialogSpy() { qApp->installEventFilter(this); }
    ~DialogSpy() override { qApp->removeEventFilter(this); }

    // Object names (else class names) of the dialogs shown, in order.
    QStringList shown;
    // What to do with a dialog once its loop runs, by the name recorded in `shown`.
    std::map<QString, std::function<void(QDialog &)>> reactions;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Show)
            return false;
        // Modal dialogs only: the report form itself is a dialog shown without waiting.
        auto *dialog = qobject_cast<QDialog *>(watched);
        if (!dialog || !dialog->isWindow() || !(dialog->isModal() || dialog->testAttribute(Qt::WA_ShowModal)))
            return false;
        // The progress dialog of long work belongs to the work, not to the test's script.
        if (dialog->objectName() == QStringLiteral("F_Progresso"))
            return false;
        const QString name = dialog->objectName().isEmpty() ? QString::fromLatin1(dialog->metaObject()->className())
                                                            : dialog->objectName();
        shown.append(name);
        QPointer<QDialog> target(dialog);
        QTimer::singleShot(0, dialog, [this, target, name] {
            const auto reaction = reactions.find(name);
            if (target && reaction != reactions.end())
                reaction->second(*target);
            if (target && target->isVisible())
                target->reject();
        });
        return false;
    }
};

class ReportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_testDb = std::make_unique<vorna::test::TestDatabase>();
        if (HasFatalFailure())
            return;
        m_testDb->exec(fixtureSql());
        m_conn = m_testDb->connect();
        m_database = std::make_unique<db::Database>(QStringLiteral("Data_Base"));
        m_database->adoptHandle(m_conn);
        m_previousHandler = ui::setExceptionHandler([this](const std::exception &e) {
            const auto *dbError = dynamic_cast<const db::DatabaseError *>(&e);
            m_errors << (dbError ? dbError->message() : QString::fromUtf8(e.what()));
        });
    }

    void TearDown() override
    {
        ui::setExceptionHandler(m_previousHandler);
        // Forms released with deleteLater go now, while their database is still there.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (m_database)
            m_database->detach();
        m_database.reset();
        if (m_conn)
            PQfinish(m_conn);
        m_testDb.reset();
    }

    // Pictures of the pages of a PDF; kept in VORNA_TEST_PICTURES when set, for a person to
    // look at, else in the test's folder.
    void pictures(const QString &pdf, const QString &name)
    {
        const QByteArray keep = qgetenv("VORNA_TEST_PICTURES");
        const QString folder = keep.isEmpty() ? m_folder.path() : QString::fromLocal8Bit(keep);
        QDir().mkpath(folder);
        const QString prefix = folder + QLatin1Char('/') + name;
        pdfPictures(pdf, prefix);
        const QFileInfo first(prefix + QStringLiteral("-1.png"));
        EXPECT_TRUE(first.exists() && first.size() > 0) << first.filePath().toStdString();
    }

    // A file of the test's own folder.
    QString outputFile(const QString &name) const { return m_folder.filePath(name); }

    QTemporaryDir m_folder;
    PrintToPdfDialogs m_dialogs;
    std::unique_ptr<vorna::test::TestDatabase> m_testDb;
    PGconn *m_conn = nullptr;
    std::unique_ptr<db::Database> m_database;
    ui::ExceptionHandler m_previousHandler;
    // Failures that reached the action guard's handler.
    QStringList m_errors;
};

} // namespace reporttest
