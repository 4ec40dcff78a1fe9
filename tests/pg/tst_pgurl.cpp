// Server addresses: what --db and ZX_TEST_PG accept, what they refuse, and
// how an address is shown again (never with its password).

#include <QTest>

#include "sql/PgUrl.h"
#include "zx/host/HostError.h"

using refhost::PgUrl;

class PgUrlTest : public QObject {
    Q_OBJECT

private slots:
    void readsTheParts_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("database");

        QTest::newRow("full") << "postgresql://clerk:s%40cret@db.example:6432/books"
                              << "clerk"
                              << "s@cret"
                              << "db.example" << 6432 << "books";
        QTest::newRow("short scheme") << "postgres://u@h/d"
                                      << "u"
                                      << ""
                                      << "h" << -1 << "d";
        QTest::newRow("socket encoded") << "postgresql://postgres@%2Ftmp%2Fpg%2Fsocket:5432/x"
                                        << "postgres"
                                        << ""
                                        << "/tmp/pg/socket" << 5432 << "x";
        QTest::newRow("socket in query") << "postgresql:///x?host=/run/postgresql&port=5433&user=me"
                                         << "me"
                                         << ""
                                         << "/run/postgresql" << 5433 << "x";
        QTest::newRow("ipv6") << "postgresql://u@[::1]:5432/d"
                              << "u"
                              << ""
                              << "::1" << 5432 << "d";
        QTest::newRow("no database") << "postgresql://postgres@localhost"
                                     << "postgres"
                                     << ""
                                     << "localhost" << -1 << "";
        QTest::newRow("blanks around") << "  POSTGRESQL://u@h/d  "
                                       << "u"
                                       << ""
                                       << "h" << -1 << "d";
    }
    void readsTheParts() {
        QFETCH(QString, url);
        const PgUrl parsed = PgUrl::parse(url);
        QTEST(parsed.user, "user");
        QTEST(parsed.password, "password");
        QTEST(parsed.host, "host");
        QTEST(parsed.port, "port");
        QTEST(parsed.database, "database");
    }

    void refusesMalformedAddresses_data() {
        QTest::addColumn<QString>("url");
        QTest::newRow("not a url") << "/home/me/set.zxdb";
        QTest::newRow("port text") << "postgresql://u@h:abc/d";
        QTest::newRow("port range") << "postgresql://u@h:70000/d";
        QTest::newRow("slash in name") << "postgresql://u@/tmp:5432/d";
        QTest::newRow("bare parameter") << "postgresql://u@h/d?sslmode";
        QTest::newRow("odd key") << "postgresql://u@h/d?ssl-mode=require";
        QTest::newRow("open bracket") << "postgresql://u@[::1/d";
    }
    void refusesMalformedAddresses() {
        QFETCH(QString, url);
        try {
            PgUrl::parse(url);
            QFAIL("accepted");
        } catch (const zx::host::HostError& e) {
            QVERIFY2(e.description().contains(url.trimmed()), qPrintable(e.description()));
        }
    }

    void showsAddressesWithoutPasswords() {
        const PgUrl url = PgUrl::parse(
            QStringLiteral("postgresql://clerk:secret@%2Ftmp%2Fs:5432/books?sslmode=disable"));
        const QString shown = url.toString();
        QVERIFY(!shown.contains(QStringLiteral("secret")));
        QCOMPARE(shown, QStringLiteral("postgresql://clerk@%2Ftmp%2Fs:5432/books?sslmode=disable"));
        // What is shown reads back as the same place.
        const PgUrl again = PgUrl::parse(shown);
        QCOMPARE(again.host, url.host);
        QCOMPARE(again.database, url.database);
        QCOMPARE(again.options, url.options);
        // The connecting form keeps the password.
        QCOMPARE(PgUrl::parse(url.toString(true)).password, QStringLiteral("secret"));
        QCOMPARE(url.withDatabase(QStringLiteral("other")).toString(),
                 QStringLiteral("postgresql://clerk@%2Ftmp%2Fs:5432/other?sslmode=disable"));
    }

    void tellsUrlsFromFilePaths() {
        QVERIFY(PgUrl::isUrl(QStringLiteral("postgresql://h/d")));
        QVERIFY(PgUrl::isUrl(QStringLiteral("Postgres://h/d")));
        QVERIFY(!PgUrl::isUrl(QStringLiteral("postgresql.zxdb")));
        QVERIFY(!PgUrl::isUrl(QStringLiteral("/srv/postgresql://x")));
        QVERIFY(!PgUrl::isUrl(QStringLiteral("C:/books/set.zxdb")));
    }
};

QTEST_GUILESS_MAIN(PgUrlTest)
#include "tst_pgurl.moc"
