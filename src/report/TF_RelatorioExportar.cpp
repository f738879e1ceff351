#include "report/TF_RelatorioExportar.h"

#include "report/TF_Print_Form5.h"
#include "ui/ActionGuard.h"
#include "ui/Dialogs.h"
#include "ui/ToolBarStyle.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include <stdexcept>

namespace {

const QString kExcel = QStringLiteral("Excel");
const QString kPdf = QStringLiteral("PDF");

} // namespace

TF_RelatorioExportar::TF_RelatorioExportar(QWidget *parent)
    : TF_Consult_Form5(parent)
    , Label1(new QLabel(QStringLiteral("Formato"), clientArea()))
    , cxComboFormaExportar(new QComboBox(clientArea()))
    , Label2(new QLabel(QStringLiteral("Caminho"), clientArea()))
    , caminho(new QLineEdit(clientArea()))
    , b_arquivo(new QToolButton(clientArea()))
    , F_Print_Form5(nullptr)
    , m_printForm(std::make_unique<TF_Print_Form5>())
{
    setObjectName(QStringLiteral("F_RelatorioExportar"));
    setWindowTitle(QStringLiteral("Exportar"));
    F_Print_Form5 = m_printForm.get();

    // Not "&Salvar": "&Sair" has Alt+S.
    B_Localiza->setText(QStringLiteral("Sal&var"));
    B_Localiza->setToolTip(QStringLiteral("Salvar"));
    B_Localiza->setIcon(ui::glyphIcon(ui::Glyph::Save));
    b_detalhe->setVisible(false);
    b_imprime->setVisible(false);

    Label1->setObjectName(QStringLiteral("Label1"));
    cxComboFormaExportar->setObjectName(QStringLiteral("cxComboFormaExportar"));
    cxComboFormaExportar->addItems({kExcel, kPdf});
    Label2->setObjectName(QStringLiteral("Label2"));
    caminho->setObjectName(QStringLiteral("caminho"));
    b_arquivo->setObjectName(QStringLiteral("b_arquivo"));
    b_arquivo->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    b_arquivo->setToolTip(QStringLiteral("Escolher o arquivo"));
    Label1->setBuddy(cxComboFormaExportar);
    Label2->setBuddy(caminho);

    auto *grid = new QGridLayout(clientArea());
    grid->setContentsMargins(12, 12, 12, 12);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    grid->addWidget(Label1, 0, 0, 1, 2);
    grid->addWidget(cxComboFormaExportar, 1, 0);
    grid->addWidget(Label2, 2, 0, 1, 2);
    grid->addWidget(caminho, 3, 0);
    grid->addWidget(b_arquivo, 3, 1);
    grid->setColumnStretch(0, 1);
    grid->setRowStretch(4, 1);
    cxComboFormaExportar->setMaximumWidth(160);
    setTabOrder(cxComboFormaExportar, caminho);
    setTabOrder(caminho, b_arquivo);

    resize(489, 168);

    ui::connectGuarded(B_Localiza, &QAbstractButton::clicked, this, &TF_RelatorioExportar::B_LocalizaClick);
    ui::connectGuarded(b_arquivo, &QAbstractButton::clicked, this, &TF_RelatorioExportar::b_arquivoClick);
}

TF_RelatorioExportar::~TF_RelatorioExportar() = default;

void TF_RelatorioExportar::Executa(db::DataSet *Q_Registro, report::Report *ppRelatorio, int NumeroTotalColunas,
                                   QWidget *parent)
{
    TF_RelatorioExportar dialog(parent);
    dialog.Q_Registro = Q_Registro;
    dialog.ppRelatorio = ppRelatorio;
    dialog.NumeroTotalColunas = NumeroTotalColunas;
    dialog.exec();
}

void TF_RelatorioExportar::FormShow()
{
    TF_Consult_Form5::FormShow();
    cxComboFormaExportar->setCurrentIndex(0);
}

void TF_RelatorioExportar::b_arquivoClick()
{
    // The spreadsheet's extension is proposed; for a PDF the export itself adds ".pdf",
    // so a chosen "x.pdf" becomes "x" here and is written as "x.pdf".
    const bool pdf = cxComboFormaExportar->currentText() == kPdf;
    const QString filter = pdf ? QStringLiteral("Arquivos PDF (*.pdf);;Todos os arquivos (*)")
                               : QStringLiteral("Planilhas do Excel (*.xlsx);;Todos os arquivos (*)");
    QString escolhido = ui::Dialogs::current().saveFileName(QStringLiteral("Salvar como"), filter, caminho->text());
    if (escolhido.isEmpty())
        return;
    escolhido = QFileInfo(escolhido).absoluteFilePath();
    if (pdf) {
        if (escolhido.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
            escolhido.chop(4);
    } else if (QFileInfo(escolhido).suffix().isEmpty()) {
        escolhido += QStringLiteral(".xlsx");
    }
    caminho->setText(escolhido);
}

void TF_RelatorioExportar::B_LocalizaClick()
{
    TF_Consult_Form5::B_LocalizaClick();
    if (caminho->text().isEmpty()) {
        ui::Dialogs::current().messageDlg(
            QStringLiteral("Não foi informado o caminho para salvar o arquivo. Por favor, verifique!"),
            ui::MsgType::Information, ui::MsgButton::OK);
        caminho->setFocus();
        return;
    }
    if (cxComboFormaExportar->currentText() == kPdf) {
        if (!ppRelatorio)
            throw std::runtime_error("Nenhum relatório foi informado para a exportação.");
        F_Print_Form5->exportar_pdf(*ppRelatorio, caminho->text() + QStringLiteral(".pdf"));
    } else {
        if (!Q_Registro)
            throw std::runtime_error("Nenhuma consulta foi informada para a exportação.");
        F_Print_Form5->exportar_excel2(*Q_Registro, caminho->text());
    }
}
