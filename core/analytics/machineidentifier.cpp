/*
 * Gives the computer one 32-digit hexadecimal text. value() asks resolve() once per run, and
 * resolve() hashes the system's machine id or, when there is none, turns to storedRandomId(). That
 * one reads the kept file first and writes a new id only when the file gives no usable text.
 */
#include "machineidentifier.h"

#include "logger.h"

#include <QDir>
#include <QFile>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QSysInfo>

namespace {

const QString kCategory = QStringLiteral("Analytics");
const QString kFileName = QStringLiteral("machine-identifier");
// 16 bytes make the 32 digits that isIdentifier() asks for and the four quint32 that randomId()
// fills, so the three must change together.
constexpr int kIdBytes = 16;

bool isIdentifier(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^[0-9a-f]{32}$"));
    return pattern.match(text).hasMatch();
}

QString randomId()
{
    QByteArray bytes(kIdBytes, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()), kIdBytes / sizeof(quint32));
    return QString::fromLatin1(bytes.toHex());
}

// A failure leaves the id good for this run; the next start makes another.
void keep(const QString& id, const QString& folder, const QString& path)
{
    if (!QDir().mkpath(folder)) {
        KLOG_WARN(kCategory, QStringLiteral("Cannot create %1 for the machine identifier").arg(Logger::quoted(folder)));
        return;
    }
    QSaveFile file(path);
    // The sizes compare because hexadecimal digits take one Latin-1 byte each. QSaveFile replaces
    // the target only on commit, so a failed write leaves an earlier file as it was.
    if (file.open(QIODevice::WriteOnly) && file.write(id.toLatin1()) == id.size() && file.commit())
        return;
    KLOG_WARN(kCategory, QStringLiteral("Cannot keep the machine identifier in %1: %2").arg(Logger::quoted(path), file.errorString()));
}

QString storedRandomId(const QString& folder)
{
    const QString path = QDir(folder).filePath(kFileName);
    QFile stored(path);
    if (stored.open(QIODevice::ReadOnly)) {
        // The limit bounds what is read from a wrong file, with room for whitespace after the 32
        // digits.
        const QString text = QString::fromLatin1(stored.read(64)).trimmed();
        if (isIdentifier(text))
            return text;
        KLOG_WARN(kCategory, QStringLiteral("Replacing a damaged machine identifier in %1").arg(Logger::quoted(path)));
    }

    const QString id = randomId();
    keep(id, folder, path);
    return id;
}

}

QString MachineIdentifier::value()
{
    // AppDataLocation is built from the application's name, so a first call made too early would
    // fix the folder for the whole run.
    static const QString identifier =
        resolve(QSysInfo::machineUniqueId(), QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    return identifier;
}

QString MachineIdentifier::resolve(const QByteArray& machineId, const QString& folder)
{
    if (machineId.isEmpty())
        return storedRandomId(folder);
    const QByteArray digest = QMessageAuthenticationCode::hash(machineId, QByteArrayLiteral("com.orvendale.kestrelio"),
                                                               QCryptographicHash::Sha256);
    // Half of the 32-byte digest, so that both sources give the same form.
    return QString::fromLatin1(digest.left(kIdBytes).toHex());
}
