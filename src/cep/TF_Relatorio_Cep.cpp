#include "cep/TF_Relatorio_Cep.h"

using report::px;

TF_Relatorio_Cep::TF_Relatorio_Cep(db::DataSet *Q_Cep)
{
    QRLabel1->text = QStringLiteral("Cep");

    ColumnHeaderBand1 = columnHeader();
    ColumnHeaderBand1->height = px(20);
    QFont negrito = defaultFont;
    negrito.setBold(true);
    QRLabel3 = ColumnHeaderBand1->addLabel(QRectF(px(1), px(3), px(80), px(15)), QStringLiteral("Cep"));
    QRLabel3->name = QStringLiteral("QRLabel3");
    QRLabel3->font = negrito;
    QRLabel4 = ColumnHeaderBand1->addLabel(QRectF(px(91), px(3), px(400), px(15)), QStringLiteral("Cidade"));
    QRLabel4->name = QStringLiteral("QRLabel4");
    QRLabel4->font = negrito;

    DetailBand1 = detail();
    DetailBand1->height = px(17);
    QRDBText1 = DetailBand1->addField(QRectF(px(1), px(1), px(80), px(15)), QStringLiteral("CEP"));
    QRDBText1->name = QStringLiteral("QRDBText1");
    QRDBText2 = DetailBand1->addField(QRectF(px(91), px(1), px(400), px(15)), QStringLiteral("CIDADE"));
    QRDBText2->name = QStringLiteral("QRDBText2");

    setDataSet(Q_Cep);
}

TF_Relatorio_Cep::~TF_Relatorio_Cep() = default;
