/*
 * Builds a banded report of the property list at three levels of detail over a given dataset.
 * criaRelatorioPropriedades assembles it in order: a page header with logo, title and rancher
 * range, then a group per PECUARISTA, then a detail band, then a page footer. The detail band
 * holds either one table row or labelled blocks. The block builders pass along a running vertical
 * position in millimetres, so each row sits below the previous one and the band's height follows
 * the last row. The logo, the user label and some memos carry names, so a caller can find them
 * again after building through logoDoRelatorio and usuarioDoRelatorio.
 */
#include "property/PropertyReportLayout.h"

#include "report/Report.h"
#include "report/ReportElements.h"

namespace property {

namespace {

using report::Band;
using report::DataText;
using report::Label;
using report::Report;

// A4 portrait less the margins of 6.35 mm left and right.
constexpr double kLargura = 210.0 - 2 * 6.35;
// Height of one row of labelled values.
constexpr double kLinha = 4.6;
// Columns of the labelled blocks: first label, its value, second label, its value.
constexpr double kValor1 = 43;
// This is the second label/value pair of a double row. The first value spans 43 to 103 and the
// second label spans 105 to 146.
constexpr double kRotulo2 = 105;
constexpr double kValor2 = 147;

// Columns of "Dados Gerais".
constexpr double kColInscricao = 0;
// The columns tile the width: Inscrição 0–35, Nome 36–119, Cidade 120–161, UF 162–170 and
// Distância 171–197.3. Each column stops 1 mm short of the next.
constexpr double kColNome = 36;
constexpr double kColCidade = 120;
constexpr double kColUf = 162;
constexpr double kColDistancia = 171;

// The format groups the thousands and always shows two decimals, with at least one digit before
// the point.
const QString kFormatoDistancia = QStringLiteral("##,###,##0.00");

QFont fonte(const Report &relatorio, double pontos, bool negrito = false, bool italico = false)
{
    // Starting from the report's default font keeps its family. Only the size, the bold and the
    // italic are changed.
    QFont f = relatorio.defaultFont;
    f.setPointSizeF(pontos);
    f.setBold(negrito);
    f.setItalic(italico);
    return f;
}

// Labels at 9 points, values at 8 points a little lower, so that both share a baseline.
Label *rotulo(const Report &relatorio, Band *banda, double x, double y, double largura, const QString &texto,
              bool negrito = false)
{
    Label *l = banda->addLabel({x, y, largura, kLinha}, texto);
    l->font = fonte(relatorio, 9, negrito);
    return l;
}

// Every value wraps at its width and grows downward, pushing the rows below it: no value of
// the report is ever cut, however long (a CAR number, an address at its column's length).
DataText *valor(const Report &relatorio, Band *banda, double x, double y, double largura, const QString &campo,
                const QString &formato = QString())
{
    // The value starts 0.35 lower and is 0.35 shorter, so it still ends at y + 4.6, the same
    // bottom as its label.
    DataText *v = banda->addMemo({x, y + 0.35, largura, kLinha - 0.35}, campo);
    v->font = fonte(relatorio, 8);
    v->displayFormat = formato;
    return v;
}

// A value with a name of its own, for the form and for tests.
DataText *memo(const Report &relatorio, Band *banda, double x, double y, double largura, const QString &campo,
               const QString &nome)
{
    DataText *m = valor(relatorio, banda, x, y, largura, campo);
    m->name = nome;
    return m;
}

// One row of the block: the label in the first column and its value.
void linha(const Report &r, Band *b, double y, const QString &texto, const QString &campo,
           const QString &formato = QString())
{
    // The label takes 0–42 and the value runs from 43 to the right margin, a width of 154.3.
    rotulo(r, b, 0, y, kValor1 - 1, texto);
    valor(r, b, kValor1, y, kLargura - kValor1, campo, formato);
}

// Two labelled values side by side.
void linhaDupla(const Report &r, Band *b, double y, const QString &texto1, const QString &campo1,
                const QString &texto2, const QString &campo2, const QString &formato1 = QString())
{
    // The first value is 60 wide, the second label 41 and the second value 50.3. The optional
    // format applies only to the first value.
    rotulo(r, b, 0, y, kValor1 - 1, texto1);
    valor(r, b, kValor1, y, kRotulo2 - kValor1 - 2, campo1, formato1);
    rotulo(r, b, kRotulo2, y, kValor2 - kRotulo2 - 1, texto2);
    valor(r, b, kValor2, y, kLargura - kValor2, campo2);
}

QString titulo(NivelRelatorio nivel)
{
    // TodasInformacoes breaks out to the final return. That return also answers any value outside
    // the three levels.
    switch (nivel) {
    case NivelRelatorio::DadosGerais:
        return QStringLiteral("Propriedades Rurais - Dados Gerais");
    case NivelRelatorio::DadosComplementares:
        return QStringLiteral("Propriedades Rurais - Dados Gerais e Complementares");
    case NivelRelatorio::TodasInformacoes:
        break;
    }
    return QStringLiteral("Propriedades Rurais - Todas as Informações");
}

// Logo, title, rule, rancher range, rule; "Dados Gerais" adds its column titles.
void cabecalho(Report &r, NivelRelatorio nivel)
{
    Band *ph = r.pageHeader();
    // A 40 by 14 logo sits at the left, with its aspect ratio kept. The title is right-aligned in
    // the rest of the width from x 44. Its 16 points fit the short "Dados Gerais" title, and the
    // longer titles get 13.
    report::Image *logo = ph->addImage({0, 0, 40, 14});
    logo->name = kLogo;
    logo->keepAspect = true;

    Label *t = ph->addLabel({44, 2, kLargura - 44, 9}, titulo(nivel));
    t->font = fonte(r, nivel == NivelRelatorio::DadosGerais ? 16 : 13, true);
    t->alignment = Qt::AlignRight | Qt::AlignVCenter;
    t->name = QStringLiteral("ppTitulo");

    ph->addLine({0, 15, kLargura, 0});
    DataText *intervalo = ph->addMemo({0, 15.8, kLargura, 5}, QStringLiteral("INTERVALO_PECUARISTA"));
    intervalo->font = fonte(r, 9, true, true);
    intervalo->name = QStringLiteral("ppIntervalo");
    ph->addLine({0, 21.5, kLargura, 0});
    // The page header ends just below the second rule. The "Dados Gerais" column titles below it
    // raise the height to 23 + 4.6 + 0.5 = 28.1.
    ph->height = 22.5;

    if (nivel != NivelRelatorio::DadosGerais)
        return;
    const double y = 23;
    // These headings reuse the column bounds of detalheDadosGerais, so each heading stands over
    // its values.
    rotulo(r, ph, kColInscricao, y, kColNome - kColInscricao - 1, QStringLiteral("Inscrição Produto"), true);
    rotulo(r, ph, kColNome, y, kColCidade - kColNome - 1, QStringLiteral("Nome"), true);
    rotulo(r, ph, kColCidade, y, kColUf - kColCidade - 1, QStringLiteral("Cidade"), true);
    rotulo(r, ph, kColUf, y, kColDistancia - kColUf - 1, QStringLiteral("UF"), true);
    // The heading is right-aligned like the distance values under it.
    rotulo(r, ph, kColDistancia, y, kLargura - kColDistancia, QStringLiteral("Distância KM"), true)->alignment =
        Qt::AlignRight;
    ph->height = y + kLinha + 0.5;
}

// A frame holding "Pecuarista" and the rancher, at 10 points bold; a rancher whose properties
// go on over a page is named again at the top of the next one.
void grupo(Report &r, NivelRelatorio nivel)
{
    // The group follows consecutive rows that share the same PECUARISTA value, so each rancher
    // forms one group only when its rows come together.
    report::Group *g = r.addGroup(QStringLiteral("PECUARISTA"));
    g->reprintHeaderOnNewPage = true;
    Band *gh = g->header();
    // The frame grows with a rancher's name that takes two lines.
    gh->addShape({0, 1, kLargura, 6.5})->stretchWithBand = true;
    Label *l = gh->addLabel({2, 1.8, 25, 5}, QStringLiteral("Pecuarista"));
    l->font = fonte(r, 10, true);
    DataText *p = gh->addMemo({28, 1.8, kLargura - 30, 5}, QStringLiteral("PECUARISTA"));
    p->font = fonte(r, 10, true);
    p->name = QStringLiteral("ppPecuarista");
    gh->height = 9;

    // Only "Dados Gerais" closes each rancher with a rule. The other levels end every detail band
    // with a rule of their own.
    if (nivel == NivelRelatorio::DadosGerais) {
        Band *gf = g->footer();
        gf->addLine({0, 0.8, kLargura, 0});
        gf->height = 2;
    }
}

// The rule, "QUORVIX Software", the user, the emission time and the page number.
void rodape(Report &r)
{
    Band *pf = r.pageFooter();
    pf->addLine({0, 0.5, kLargura, 0});
    const double y = 1.3;
    // The footer runs left to right: the brand at 0–28, "Usuário:" at 30–45, the user at 45–113,
    // "Emissão:" at 115–131, the time at 131–158, "Página:" at 160–175 and the page number from
    // 175 to the margin.
    Label *marca = pf->addLabel({0, y, 28, kLinha}, QStringLiteral("QUORVIX Software"));
    marca->font = fonte(r, 8, false, true);
    rotulo(r, pf, 30, y, 15, QStringLiteral("Usuário:"));
    // Room for a user name of 30 capitals (the footer keeps one line).
    Label *usuario = pf->addLabel({45, y + 0.35, 68, kLinha - 0.35}, QString());
    usuario->font = fonte(r, 8);
    // The label stays empty until a caller finds it by this name through usuarioDoRelatorio and
    // sets the text.
    usuario->name = kUsuario;
    rotulo(r, pf, 115, y, 16, QStringLiteral("Emissão:"));
    report::SystemField *emissao = pf->addSystemField({131, y + 0.35, 27, kLinha - 0.35}, report::SystemData::DateTime);
    emissao->displayFormat = QStringLiteral("dd/mm/yy hh:nn");
    emissao->font = fonte(r, 8);
    rotulo(r, pf, 160, y, 15, QStringLiteral("Página:"));
    report::SystemField *pagina = pf->addSystemField({175, y + 0.35, kLargura - 175, kLinha - 0.35},
                                                     report::SystemData::PageNumber);
    pagina->font = fonte(r, 8);
    pagina->alignment = Qt::AlignRight;
    // The height is 1.3 + 4.6 + 0.5 = 6.4.
    pf->height = y + kLinha + 0.5;
}

void detalheDadosGerais(Report &r)
{
    Band *d = r.detail();
    // There is a single row at 0.3. The band is kLinha high, but wrapped values stretch it.
    const double y = 0.3;
    valor(r, d, kColInscricao, y, kColNome - kColInscricao - 1, QStringLiteral("Inscrição Produtor"));
    valor(r, d, kColNome, y, kColCidade - kColNome - 1, QStringLiteral("Nome_Propriedade"));
    valor(r, d, kColCidade, y, kColUf - kColCidade - 1, QStringLiteral("Cidade"));
    valor(r, d, kColUf, y, kColDistancia - kColUf - 1, QStringLiteral("UF"));
    valor(r, d, kColDistancia, y, kLargura - kColDistancia, QStringLiteral("Distancia KM"), kFormatoDistancia)
        ->alignment = Qt::AlignRight;
    d->height = kLinha;
}

// The labelled block of the complementary report; returns where the next row goes. Every
// row below a memo moves down with it when the memo grows.
double blocoComplementar(Report &r, Band *d)
{
    // The block has 17 rows, each kLinha below the last, from 1 down to 74.6, so the function
    // returns 79.2. For example, Endereço sits at 5.6 and the CAR number at 70.0.
    double y = 1;
    linha(r, d, y, QStringLiteral("Nome:"), QStringLiteral("Nome_Propriedade"));
    y += kLinha;
    rotulo(r, d, 0, y, kValor1 - 1, QStringLiteral("Endereço:"));
    // The address spans 43–148, leaving 150–159 for the "Nro:" label.
    valor(r, d, kValor1, y, 105, QStringLiteral("Endereço"));
    rotulo(r, d, 150, y, 9, QStringLiteral("Nro:"));
    valor(r, d, 159, y, kLargura - 159, QStringLiteral("Número"));
    y += kLinha;
    linha(r, d, y, QStringLiteral("Bairro:"), QStringLiteral("Bairro"));
    y += kLinha;
    rotulo(r, d, 0, y, kValor1 - 1, QStringLiteral("Cidade:"));
    valor(r, d, kValor1, y, kRotulo2 - kValor1 - 2, QStringLiteral("Cidade"));
    rotulo(r, d, kRotulo2, y, 7, QStringLiteral("UF:"));
    // UF is a narrow value at 112–124, between the city and the "Cep:" label at 150.
    valor(r, d, kRotulo2 + 7, y, 12, QStringLiteral("UF"));
    rotulo(r, d, 150, y, 9, QStringLiteral("Cep:"));
    valor(r, d, 159, y, kLargura - 159, QStringLiteral("CEP"));
    y += kLinha;
    rotulo(r, d, 0, y, kValor1 - 1, QStringLiteral("Inscrição Produtor:"));
    valor(r, d, kValor1, y, kRotulo2 - kValor1 - 2, QStringLiteral("Inscrição Produtor"));
    rotulo(r, d, kRotulo2, y, 17, QStringLiteral("Telefone:"));
    valor(r, d, kRotulo2 + 17, y, kLargura - kRotulo2 - 17, QStringLiteral("Telefone"));
    y += kLinha;
    rotulo(r, d, 0, y, kValor1 - 1, QStringLiteral("Distância Asfaltada:"));
    // The three distances sit at 43, 97 and 151, each preceded by a label about 29 wide.
    valor(r, d, kValor1, y, 22, QStringLiteral("Distancia Asfalto"), kFormatoDistancia);
    rotulo(r, d, 68, y, 29, QStringLiteral("Distância Terra:"));
    valor(r, d, 97, y, 22, QStringLiteral("Distância Terra"), kFormatoDistancia);
    rotulo(r, d, 122, y, 29, QStringLiteral("Distância Total:"));
    valor(r, d, 151, y, kLargura - 151, QStringLiteral("Distancia KM"), kFormatoDistancia);
    y += kLinha;
    rotulo(r, d, 0, y, kValor1 - 1, QStringLiteral("Roteiro:"));
    memo(r, d, kValor1, y, kLargura - kValor1, QStringLiteral("Roteiro"), kRoteiro);
    y += kLinha;
    rotulo(r, d, 0, y, kValor1 - 1, QStringLiteral("Observação:"));
    memo(r, d, kValor1, y, kLargura - kValor1, QStringLiteral("Observação"), kObservacao);
    y += kLinha;
    linhaDupla(r, d, y, QStringLiteral("Alíquota Desconto:"), QStringLiteral("ALIQUOTA_FUNRURAL"),
               QStringLiteral("Habilitada U.E.:"), QStringLiteral("HABILITADO_UE"), QStringLiteral("##,###,##0.00"));
    y += kLinha;
    linhaDupla(r, d, y, QStringLiteral("NIRF:"), QStringLiteral("NIRF"), QStringLiteral("INCRA:"),
               QStringLiteral("INCRA"));
    y += kLinha;
    linhaDupla(r, d, y, QStringLiteral("Área:"), QStringLiteral("AREA_PROPRIEDADE"),
               QStringLiteral("Tipo Estabelecimento:"), QStringLiteral("TIPO_ESTABELECIMENTO"),
               QStringLiteral("##,###,##0.000"));
    y += kLinha;
    linhaDupla(r, d, y, QStringLiteral("Latitude:"), QStringLiteral("LATITUDE"), QStringLiteral("Longitude:"),
               QStringLiteral("LONGITUDE"));
    y += kLinha;
    linha(r, d, y, QStringLiteral("Município Próximo:"), QStringLiteral("MUNICIPIO_PROXIMO"));
    y += kLinha;
    linha(r, d, y, QStringLiteral("Acesso a Propriedade:"), QStringLiteral("ACESSO_PROPRIEDADE"));
    y += kLinha;
    linha(r, d, y, QStringLiteral("Classificação Produtor:"), QStringLiteral("CLASSIFICACAO_PRODUTOR"));
    y += kLinha;
    // A line of its own: a CAR number takes some 45 characters, and its column holds 100.
    linha(r, d, y, QStringLiteral("Cad Ambiental Rural:"), QStringLiteral("NUMERO_CAR"));
    y += kLinha;
    linha(r, d, y, QStringLiteral("N. Título Propriedade:"), QStringLiteral("NUMERO_TITULO"));
    return y + kLinha;
}

// Infrastructure in three columns, livestock on one line, then feeding, pasture, water,
// clearing and disposal of dead animals.
double blocoTodasInformacoes(Report &r, Band *d, double y)
{
    // Labels are UTF-16 literals so that their accents survive. Field names are plain ASCII and
    // are read as Latin-1.
    struct Item {
        const char16_t *rotulo;
        const char *campo;
    };
    // The grid is six rows of three cells, and a null label marks an empty cell that is skipped.
    // Read down each column, the fields follow the order of propertyZeroFlags.
    const Item infraestrutura[][3] = {
        {{u"Curral de Apartação:", "CURRAL_APARTACAO"}, {u"Depósito de Dejetos:", "DEJETOS"},
         {u"Farmácia Veterinária:", "FARMACIA_VETERINARIA"}},
        {{u"Embarcadouro:", "EMBARCADOURO"}, {u"Suinocultura:", "SUINOCULTURA"},
         {u"Fábrica de Ração:", "FABRICA_RACAO"}},
        {{u"Conchos p/ Suplementação:", "CONCHOS"}, {u"Brete de Contentação:", "BRETE_CONTENTACAO"},
         {u"Escritório:", "ESCRITORIO"}},
        {{u"Depósito para Insumos:", "INSUMOS"}, {u"Instalação para Confinamento:", "INSTALACAO_CONFINAMENTO"},
         {u"Coletores de Lixo:", "COLETORES_LIXO"}},
        {{u"Silos:", "SILOS"}, {u"Balança:", "BALANCA"}, {u"Avicultura:", "AVICULTURA"}},
        {{u"Máquinas e Equipamentos:", "MAQUINAS_EQUIPAMENTO"}, {nullptr, nullptr}, {nullptr, nullptr}},
    };
    // Each third of the width is about 65.77. Taking a 54 mm label and a 1 mm gap leaves a value
    // about 10.77 wide.
    constexpr double kColuna = kLargura / 3;
    constexpr double kRotulo = 54;
    y += 1.5;
    for (const auto &linhaInfra : infraestrutura) {
        for (int c = 0; c < 3; ++c) {
            if (!linhaInfra[c].rotulo)
                continue;
            const double x = c * kColuna;
            rotulo(r, d, x, y, kRotulo, QString::fromUtf16(linhaInfra[c].rotulo));
            valor(r, d, x + kRotulo, y, kColuna - kRotulo - 1, QString::fromLatin1(linhaInfra[c].campo));
        }
        y += kLinha;
    }
    y += 1.5;
    // The four livestock pairs sit at x 0, 45, 90 and 135, each with a 17 mm label and a 12 mm
    // value.
    const Item pecuaria[] = {{u"Cria:", "PECUARIA_CRIA"},
                             {u"Recria:", "PECUARIA_RECRIA"},
                             {u"Engorda:", "PECUARIA_ENGORDA"},
                             {u"Leite:", "PECUARIA_LEITE"}};
    for (int i = 0; i < 4; ++i) {
        const double x = i * 45.0;
        rotulo(r, d, x, y, 17, QString::fromUtf16(pecuaria[i].rotulo));
        valor(r, d, x + 17, y, 12, QString::fromLatin1(pecuaria[i].campo));
    }
    y += kLinha;
    linha(r, d, y, QStringLiteral("Criação e Alimentação:"), QStringLiteral("CRIACAO_ALIMENTACAO"));
    y += kLinha;
    rotulo(r, d, 0, y, kValor1 - 1, QStringLiteral("Pastagem:"));
    memo(r, d, kValor1, y, kLargura - kValor1, QStringLiteral("PASTAGEM"), QStringLiteral("dbmPastagem"));
    y += kLinha;
    rotulo(r, d, 0, y, kValor1 - 1, QStringLiteral("Tipos de Aguada:"));
    memo(r, d, kValor1, y, kLargura - kValor1, QStringLiteral("TIPOS_AGUADA"), QStringLiteral("dbmTiposAguada"));
    y += kLinha;
    linha(r, d, y, QStringLiteral("Tipos de Roçada:"), QStringLiteral("TIPOS_ROCADA"));
    y += kLinha;
    linha(r, d, y, QStringLiteral("Destino Animais Mortos:"), QStringLiteral("DESTINO_ANIMAL_MORTO"));
    return y + kLinha;
}

} // namespace

std::unique_ptr<report::Report> criaRelatorioPropriedades(NivelRelatorio nivel, db::DataSet *dados)
{
    auto r = std::make_unique<Report>();
    r->title = titulo(nivel);
    r->page.size = QPageSize::A4;
    // Portrait A4 with margins left, top, right and bottom of 6.35, 6.35, 6.35 and 11.43. Its
    // printable width is the 197.3 held in kLargura.
    r->page.orientation = QPageLayout::Portrait;
    r->page.margins = QMarginsF(6.35, 6.35, 6.35, 11.43);
    // The report prints even when the dataset has no rows.
    r->printIfEmpty = true;
    r->setDataSet(dados);

    // The bands are built in page order: header, group, detail and footer.
    cabecalho(*r, nivel);
    grupo(*r, nivel);
    if (nivel == NivelRelatorio::DadosGerais) {
        detalheDadosGerais(*r);
    } else {
        Band *d = r->detail();
        double y = blocoComplementar(*r, d);
        if (nivel == NivelRelatorio::TodasInformacoes)
            y = blocoTodasInformacoes(*r, d, y);
        // The closing rule sits 0.8 below the last row and the band ends 0.8 below it. For
        // DadosComplementares, y is 79.2, so the rule is at 80.0 and the height 80.8. For
        // TodasInformacoes, y is 137.4, so the height is 139.0.
        d->addLine({0, y + 0.8, kLargura, 0});
        d->height = y + 1.6;
    }
    rodape(*r);
    return r;
}

report::Image *logoDoRelatorio(report::Report &relatorio)
{
    // The result is null when the report has no page header, or when the element named kLogo is
    // missing or is not an image.
    Band *ph = relatorio.band(report::BandKind::PageHeader);
    return ph ? dynamic_cast<report::Image *>(ph->find(kLogo)) : nullptr;
}

report::Label *usuarioDoRelatorio(report::Report &relatorio)
{
    Band *pf = relatorio.band(report::BandKind::PageFooter);
    // The result is null when there is no page footer, or when the element found is not a label.
    return pf ? dynamic_cast<Label *>(pf->find(kUsuario)) : nullptr;
}

} // namespace property
