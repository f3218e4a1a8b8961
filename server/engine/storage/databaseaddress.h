#pragma once

#include <QSqlDatabase>
#include <QString>

namespace zeral::server {

// Where the server's data lives: an SQLite file, or a PostgreSQL database named by a URL
// `postgresql://user[:password]@host[:port]/dbname`. A host that is a folder (given as
// `?host=/run/postgresql`, or as the percent-encoded host part) means the server's Unix
// socket there. Every connection of the server (writer, client statements, mail) is made
// from one of these.
class DatabaseAddress
{
public:
    enum class Backend { Sqlite, Postgres };

    DatabaseAddress() = default;
    explicit DatabaseAddress(const QString &text);

    Backend backend() const { return m_backend; }
    bool isPostgres() const { return m_backend == Backend::Postgres; }
    // The text it was made from, with a password left out, for logs and messages.
    QString displayText() const;
    QString text() const { return m_text; }
    // Empty when the text can be used, else why not.
    QString problem() const { return m_problem; }

    // A QtSql connection of that name to the database, not yet open. `sqliteOptions` are
    // the connect options of an SQLite file (busy timeout, read-only).
    QSqlDatabase addConnection(const QString &name, const QString &sqliteOptions) const;
    // libpq's keyword=value form, for connections made without QtSql.
    QByteArray libpqConnInfo() const;

private:
    Backend m_backend = Backend::Sqlite;
    QString m_text;
    QString m_problem;
    QString m_host;
    int m_port = -1;
    QString m_user;
    QString m_password;
    QString m_databaseName;
};

} // namespace zeral::server
