// Where the server's data lives: an SQLite file or a PostgreSQL URL, read into the
// connections the server makes, with a password kept out of what is shown.

#include <server/engine/storage/databaseaddress.h>

#include <QtTest>

using zeral::server::DatabaseAddress;

class TestDatabaseAddress : public QObject
{
    Q_OBJECT
private slots:
    void readsTheText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("postgres");
        QTest::addColumn<QString>("problem"); // a part of it; empty: none
        QTest::addColumn<QByteArray>("connInfo");
        QTest::addColumn<QString>("shown");
        QTest::addRow("file") << "/var/lib/zeral/zeral.db" << false << "" << QByteArray()
                              << "/var/lib/zeral/zeral.db";
        QTest::addRow("file named like a scheme")
            << "postgresql.db" << false << "" << QByteArray() << "postgresql.db";
        QTest::addRow("host and port")
            << "postgresql://zr@db.example:5433/zeral" << true << ""
            << QByteArray(
                   "dbname='zeral' connect_timeout=5 options='-c client_min_messages=warning'"
                   " host='db.example' port=5433 user='zr'")
            << "postgresql://zr@db.example:5433/zeral";
        QTest::addRow("password kept out of the shown text")
            << "postgres://zr:s3cr%27et@10.0.0.5/zeral" << true << ""
            << QByteArray(
                   "dbname='zeral' connect_timeout=5 options='-c client_min_messages=warning'"
                   " host='10.0.0.5' user='zr' password='s3cr\\'et'")
            << "postgres://zr@10.0.0.5/zeral";
        QTest::addRow("socket folder")
            << "postgresql://zr@/zeral?host=/run/postgresql&port=5434" << true << ""
            << QByteArray(
                   "dbname='zeral' connect_timeout=5 options='-c client_min_messages=warning'"
                   " host='/run/postgresql' port=5434 user='zr'")
            << "postgresql://zr@/zeral?host=/run/postgresql&port=5434";
        QTest::addRow("no database") << "postgresql://zr@localhost" << true << "names no database"
                                     << QByteArray() << "postgresql://zr@localhost";
        QTest::addRow("a path, not a database")
            << "postgresql://zr@localhost/a/b" << true << "names no database" << QByteArray()
            << "postgresql://zr@localhost/a/b";
        QTest::addRow("nothing") << "" << false << "no database" << QByteArray() << "";
    }
    void readsTheText()
    {
        QFETCH(QString, text);
        QFETCH(bool, postgres);
        QFETCH(QString, problem);
        QFETCH(QByteArray, connInfo);
        QFETCH(QString, shown);
        const DatabaseAddress address(text);
        QCOMPARE(address.isPostgres(), postgres);
        QCOMPARE(address.text(), text);
        QCOMPARE(address.displayText(), shown);
        if (problem.isEmpty())
            QCOMPARE(address.problem(), QString());
        else
            QVERIFY2(address.problem().contains(problem), qPrintable(address.problem()));
        if (!connInfo.isEmpty())
            QCOMPARE(address.libpqConnInfo(), connInfo);
    }

    void makesConnectionsOfTheRightDriver()
    {
        {
            QSqlDatabase file = DatabaseAddress(QStringLiteral("/tmp/x.db"))
                                    .addConnection(QStringLiteral("file"),
                                                   QStringLiteral("QSQLITE_OPEN_READONLY"));
            QCOMPARE(file.driverName(), QStringLiteral("QSQLITE"));
            QCOMPARE(file.databaseName(), QStringLiteral("/tmp/x.db"));
            QCOMPARE(file.connectOptions(), QStringLiteral("QSQLITE_OPEN_READONLY"));
            QSqlDatabase server
                = DatabaseAddress(QStringLiteral("postgresql://zr:pw@db:5433/zeral"))
                      .addConnection(QStringLiteral("server"), QString());
            QCOMPARE(server.driverName(), QStringLiteral("QPSQL"));
            QCOMPARE(server.databaseName(), QStringLiteral("zeral"));
            QCOMPARE(server.hostName(), QStringLiteral("db"));
            QCOMPARE(server.port(), 5433);
            QCOMPARE(server.userName(), QStringLiteral("zr"));
            QCOMPARE(server.password(), QStringLiteral("pw"));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("file"));
        QSqlDatabase::removeDatabase(QStringLiteral("server"));
    }
};

QTEST_GUILESS_MAIN(TestDatabaseAddress)
#include "tst_databaseaddress.moc"
