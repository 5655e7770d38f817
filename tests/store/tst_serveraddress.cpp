// A till's server address, and the test cluster the server tests run against.
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include "ServerDatabase.h"
#include "store/ServerAddress.h"

class ServerAddressTest : public QObject {
    Q_OBJECT

private slots:
    void addresses_data();
    void addresses();
    void refusedAddresses_data();
    void refusedAddresses();
    void testClusterStoresChineseTexts();
};

void ServerAddressTest::addresses_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("options");
    QTest::addColumn<QString>("shown");
    QTest::newRow("every part") << "postgresql://kasse:geheim@192.168.1.10:5433/shop"
                                << "192.168.1.10" << 5433 << "kasse"
                                << "geheim"
                                << "shop"
                                << ""
                                << "postgresql://kasse@192.168.1.10:5433/shop";
    QTest::newRow("socket folder") << "postgresql://postgres@/shop?host=/run/korvane"
                                   << "/run/korvane" << -1 << "postgres"
                                   << ""
                                   << "shop"
                                   << ""
                                   << "postgresql://postgres@/shop?host=/run/korvane";
    QTest::newRow("encoded password and database") << "postgres://till%201:p%40ss%3Aw@db.example/%E5%BA%97"
                                                   << "db.example" << -1 << "till 1"
                                                   << "p@ss:w"
                                                   << "店"
                                                   << ""
                                                   << "postgresql://till 1@db.example/店";
    QTest::newRow("libpq options") << "postgresql://u@h/shop?sslmode=require&connect_timeout=5"
                                   << "h" << -1 << "u"
                                   << ""
                                   << "shop"
                                   << "sslmode=require;connect_timeout=5"
                                   << "postgresql://u@h/shop";
    QTest::newRow("everything left to libpq but the database") << "postgresql:///shop"
                                                               << "" << -1 << ""
                                                               << ""
                                                               << "shop"
                                                               << ""
                                                               << "postgresql:/shop";
}

void ServerAddressTest::addresses() {
    QFETCH(QString, url);
    QString problem;
    const std::optional<ServerAddress> address = ServerAddress::parse(url, &problem);
    QVERIFY2(address, qPrintable(problem));
    QTEST(address->host, "host");
    QTEST(address->port, "port");
    QTEST(address->user, "user");
    QTEST(address->password, "password");
    QTEST(address->database, "database");
    QTEST(address->options, "options");
    QTEST(address->displayText(), "shown");
    // What a till writes into its settings reads back as the same address.
    const std::optional<ServerAddress> again = ServerAddress::parse(address->url(), &problem);
    QVERIFY2(again, qPrintable(problem));
    QCOMPARE(again->host, address->host);
    QCOMPARE(again->port, address->port);
    QCOMPARE(again->user, address->user);
    QCOMPARE(again->password, address->password);
    QCOMPARE(again->database, address->database);
    QCOMPARE(again->options, address->options);
}

void ServerAddressTest::refusedAddresses_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("problem");
    QTest::newRow("empty") << ""
                           << "服务器地址应以“postgresql://”开头。";
    QTest::newRow("misspelt scheme") << "postgresq://u@h/shop"
                                     << "服务器地址应以“postgresql://”开头。";
    QTest::newRow("no database") << "postgresql://u@h"
                                 << "服务器地址中缺少数据库名（postgresql://用户@主机/数据库名）。";
    QTest::newRow("port out of range") << "postgresql://u@h/shop?port=70000"
                                       << "服务器地址中的端口“70000”无效。";
    QTest::newRow("option breaking out") << "postgresql://u@h/shop?sslmode=disable%20host=evil"
                                         << "服务器地址中的选项“sslmode”含有不允许的字符。";
    QTest::newRow("database with a folder") << "postgresql://u@h/a/b"
                                            << "服务器地址中的数据库名“a/b”无效。";
}

void ServerAddressTest::refusedAddresses() {
    QFETCH(QString, url);
    QString problem;
    QVERIFY(!ServerAddress::parse(url, &problem));
    QTEST(problem, "problem");
}

void ServerAddressTest::testClusterStoresChineseTexts() {
    if (qEnvironmentVariableIsEmpty("KORVANE_TEST_DATABASE_URL")) {
        if (qEnvironmentVariableIsSet("KORVANE_SERVER_EXPECTED")) QFAIL("the test cluster did not start");
        QSKIP("no test cluster: run under scripts/with-test-services");
    }
    ServerDatabase server;
    QVERIFY(server.isValid());
    const QString connection = QStringLiteral("till");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
        server.address().applyTo(db);
        QVERIFY2(db.open(), qPrintable(db.lastError().text()));
        {
            QSqlQuery q(db);
            QVERIFY2(q.exec(QStringLiteral(
                         "CREATE TABLE 商品名称 (ID integer GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY, "
                         "名称 text CHECK (名称 <> '' AND length(名称) <= 50))")),
                     qPrintable(q.lastError().text()));
            QVERIFY(q.prepare(QStringLiteral("INSERT INTO 商品名称 (名称) VALUES (?) RETURNING ID")));
            q.addBindValue(QStringLiteral("O'Brien 的茶"));
            QVERIFY2(q.exec() && q.next(), qPrintable(q.lastError().text()));
            QCOMPARE(q.value(0).toLongLong(), 1);
            QVERIFY(q.exec(QStringLiteral("SELECT 名称 FROM 商品名称")) && q.next());
            QCOMPARE(q.value(0).toString(), QStringLiteral("O'Brien 的茶"));
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);

    // A database that is not there is refused, with the server's reason.
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
        server.address().withDatabase(QStringLiteral("no_such_shop")).applyTo(db);
        QVERIFY(!db.open());
        QVERIFY2(db.lastError().text().contains(QStringLiteral("no_such_shop")),
                 qPrintable(db.lastError().text()));
    }
    QSqlDatabase::removeDatabase(connection);
}

QTEST_GUILESS_MAIN(ServerAddressTest)
#include "tst_serveraddress.moc"
