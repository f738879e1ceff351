#pragma once
// The address that a postal code resolves to, as the postal-code lookups hand it back: from
// the local tables (VORNA_FIN.CEP and VORNA_FIN.CIDADE) or from the postal-code service.
#include <QString>

struct TDadosCEP {
    // ID_CIDADE of the municipality in VORNA_FIN.CIDADE.
    double IDCidade = 0;
    // The national (IBGE) municipality code.
    QString CodigoMunicipio;
    // The code with its hyphen after the fifth digit ("79002-000").
    QString CEP;
    QString Endereco;
    QString UF;
    QString Municipio;
    QString Bairro;
};
