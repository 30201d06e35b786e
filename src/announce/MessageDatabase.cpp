#include "announce/MessageDatabase.h"

#include "base/BoundedFile.h"
#include "base/Error.h"
#include "base/ProgramPaths.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QUrl>

#include <atomic>

namespace kiv {

namespace {

// The texts of this file, under one context that lupdate sees too.
struct MessageDatabaseTexts
{
    Q_DECLARE_TR_FUNCTIONS(kiv::MessageDatabase)
};

} // namespace

namespace {

std::atomic<quint64> NextSerial{1};

} // namespace

MessageDatabase::MessageDatabase(const QString &filePath)
    : m_serial(NextSerial++), m_filePath(filePath.isEmpty() ? DefaultFilePath() : filePath)
{
}

MessageDatabase::~MessageDatabase()
{
    QStringList names;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        names = m_connectionNames;
    }
    for (const QString &name : names)
        QSqlDatabase::removeDatabase(name);
}

QString MessageDatabase::DefaultFilePath()
{
    return MessageStorePath();
}

void MessageDatabase::setFilePath(const QString &filePath)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_filePath = filePath;
}

QString MessageDatabase::filePath() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_filePath;
}

QString MessageDatabase::MissingFileText(const QString &filePath)
{
    return MessageDatabaseTexts::tr("Basis data pesan %1 tidak ada, jadi tabel msg tidak dapat "
                                    "dibaca. Letakkan basis data pesan di sana, atau pasang "
                                    "contohnya dengan: kiv-monitor --demo \"%2\"")
        .arg(filePath, QFileInfo(filePath).absolutePath());
}

QString MessageDatabase::ReadFailureText(const QString &filePath, const QString &cause)
{
    return MessageDatabaseTexts::tr("Basis data pesan %1 tidak dapat dibaca: %2")
        .arg(filePath, cause);
}

QString MessageDatabase::MissingTableText(const QString &filePath)
{
    return MessageDatabaseTexts::tr("Basis data pesan %1 tidak berisi tabel msg").arg(filePath);
}

QString MessageDatabase::connectionNameForThisThread() const
{
    return QStringLiteral("kiv-msg-%1-%2")
        .arg(m_serial)
        .arg(reinterpret_cast<quintptr>(QThread::currentThreadId()));
}

namespace {

QString UriOf(const QString &path)
{
    // mode=rw: SQLite would otherwise create an empty file for a missing one.
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded) + QStringLiteral("?mode=rw");
}

} // namespace

QSqlDatabase MessageDatabase::unopenedConnection()
{
    const QString name = connectionNameForThisThread();
    QSqlDatabase db = QSqlDatabase::database(name, false);
    if (db.isValid())
        return db;
    db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(UriOf(filePath()));
    // The worker and the operator's commands write and read through two
    // connections; a short busy wait keeps one from failing on the other's lock.
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=5000"));
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_connectionNames.contains(name))
        m_connectionNames.append(name);
    return db;
}

QSqlDatabase MessageDatabase::connection()
{
    const QString path = filePath();
    QSqlDatabase db = unopenedConnection();
    if (db.databaseName() != UriOf(path)) {
        db.close();
        db.setDatabaseName(UriOf(path));
    }

    // SQLite would read a device or a pipe in the store's place as far as it
    // goes; only a regular file is handed to it.
    const BoundedRead store =
        BoundedFile::inspect(path, MessageDatabaseTexts::tr("Basis data pesan"));
    if (!store.isRead()) {
        db.close();
        throw Error(store.isRefused() ? store.problem : MissingFileText(path));
    }
    if (!db.isOpen() && !db.open())
        throw Error(MessageDatabaseTexts::tr("Basis data pesan %1 tidak dapat dibuka: %2")
                        .arg(path, db.lastError().text()));

    // Asked directly rather than through tables(), which says "no tables"
    // for a store that is locked or is no database at all.
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' "
                                   "AND name = '%1' COLLATE NOCASE")
                        .arg(QLatin1String(TableName))) ||
        !query.next())
        throw Error(ReadFailureText(path, query.lastError().databaseText()));
    if (query.value(0).toInt() == 0)
        throw Error(MissingTableText(path));
    return db;
}

void MessageDatabase::closeThreadConnection()
{
    const QString name = connectionNameForThisThread();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_connectionNames.removeOne(name))
            return;
    }
    QSqlDatabase::removeDatabase(name);
}

} // namespace kiv
