#pragma once
// A stand-in service of devhost/ run for a test: started with its options, listening on the
// loopback interface on the port it prints first, stopped when the object goes. Its control
// resources (/controle, /ultima-chamada) switch its behaviour and tell what it last received.
#include <QProcess>
#include <QStringList>

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

namespace vorna::test {

class StandInProcess {
public:
    StandInProcess(const QString &program, const QStringList &arguments)
    {
        m_process.setProgram(program);
        m_process.setArguments(arguments);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
        if (!m_process.waitForStarted(10000) || !m_process.waitForReadyRead(10000)) {
            ADD_FAILURE() << "the stand-in service " << program.toStdString() << " did not start";
            return;
        }
        m_port = m_process.readLine().trimmed().toInt();
        EXPECT_GT(m_port, 0);
    }
    ~StandInProcess() { stop(); }
    StandInProcess(const StandInProcess &) = delete;
    StandInProcess &operator=(const StandInProcess &) = delete;

    void stop()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(10000);
        }
    }
    int port() const { return m_port; }
    std::string address() const { return "http://127.0.0.1:" + std::to_string(m_port); }

    // Switches the service's behaviour for the next calls.
    void setModo(const std::string &modo) { controle("modo=" + modo); }
    // Switches of the service (mode, mode of one resource, verdict...), as a query string.
    void controle(const std::string &consulta)
    {
        ASSERT_EQ(chama("/controle?" + consulta, true).first, 200) << consulta;
    }
    // What the service received in its last call, one item per line.
    std::string ultimaChamada() { return chama("/ultima-chamada", false).second; }

private:
    std::pair<long, std::string> chama(const std::string &caminho, bool post)
    {
        const std::string url = address() + caminho;
        std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
        std::string body;
        curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
        if (post)
            curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDS, "");
        curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &body);
        curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, +[](char *data, size_t, size_t n, void *user) {
            static_cast<std::string *>(user)->append(data, n);
            return n;
        });
        EXPECT_EQ(curl_easy_perform(curl.get()), CURLE_OK);
        long status = 0;
        curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &status);
        return {status, body};
    }

    QProcess m_process;
    int m_port = 0;
};

} // namespace vorna::test
