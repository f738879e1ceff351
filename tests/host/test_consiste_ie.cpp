// The state-registration check through the outside checker: what reaches the checker, when it
// is not consulted, where it is looked for, and the two failures.
#include "library/ConsisteIE.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace {

const std::string kNotLoaded = "DllInscE32.Dll Checagem Inscrição Estadual não carregada";
const std::string kNoEntryPoint = "Entrypoint Download não encontrado em DllInscE32.Dll Checagem Inscrição Estadual";

QString checkerPath(const char *fileName)
{
    return QDir(QStringLiteral(VORNA_TEST_CHECKER_DIR)).filePath(QString::fromUtf8(fileName));
}

// Loads the recording stand-in for the test and collects what it was asked.
class ConsisteIETest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        m_log = m_folder.filePath(QStringLiteral("checker.log"));
        qputenv("VORNA_TEST_CHECKER_LOG", QFile::encodeName(m_log));
        host::checker::setLibraryFileName(QStringLiteral(VORNA_TEST_RECORDING_CHECKER));
    }
    void TearDown() override
    {
        host::checker::setLibraryFileName(QString());
        qunsetenv("VORNA_TEST_CHECKER_LOG");
    }

    QString calls() const
    {
        QFile file(m_log);
        if (!file.open(QIODevice::ReadOnly))
            return QString();
        return QString::fromUtf8(file.readAll());
    }

    QTemporaryDir m_folder;
    QString m_log;
};

struct CheckerCall {
    const char *inscricao;
    const char *uf;
    const char *reachesChecker; // nullptr: the checker is not consulted
    int result;
};

TEST_F(ConsisteIETest, WhatReachesTheChecker)
{
    const CheckerCall cases[] = {
        {"110.042.490.114", "SP", "110042490114|SP", 7},
        {"0.6.2.3", "MG", "0623|MG", 7},
        {"12-3/4 5", "PR", "12-3/4 5|PR", 7}, // only dots go
        {"isento", "SP", "isento|SP", 7},     // the exemption is case-sensitive
        {" ISENTO", "SP", " ISENTO|SP", 7},   // and not trimmed
        {"ISENTO.", "RS", "ISENTO|RS", 7},    // compared before the dots go
        {"ISENTO", "SP", nullptr, 0},
        {"", "", "|", 7},
    };
    for (const CheckerCall &call : cases) {
        SCOPED_TRACE(call.inscricao);
        QFile::remove(m_log);
        EXPECT_EQ(host::ConsisteIE(QString::fromUtf8(call.inscricao), QString::fromUtf8(call.uf)), call.result);
        const QString expected = call.reachesChecker ? QString::fromUtf8(call.reachesChecker) + QLatin1Char('\n') : QString();
        EXPECT_EQ(calls(), expected);
    }
}

TEST_F(ConsisteIETest, ExemptionNeedsNoChecker)
{
    host::checker::setLibraryFileName(QStringLiteral("libnenhum-verificador.so"));
    EXPECT_EQ(host::ConsisteIE(QStringLiteral("ISENTO"), QStringLiteral("SP")), 0);
    try {
        host::ConsisteIE(QStringLiteral("isento"), QStringLiteral("SP"));
        ADD_FAILURE() << "a missing checker was not reported";
    } catch (const std::runtime_error &e) {
        EXPECT_EQ(e.what(), kNotLoaded);
    }
}

TEST_F(ConsisteIETest, CheckerIsUnloadedAfterEveryCall)
{
    const QByteArray path = QFile::encodeName(checkerPath(VORNA_TEST_RECORDING_CHECKER));
    ASSERT_EQ(dlopen(path.constData(), RTLD_NOW | RTLD_NOLOAD), nullptr);
    EXPECT_EQ(host::ConsisteIE(QStringLiteral("123"), QStringLiteral("SP")), 7);
    void *stillLoaded = dlopen(path.constData(), RTLD_NOW | RTLD_NOLOAD);
    EXPECT_EQ(stillLoaded, nullptr);
    if (stillLoaded)
        dlclose(stillLoaded);
}

TEST_F(ConsisteIETest, Failures)
{
    const struct {
        QString library;
        std::string message;
    } cases[] = {
        {QStringLiteral("libnenhum-verificador.so"), kNotLoaded},
        {QStringLiteral(VORNA_TEST_ENTRYPOINTLESS_CHECKER), kNoEntryPoint},
        // A path is never taken as the checker's name.
        {QStringLiteral("./" VORNA_TEST_RECORDING_CHECKER), kNotLoaded},
        {checkerPath(VORNA_TEST_RECORDING_CHECKER), kNotLoaded},
    };
    for (const auto &failure : cases) {
        SCOPED_TRACE(failure.library.toStdString());
        host::checker::setLibraryFileName(failure.library);
        try {
            host::ConsisteIE(QStringLiteral("123"), QStringLiteral("SP"));
            ADD_FAILURE() << "no failure";
        } catch (const std::runtime_error &e) {
            EXPECT_EQ(e.what(), failure.message);
        }
    }
    const QByteArray path = QFile::encodeName(checkerPath(VORNA_TEST_ENTRYPOINTLESS_CHECKER));
    EXPECT_EQ(dlopen(path.constData(), RTLD_NOW | RTLD_NOLOAD), nullptr) << "left loaded after a failure";
}

// Where the checker is found, seen from a host program started from a folder of its own.
TEST(ConsisteIESearch, LoaderSearchOrderThenExecutableFolderNeverWorkingDirectory)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString libraryName = QStringLiteral("libverificador-teste.so");
    const QString source = checkerPath(VORNA_TEST_RECORDING_CHECKER);
    const QDir base(root.path());
    for (const char *folder : {"loader", "host", "cwd", "elsewhere"})
        ASSERT_TRUE(base.mkpath(QString::fromLatin1(folder)));
    ASSERT_TRUE(QFile::copy(source, base.filePath(QStringLiteral("loader/") + libraryName)));
    ASSERT_TRUE(QFile::copy(source, base.filePath(QStringLiteral("cwd/") + libraryName)));
    const QString probeInHostFolder = base.filePath(QStringLiteral("host/checker_probe"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VORNA_TEST_CHECKER_PROBE), probeInHostFolder));
    const QString probeAlone = base.filePath(QStringLiteral("elsewhere/checker_probe"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VORNA_TEST_CHECKER_PROBE), probeAlone));
    ASSERT_TRUE(QFile::copy(source, base.filePath(QStringLiteral("host/") + libraryName)));

    const struct {
        const char *what;
        QString program;
        const char *loaderPath; // LD_LIBRARY_PATH, nullptr for none
        QString expected;
    } cases[] = {
        {"through LD_LIBRARY_PATH", probeAlone, "loader", QStringLiteral("result 7")},
        {"from the executable's folder", probeInHostFolder, nullptr, QStringLiteral("result 7")},
        {"not from the working directory", probeAlone, nullptr,
         QStringLiteral("error ") + QString::fromStdString(kNotLoaded)},
    };
    for (const auto &run : cases) {
        SCOPED_TRACE(run.what);
        QProcess probe;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("VORNA_TEST_CHECKER_LOG"));
        if (run.loaderPath)
            environment.insert(QStringLiteral("LD_LIBRARY_PATH"),
                               base.filePath(QString::fromLatin1(run.loaderPath)) + QLatin1Char(':')
                                   + environment.value(QStringLiteral("LD_LIBRARY_PATH")));
        probe.setProcessEnvironment(environment);
        probe.setWorkingDirectory(base.filePath(QStringLiteral("cwd")));
        probe.start(run.program, {libraryName, QStringLiteral("1.2.3"), QStringLiteral("SP")});
        ASSERT_TRUE(probe.waitForFinished(60000)) << probe.errorString().toStdString();
        EXPECT_EQ(QString::fromUtf8(probe.readAllStandardOutput()).trimmed(), run.expected)
            << probe.readAllStandardError().toStdString();
    }
}

#ifdef VORNA_TEST_REAL_CHECKER_DIR
// The system's own checker, found through the loader's search path under its own name.
TEST(ConsisteIEChecker, RealRegistrations)
{
    const struct {
        const char *inscricao;
        const char *uf;
        const char *expected;
    } cases[] = {
        {"110.042.490.114", "SP", "result 0"},
        {"110.042.490.115", "SP", "result 1"},
        {"ISENTO", "SP", "result 0"},
        {"isento", "SP", "result 1"},
        {"110.042.490.114", "XX", "result 1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.inscricao);
        QProcess probe;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LD_LIBRARY_PATH"), QStringLiteral(VORNA_TEST_REAL_CHECKER_DIR));
        probe.setProcessEnvironment(environment);
        probe.start(QStringLiteral(VORNA_TEST_CHECKER_PROBE),
                    {QStringLiteral("-"), QString::fromUtf8(c.inscricao), QString::fromUtf8(c.uf)});
        ASSERT_TRUE(probe.waitForFinished(60000));
        EXPECT_EQ(QString::fromUtf8(probe.readAllStandardOutput()).trimmed(), QString::fromUtf8(c.expected))
            << probe.readAllStandardError().toStdString();
    }
}
#endif

} // namespace
