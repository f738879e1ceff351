#include "HostSession.h"

#include <vector>

HostSession::HostSession(const HostOptions &options)
    : m_options(options)
{
    m_conn = PQconnectdb(options.conninfo.c_str());
    if (PQstatus(m_conn) != CONNECTION_OK) {
        std::string message = PQerrorMessage(m_conn);
        PQfinish(m_conn);
        m_conn = nullptr;
        throw std::runtime_error("Não foi possível conectar ao banco de dados: " + message);
    }
    PQsetClientEncoding(m_conn, "UTF8");
    // What the host does at login: the screen program and the company of the session.
    exec("SELECT set_config('vorna.programa', $1, false)", {options.program});
    exec("SELECT pkg_vorna.set_empresa($1::numeric)", {std::to_string(options.company)});
}

HostSession::~HostSession()
{
    if (m_conn)
        PQfinish(m_conn);
}

void HostSession::writeSessionRows()
{
    const std::string user = PQuser(m_conn) ? PQuser(m_conn) : "";
    const std::string server = std::string(PQhost(m_conn) ? PQhost(m_conn) : "") + ":" + (PQport(m_conn) ? PQport(m_conn) : "")
        + "/" + (PQdb(m_conn) ? PQdb(m_conn) : "");
    const struct {
        const char *name;
        std::string value;
    } rows[] = {
        {"SERVER NAME", server},
        {"USER NAME", user},
        {"LANGUAGE", std::to_string(m_options.language)},
        {"DEFAULT COMPANY", std::to_string(m_options.company)},
    };
    int position = 1;
    for (const auto &row : rows)
        exec("INSERT INTO vorna.vorna_session (name, c_value, n_value) VALUES ($1, $2, $3::numeric)",
             {std::string("*BDE*") + row.name, row.value, std::to_string(position++)});
}

std::string HostSession::serverTimeZone()
{
    return scalar("SELECT current_setting('TimeZone')");
}

std::string HostSession::scalar(const char *sql)
{
    PGresult *result = PQexec(m_conn, sql);
    const bool ok = PQresultStatus(result) == PGRES_TUPLES_OK && PQntuples(result) > 0;
    std::string value = ok && !PQgetisnull(result, 0, 0) ? PQgetvalue(result, 0, 0) : "";
    std::string message = ok ? "" : PQresultErrorMessage(result);
    PQclear(result);
    if (!ok)
        throw std::runtime_error(message);
    return value;
}

void HostSession::exec(const char *sql, std::initializer_list<std::string> params)
{
    std::vector<const char *> values;
    for (const auto &param : params)
        values.push_back(param.c_str());
    PGresult *result = PQexecParams(m_conn, sql, int(values.size()), nullptr, values.data(), nullptr, nullptr, 0);
    const auto status = PQresultStatus(result);
    std::string message = PQresultErrorMessage(result);
    PQclear(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        throw std::runtime_error(message);
}
