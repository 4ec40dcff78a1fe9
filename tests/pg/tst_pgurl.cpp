// Server addresses: what --db and ZX_TEST_PG accept, what they refuse, and
// how an address is shown again (never with its password).

#include <QTest>

#include "sql/PgUrl.h"
#include "zx/host/HostError.h"

using refhost::PgUrl;

namespace {
template <class... T>
void row(const char* name, const T&... columns) {
    (QTest::newRow(name) << ... << columns);
}
}  // namespace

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
        row("full", "postgresql://clerk:s%40cret@db.example:6432/books", "clerk", "s@cret",
            "db.example", 6432, "books");
        row("short scheme", "postgres://u@h/d", "u", "", "h", -1, "d");
        row("socket encoded", "postgresql://postgres@%2Ftmp%2Fpg%2Fsocket:5432/x", "postgres", "",
            "/tmp/pg/socket", 5432, "x");
        row("socket in query", "postgresql:///x?host=/run/postgresql&port=5433&user=me", "me", "",
            "/run/postgresql", 5433, "x");
        row("ipv6", "postgresql://u@[::1]:5432/d", "u", "", "::1", 5432, "d");
        row("no database", "postgresql://postgres@localhost", "postgres", "", "localhost", -1, "");
        row("blanks around", "  POSTGRESQL://u@h/d  ", "u", "", "h", -1, "d");
    }
    void readsTheParts() {
        QFETCH(QString, url);
        const PgUrl parsed = PgUrl::parse(url);
        QTEST(parsed.user, "user");
        QTEST(parsed.password, "password");
        QTEST(parsed.host, "host");
        QTEST(parsed.port, "port");
        QTEST(parsed.database, "database");
        QVERIFY(PgUrl::isUrl(url.trimmed()));
    }

    void refusesMalformedAddresses() {
        for (const char* url :
             {"/home/me/set.zxdb", "postgresql://u@h:abc/d", "postgresql://u@h:70000/d",
              "postgresql://u@/tmp:5432/d", "postgresql://u@h/d?sslmode",
              "postgresql://u@h/d?ssl-mode=require", "postgresql://u@[::1/d"}) {
            try {
                PgUrl::parse(QString::fromUtf8(url));
                QFAIL(url);
            } catch (const zx::host::HostError& e) {
                QVERIFY2(e.description().contains(QString::fromUtf8(url)),
                         qPrintable(e.description()));
            }
        }
        // Paths that merely mention the scheme are files.
        for (const char* path : {"postgresql.zxdb", "/srv/postgresql://x", "C:/books/set.zxdb"}) {
            QVERIFY2(!PgUrl::isUrl(QString::fromUtf8(path)), path);
        }
    }

    void showsAddressesWithoutPasswords() {
        const PgUrl url = PgUrl::parse(
            QStringLiteral("postgresql://clerk:secret@%2Ftmp%2Fs:5432/books?sslmode=disable"));
        const QString shown = url.toString();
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
};

QTEST_GUILESS_MAIN(PgUrlTest)
#include "tst_pgurl.moc"
