#pragma once
// What the monitoring client's routines share when they read and write the service's JSON:
// text in and out of the JSON library, the text of a failure, and the situations of the
// integration log.
#include "db/Errors.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <exception>
#include <string>

namespace monitoramento {

using json = nlohmann::ordered_json;

inline const QString kSituacaoExecutada = QStringLiteral("Executada");
inline const QString kSituacaoFalha = QStringLiteral("Falha");
inline const QString kSituacaoFalhaExecucao = QStringLiteral("Falha na Execução");

inline std::string utf8(const QString &texto)
{
    return texto.toStdString();
}

inline QString deUtf8(const std::string &texto)
{
    return QString::fromStdString(texto);
}

// The value of a text, discarded (not thrown) when the text is not JSON.
inline json lerJson(const QString &texto)
{
    return json::parse(utf8(texto), nullptr, false);
}

// The text of a failure: a database error's own message, any other one's what().
inline QString mensagemDoErro(const std::exception &e)
{
    if (const auto *erro = dynamic_cast<const db::DatabaseError *>(&e))
        return erro->message();
    return QString::fromUtf8(e.what());
}

} // namespace monitoramento
