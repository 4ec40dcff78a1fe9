#pragma once

#include <QList>
#include <QPair>
#include <QString>

namespace refhost {

// The address of a PostgreSQL account set, written as a libpq URL:
//   postgresql://user[:password]@host[:port]/dbname[?key=value&...]
// The host may be a socket folder, percent-encoded ("%2Frun%2Fpostgresql") or
// given as "?host=/run/postgresql"; without a host, libpq's default socket is
// used. Other query keys (sslmode, connect_timeout, ...) go to libpq as they are.
struct PgUrl {
    QString user;
    QString password;
    QString host;
    int port = -1;  // -1: libpq's default
    QString database;
    QList<QPair<QString, QString>> options;

    // True when `location` is meant as such a URL rather than a file path.
    static bool isUrl(const QString& location);
    // Raises zx::host::HostError with a readable reason when `url` is malformed.
    static PgUrl parse(const QString& url);

    // The URL again, by default without the password: it names the account
    // set in messages and in the session property string.
    QString toString(bool withPassword = false) const;
    PgUrl withDatabase(const QString& name) const;
};

// Server-side housekeeping for tests, benchmarks and first installs; `server`
// is a PgUrl whose database part is ignored (the maintenance database
// "postgres" is used). Both raise zx::host::HostError on failure.
// The new database uses UTF-8 and the C collation, so that texts order and
// fold case as they do in a file-based account set.
void createPgDatabase(const QString& server, const QString& name);
// Drops the database, ending the sessions still connected to it.
void dropPgDatabase(const QString& server, const QString& name);

}  // namespace refhost
