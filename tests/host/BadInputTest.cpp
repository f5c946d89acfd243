/*
 * Sends malformed values to the library by two routes and compares the error texts. The first
 * starts a separate process with a list of calls, or the report tool, and reads its output; the
 * second calls library functions here and turns an exception into a string through errorOf(). All
 * tests share one database, seeded once in initTestCase(), and a temporary folder with a known
 * good connection file and settings file. In most tables an empty "expected" column means that the
 * call has to succeed. Bad and good calls usually share one process or connection, so that damage
 * left behind by the bad one would show.
 */
#include "HostProcess.h"
#include "PlantDatabase.h"

#include "database/LibrarySettings.h"
#include "database/NotificationLog.h"
#include "database/Session.h"
#include "database/U_Global_Library.h"
#include "forms/MemoryDataSet.h"
#include "lookup/LookupQuery.h"
#include "lookup/LookupStatement.h"
#include "platform/Errors.h"
#include "reports/reception_monitoring/Statements.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>

namespace {

// Runs the call and returns the text of the library error it raised; empty when it raised none.
QString errorOf(const std::function<void()> &call)
{
    // Only platform::Error is turned into text; any other exception leaves this function and fails
    // the test.
    try {
        call();
    } catch (const platform::Error &error) {
        // An error without text gets a placeholder, because an empty result has to keep meaning
        // that nothing was raised.
        return error.text().isEmpty() ? QStringLiteral("(erro sem texto)") : error.text();
    }
    return {};
}

} // namespace

// Bad input wherever a person or a host reaches the library: every case ends in a clear error of
// its own, and the next good call works. The exports are driven through the stand-in host process,
// the rest in-process.
class BadInputTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<PlantDatabase> m_plant;
    QTemporaryDir m_dir;
    QString m_goodConnection;
    QString m_goodSettings;

    // Owner-only by default, since the library refuses a settings file with a password that others
    // can read; only the row that tests this passes wider permissions.
    QString writeFile(const QString &name, const QByteArray &content,
                      QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner)
    {
        return writePrivateFile(m_dir, name, content, permissions);
    }

    // The good connection text with the named line replaced (or removed when line is empty).
    QByteArray connectionWith(const QByteArray &name, const QByteArray &line) const
    {
        // With name "PASSWORD" and an empty line, the result is the good text without its PASSWORD
        // line. A name that the good text lacks changes nothing. The replacement may itself
        // contain several lines, which some rows use to smuggle in separators.
        QByteArrayList lines;
        for (const QByteArray &good : m_plant->connectionText().toLatin1().split('\n')) {
            // Splitting at '\n' leaves the '\r' of each line in place; trimming removes it, and
            // the join below writes uniform line ends.
            const QByteArray trimmed = good.trimmed();
            if (trimmed.isEmpty())
                continue;
            if (trimmed.startsWith(name + '='))
                lines << line;
            else
                lines << trimmed;
        }
        lines.removeAll(QByteArray());
        return lines.join("\r\n") + "\r\n";
    }

    // Passes the calls as arguments to one host process, so they run in order against the same
    // loaded library. Returns one entry per call, in call order, which is why the tests can
    // address answers by index.
    QStringList host(const QStringList &calls)
    {
        QProcess process;
        // A host without a user reads the codes itself: no error box to wait on.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("V95396_IR20391_CONFIG"), m_goodSettings);
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(FAKE_HOST), QStringList{QStringLiteral(LIBRARY_FILE)} + calls);
        // Two minutes at most. A hang or a crash aborts the whole test program, since a partial
        // list of answers could be mistaken for the library's reply.
        if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
            qFatal("fake host did not finish");
        // An error text may span lines: they belong to the call's line.
        static const QRegularExpression callLine(QStringLiteral("^(\\S+ rc=\\d+ error=|config$)"));
        QStringList answers;
        const QString out = QString::fromUtf8(process.readAllStandardOutput());
        // Take the output "connect rc=1 error=A", "B", "exit rc=0 error=": "B" does not match the
        // pattern and is joined to the first entry, which leaves two answers. The first line
        // always starts an entry, so last() is never called on an empty list. Blank lines inside
        // an error text are lost.
        for (const QString &line : out.split('\n', Qt::SkipEmptyParts)) {
            if (callLine.match(line).hasMatch() || answers.isEmpty())
                answers << line;
            else
                answers.last() += QLatin1Char('\n') + line;
        }
        return answers;
    }

    // The line a call printed: "rc=0" when expected is empty, otherwise "rc=1" and the text.
    static bool answered(const QString &line, const QString &call, const QString &expected)
    {
        // Success is compared as a whole line, so a stray text after "error=" fails. An error only
        // has to contain the expected part, because server messages add details of their own.
        if (expected.isEmpty())
            return line == call + QStringLiteral(" rc=0 error=");
        return line.startsWith(call + QStringLiteral(" rc=1 error=")) && line.contains(expected);
    }

    // Opens the shared database inside the test process and publishes it through Global_Library
    // for the code under test. There is one global pointer, so only one of these may exist at a
    // time.
    struct InProcessModule
    {
        TGlobal_Library module;
        explicit InProcessModule(const PlantDatabase &plant)
        {
            module.DBXConnection->setParameters(plant.parameters());
            module.DBXConnection->open();
            // Set last: if open() throws, the destructor of this struct does not run, and the
            // global would be left pointing at a destroyed module.
            Global_Library = &module;
        }
        // The body runs before the member is destroyed, so the global never points at a module
        // that is already gone.
        ~InProcessModule() { Global_Library = nullptr; }
    };

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_plant = std::make_unique<PlantDatabase>();
        m_goodConnection = writeFile("good.txt", m_plant->connectionText("1").toLatin1());
        m_goodSettings = writeCodesSettings(m_dir, m_plant->settingsPath());
        // A line the report may list, and a table the lookups may read and the application role
        // could delete from: only a statement that never runs leaves its rows in place.
        m_plant->exec(
            QStringLiteral(
                "INSERT INTO navro_fis.empresa (codigo_empresa, razao_social) VALUES (1, "
                "'Empresa');"
                "INSERT INTO navro_pcp.linha_producao (id_linha_producao, codigo_empresa, "
                "descricao, "
                "tipo_processo) VALUES (10, 1, 'Linha', 'M');"
                "INSERT INTO navro.usuario_empresa VALUES ('%1', 1);"
                "CREATE SCHEMA bad_input;"
                "CREATE TABLE bad_input.vitima (codigo integer PRIMARY KEY);"
                "INSERT INTO bad_input.vitima VALUES (1), (2), (3);"
                "GRANT USAGE ON SCHEMA bad_input TO navro_user, %1;"
                "GRANT SELECT, INSERT, UPDATE, DELETE ON bad_input.vitima TO navro_user, %1;")
                .arg(m_plant->userName()));
    }
    void cleanupTestCase() { m_plant.reset(); }

    // "name" picks the line of the good text to replace and "line" is what takes its place; an
    // empty "line" removes it.
    void connectionTexts_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("expected"); // empty: the connect succeeds
        const QByteArray user = "USER NAME=" + m_plant->userName().toLatin1();
        const QByteArray password = "PASSWORD=" + m_plant->password().toLatin1();
        const QByteArray server = "SERVER NAME=" + m_plant->serverName().toLatin1();
        const QString refused = QStringLiteral("Falha ao conectar ao banco de dados: ");
        // The explicit length of 3 keeps the leading NUL, where a plain literal would end.
        // Everything after the NUL is ignored, so the password on the next line is never read.
        QTest::newRow("NUL inside ends the text before the password")
            << QByteArray("USER NAME") << user + QByteArray("\0\r\n", 3) + password
            << "no password supplied";
        QTest::newRow("bytes 0x80-0xFF in the user name")
            << QByteArray("USER NAME") << user + "\x80\xe9\xff" << refused + "connection to server";
        QTest::newRow("bytes 0x80-0xFF in the password")
            << QByteArray("PASSWORD") << password + "\x81\x9d\xff"
            << "password authentication failed";
        QTest::newRow("bytes 0x80-0xFF in the server name")
            << QByteArray("SERVER NAME") << server + "\xff"
            << "does not exist";
        QTest::newRow("control bytes in the user name")
            << QByteArray("USER NAME") << user + "\x01\x1b"
            << "password authentication failed";
        QTest::newRow("lone CR separates lines")
            << QByteArray("USER NAME") << user + "\r" + password << QString();
        // 1 << 20 is 1,048,576 bytes. The line is skipped without harm to the valid ones, so the
        // connect succeeds.
        QTest::newRow("1 MB line without '=' is ignored")
            << QByteArray("DEFAULT COMPANY") << "DEFAULT COMPANY=1\r\n" + QByteArray(1 << 20, 'x')
            << QString();
        // Without a '/', the name is refused for its form. The next row adds "/plant", which
        // passes that check and fails only when the host name is looked up.
        QTest::newRow("1 MB server name")
            << QByteArray("SERVER NAME") << "SERVER NAME=" + QByteArray(1 << 20, 'a')
            << "Nome do servidor inválido para PostgreSQL";
        QTest::newRow("1 MB host in the server name")
            << QByteArray("SERVER NAME") << "SERVER NAME=" + QByteArray(1 << 20, 'a') + "/plant"
            << refused + "could not translate host name";
        QTest::newRow("100 KB password")
            << QByteArray("PASSWORD") << "PASSWORD=" + QByteArray(100 * 1024, 'p')
            << "password authentication failed";
        QTest::newRow("no SERVER NAME") << QByteArray("SERVER NAME") << QByteArray()
                                        << refused + "servidor ou usuário não informado";
        QTest::newRow("no USER NAME") << QByteArray("USER NAME") << QByteArray()
                                      << refused + "servidor ou usuário não informado";
        QTest::newRow("no PASSWORD")
            << QByteArray("PASSWORD") << QByteArray() << "no password supplied";
        // A default company that is no finite number does not stop the connect; these three rows
        // expect success.
        QTest::newRow("DEFAULT COMPANY nan counts as not a number")
            << QByteArray("DEFAULT COMPANY") << QByteArray("DEFAULT COMPANY=nan") << QString();
        QTest::newRow("DEFAULT COMPANY -inf counts as not a number")
            << QByteArray("DEFAULT COMPANY") << QByteArray("DEFAULT COMPANY=-inf") << QString();
        // 1e400 lies above the largest double, about 1.8e308.
        QTest::newRow("DEFAULT COMPANY beyond a double counts as not a number")
            << QByteArray("DEFAULT COMPANY") << QByteArray("DEFAULT COMPANY=1e400") << QString();
    }
    void connectionTexts()
    {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, line);
        QFETCH(QString, expected);
        const QString bad = writeFile("connection.txt", connectionWith(name, line));
        // One process takes the bad connect and then three good calls, so state left over from the
        // failure would show in the later answers.
        const QStringList lines =
            host({"connect", bad, "connect", m_goodConnection, "company", "7", "exit"});
        // value(0) yields an empty string when the host printed nothing, so the check fails with a
        // message instead of reading past the list.
        QVERIFY2(answered(lines.value(0), "connect", expected), qPrintable(lines.value(0)));
        // Whatever the outcome, the printed line must not reveal the real password.
        QVERIFY(!lines.value(0).contains(m_plant->password()));
        QCOMPARE(lines.mid(1),
                 (QStringList{"connect rc=0 error=", "company rc=0 error=", "exit rc=0 error="}));
    }

    void companyCodes_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("expected"); // empty: the server takes the code
        QTest::newRow("NaN") << "nan"
                             << "Código de empresa inválido: nan";
        QTest::newRow("+inf") << "inf"
                              << "Código de empresa inválido: inf";
        QTest::newRow("-inf") << "-inf"
                              << "Código de empresa inválido: -inf";
        // The stand-in's numeric holds any double; the company simply does not exist.
        QTest::newRow("huge finite") << "1e300" << QString();
        QTest::newRow("tiny finite") << "1e-300" << QString();
    }
    void companyCodes()
    {
        QFETCH(QString, code);
        QFETCH(QString, expected);
        // Before any connect: a refused code must not even try the connection.
        QStringList lines = host({"company", code, "connect", m_goodConnection, "company", code,
                                  "company", "7", "exit"});
        // A finite code gets as far as the connection, which does not exist yet, and so fails with
        // the connect error. A non-finite one has to be refused earlier, with its own text.
        if (!expected.isEmpty())
            QVERIFY2(answered(lines.value(0), "company", expected), qPrintable(lines.value(0)));
        else
            QVERIFY2(answered(lines.value(0), "company", "Falha ao conectar"),
                     qPrintable(lines.value(0)));
        QCOMPARE(lines.value(1), QStringLiteral("connect rc=0 error="));
        // The same code after a good connect: the refusal stays the same, and a finite code now
        // succeeds.
        QVERIFY2(answered(lines.value(2), "company", expected), qPrintable(lines.value(2)));
        QCOMPARE(lines.value(3), QStringLiteral("company rc=0 error="));
    }

    // "DEFAULT COMPANY" as the set-up reads it: what is not a finite number counts as none.
    void defaultCompanyCodes_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<double>("code");
        // Zero is the value that stands for no default company.
        QTest::newRow("nan") << "nan" << 0.0;
        QTest::newRow("inf") << "inf" << 0.0;
        QTest::newRow("-inf") << "-inf" << 0.0;
        QTest::newRow("beyond a double") << "1e400" << 0.0;
        // The leading 7 must not be taken on its own: one foreign character spoils the whole
        // value.
        QTest::newRow("garbage bytes") << QStringLiteral("7\u00ff") << 0.0;
        // Surrounding blanks are tolerated, so " 7 " gives 7.
        QTest::newRow("a code with blanks") << " 7 " << 7.0;
    }
    void defaultCompanyCodes()
    {
        QFETCH(QString, value);
        QFETCH(double, code);
        QCOMPARE(database::defaultCompanyCode(value), code);
    }

    void settingsFiles_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("othersRead");
        QTest::addColumn<QString>("expected");
        const QByteArray role = "[role]\nname=navro_user\npassword=x\n";
        const QByteArray postgres = "[database]\ndriver=QPSQL\n";
        // The content is otherwise complete, so the permissions alone cause the error.
        QTest::newRow("0644 with a password")
            << postgres + role << true << "pode ser lido por outros usuários";
        QTest::newRow("no [role]")
            << postgres << false << "Senha do papel da aplicação não configurada";
        QTest::newRow("no driver: Oracle's, not installed here")
            << role << false << "Driver QOCI do Qt SQL não está instalado";
        QTest::newRow("unknown driver") << "[database]\ndriver=QMYSQL\n" + role << false
                                        << "Driver de banco de dados não suportado: \"QMYSQL\"";
        // Driver names are matched with their case: "qpsql" is refused although "QPSQL" is
        // accepted.
        QTest::newRow("driver in lower case") << "[database]\ndriver=qpsql\n" + role << false
                                              << "Driver de banco de dados não suportado";
        // In an INI file, QSettings reads an unquoted "a,b" as a list of two values, not as one
        // password, hence an error of its own.
        QTest::newRow("password with a comma")
            << postgres + "[role]\nname=navro_user\npassword=a,b\n"
            << false << "contém vírgula";
        // In the file this reads "a\"b'c" within quotes, that is, the password a"b'c. It is passed
        // on intact, and it is the server that rejects it.
        QTest::newRow("password with quotes, refused by the server")
            << postgres + "[role]\nname=navro_user\npassword=\"a\\\"b'c\"\n"
            << false << "senha ausente ou inválida para o papel";
    }
    void settingsFiles()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, othersRead);
        QFETCH(QString, expected);
        QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner;
        if (othersRead)
            permissions |= QFile::ReadGroup | QFile::ReadOther;
        // The added [host] section keeps errors as return codes under the bad settings too, so the
        // host never waits on a message box.
        const QString bad =
            writeFile("settings.ini", content + "[host]\nerrors=codes\n", permissions);
        // Each "config" call prints an answer as well, so the bad connect is entry 1, the good one
        // entry 3 and the company call entry 4.
        const QStringList lines =
            host({"config", bad, "connect", m_goodConnection, "config", m_goodSettings, "connect",
                  m_goodConnection, "company", "7", "exit"});
        QVERIFY2(answered(lines.value(1), "connect", expected), qPrintable(lines.value(1)));
        QCOMPARE(lines.value(3), QStringLiteral("connect rc=0 error="));
        QCOMPARE(lines.value(4), QStringLiteral("company rc=0 error="));
    }

    void settingsFolderInsteadOfFile()
    {
        const QString folder = m_dir.filePath(QStringLiteral("folder.ini"));
        // A folder exists and has a valid path, so a mere test for existence would let it through;
        // the error has to come from reading it.
        QVERIFY(QDir().mkpath(folder));
        const QStringList lines = host({"config", folder, "connect", m_goodConnection, "config",
                                        m_goodSettings, "connect", m_goodConnection});
        QVERIFY2(answered(lines.value(1), "connect", "Arquivo de configuração ilegível"),
                 qPrintable(lines.value(1)));
        QCOMPARE(lines.value(3), QStringLiteral("connect rc=0 error="));
    }

    // Oracle's role statement carries both values as text; only a driver for Oracle would reach
    // it, so the check is driven directly.
    void oracleRoleValues_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("expected");
        const QString badPassword = QStringLiteral("A senha do papel da aplicação não pode conter");
        const QString badRole = QStringLiteral("Nome do papel da aplicação inválido");
        // The password stands between double quotes in Oracle's statement, so a double quote
        // inside it would end it and turn the rest into SQL.
        QTest::newRow("double quote ends the password") << "NAVRO_USER"
                                                        << "a\"b" << badPassword;
        QTest::newRow("quote and statement after it") << "NAVRO_USER"
                                                      << "x\"; DROP USER y; --" << badPassword;
        QTest::newRow("line break in the password") << "NAVRO_USER"
                                                    << "a\nb" << badPassword;
        // The password is one NUL character, built from QChar because a string literal would end
        // there.
        QTest::newRow("NUL in the password") << "NAVRO_USER" << QString(QChar(0)) << badPassword;
        QTest::newRow("quoted role name") << "\"NAVRO_USER\""
                                          << "x" << badRole;
        QTest::newRow("role name with blank") << "NAVRO USER"
                                              << "x" << badRole;
        QTest::newRow("empty role name") << ""
                                         << "x" << badRole;
        // Between double quotes a single quote has no special meaning, so this password is
        // accepted.
        QTest::newRow("single quote is plain text") << "NAVRO_USER"
                                                    << "a'b" << QString();
    }
    void oracleRoleValues()
    {
        QFETCH(QString, role);
        QFETCH(QString, password);
        QFETCH(QString, expected);
        const QString error = errorOf([&] { database::checkOracleRoleValues(role, password); });
        QVERIFY2(expected.isEmpty() ? error.isEmpty() : error.startsWith(expected),
                 qPrintable(error));
        // The error must not repeat the password. contains() is true for an empty string whatever
        // the text, hence the second condition.
        QVERIFY(!error.contains(password) || password.isEmpty());
    }

    // Names that could lead out of the log folder, or that a file system could read differently
    // from what was passed. Each has to be refused, not cleaned up.
    void logNames_data()
    {
        QTest::addColumn<QString>("Nome");
        QTest::newRow("parent folder") << "../x";
        QTest::newRow("sub-folder") << "a/b";
        QTest::newRow("backslash") << "a\\b";
        // On Windows "C:x" means x in the current folder of drive C, so a name can leave the log
        // folder without any slash.
        QTest::newRow("drive-relative") << "C:x";
        QTest::newRow("drive and backslash") << "C:\\x";
        QTest::newRow("absolute") << "/tmp/x";
        QTest::newRow("UNC") << "\\\\server\\share\\x";
        QTest::newRow("NUL cuts the name") << QStringLiteral("x") + QChar(0) + QStringLiteral("y");
        QTest::newRow("line break") << "x\ny";
    }
    void logNames()
    {
        QFETCH(QString, Nome);
        // Each row has its own empty root, so a listing of it reveals anything that the refused
        // call wrote.
        QTemporaryDir root;
        const QString folder = root.filePath(QStringLiteral("LogPDV"));
        const database::NotificationLog log(folder);
        const QString error = errorOf([&] { log.save(QStringLiteral("mensagem"), Nome); });
        QVERIFY2(error.startsWith(QStringLiteral("Nome de arquivo de log inválido")),
                 qPrintable(error));
        // Nothing was written anywhere: the folder was not even created.
        QCOMPARE(QDir(root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList());
        // A good name on the same object creates the folder and exactly one file in it, so the
        // refusal left the log usable.
        log.save(QStringLiteral("mensagem"), QStringLiteral("Balanca_"));
        QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 1);
    }

    void lookupStatements_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("expected");
        const QString notQuery = QStringLiteral("O comando da pesquisa deve ser uma consulta");
        const QString several = QStringLiteral("O comando da pesquisa deve ser um único comando");
        QTest::newRow("DELETE") << "DELETE FROM bad_input.vitima" << notQuery;
        // The comment has to be skipped before the first word is judged; otherwise its SELECT
        // would pass for the command.
        QTest::newRow("UPDATE in a comment's shadow")
            << "/* SELECT */ UPDATE bad_input.vitima SET codigo = 0" << notQuery;
        QTest::newRow("empty") << "" << notQuery;
        QTest::newRow("SELECT; DELETE")
            << "SELECT codigo FROM bad_input.vitima; DELETE FROM bad_input.vitima" << several;
        // The first ")" closes the sub-query that the frame puts around the statement, and the
        // last part opens a new one, so the frame's own ending would still fit after the DELETE.
        QTest::newRow("out of the frame and DELETE")
            << "SELECT 1 AS a) x; DELETE FROM bad_input.vitima; SELECT * FROM (SELECT 1" << several;
        QTest::newRow("trailing semicolon") << "SELECT codigo FROM bad_input.vitima;" << several;
        // Passes the check; the server refuses it as a sub-query.
        QTest::newRow("data-modifying WITH")
            << "WITH d AS (DELETE FROM bad_input.vitima RETURNING codigo) SELECT * FROM d"
            << "Erro ao executar a pesquisa";
        // A ";" inside a text or a comment is part of the one statement; one that the server's
        // quoting rules (dollar quotes, backslash escapes, nested comments) leave outside is not.
        QTest::newRow("semicolon in a text")
            << "SELECT ';' AS s, codigo FROM bad_input.vitima" << QString();
        QTest::newRow("semicolon in a comment")
            << "SELECT codigo -- a; b\nFROM bad_input.vitima" << QString();
        // $$'$$ is a complete text holding one quote. A scanner that does not know dollar quotes
        // would open a text at that quote and close it at the one after "--", taking both
        // semicolons for text.
        QTest::newRow("dollar quote hiding a quote")
            << "SELECT $$'$$ AS a) x; DELETE FROM bad_input.vitima; --'" << several;
        // In an E'' text, \' is a quote character and the text ends at the next quote. Read
        // without escapes, it ends one quote early, and the next quote seems to open a text that
        // swallows the semicolons.
        QTest::newRow("backslash escape hiding a quote")
            << "SELECT E'\\' ' AS a) x; DELETE FROM bad_input.vitima; --'" << several;
        QTest::newRow("nested comment hiding a quote")
            << "SELECT 1 AS a /* /* */ ' */) x; DELETE FROM bad_input.vitima; -- '" << several;
        QTest::newRow("comment and parentheses before SELECT")
            << "/* pessoas */ (SELECT codigo FROM bad_input.vitima)" << QString();
        QTest::newRow("parenthesised query")
            << "(SELECT codigo FROM bad_input.vitima)" << QString();
    }
    void lookupStatements()
    {
        QFETCH(QString, statement);
        QFETCH(QString, expected);
        InProcessModule library(*m_plant);
        forms::MemoryDataSet data;
        // Both frames wrap the statement in SQL of their own, so each has to refuse or run it by
        // itself.
        for (const QString &frame :
             {QStringLiteral("lookup_single"), QStringLiteral("lookup_multi")}) {
            const QString error = errorOf([&] {
                lookup::openInto(
                    data, lookup::framedStatement(lookup::lookupDialect(), frame, statement));
            });
            QVERIFY2(expected.isEmpty() ? error.isEmpty() : error.startsWith(expected),
                     qPrintable(frame + ": " + error));
        }
        // Reading the column names is a separate way in for the same statement and has to give the
        // same verdict.
        const QString columnsError =
            errorOf([&] { (void)lookup::statementColumnNames(statement); });
        QVERIFY2(expected.isEmpty() ? columnsError.isEmpty() : columnsError.startsWith(expected),
                 qPrintable(columnsError));
        // A DELETE would lower the count, and the UPDATE to 0 would drop out of the condition; 3
        // means that neither took effect.
        QCOMPARE(m_plant->scalar("SELECT count(*) FROM bad_input.vitima WHERE codigo > 0").toInt(),
                 3);
        // The connection still serves the next lookup.
        lookup::openInto(data, lookup::framedStatement(lookup::lookupDialect(),
                                                       QStringLiteral("lookup_single"),
                                                       "SELECT codigo FROM bad_input.vitima"));
        QCOMPARE(data.recordCount(), 3);
    }

    // The dialogs' own lines (search condition, ordering) are checked again where they run: the
    // driver sends even a prepared statement as a plain script, which runs a second statement.
    void lookupRunsOneStatementOnly()
    {
        InProcessModule library(*m_plant);
        forms::MemoryDataSet data;
        const QString error = errorOf([&] {
            // The pieces go straight to openInto(), without framedStatement(), so the refusal has
            // to come from openInto() itself. Joined, they form a SELECT followed by a DELETE.
            lookup::openInto(
                data, {"SELECT codigo FROM bad_input.vitima", "; DELETE FROM bad_input.vitima"});
        });
        QVERIFY2(
            error.startsWith(QStringLiteral("O comando da pesquisa deve ser um único comando")),
            qPrintable(error));
        QCOMPARE(m_plant->scalar("SELECT count(*) FROM bad_input.vitima").toInt(), 3);
    }

    void reportDatesOfTheCommand_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("expected"); // empty: the export runs
        // The accepted range runs from year 1 to year 9999, tested at both ends and just outside
        // them.
        QTest::newRow("year 1") << "0001-01-01" << QString();
        QTest::newRow("year 9999") << "9999-12-31" << QString();
        QTest::newRow("five-digit year") << "99999-01-01"
                                         << "Data \"99999-01-01\" inválida";
        QTest::newRow("year 0") << "0000-01-01"
                                << "Data \"0000-01-01\" inválida";
        QTest::newRow("day 30 of February") << "2026-02-30"
                                            << "Data \"2026-02-30\" inválida";
        QTest::newRow("not a date") << "ontem"
                                    << "Data \"ontem\" inválida";
    }
    void reportDatesOfTheCommand()
    {
        QFETCH(QString, date);
        QFETCH(QString, expected);
        const QString csv = m_dir.filePath(QStringLiteral("export.csv"));
        // Removes the export of an earlier row, so that the file found below was written by this
        // run.
        QFile::remove(csv);
        QProcess process;
        process.start(qEnvironmentVariable("NAVRO_BINARY_DIR") + "/tools/report-host",
                      {"export", "--connection", m_goodConnection, "--line", "10", "--date", date,
                       "--csv", csv});
        QVERIFY(process.waitForFinished(120000));
        const QString errors = QString::fromUtf8(process.readAllStandardError());
        if (expected.isEmpty()) {
            QVERIFY2(process.exitCode() == 0, qPrintable(errors));
            QVERIFY(QFile::exists(csv));
        } else {
            // A refused date has to show in the exit code as well as in the text, because a
            // calling script may look only at the code.
            QVERIFY(process.exitCode() != 0);
            QVERIFY2(errors.contains(expected), qPrintable(errors));
        }
    }

    // The statements' façade gets dates the command line cannot spell.
    void reportDatesOfTheFacade_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("expected");
        const QString invalid = QStringLiteral("Data de abate inválida");
        QTest::newRow("no date") << QDate() << invalid;
        // The first day past the accepted range, which ends with year 9999.
        QTest::newRow("year 10000") << QDate(10000, 1, 1) << invalid;
        QTest::newRow("year 5874898, past the stand-in's range") << QDate(5874898, 1, 1) << invalid;
        // QDate has no year 0, so this is the day right before 1 January of year 1, the earliest
        // date accepted below.
        QTest::newRow("before Christ") << QDate(-1, 12, 31) << invalid;
        QTest::newRow("year 1") << QDate(1, 1, 1) << QString();
    }
    void reportDatesOfTheFacade()
    {
        QFETCH(QDate, date);
        QFETCH(QString, expected);
        InProcessModule library(*m_plant);
        // Works on the connection of the module above it; being declared later, it is destroyed
        // first, while that connection still exists.
        reception_monitoring::Statements statements(*library.module.DBXConnection);
        statements.openLinhaProducao();
        const QString error = errorOf([&] { statements.run({10, date, true, false}); });
        QVERIFY2(expected.isEmpty() ? error.isEmpty() : error.startsWith(expected),
                 qPrintable(error));
        // Called apart from run(), because it takes the same parameters and has to check the date
        // on its own.
        const QString legendError = errorOf([&] {
            (void)statements.reopenLegendas({10, date, true, false});
        });
        QVERIFY2(expected.isEmpty() ? legendError.isEmpty() : legendError.startsWith(expected),
                 qPrintable(legendError));
        // The next good run works on the same connection.
        QVERIFY(errorOf([&] { statements.run({10, QDate(2026, 12, 8), true, false}); }).isEmpty());
    }
};

QTEST_MAIN(BadInputTest)
#include "BadInputTest.moc"
